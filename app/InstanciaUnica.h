#pragma once
#include <functional>

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// At most one copy of the program per desktop session. The guard is a lock
// file held for the life of the process (the system lets it go when the
// process ends, however it ends) and a local socket beside it on which the
// copy that holds the guard listens. Both are named from the main window's
// title and live in the session's runtime folder, so each user's desktop has
// its own.
//
// A copy that finds the guard taken sends "activate" to the socket and ends;
// the running copy brings its main window forward. While the running copy is
// still starting, the request finds no window and nothing happens.
class TInstanciaUnica : public QObject {
public:
  // `carpeta`: where the lock and the socket go; by default $XDG_RUNTIME_DIR,
  // else the temporary folder.
  explicit TInstanciaUnica(const QString& titulo, const QString& carpeta = {});
  ~TInstanciaUnica() override;
  TInstanciaUnica(const TInstanciaUnica&) = delete;
  TInstanciaUnica& operator=(const TInstanciaUnica&) = delete;

  // True when this process now holds the guard (it then listens for the
  // other copies' requests); false when another process holds it. A guard
  // that cannot be made at all does not keep the program from running.
  bool Adquiere();
  // The other copy's part: asks the running copy to bring its window
  // forward. True when the request was delivered.
  bool PideActivacion(int milisegundos = 2000);

  // What the running copy does with a request.
  std::function<void()> OnActivar;

  const QString& RutaBloqueo() const { return rutaBloqueo_; }
  const QString& RutaSocket() const { return rutaSocket_; }

  // The file name both are built on: a digest of the title, and the user.
  static QString NombreBase(const QString& titulo);

private:
  void AtiendeConexiones();

  QString rutaBloqueo_;
  QString rutaSocket_;
  int fd_ = -1;
  QLocalServer* servidor_ = nullptr;
};

// Brings the running copy's window forward: the main window, when it is shown
// and its caption is exactly `titulo`, is restored if minimised, shown and
// raised, and so is the modal dialog open over it. Returns whether a window
// was found.
bool ActivaVentanaPrincipal(QWidget* principal, const QString& titulo);

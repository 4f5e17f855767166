#include "app/InstanciaUnica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr char kActivar[] = "activate\n";
// A request is one short word; anything longer is not ours.
constexpr qint64 kMaximoPeticion = 64;

QString CarpetaSesion() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
  return QDir::tempPath();
}

}  // namespace

TInstanciaUnica::TInstanciaUnica(const QString& titulo, const QString& carpeta) {
  const QString base =
      QDir(carpeta.isEmpty() ? CarpetaSesion() : carpeta).filePath(NombreBase(titulo));
  rutaBloqueo_ = base + ".lock";
  rutaSocket_ = base + ".sock";
}

TInstanciaUnica::~TInstanciaUnica() {
  // The lock stays until the process ends, as the system keeps it; only an
  // object dropped early (the tests) gives it back.
  if (servidor_) servidor_->close();
  if (fd_ >= 0) ::close(fd_);
}

QString TInstanciaUnica::NombreBase(const QString& titulo) {
  const QByteArray digest =
      QCryptographicHash::hash(titulo.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("tarvex-%1-%2").arg(QString::fromLatin1(digest)).arg(::getuid());
}

bool TInstanciaUnica::Adquiere() {
  const QByteArray ruta = QFile::encodeName(rutaBloqueo_);
  // Close-on-exec: a program started from here (archiver, installer) must
  // not keep the guard alive after this copy ends.
  fd_ = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return true;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const bool ocupado = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    if (ocupado) return false;
    return true;
  }
  // Holding the lock, any socket file left behind is a dead copy's.
  QLocalServer::removeServer(rutaSocket_);
  servidor_ = new QLocalServer(this);
  servidor_->setSocketOptions(QLocalServer::UserAccessOption);
  if (servidor_->listen(rutaSocket_)) {
    connect(servidor_, &QLocalServer::newConnection, this, [this] { AtiendeConexiones(); });
  }
  return true;
}

void TInstanciaUnica::AtiendeConexiones() {
  while (QLocalSocket* socket = servidor_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaximoPeticion) socket->abort();
        return;
      }
      const QByteArray peticion = socket->readLine(kMaximoPeticion);
      socket->disconnectFromServer();
      if (peticion == kActivar && OnActivar) OnActivar();
    });
  }
}

bool TInstanciaUnica::PideActivacion(int milisegundos) {
  QLocalSocket socket;
  socket.connectToServer(rutaSocket_);
  if (!socket.waitForConnected(milisegundos)) return false;
  socket.write(kActivar);
  const bool enviado = socket.waitForBytesWritten(milisegundos);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(milisegundos);
  return enviado;
}

bool ActivaVentanaPrincipal(QWidget* principal, const QString& titulo) {
  if (!principal || !principal->isVisible() || principal->windowTitle() != titulo) return false;
  if (principal->isMinimized()) principal->showNormal();
  principal->show();
  principal->raise();
  principal->activateWindow();
  // The dialog open over the main window is the one the user must see.
  QWidget* dialogo = QApplication::activeModalWidget();
  if (dialogo && dialogo != principal) {
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
  }
  return true;
}

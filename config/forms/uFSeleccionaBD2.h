#pragma once
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QListWidget>
#include <QSize>

#include "config/ConexionBD.h"
#include "platform/db/DestinoConexion.h"
#include "ui/FBaseForm.h"

class QAction;
class QFrame;
class QMenu;
class QRadioButton;
class QToolBar;
class TConfigAlmacen;
class TConjuntoConexiones;
class TImageList;
class TFSeleccionaBD2;

namespace db {
class Database;
class Query;
class Statement;
class Transaction;
}  // namespace db

// The connection editor as the chooser opens it: edits the connection and
// returns the modal result (1 confirmed: the connection holds the edit; else
// the connection is as it was).
using TEditorConexion = std::function<int(QWidget* owner, TConexionBD& conexion)>;

// The list of the chooser: hands double click, Enter and the internal move
// to the chooser's handlers. Qt never moves an item itself: the chooser
// writes the new order and reloads.
class TListaConexiones : public QListWidget {
public:
  TListaConexiones(TFSeleccionaBD2& form, QWidget* parent);
  // Drag starts on its own and drops move within the list.
  void PermiteArrastre();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TFSeleccionaBD2& form_;
};

// The dialog in which the user picks the company database, and maintains the
// system database's list of them: new, edit, delete, the user's default
// connection (kept in the per-user KWOB.ini) and the order, by drag and drop.
// Every change to the list is committed at once, whether the dialog then ends
// with OK or not; a failed change is rolled back and shown.
//
// With the system database closed the list stays empty and only closing the
// dialog is possible.
class TFSeleccionaBD2 : public TFBaseForm {
public:
  // The role of an item's state picture: 0 marks the default connection, -1
  // none. Qt::UserRole holds the connection's position in the list.
  static constexpr int kRolEstado = Qt::UserRole + 1;
  static constexpr int kAnchoLogo = 128;
  static constexpr int kAltoLogo = 64;

  // Query and SQL run on the system database and its transaction; `config`
  // gives and keeps the default connection. Neither is owned.
  TFSeleccionaBD2(QWidget* owner, db::Database& bdSistema, db::Transaction& tranSis,
                  TConfigAlmacen& config);
  ~TFSeleccionaBD2() override;

  // Shows the dialog; on 1 (OK) the five values receive the chosen
  // connection's address, port, path (without double quotes), description
  // and configuration number as decimal text; the first three as
  // db::DestinoConexion reads them (an address without blanks, a port
  // written in it given apart). On any other result (2) they keep what they
  // held.
  int Execute(std::string& ip, int& port, std::string& path, std::string& descripcion,
              std::string& prefijoCfg);

  // The editor is TFDatosConexion over the same system database; the
  // start-up gives it the company database too, which a restore closes.
  void SetEditorConexion(TEditorConexion editor) { editor_ = std::move(editor); }

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void acOkExecute() override;
  void acOkUpdate();
  void acNewConnExecute();
  void acEditConnExecute();
  void acEditConnUpdate();
  void acDelConnExecute();
  void acDelConnUpdate();
  void acSetDefaultExecute();
  void acSetDefaultUpdate();
  void rdLVIconStyleClick();
  void rdLVReportStyleClick();
  void lvBDDblClick();
  void lvBDKeyDown(int key);
  // Whether a drop at the point (in the list's viewport) would be taken.
  bool lvBDDragOver(const QPoint& pos) const;
  void lvBDDragDrop(const QPoint& pos);

  void LoadConexiones(int numero);
  void RefreshDefecto();
  void LoadLogos(TImageList& lista);
  void StoreSeleccion();

  // The size a logo of the given size takes in a picture of W × H: fitted
  // into (W - 5) × (H - 5) keeping its proportions, small ones enlarged.
  static QSize AjusteLogo(QSize logo, int w, int h);
  // The logo fitted, resampled and centred on its own top-left colour in a
  // W × H picture. Raises Exception when it cannot be scaled.
  static QImage ImagenLogo(const QImage& logo, int w, int h);

  TConjuntoConexiones& Conexiones() { return *conexiones_; }
  // Every action's enabled and checked state, as the idle updates set them.
  void UpdateActions();

  TListaConexiones* lvBD;
  // Says why only closing is left when the system database is not open.
  QLabel* lbSinSistema;
  QFrame* pnActions;
  QToolBar* ActionToolBar1;
  QRadioButton* rdLVIconStyle;
  QRadioButton* rdLVReportStyle;
  QAction* acNewConn;
  QAction* acEditConn;
  QAction* acDelConn;
  QAction* acSetDefault;
  QMenu* pabBD;
  std::unique_ptr<TImageList> imlLogos;
  std::unique_ptr<TImageList> imlBD64;
  std::unique_ptr<TImageList> imlState;

private:
  struct Seleccion {
    db::DestinoConexion destino;
    std::string descripcion;
    std::string prefijoCfg;
  };

  bool SistemaAbierto() const;
  // The connection of the first selected item in list order, or null.
  TConexionBD* ConexionSeleccionada() const;
  int SelectedCount() const;
  int ConexionDefecto() const;
  void SaveVista();
  void RestoreVista();

  db::Database& bdSistema_;
  db::Transaction& tranSis_;
  TConfigAlmacen& config_;
  std::unique_ptr<db::Query> query_;
  std::unique_ptr<db::Statement> sql_;
  std::unique_ptr<TConjuntoConexiones> conexiones_;
  TEditorConexion editor_;
  Seleccion seleccion_;
  bool haySeleccion_ = false;
};

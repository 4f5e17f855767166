#pragma once
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "config/ConexionBD.h"
#include "ui/FBaseForm.h"

class QLineEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace db {
class Database;
class Query;
class Statement;
class Transaction;
}  // namespace db

// The editor of one company-database connection: description, server and
// port, database path and logo. From it the user can also generate a
// database (TFGeneraBD) or restore a backup onto the connection's database
// (TFIBBackup). It works on a copy; the caller's connection changes only
// when the user confirms.
class TFDatosConexion : public TFBaseForm {
public:
  // The system database and its transaction serve the numbering of a
  // restored connection; almacenDB is the program's company connection,
  // closed by a restore (null when there is none). None is owned.
  TFDatosConexion(QWidget* owner, db::Database& bdSistema, db::Transaction& tranSis,
                  db::Database* almacenDB = nullptr);
  ~TFDatosConexion() override;

  // Edits the connection: the modal result, 1 when confirmed (the connection
  // then holds the edit and the logo shown), else the connection is as it was.
  int Execute(TConexionBD& conexion);

  // An editor function for the database chooser over these databases.
  static std::function<int(QWidget*, TConexionBD&)> Editor(db::Database& bdSistema,
                                                           db::Transaction& tranSis,
                                                           db::Database* almacenDB);

  void FormShow() override;
  bool FormCloseQuery();
  void ERutaBDBeforeDialog(std::string& carpetaInicial);
  void ERutaBDAfterDialog(const QString& fichero);
  void acOkExecute() override;
  void acGenerarDBExecute();
  void acRestoreExecute();
  void acBuscaImgExecute();
  void acCancelImgExecute();
  void acCancelImgUpdate();
  void LoadLogo(const QString& fichero);
  // Files dropped on the editor: the first one is taken as the logo.
  void WMDropFiles(const QStringList& ficheros);

  // The file name of a path without folder ("\" or "/") and with every
  // occurrence of its extension removed.
  static QString NombreSinExtension(const QString& path);

  TConexionBD& Conexion() { return conexion_; }
  bool TieneLogo() const { return !logo_.empty(); }
  const std::string& Logo() const { return logo_; }

  // The folder the data module keeps as the common data folder; the file
  // dialog of ERutaBD starts below it.
  std::string RutaCommonAppData;

  QLabel* lbDatosCaption;
  QLineEdit* EDescripcion;
  QLineEdit* EIPServidorBD;
  QLabel* lbPort;
  QSpinBox* EPort;
  QLineEdit* ERutaBD;
  QToolButton* btnRutaBD;
  QLabel* lbPrefijo;
  QLabel* pnLogo;
  QLabel* imgLogo;
  QToolBar* tbLogo;
  QPushButton* btnGenerar;
  QPushButton* btnRestore;
  QAction* acGenerarDB;
  QAction* acRestore;
  QAction* acBuscaImg;
  QAction* acCancelImg;

protected:
  void done(int result) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // Back from the windows an action opens (the generator, the file dialog,
  // the restore's progress), however it ends: the editor takes the keyboard
  // again, in the field the user goes on with.
  struct TecladoDeVuelta {
    TFDatosConexion& editor;
    ~TecladoDeVuelta() { editor.RecuperaTeclado(); }
  };
  void RecuperaTeclado();
  void ElegirRutaBD();
  // lbPrefijo: the working copy's configuration number between parentheses,
  // empty while it has none.
  void MuestraPrefijo();
  void MostrarLogo(const std::string& bytes);
  // Why ERutaBD's path cannot be opened (a ":" in it); empty when it can.
  std::string ProblemaRutaBD() const;

  TConexionBD conexion_;
  std::string logo_;  // the picture file's bytes; empty for none
  db::Database* almacenDB_;
  std::unique_ptr<db::Query> Query;
  std::unique_ptr<db::Statement> SQL;
};

extern TFDatosConexion* FDatosConexion;

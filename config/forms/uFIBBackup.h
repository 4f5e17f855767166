#pragma once
#include <memory>
#include <string>

#include <QString>

#include "platform/core/DateTime.h"
#include "platform/db/DestinoConexion.h"
#include "ui/FBaseForm.h"

class QLineEdit;
class TListView;

namespace db {
class BackupService;
class Database;
class RestoreService;
}  // namespace db

// Backs a company database up to a file, or restores a file over it, through
// the Firebird services, listing the services' output line by line; the
// company's INI pair travels with the backup (copied beside it, and back
// after a restore). Mode 'B' backs up, 'R' restores.
class TFIBBackup : public TFBaseForm {
public:
  // database: "server[/port]:path" or a local path. baseDatos (not owned,
  // may be null) is the program's connection, closed before a restore and
  // left closed.
  TFIBBackup(QWidget* owner, const QString& database, QChar modo, db::Database* baseDatos,
             const QString& prefijo, const QString& nombreIni);
  ~TFIBBackup() override;

  // Restores the file at once, without questions; true when it succeeded.
  bool RestoreCopia(const QString& fichero);

  void acBackupExecute();
  void acRestoreExecute();
  void acBackupUpdate();
  void acRestoreUpdate();
  bool FormCloseQuery() const;

  // Read as Firebird reads a database name (DestinoConexion::Parse):
  // "server[/port]:path", unless what stands before the first ":" is a drive
  // letter. A server "0.0.0.0" is the local engine (server and port empty);
  // a port not written stays empty.
  static void SeparaNombreBD(const QString& database, QString& servidor, QString& puerto,
                             QString& ruta);
  // The path without its extension (every occurrence of it), then
  // ".yyyymmdd.HHmmss" and ".FBK".
  static QString NombreCopia(const QString& rutaBD, TDateTime ahora);

  // The database as given, whose server's service manager runs both
  // services; RutaBD, Servidor and Puerto are its parts as SeparaNombreBD
  // shows them.
  db::DestinoConexion Destino;
  QString RutaBD;
  QString Servidor;
  QString Puerto;
  QString NombreIni;
  QString PrefijoCfg;
  db::Database* BaseDatos = nullptr;
  QString FicheroRestaurar;
  bool Restaurado = false;
  // True once a restore has brought the whole INI pair from beside the
  // backup to the pair of PrefijoCfg. A backup that carries none (Spar's
  // question makes it without an INI file name) or whose copies cannot be
  // read restores without them, and the list says the company keeps its own.
  bool AjustesRestaurados = false;
  // The folders of the company's INI pair: the program's common and
  // per-user data folders.
  std::string RutaCommonAppData;
  std::string RutaAppData;

  QLabel* imgBackup;
  QLabel* lbSourceDB;
  QLineEdit* edSourceDB;
  QLabel* lbTargetDB;
  QLineEdit* edTargetDB;
  TListView* lvStatus;
  QPushButton* Button1;
  QPushButton* Button2;
  QAction* acBackup;
  QAction* acRestore;
  std::unique_ptr<db::BackupService> Backup;
  std::unique_ptr<db::RestoreService> Restore;

protected:
  void done(int result) override;

private:
  void AddLine(const QString& line);
  // Empties the list and gives its column back the form's width.
  void LimpiaLista();
  void CopiaIni(const std::string& origen, const std::string& destino);
  std::string IniComun() const;
  std::string IniUsuario() const;
  static std::string CopiaJunto(const QString& copia, const char* tipo, const QString& nombreIni);
  void SetActivo(bool activo);

  bool activo_ = false;
};

extern TFIBBackup* FIBBackup;

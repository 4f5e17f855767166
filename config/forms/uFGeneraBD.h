#pragma once
#include <memory>
#include <string>

#include <QString>

#include "ui/FBaseForm.h"

class QCheckBox;
class QLineEdit;
class QToolButton;
class TCreaBDData;

// The database generator: creates a company database on a server (or on
// this machine with the embedded engine) from the packaged creation scripts,
// or runs a DDL script of the user's on an existing one, and then records
// the new database in the configuration file of a sibling program. The
// caller reads RutaBDGenerada after the dialog has closed.
class TFGeneraBD : public TFBaseForm {
public:
  // Sets the process's application sub-folder to the maker's folder while
  // the dialog lives; the destructor puts back the one it found, since every
  // later user of the folders (a restore, the settings) expects the
  // program's own.
  TFGeneraBD(QWidget* owner, const QString& servidor, int puerto);
  ~TFGeneraBD() override;

  void acGenerarDBExecute();
  void FormClose() override;

  // "folder<sep>alias.FDB", joined as typed; the separator is "\" for a
  // Windows folder of a server ("D:\DATOS"), "/" otherwise.
  static std::string RutaLocal(const std::string& directorio, const std::string& alias);
  // The path alone for the local engine (blank or "0.0.0.0" server), else
  // "server/port:path" (DestinoConexion::NombreAperturaConPuerto).
  static std::string NombreBaseDatos(const QString& servidor, int puerto,
                                     const std::string& rutaLocal);
  // The sibling program's configuration file chosen by the upper-cased
  // folder of the executable.
  static std::string FicheroConfiguracion(const std::string& carpetaEjecutable);

  // Where the executable lies (tests point it elsewhere); by default the
  // application's own folder.
  void SetCarpetaEjecutable(const std::string& carpeta) { carpetaEjecutable_ = carpeta; }

  QString Servidor;
  int Puerto = 0;
  std::string RutaBDGenerada;
  // The administrator's password of the last database created, shown once
  // in the final message; empty until one is created.
  std::string ContrasenaAdministrador;

  QLineEdit* EditDirectorio;
  QToolButton* btnDirectorio;
  QLineEdit* EditAlias;
  QLineEdit* EditScript;
  QToolButton* btnScript;
  QLineEdit* EditUserName;
  QLineEdit* EditPass;
  QLineEdit* EditPassBis;
  QCheckBox* cbBDVacia;
  QLabel* lbVersion;
  QPushButton* btnGeneraBD;
  QAction* acGenerarDB;

private:
  void ElegirDirectorio();
  void ElegirScript();
  // The run's steps after the input checks; raises on failure.
  void Generar(TCreaBDData& data, bool& creada);
  void Registrar(const std::string& nombre);
  void Informar(const QString& text);

  std::string carpetaEjecutable_;
  std::string subCarpetaPrevia_;
};

extern TFGeneraBD* FGeneraBD;

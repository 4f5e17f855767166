/*
 * Builds and runs the dialog that creates a new company database, or runs a chosen DDL script on
 * an existing one, and then records the result in a sibling program's configuration. The
 * constructor fills the fields and swaps the shared TVistaPaths subfolder for the maker's folder,
 * which the destructor puts back. acGenerarDBExecute owns the TCreaBDData for one attempt and
 * calls Generar, which validates the fields, creates and scripts the database, adds an
 * administrator and calls Registrar. Any exception from Generar returns to acGenerarDBExecute,
 * which reports it and drops a database that this attempt created.
 */
#include "config/forms/uFGeneraBD.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "config/ConfigFile.h"
#include "config/SecretStore.h"
#include "config/forms/TextoErrorServidor.h"
#include "config/uCreaBDData.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/DestinoConexion.h"
#include "platform/ini/IniFile.h"
#include "ui/CursorEspera.h"
#include "ui/FormControls.h"
#include "util/AppFolders.h"
#include "util/FicheroPrivado.h"
#include "util/VistaPaths.h"

// The open generator: its caller sets it while the window is shown, and the destructor clears it
// only when it still points to this one.
TFGeneraBD* FGeneraBD = nullptr;

namespace {

const char* const kExito = "LA BASE DE DATOS SE HA GENERADO O MODIFICADO CORRECTAMENTE!";
// The question asked on a database error; Yes shows the full text from TextoErrorServidor.
const char* const kProblemaServidor =
    "Algún problema con el servidor de datos Firebird\r\r\t¿Desea ver el mensaje de error?";

// The maker's folder, as the generator and the sibling programs name it.
std::string CarpetaFabricante() { return "\\" + std::string(AppFolders::kMaker) + "\\"; }

// The password of the database account, kept in the per-user secret file of
// the program's data folder.
std::string ContrasenaBD() {
  const TVistaPaths& paths = TVistaPaths::GetInstance();
  return TSecretStore(paths.GetAppData() + AppFolders::SubFolderERP() + "/" +
                      TSecretStore::NombreFichero)
      .GetContrasenaBD();
}

// A drive letter with a colon, or any backslash, marks a Windows path: "d:" and "datos\bd" are
// Windows paths, "/srv/bd" is not. RutaLocal picks its separator from this.
bool IsWindowsFolder(const std::string& folder) {
  const bool drive =
      folder.size() >= 2 && folder[1] == ':' &&
      ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
  return drive || folder.find('\\') != std::string::npos;
}

// NoFocus keeps these buttons out of the tab order, which setTabOrder runs through the edits only.
QToolButton* BrowseButton(const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText("...");
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFGeneraBD::TFGeneraBD(QWidget* owner, const QString& servidor, int puerto)
    : TFBaseForm(owner), Servidor(servidor), Puerto(puerto) {
  setObjectName("FGeneraBD");
  setWindowTitle("Generación de base de datos");
  lbBaseCaption->setText("Creación de Base de Datos");
  setMinimumSize(800, 400);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The generator has no OK: its work is done by Generar BD, and the user closes the window.
  acOk->setVisible(false);
  btnOk->setVisible(false);

  auto* grid = new QGridLayout(pnBaseMain);
  grid->setContentsMargins(16, 12, 16, 12);
  int row = 0;
  // Puts a caption in column 0, the edit in column 1 and an optional button in column 2, then
  // advances the shared row that the later addWidget calls also use.
  auto addRow = [&](const char* caption, QWidget* edit, QWidget* button = nullptr) {
    grid->addWidget(new QLabel(caption, pnBaseMain), row, 0);
    grid->addWidget(edit, row, 1);
    if (button) grid->addWidget(button, row, 2);
    ++row;
  };
  auto newEdit = [this](const char* name) {
    auto* edit = new QLineEdit(pnBaseMain);
    edit->setObjectName(name);
    return edit;
  };
  EditDirectorio = newEdit("EditDirectorio");
  btnDirectorio = BrowseButton("btnDirectorio", pnBaseMain);
  addRow("Directorio destino", EditDirectorio, btnDirectorio);
  EditAlias = newEdit("EditAlias");
  addRow("Alias", EditAlias);
  EditScript = newEdit("EditScript");
  btnScript = BrowseButton("btnScript", pnBaseMain);
  addRow("Script DDL", EditScript, btnScript);
  EditUserName = newEdit("EditUserName");
  EditUserName->setText("SYSDBA");
  addRow("Usuario", EditUserName);
  // Read once and put in both password fields, so the comparison in Generar passes unless the user
  // edits one of them.
  const QString contrasena = QString::fromStdString(ContrasenaBD());
  EditPass = newEdit("EditPass");
  EditPass->setEchoMode(QLineEdit::Password);
  EditPass->setText(contrasena);
  addRow("Contraseña", EditPass);
  EditPassBis = newEdit("EditPassBis");
  EditPassBis->setEchoMode(QLineEdit::Password);
  EditPassBis->setText(contrasena);
  addRow("Repetir contraseña", EditPassBis);
  cbBDVacia =
      new QCheckBox("Crear Base de Datos Vacía (Sólo para restauraciones de backups)", pnBaseMain);
  cbBDVacia->setObjectName("cbBDVacia");
  cbBDVacia->setFocusPolicy(Qt::ClickFocus);
  grid->addWidget(cbBDVacia, row++, 1, 1, 2);
  lbVersion = new QLabel("Versión : 7.5.0.0", pnBaseMain);
  lbVersion->setObjectName("lbVersion");
  grid->addWidget(lbVersion, row++, 1, 1, 2, Qt::AlignRight);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);

  acGenerarDB = new QAction("Generar BD", this);
  acGenerarDB->setObjectName("acGenerarDB");
  connect(acGenerarDB, &QAction::triggered, this, [this] { acGenerarDBExecute(); });
  btnGeneraBD = new QPushButton(pnBottomBtns);
  btnGeneraBD->setObjectName("btnGeneraBD");
  btnGeneraBD->setAutoDefault(false);
  BindAction(btnGeneraBD, acGenerarDB);
  // Index 0 puts Generar BD before the base form's own buttons; the cast relies on pnBottomBtns
  // having a horizontal box layout.
  static_cast<QHBoxLayout*>(pnBottomBtns->layout())->insertWidget(0, btnGeneraBD);

  connect(btnDirectorio, &QToolButton::clicked, this, [this] { ElegirDirectorio(); });
  connect(btnScript, &QToolButton::clicked, this, [this] { ElegirScript(); });
  setTabOrder(EditDirectorio, EditAlias);
  setTabOrder(EditAlias, EditScript);
  setTabOrder(EditScript, EditUserName);
  setTabOrder(EditUserName, EditPass);
  setTabOrder(EditPass, EditPassBis);

  carpetaEjecutable_ = QCoreApplication::applicationDirPath().toStdString();
  // Empty means nothing was generated: the connection editor reads this after the modal window
  // closes and ignores an empty path.
  RutaBDGenerada.clear();
  // The previous subfolder is saved before the switch, and the destructor puts it back.
  subCarpetaPrevia_ = TVistaPaths::GetInstance().GetSubFolder();
  TVistaPaths::GetInstance().SetSubFolder(CarpetaFabricante());
}

TFGeneraBD::~TFGeneraBD() {
  if (FGeneraBD == this) FGeneraBD = nullptr;
  TVistaPaths::GetInstance().SetSubFolder(subCarpetaPrevia_);
}

void TFGeneraBD::FormClose() { TFBaseForm::FormClose(); }

void TFGeneraBD::ElegirDirectorio() {
  std::string folder;
  if (ui::Dialogs().PickFolder("Selecciona directorio BD", EditDirectorio->text().toStdString(),
                               folder))
    EditDirectorio->setText(QString::fromStdString(folder));
}

void TFGeneraBD::ElegirScript() {
  ui::FileRequest request;
  request.caption = "Selecciona Script SQL DDL";
  request.file = EditScript->text().toStdString();
  // The SQL entry first: it is the one the dialog starts with.
  request.filter = "Archivos de Script SQL (*.sql);;Todos los Archivos (*)";
  std::string path;
  if (ui::Dialogs().PickFile(request, path)) EditScript->setText(QString::fromStdString(path));
}

// For example, "C:\Datos" and "EMPRESA" give "C:\Datos\EMPRESA.FDB", and "/srv/datos" with the
// same alias gives "/srv/datos/EMPRESA.FDB"; the alias is used exactly as typed.
std::string TFGeneraBD::RutaLocal(const std::string& directorio, const std::string& alias) {
  return directorio + (IsWindowsFolder(directorio) ? "\\" : "/") + alias + ".FDB";
}

std::string TFGeneraBD::NombreBaseDatos(const QString& servidor, int puerto,
                                        const std::string& rutaLocal) {
  // The sibling programs get the port written, as they always have.
  return db::DestinoConexion(servidor.toStdString(), puerto, rutaLocal).NombreAperturaConPuerto();
}

// The first sibling, in table order, whose text appears in the upper-cased folder picks its INI
// below the common data folder and the current subfolder. For example, a folder containing
// "tarvex" gives CommonAppData + subfolder + "Tarvex TPV/Tarvex TPV.ini". When no sibling matches,
// the result is conf.ini beside the executable.
std::string TFGeneraBD::FicheroConfiguracion(const std::string& carpetaEjecutable) {
  struct Hermano {
    const char* texto;
    const char* fichero;
  };
  static const Hermano kHermanos[] = {
      {"OCOTEMI", "Ocotemi/ocotemi.ini"},
      {"SABRENTI", "Sabrenti/sabrenti.ini"},
      {"TARVEX", "Tarvex TPV/Tarvex TPV.ini"},
  };
  const std::string carpeta = UpperCase(carpetaEjecutable);
  const TVistaPaths& paths = TVistaPaths::GetInstance();
  for (const Hermano& hermano : kHermanos)
    if (carpeta.find(hermano.texto) != std::string::npos)
      return paths.GetCommonAppData() + paths.GetSubFolder() + hermano.fichero;
  return carpetaEjecutable + "/conf.ini";
}

void TFGeneraBD::Informar(const QString& text) {
  ui::ShowMessage(windowTitle().toStdString(), text.toStdString(), ui::MsgIcon::Information);
}

void TFGeneraBD::acGenerarDBExecute() {
  // One TCreaBDData per attempt; it lives until after the drop below has run.
  auto data = std::make_unique<TCreaBDData>();
  pbProgreso->setValue(0);
  SetStatusText(0, {});
  // A maximum of 1: Generar advances the bar once, just before the script runs.
  pbProgreso->setMaximum(1);
  pbProgreso->setVisible(true);
  ui::CursorEspera espera;
  QApplication::processEvents();

  bool creada = false;
  try {
    Generar(*data, creada);
  } catch (const db::DbError& error) {
    if (ui::ShowMessage(windowTitle().toStdString(), kProblemaServidor, ui::MsgIcon::Question,
                        ui::mbYesNoCancel) == ui::ModalResult::Yes)
      ui::ShowMessage("Error", TextoErrorServidor(error), ui::MsgIcon::Stop);
  } catch (const std::exception& error) {
    Informar(QString::fromStdString(error.what()));
  }
  // A database this run created and could not finish is not left behind
  // half built.
  if (creada) {
    // Cleanup errors are swallowed so that the message already shown stays the one the user sees.
    try {
      data->IBDatabase.SetSweepInterval(-1);
      // Generar closes the database right after creating it, so a failure after that point leaves
      // it closed, and it has to be opened before it can be dropped.
      if (!data->IBDatabase.Connected()) data->IBDatabase.Open();
      data->IBDatabase.DropDatabase();
    } catch (...) {
    }
  }

  data.reset();
  espera.Termina();
  pbProgreso->setValue(0);
  pbProgreso->setVisible(false);
  SetStatusText(0, {});
  QApplication::processEvents();
}

// The checks run in order and the first one that fails throws; the engine is not touched until
// every field and the path have passed.
void TFGeneraBD::Generar(TCreaBDData& data, bool& creada) {
  const std::string directorio = EditDirectorio->text().toStdString();
  const std::string alias = EditAlias->text().toStdString();
  const std::string usuario = EditUserName->text().toStdString();
  const std::string contrasena = EditPass->text().toStdString();
  if (directorio.empty()) throw Exception("El directorio no es válido!");
  if (alias.empty()) throw Exception("Debes escribir un nombre válido de alias!");
  if (usuario.empty()) throw Exception("Debes escribir un nombre válido de usuario!");
  if (contrasena.empty()) throw Exception("Debes escribir una contraseña!");
  if (EditPassBis->text() != EditPass->text()) throw Exception("Las contraseñas no coinciden!");
  const std::string local = RutaLocal(directorio, alias);
  // Up front: the engine would go looking for a server of that name.
  if (const std::string problema = db::DestinoConexion::ProblemaRuta(local); !problema.empty())
    throw Exception(problema);

  // A false result from LoadScript becomes an Exception here, which the caller shows.
  if (!data.LoadScript(!cbBDVacia->isChecked())) throw Exception("Operation aborted");

  const std::string nombre = NombreBaseDatos(Servidor, Puerto, local);
  db::Database& database = data.IBDatabase;
  database.SetDatabaseName(nombre);
  database.SetUser(usuario);
  database.SetPassword(contrasena);

  // When a script is chosen, the database at the path is modified and not created: creada stays
  // false, so a failure never drops an existing database.
  const bool modificar = !EditScript->text().isEmpty();
  if (modificar) {
    // The chosen file replaces the packaged text; the packaged terminator stays.
    data.ScriptLines = TCreaBDData::LoadScriptFile(EditScript->text().toStdString());
  } else {
    TFicheroDelMotor fichero(local);
    database.CreateDatabase("DEFAULT CHARACTER SET WIN1252");
    creada = true;
    database.Close();
    // The engine makes the file readable by its group; it will hold the
    // users' passwords. A server's file is the server's to protect.
    std::error_code ec;
    // Only a target that DestinoConexion calls embedded gets Aplica; otherwise ec stays clear. A
    // throw here leaves creada true, so the caller drops the new file.
    if (db::DestinoConexion(Servidor.toStdString(), Puerto, local).Embebido()) fichero.Aplica(ec);
    if (ec)
      throw Exception("No se ha podido dejar " + local +
                      " legible solo por su propietario: " + ec.message());
  }
  data.Script.SetAutoDDL(!modificar);

  pbProgreso->setValue(pbProgreso->value() + 1);
  QApplication::processEvents();
  const std::string script = data.ScriptText();
  data.Parser.SetTerminator(data.Script.Terminator());
  data.Parser.Run(script);

  database.SetSweepInterval(5000);
  database.Open();
  data.Script.Run(script);  // commits at the end
  std::string mensaje = kExito;
  if (!modificar) {
    // A company database nobody can log in to is of no use: it gets the
    // administrator, whose password is shown this once.
    const std::string contrasena = TCreaBDData::ContrasenaAleatoria();
    // The administrator is created and committed in its own transaction, and
    // ContrasenaAdministrador is set only after that commit succeeds.
    db::TransactionScope transaccion(data.IBTransaction1);
    TCreaBDData::CreaAdministrador(database, data.IBTransaction1, contrasena);
    transaccion.Commit();
    ContrasenaAdministrador = contrasena;
    mensaje += std::string("\n\nUsuario: ") + TCreaBDData::kAdministrador +
               "   Contraseña: " + contrasena + " (anótela: no se vuelve a mostrar)";
  }
  database.Close();
  // Cleared only after Close: a throw before this point, from the script, the administrator or
  // Close, leaves it true, and the caller then drops the database.
  creada = false;

  // Order matters here: a throw from Registrar comes after RutaBDGenerada is set and creada is
  // cleared, so the database is kept, its path still reaches the connection editor, and
  // acGenerarDB stays enabled.
  Informar(QString::fromStdString(mensaje));
  RutaBDGenerada = local;
  Registrar(nombre);
  // The window stays until the user closes it: one gone by itself as its
  // box is answered sends the user's "Cerrar" to whatever lay behind it, the
  // desktop most often, which then takes the keyboard from every window. Its
  // own button is off meanwhile: the database is made, and the caller takes
  // its path once the window is closed.
  acGenerarDB->setEnabled(false);
}

// Writes the server address and the database name to the sibling's INI that FicheroConfiguracion
// finds.
void TFGeneraBD::Registrar(const std::string& nombre) {
  // Sets the maker's folder again so that FicheroConfiguracion builds the sibling path under it.
  TVistaPaths::GetInstance().SetSubFolder(CarpetaFabricante());
  const std::string fichero = FicheroConfiguracion(carpetaEjecutable_);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(fichero).parent_path(), ignored);
  TConfigFile config(fichero);
  config.IPServidorBD = Servidor.toStdString();
  config.RutaBDAlmacen = nombre;
  config.Save();
  // The terminal configuration's own save leaves these two out; the sibling
  // program reads them from section General.
  config.IniCompartido->WriteString("General", "IPServidorBD", config.IPServidorBD);
  config.IniCompartido->WriteString("General", "RutaBDAlmacen", config.RutaBDAlmacen);
}

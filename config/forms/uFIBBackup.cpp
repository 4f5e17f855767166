/*
 * Runs a backup or a restore of one company database through the backup and restore services, and
 * lists each line of their output in the status list. The constructor reads the database name into
 * Destino and the parts shown on the form, and gives both services the account from the secret
 * file. It then hides the action of the mode not chosen. During a run the form is active: both
 * actions are disabled and closing is refused until a guard object clears the mark, even when the
 * run throws. A backup copies the company's INI pair beside the backup file under names built by
 * CopiaJunto, and a restore brings that pair back after the database.
 */
#include "config/forms/uFIBBackup.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/CopiaSeguridad.h"
#include "config/SecretStore.h"
#include "config/forms/TextoErrorServidor.h"
#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/RestoreService.h"
#include "ui/CursorEspera.h"
#include "ui/FormControls.h"
#include "ui/ListView.h"
#include "util/AppFolders.h"
#include "util/FicheroPrivado.h"
#include "util/VistaPaths.h"

// Set by the caller; the destructor clears it only while it still points at this form.
TFIBBackup* FIBBackup = nullptr;

namespace fs = std::filesystem;

namespace {

// Shared by the backup's save dialog and the restore's open dialog.
const char* const kFiltro =
    "Copias de seguridad Firebird (*.FBK);;Copias de seguridad Interbase (*.GBK);;Todos los "
    "archivos (*)";
const char* const kTituloFichero = "Seleccionar copia de seguridad ...";
// The list's one column: its width on the form, and so its narrowest.
constexpr int kAnchoLista = 640;
// The same target label serves both modes, since in each mode the second field is where the data
// ends up.
const char* const kDestino =
    "Ruta y Nombre de la Base de Datos Destino (la ruta debe existir en el servidor donde estén "
    "los datos):";

// The service account is the database account of the secret file.
void SetCredenciales(db::Service& service) {
  // The secret file lies in the per-user data folder under the ERP sub-folder; both services read
  // the same account from it, once each, in the constructor.
  const TVistaPaths& paths = TVistaPaths::GetInstance();
  const TSecretStore secretos(paths.GetAppData() + AppFolders::SubFolderERP() + "/" +
                              TSecretStore::NombreFichero);
  service.SetUser(secretos.GetUsuarioBD());
  service.SetPassword(secretos.GetContrasenaBD());
}

// Pads to two digits, so 7 gives "07"; a value over 99 is not cut, because rightJustified does not
// truncate by default.
QString Dos(int value) { return QString::number(value).rightJustified(2, '0'); }

}  // namespace

TFIBBackup::TFIBBackup(QWidget* owner, const QString& database, QChar modo, db::Database* baseDatos,
                       const QString& prefijo, const QString& nombreIni)
    : TFBaseForm(owner),
      NombreIni(nombreIni),
      PrefijoCfg(prefijo),
      BaseDatos(baseDatos),
      Backup(std::make_unique<db::BackupService>()),
      Restore(std::make_unique<db::RestoreService>()) {
  setObjectName("FIBBackup");
  setWindowTitle("Copias de Seguridad");
  lbBaseCaption->setText("IB/FB Backup/Restore Service");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  acOk->setVisible(false);
  btnOk->setVisible(false);

  const TVistaPaths& paths = TVistaPaths::GetInstance();
  // The two folders of the INI pair, joined with the file name by IniComun and IniUsuario.
  RutaCommonAppData = paths.GetCommonAppData() + AppFolders::SubFolderERP();
  RutaAppData = paths.GetAppData() + AppFolders::SubFolderERP();

  imgBackup = new QLabel(pnBaseTop);
  imgBackup->setObjectName("imgBackup");
  imgBackup->setFixedSize(48, 48);
  imgBackup->setVisible(false);
  // Puts the picture after the first widget of the top panel's first row, but only when that first
  // item is a layout.
  if (auto* row = pnBaseTop->layout()->itemAt(0)->layout())
    static_cast<QHBoxLayout*>(row)->insertWidget(1, imgBackup);

  auto* grid = new QGridLayout(pnBaseMain);
  lbSourceDB = new QLabel(pnBaseMain);
  lbSourceDB->setObjectName("lbSourceDB");
  edSourceDB = new QLineEdit(pnBaseMain);
  edSourceDB->setObjectName("edSourceDB");
  edSourceDB->setReadOnly(true);
  lbTargetDB = new QLabel(pnBaseMain);
  lbTargetDB->setObjectName("lbTargetDB");
  edTargetDB = new QLineEdit(pnBaseMain);
  edTargetDB->setObjectName("edTargetDB");
  edTargetDB->setReadOnly(true);
  lvStatus = new TListView(pnBaseMain);
  lvStatus->setObjectName("lvStatus");
  // The column starts at the form's width; AddLine only ever widens it, and LimpiaLista gives this
  // width back.
  lvStatus->AddColumn("", kAnchoLista);
  lvStatus->setHeaderHidden(true);
  lvStatus->SetCellToolTips(true);
  grid->addWidget(lbSourceDB, 0, 0);
  grid->addWidget(edSourceDB, 1, 0);
  grid->addWidget(lbTargetDB, 2, 0);
  grid->addWidget(edTargetDB, 3, 0);
  grid->addWidget(lvStatus, 4, 0);
  grid->setRowStretch(4, 1);

  acBackup = new QAction("Realizar Copia", this);
  acBackup->setObjectName("acBackup");
  connect(acBackup, &QAction::triggered, this, [this] { acBackupExecute(); });
  acRestore = new QAction("Restaurar Copia", this);
  acRestore->setObjectName("acRestore");
  connect(acRestore, &QAction::triggered, this, [this] { acRestoreExecute(); });
  Button2 = new QPushButton(pnBottomBtns);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  BindAction(Button2, acBackup);
  Button1 = new QPushButton(pnBottomBtns);
  Button1->setObjectName("Button1");
  Button1->setAutoDefault(false);
  BindAction(Button1, acRestore);
  auto* buttons = static_cast<QHBoxLayout*>(pnBottomBtns->layout());
  // Both inserts go to position 0, so the row ends as Button2 (backup), then Button1 (restore),
  // then the buttons the base form already placed.
  buttons->insertWidget(0, Button1);
  buttons->insertWidget(0, Button2);

  // Both services get the same account and verbose output, so each run lists its progress line by
  // line.
  for (db::Service* service :
       {static_cast<db::Service*>(Backup.get()), static_cast<db::Service*>(Restore.get())}) {
    SetCredenciales(*service);
    service->SetVerbose(true);
  }
  Restore->SetReplace(true);
  Restore->SetCreateNew(true);
  Restore->SetPageBuffers(0);
  Restore->SetReadOnly(false);

  // Destino keeps the whole name for the services; SeparaNombreBD splits the same text into the
  // parts the fields show.
  Destino = db::DestinoConexion::Parse(database.toStdString());
  SeparaNombreBD(database, Servidor, Puerto, RutaBD);
  // In mode 'B' the database is the source and the chosen file fills the target; in 'R' it is the
  // reverse. With any other letter both actions stay visible and no label text is set.
  if (modo == 'B') {
    acRestore->setVisible(false);
    Button1->setVisible(false);
    imgBaseMain->setVisible(false);
    imgBackup->setVisible(true);
    edSourceDB->setText(RutaBD);
    lbSourceDB->setText(
        "Ruta de la Base de Datos a Copiar (la ruta debe existir en el servidor donde estén los "
        "datos):");
    lbTargetDB->setText(kDestino);
    lbBaseCaption->setText("Realizar Copia de Seguridad");
  } else if (modo == 'R') {
    acBackup->setVisible(false);
    Button2->setVisible(false);
    edTargetDB->setText(RutaBD);
    lbSourceDB->setText(
        "Ruta de la Copia a Restaurar (la ruta debe existir en el servidor donde estén los "
        "datos):");
    lbTargetDB->setText(kDestino);
    lbBaseCaption->setText("Restaurar Copia de Seguridad");
  }
  // activo_ is still false here, so both visible actions start enabled.
  acBackupUpdate();
  acRestoreUpdate();
}

TFIBBackup::~TFIBBackup() {
  if (FIBBackup == this) FIBBackup = nullptr;
}

void TFIBBackup::SeparaNombreBD(const QString& database, QString& servidor, QString& puerto,
                                QString& ruta) {
  const db::DestinoConexion destino = db::DestinoConexion::Parse(database.toStdString());
  ruta = QString::fromStdString(destino.Ruta());
  // The local engine has neither a server nor a port to show.
  const bool local = destino.Embebido();
  servidor = local ? QString() : QString::fromStdString(destino.Servidor());
  puerto = local || destino.Puerto() == 0 ? QString() : QString::number(destino.Puerto());
}

QString TFIBBackup::NombreCopia(const QString& rutaBD, TDateTime ahora) {
  // The extension is looked for only after the last separator, so a dot inside a folder name such
  // as "C:\DATOS.V1\EMP" is kept. With no dot, lastIndexOf gives -1, which is never greater than
  // the separator's index.
  const qsizetype separator =
      std::max({rutaBD.lastIndexOf('\\'), rutaBD.lastIndexOf('/'), rutaBD.lastIndexOf(':')});
  const qsizetype dot = rutaBD.lastIndexOf('.');
  QString base = rutaBD;
  if (dot > separator) base.remove(rutaBD.mid(dot));
  const DateParts t = DecodeDateTime(ahora);
  // For instance "/d/EMP.FDB" at 09:05:03 becomes "/d/EMP.yyyymmdd.090503.FBK", with the date in
  // the middle.
  return base + "." + QString::number(t.year) + Dos(t.month) + Dos(t.day) + "." + Dos(t.hour) +
         Dos(t.minute) + Dos(t.second) + ".FBK";
}

// The enabled state of both actions, and whether the dialog may close, follow activo_.
void TFIBBackup::SetActivo(bool activo) {
  activo_ = activo;
  acBackupUpdate();
  acRestoreUpdate();
}

void TFIBBackup::acBackupUpdate() { acBackup->setEnabled(!activo_); }
void TFIBBackup::acRestoreUpdate() { acRestore->setEnabled(!activo_); }
bool TFIBBackup::FormCloseQuery() const { return !activo_; }

void TFIBBackup::done(int result) {
  // Accept, reject and Escape all end in done, so none of them closes the dialog while a run is
  // active.
  if (!FormCloseQuery()) return;
  TFBaseForm::done(result);
}

void TFIBBackup::AddLine(const QString& line) {
  const int row = lvStatus->AddItem(line);
  const QModelIndex index = lvStatus->model()->index(row, 0);
  // The lines that matter most are the longest: a settings copy that failed
  // names both files and the reason at their end. The column takes the
  // longest line as the view measures it, margins included, so that nothing
  // is cut with "…" and the scroll bar reaches every line's end.
  const int ancho = lvStatus->sizeHintForIndex(index).width();
  if (ancho > lvStatus->columnWidth(0)) lvStatus->setColumnWidth(0, ancho);
  lvStatus->scrollTo(index);
  // The service runs synchronously on this thread; pumping events repaints the list as each line
  // arrives. Clicks that arrive meanwhile find both actions disabled and closing refused.
  QApplication::processEvents();
}

void TFIBBackup::LimpiaLista() {
  lvStatus->ClearItems();
  lvStatus->setColumnWidth(0, kAnchoLista);
}

std::string TFIBBackup::IniComun() const {
  // For example, prefix "3" and name "E.ini" give "<common data>/3E.ini"; IniUsuario builds the
  // same name in the per-user folder.
  return RutaCommonAppData + "/" + (PrefijoCfg + NombreIni).toStdString();
}

std::string TFIBBackup::IniUsuario() const {
  return RutaAppData + "/" + (PrefijoCfg + NombreIni).toStdString();
}

std::string TFIBBackup::CopiaJunto(const QString& copia, const char* tipo,
                                   const QString& nombreIni) {
  // For example copia "/b/X.FBK", tipo "general" and name "E.ini" give "/b/X.FBK.general.E.ini",
  // so each backup carries its own pair.
  return (copia + "." + tipo + "." + nombreIni).toStdString();
}

void TFIBBackup::CopiaIni(const std::string& origen, const std::string& destino) {
  std::error_code ec;
  // The settings hold the company's configuration: a new copy is readable by
  // its owner only, an existing one keeps its mode.
  CopiaFicheroPrivado(origen, destino, ec);
  // The run goes on, but the user learns that the company's settings did
  // not travel with the database.
  if (ec)
    AddLine(QString::fromStdString("No se ha podido copiar " + origen + " a " + destino + ": " +
                                   ec.message()));
}

void TFIBBackup::acBackupExecute() {
  // The warning comes before the file is chosen, on every run.
  ui::ShowMessage(
      "Copia de seguridad",
      "Durante la copia, se recomienda no usar la aplicación en los puestos que trabajan con esta "
      "Base de Datos.",
      ui::MsgIcon::Information);
  LimpiaLista();
  ui::FileRequest request;
  request.caption = kTituloFichero;
  request.file = NombreCopia(RutaBD, Now()).toStdString();
  request.filter = kFiltro;
  request.save = true;
  std::string fichero;
  // Cancelling the dialog leaves only the emptied list behind.
  if (!ui::Dialogs().PickFile(request, fichero)) return;
  const QString copia = QString::fromStdString(fichero);

  edTargetDB->setText(copia);
  Backup->SetDestino(Destino);
  Backup->SetDatabaseName(RutaBD.toStdString());
  try {
    // Destruction runs in reverse order, so the guard clears the active mark before the wait
    // cursor goes, whether the block returns or throws.
    ui::CursorEspera espera;
    SetActivo(true);
    struct Inactive {
      TFIBBackup& form;
      ~Inactive() { form.SetActivo(false); }
    } inactive{*this};
    // The copy reaches the chosen name only once it is whole: a run cut
    // short must not leave a file that passes for a backup.
    RealizaCopia(*Backup, fichero,
                 [this](const std::string& line) { AddLine(QString::fromStdString(line)); });
    // Spar's question makes its backup with no INI file name: the pair would
    // name the settings folders themselves, which are no settings to copy.
    if (NombreIni.isEmpty()) {
      AddLine(
          "La copia no lleva los ajustes de la empresa: no se ha indicado su fichero de "
          "configuración.");
    } else {
      // The settings are copied only after RealizaCopia has returned without throwing, so a failed
      // backup copies none; a failed copy only adds a line.
      CopiaIni(IniComun(), CopiaJunto(copia, "general", NombreIni));
      CopiaIni(IniUsuario(), CopiaJunto(copia, "user", NombreIni));
    }
  } catch (const db::DbError& error) {
    ui::ShowMessage("Backup", "Excepción haciendo backup: " + TextoErrorServidor(error),
                    ui::MsgIcon::Stop);
    return;
  }
  ui::ShowMessage("Backup", "Backup acabado con éxito!", ui::MsgIcon::Information);
}

void TFIBBackup::acRestoreExecute() {
  // Reset first, so RestoreCopia reports this run and not an earlier one.
  Restaurado = false;
  AjustesRestaurados = false;
  // The question is asked only when no file is preset; RestoreCopia presets one, so its restore
  // goes ahead without asking.
  if (FicheroRestaurar.isEmpty() &&
      ui::ShowMessage(
          "Restaurar copia",
          "Antes de continuar, asegúrese de que todos los puestos que trabajan con esta Base de "
          "Datos "
          "están cerrados.\n\nEste proceso reemplazará los datos existentes por los seleccionados. "
          "¿Está seguro de continuar?",
          ui::MsgIcon::Question, ui::mbYesNo, ui::mbNo) != ui::ModalResult::Yes)
    return;
  LimpiaLista();
  QString copia = FicheroRestaurar;
  if (copia.isEmpty()) {
    ui::FileRequest request;
    request.caption = kTituloFichero;
    request.filter = kFiltro;
    std::string fichero;
    if (!ui::Dialogs().PickFile(request, fichero)) return;
    copia = QString::fromStdString(fichero);
  }

  edSourceDB->setText(copia);
  // The engine's own words for a folder that is not there are a raw I/O
  // error; on this machine we can say it plainly before anything is closed.
  if (Destino.Embebido()) {
    const std::filesystem::path carpeta =
        std::filesystem::path(edTargetDB->text().toStdString()).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and is not checked. With the error_code overload, a
    // folder that cannot be examined also counts as missing.
    if (!carpeta.empty() && !std::filesystem::is_directory(carpeta, ec)) {
      ui::ShowMessage("Restore",
                      "No existe la carpeta de destino de la restauración:\n" + carpeta.string() +
                          "\n\nCree la carpeta o indique otra ruta para la base de datos.",
                      ui::MsgIcon::Stop);
      return;
    }
  }
  Restore->SetDestino(Destino);
  const std::string destino = edTargetDB->text().toStdString();
  try {
    ui::CursorEspera espera;
    // Closed inside the try, before the run is marked active, so a Close that throws a DbError
    // reaches the message below.
    if (BaseDatos) BaseDatos->Close();
    SetActivo(true);
    struct Inactive {
      TFIBBackup& form;
      ~Inactive() { form.SetActivo(false); }
    } inactive{*this};
    // Restored beside the company database and checked before it takes its
    // place: a backup cut short or damaged leaves the company as it was.
    RestauraCopia(*Restore, copia.toStdString(), destino,
                  [this](const std::string& line) { AddLine(QString::fromStdString(line)); });
    // The pairs go from beside the backup to the live INI paths, and only after the database
    // restore has returned.
    AjustesRestaurados =
        RestauraAjustes({{CopiaJunto(copia, "general", NombreIni), IniComun()},
                         {CopiaJunto(copia, "user", NombreIni), IniUsuario()}},
                        [this](const std::string& line) { AddLine(QString::fromStdString(line)); });
  } catch (const db::DbError& error) {
    ui::ShowMessage("Backup", "Excepción haciendo restauración: " + TextoErrorServidor(error),
                    ui::MsgIcon::Stop);
    return;
  }
  ui::ShowMessage("Restore", "Restauración acabada con éxito!", ui::MsgIcon::Information);
  // Set only after the success message; a DbError returns earlier and leaves it false.
  Restaurado = true;
}

// The restore runs synchronously, so the result is known on return. FicheroRestaurar stays set, so
// a later click on the restore action reuses the same file without the question.
bool TFIBBackup::RestoreCopia(const QString& fichero) {
  FicheroRestaurar = fichero;
  show();
  acRestoreExecute();
  return Restaurado;
}

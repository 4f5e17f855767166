/*
 * The update window runs one check when it becomes active: it probes the service, connects, loads
 * the program record and its latest update, asks the user, and downloads the installer. Each step
 * becomes a row with a time and a picture. While the check runs, the flags ocupado_ and
 * comprobando_ stop a second start. Termina only records a result, and RunActualizacion closes the
 * window when it ends. CheckActualizaciones runs the same query without downloading and answers
 * whether the user accepted. The check-on-start option lives in the updates ini, keyed by
 * application code.
 */
#include "update/uFActualizar.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/core/FormatSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/net/HttpClient.h"
#include "ui/FBusquedaBaseForm.h"
#include "update/Actualizacion.h"
#include "update/Entradas.h"
#include "update/Equipo.h"
#include "update/Programa.h"
#include "update/uDMNiboClient.h"
#include "update/uFYesNoDialog.h"
#include "util/uVorteqAppColors.h"
#include "util/widgets/VclColor.h"

TFActualizar* FActualizar = nullptr;

// Rows go to the window FActualizar points to, and are dropped while it is null.
void AddEstado(const std::string& texto, int imagen) {
  if (FActualizar) FActualizar->AddEstado(texto, imagen);
}

namespace {

constexpr int kAncho = 644;
constexpr int kAlto = 358;
constexpr int kAltoTitulo = 60;
constexpr int kColumnaHora = 1;
constexpr int kColumnaEstado = 2;
constexpr const char* kTitulo = "Actualizaciones Vorteq Software";
constexpr const char* kSeccionGeneral = "General";
constexpr const char* kClaveUltima = "Lastcheck";
// A month as the check-on-start option counts it: 30.4375 days.
constexpr int64_t kMesMs = 2629800000LL;
// A switched-off option turns itself on again after 3 such months without a recorded check.
constexpr int64_t kMesesSinComprobar = 3;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The row pictures: 0 information, 1 error, 4 network, 5 download. Any other number, -1 among
// them, leaves the row without an icon.
QIcon Imagen(const QStyle* style, int imagen) {
  switch (imagen) {
    case 0:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 1:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 4:
      return style->standardIcon(QStyle::SP_DriveNetIcon);
    case 5:
      return style->standardIcon(QStyle::SP_ArrowDown);
    default:
      return {};
  }
}

}  // namespace

// The fixed layout is built by hand. The progress bar, speed label and cancel button are made only
// when a download row is added. The host and system are read once here, for the log.
TFActualizar::TFActualizar(QWidget* owner, TIniFile* iniActualizaciones,
                           std::string& rutaInstalador, TEntradaPrograma& programa,
                           int32_t numeroCliente)
    : QDialog(owner),
      IdHTTPDownload(std::make_unique<net::HttpClient>()),
      ini_(iniActualizaciones),
      rutaInstalador_(rutaInstalador),
      programa_(programa),
      numeroCliente_(numeroCliente) {
  setObjectName("FActualizar");
  setWindowTitle(kTitulo);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kAncho, kAlto);
  setAutoFillBackground(true);
  QPalette blanco = palette();
  blanco.setColor(QPalette::Window, Qt::white);
  setPalette(blanco);

  pnTitulo = new QFrame(this);
  pnTitulo->setObjectName("pnTitulo");
  pnTitulo->setGeometry(0, 0, kAncho, kAltoTitulo);
  pnTitulo->setAutoFillBackground(true);
  lbTitulo = new QLabel("Actualizaciones en línea", pnTitulo);
  lbTitulo->setObjectName("lbTitulo");
  QFont grande = lbTitulo->font();
  grande.setPointSize(grande.pointSize() + 6);
  grande.setBold(true);
  lbTitulo->setFont(grande);
  QPalette letraBlanca = lbTitulo->palette();
  letraBlanca.setColor(QPalette::WindowText, Qt::white);
  lbTitulo->setPalette(letraBlanca);
  lbTitulo->setGeometry(60, 0, kAncho - 70, kAltoTitulo);
  lbTitulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* logo = new QLabel(pnTitulo);
  logo->setObjectName("imLogo");
  logo->setGeometry(12, 14, 32, 32);
  logo->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

  lvStatus = new QTreeWidget(this);
  lvStatus->setObjectName("lvStatus");
  // The list leaves 44 pixels below it for the check box, which sits 32 pixels from the bottom.
  lvStatus->setGeometry(4, kAltoTitulo + 4, kAncho - 8, kAlto - kAltoTitulo - 44);
  lvStatus->setFrameShape(QFrame::NoFrame);
  lvStatus->setRootIsDecorated(false);
  lvStatus->setSelectionMode(QAbstractItemView::SingleSelection);
  lvStatus->setIconSize(QSize(16, 16));
  lvStatus->setColumnCount(3);
  lvStatus->setHeaderLabels({QString(), "Hora", "Estado"});
  lvStatus->headerItem()->setTextAlignment(kColumnaHora, Qt::AlignCenter);
  lvStatus->header()->setSectionsClickable(false);
  lvStatus->header()->setStretchLastSection(false);
  lvStatus->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  lvStatus->setColumnWidth(kColumnaHora, 80);
  lvStatus->setColumnWidth(kColumnaEstado, 524);

  cbCheckOnStart = new QCheckBox("Comprobar la próxima vez que se inicie la aplicación", this);
  cbCheckOnStart->setObjectName("cbCheckOnStart");
  cbCheckOnStart->adjustSize();
  cbCheckOnStart->move(8, kAlto - 32);
  connect(cbCheckOnStart, &QCheckBox::clicked, this, [this] { cbCheckOnStartClick(); });

  acCancelar = new QAction("Cancelar", this);
  acCancelar->setObjectName("acCancelar");
  acCancelar->setToolTip("Cancela la descarga en curso ...");
  acCancelar->setStatusTip("Cancela la descarga en curso ...");
  acCancelar->setEnabled(false);
  connect(acCancelar, &QAction::triggered, this, [this] { acCancelarExecute(); });

  // Without the updates file there is no option to keep.
  cbCheckOnStart->setVisible(ini_ != nullptr);
  if (ini_) {
    // GetCheckOnStart can answer true after three idle months. Writing that straight back stores
    // true under General, so later starts check without rereading the date.
    cbCheckOnStart->setChecked(GetCheckOnStart(programa_.CodigoAplicacion));
    // Setting the box's state writes it back at once, as its click would.
    cbCheckOnStartClick();
  }
  const TEquipo equipo = ReadEquipo();
  host_ = equipo.Host;
  sistemaOperativo_ = equipo.SistemaOperativo;
}

TFActualizar::~TFActualizar() {
  // The global is cleared only when it points here, so another window it now points to keeps it.
  if (FActualizar == this) FActualizar = nullptr;
}

void TFActualizar::SetCliente(TdmNIBOClient* cliente) {
  cliente_ = cliente;
  // Downloads check certificates against the same CA file as the chosen client. Cliente() falls
  // back to the shared client while cliente_ is null.
  IdHTTPDownload->Settings().caFile = Cliente().Parametros().CaFile;
}

TdmNIBOClient& TFActualizar::Cliente() { return cliente_ ? *cliente_ : dmNIBOClient(); }

ui::ModalResult TFActualizar::ExecModal() { return ui::ModalResultFromCode(exec()); }

int TFActualizar::ShowModal() {
  // Reset so that an earlier showing's result is not reused. A result set by Termina or done wins
  // over what RunModal reports.
  modalResult_ = 0;
  const ui::ModalResult result = ui::Dialogs().RunModal(*this);
  return modalResult_ != 0 ? modalResult_ : ui::ModalResultCode(result);
}

// ---------------------------------------------------------------------------
// Handlers.

void TFActualizar::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, so the theme colour is applied only when
  // the program shows the window.
  if (!event->spontaneous()) FormShow();
}

void TFActualizar::FormShow() {
  QPalette tema = pnTitulo->palette();
  tema.setColor(QPalette::Window, TColorToQColor(GetAppColor()));
  pnTitulo->setPalette(tema);
}

void TFActualizar::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The check runs once the window is up and painted.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !ocupado_) {
    // A window hidden in the meantime (a declined question closes it) starts
    // nothing.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && isActiveWindow()) FormActivate();
    });
  }
}

void TFActualizar::FormActivate() {
  // comprobando_ covers the whole check and ocupado_ the part after connecting. Either one stops a
  // start from the activation changes that rows and the question dialog cause.
  if (ocupado_ || comprobando_) return;
  try {
    // Only errors other than TDBXError reach this point; service errors are already shown as rows.
    RunActualizacion();
  } catch (const std::exception& error) {
    // The application's error display: the check has ended.
    ui::ShowMessage(TituloAplicacion().toStdString(), error.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
}

void TFActualizar::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFActualizar::done(int result) {
  // Escape and the close button alike: not while a check runs.
  if (!FormCloseQuery()) return;
  // The first result stays, so a result recorded by Termina is not replaced by the one done is
  // given.
  if (modalResult_ == 0) modalResult_ = result;
  QDialog::done(result);
}

void TFActualizar::cbCheckOnStartClick() {
  if (!ini_) return;
  // The option is stored under General, with the application code as the key.
  ini_->WriteBool(kSeccionGeneral, programa_.CodigoAplicacion, cbCheckOnStart->isChecked());
}

void TFActualizar::acCancelarExecute() {
  if (actual_) actual_->CancelDescarga();
}

// Cancel is enabled exactly while the progress bar exists.
void TFActualizar::acCancelarUpdate() { acCancelar->setEnabled(pbDescarga != nullptr); }

// ---------------------------------------------------------------------------
// The check-on-start option and the status rows.

bool TFActualizar::GetCheckOnStart(const std::string& codigo) const {
  if (!ini_) return false;
  // The default is true, so an application with no stored option checks on start.
  if (ini_->ReadBool(kSeccionGeneral, codigo, true)) return true;
  const std::string texto = ini_->ReadString(codigo, kClaveUltima, "");
  TDateTime ultima = 0;
  // A time that cannot be read leaves the option off.
  if (!texto.empty() && !TryStrToDateTime(texto, ultima)) return false;
  // llabs makes a recorded time in the future count as elapsed too. An empty time leaves ultima at
  // 0, far in the past, so the answer is true. Example: 92 days is 7,948,800,000 ms, and dividing
  // by 2,629,800,000 gives 3, so true; 91 days gives 2, so false.
  const int64_t ms = std::llabs(std::llround((Now() - ultima) * 86400000.0));
  return ms / kMesMs >= kMesesSinComprobar;
}

void TFActualizar::AddEstado(const std::string& texto, int imagen) {
  auto* fila = new QTreeWidgetItem(lvStatus);
  fila->setIcon(0, Imagen(style(), imagen));
  // The picture number is kept in the row's data. Rows of picture -1 continue the row above and
  // get no time.
  fila->setData(0, Qt::UserRole, imagen);
  if (imagen != -1) fila->setText(kColumnaHora, Q(FormatDateTime("hh:nn:ss", Now())));
  fila->setTextAlignment(kColumnaHora, Qt::AlignCenter);
  fila->setText(kColumnaEstado, Q(texto));
  lvStatus->scrollToItem(fila);
  // A download row gets a blank row below it, and the bar, speed label and cancel button are laid
  // over that row in the viewport.
  if (imagen == 5) {
    auto* progreso = new QTreeWidgetItem(lvStatus);
    progreso->setData(0, Qt::UserRole, -1);
    // The index lets QuitaFilaProgreso remove this row. The update's OnEstado removes the row
    // before adding any other, so the index stays valid.
    filaProgreso_ = lvStatus->indexOfTopLevelItem(progreso);
    lvStatus->scrollToItem(progreso);
    const QRect filaRect = lvStatus->visualItemRect(progreso);
    // With Hora 80 and Estado 524 wide, the bar runs from 180 to 554 pixels past the row's left
    // edge, 374 pixels wide.
    const int izquierda = filaRect.left() + lvStatus->columnWidth(kColumnaHora) + 100;
    const int derecha = izquierda + lvStatus->columnWidth(kColumnaEstado) - 150;
    const int derechaFila = filaRect.left() + lvStatus->header()->length();
    pbDescarga = new QProgressBar(lvStatus->viewport());
    pbDescarga->setObjectName("pbDescarga");
    pbDescarga->setTextVisible(false);
    pbDescarga->setGeometry(izquierda, filaRect.top(), derecha - izquierda, filaRect.height());
    lbVelocidad = new QLabel(lvStatus->viewport());
    lbVelocidad->setObjectName("lbVelocidad");
    // Its right edge 15 pixels left of the bar; wide enough for "1023,99  KB/s"
    // in this system's font (the empty "Hora" cell lies under it).
    const int anchoVelocidad =
        std::max(50, lbVelocidad->fontMetrics().horizontalAdvance("0000,00  bytes/s") + 4);
    lbVelocidad->setGeometry(izquierda - 15 - anchoVelocidad, filaRect.top(), anchoVelocidad,
                             filaRect.height());
    lbVelocidad->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbVelocidad->hide();
    btCancelar = new QToolButton(lvStatus->viewport());
    btCancelar->setObjectName("btCancelar");
    btCancelar->setDefaultAction(acCancelar);
    // The button is 60 pixels wide and ends 5 pixels short of the header's end.
    btCancelar->setGeometry(derechaFila - 65, filaRect.top(), 60, filaRect.height());
    pbDescarga->show();
    btCancelar->show();
    acCancelarUpdate();
  }
  // The check blocks the event loop, so processing events here paints each row as it comes and
  // lets Cancel be pressed.
  if (QApplication::instance()) QApplication::processEvents();
}

// ---------------------------------------------------------------------------
// The download's progress row.

std::string TFActualizar::TextoVelocidad(int64_t bytesPorSegundo) {
  double valor = static_cast<double>(bytesPorSegundo);
  std::string unidad;
  // Example: 2048 bytes/s falls in the KB branch, giving 2.00 with the format's decimal separator,
  // then " KB/s".
  if (bytesPorSegundo < 1024) {
    unidad = " bytes/s";
  } else if (bytesPorSegundo > 1048576) {
    unidad = " MB/s";
    valor /= 1048576.0;
  } else if (bytesPorSegundo > 1024) {
    unidad = " KB/s";
    valor /= 1024.0;
  }
  return FormatFloat("0.00 ", valor) + unidad;
}

void TFActualizar::IdHTTPDownloadWorkBegin(int64_t total) {
  if (!pbDescarga) return;
  pbDescarga->setValue(0);
  // The bar holds an int, so a total above INT_MAX is clamped.
  pbDescarga->setMaximum(static_cast<int>(std::min<int64_t>(total, INT_MAX)));
  inicioDescarga_ = Now();
  if (QApplication::instance()) QApplication::processEvents();
}

void TFActualizar::IdHTTPDownloadWork(int64_t bytes) {
  acCancelarUpdate();
  if (pbDescarga) {
    pbDescarga->setValue(static_cast<int>(std::min<int64_t>(bytes, pbDescarga->maximum())));
    // Whole seconds since the start. The speed shows only after one full second, which also keeps
    // the division below from using zero.
    const int64_t segundos = std::llround((Now() - inicioDescarga_) * 86400000.0) / 1000;
    if (segundos > 0) {
      // The average since the start, not the latest rate.
      lbVelocidad->setText(Q(TextoVelocidad(bytes / segundos)));
      lbVelocidad->show();
    }
  }
  if (QApplication::instance()) QApplication::processEvents();
}

void TFActualizar::IdHTTPDownloadWorkEnd() { QuitaFilaProgreso(); }

void TFActualizar::QuitaFilaProgreso() {
  if (!pbDescarga) return;
  lbVelocidad->hide();
  pbDescarga->setValue(0);
  // takeTopLevelItem gives back ownership of the row, so deleting it here frees it.
  delete lvStatus->takeTopLevelItem(filaProgreso_);
  filaProgreso_ = -1;
  delete pbDescarga;
  delete lbVelocidad;
  delete btCancelar;
  pbDescarga = nullptr;
  lbVelocidad = nullptr;
  btCancelar = nullptr;
  acCancelarUpdate();
}

// ---------------------------------------------------------------------------
// The checks.

std::unique_ptr<TPrograma> TFActualizar::NuevoPrograma() {
  auto programa = std::make_unique<TPrograma>();
  programa->CodigoAplicacion = programa_.CodigoAplicacion;
  programa->OnEstado = [this](const std::string& texto, int imagen) { AddEstado(texto, imagen); };
  // The installed version points to the new record only while the check runs; FinComprobacion
  // clears the pointer before the record is freed.
  programa_.Version.Programa = programa.get();
  const TEntradas datos(Cliente().Client()->GetDatosAPP(programa_.CodigoAplicacion));
  // An empty answer leaves the record at its defaults: Codigo 0 and empty names.
  if (!datos.Empty()) programa->LoadDatos(datos);
  return programa;
}

void TFActualizar::CargaActualizacion(TPrograma& programa, const std::string& respuesta) {
  const TEntradas entradas(respuesta);
  if (entradas.Empty()) return;
  auto actualizacion = std::make_unique<TActualizacion>();
  TActualizacion& nueva = *actualizacion;
  // The record owns the update, so nueva lives as long as programa does. If LoadDatos throws,
  // actual_ is still unset and the record frees the update.
  programa.Actualizaciones.push_back(std::move(actualizacion));
  nueva.Programa = &programa;
  nueva.LoadDatos(entradas);
  nueva.Cliente = IdHTTPDownload.get();
  // The progress row goes before the download's own last rows.
  nueva.OnEstado = [this](const std::string& texto, int imagen) {
    if (pbDescarga) IdHTTPDownloadWorkEnd();
    AddEstado(texto, imagen);
  };
  bool empezada = false;
  // empezada is a copy inside a mutable lambda, so each update keeps its own flag. The first call
  // sets up the bar with the total; later calls change the maximum only when the total changes.
  nueva.OnProgreso = [this, empezada](int64_t actual, int64_t total) mutable {
    if (!empezada) {
      empezada = true;
      IdHTTPDownloadWorkBegin(total);
    } else if (pbDescarga && total > 0 && pbDescarga->maximum() != total) {
      pbDescarga->setMaximum(static_cast<int>(std::min<int64_t>(total, INT_MAX)));
    }
    IdHTTPDownloadWork(actual);
  };
  actual_ = &nueva;
}

bool TFActualizar::EsNueva(const TActualizacion& actualizacion) const {
  TVersion disponible(actualizacion.Major, actualizacion.Minor, actualizacion.Release,
                      actualizacion.Build);
  TVersion instalada;
  instalada.Assign(programa_.Version);
  return IsNewerVersion(disponible, instalada);
}

std::string TFActualizar::Pregunta(const TPrograma& programa,
                                   const TActualizacion& actualizacion) const {
  return "Se ha encontrado una nueva versión de la aplicación disponible para instalar.\n\n"
         "Última versión disponible: " +
         programa.Nombre + " " + actualizacion.GetTextoVersion() +
         "\n\n¿Desea descargar la actualización?";
}

int TFActualizar::AskActualizacion(const TActualizacion& actualizacion, const std::string& mensaje,
                                   const std::string& titulo) {
  TFYesNoDialog dialogo(this);
  dialogo.AjustesNotas.caFile = IdHTTPDownload->Settings().caFile;
  dialogo.AjustesNotas.connectTimeoutMs = 2000;
  dialogo.AjustesNotas.totalTimeoutMs = 10000;
  FYesNoDialog = &dialogo;
  // FYesNoDialog points to a dialog on this stack frame only while it runs. Callers treat 6 as
  // acceptance.
  const int respuesta = dialogo.Execute(actualizacion, mensaje, titulo);
  FYesNoDialog = nullptr;
  return respuesta;
}

void TFActualizar::FinComprobacion(std::unique_ptr<TPrograma>& programa, bool pedidaLista) {
  actual_ = nullptr;
  programa.reset();
  programa_.Version.Programa = nullptr;
  // Lastcheck is written only after connecting and loading the record succeeded; GetCheckOnStart
  // counts its three months from this time.
  if (pedidaLista && ini_) ini_->WriteDateTime(programa_.CodigoAplicacion, kClaveUltima, Now());
}

bool TFActualizar::CheckActualizaciones() {
  TdmNIBOClient& cliente = Cliente();
  // Without a reachable service the answer is a silent false; it uses the same 15-minute probe
  // cache as the window's check.
  if (!cliente.IsAlive()) return false;
  AddEstado("Conectando con el servicio web N.I.B.O. Cloud ...", 0);
  std::unique_ptr<TPrograma> programa;
  bool pedidaLista = false;
  bool actualizar = false;
  try {
    cliente.Connect();
    programa = NuevoPrograma();
    pedidaLista = true;
    CargaActualizacion(*programa, cliente.Client()->GetActualizaciones2(programa_.CodigoAplicacion,
                                                                        numeroCliente_));
    if (actual_ && EsNueva(*actual_)) {
      actualizar = AskActualizacion(*actual_, Pregunta(*programa, *actual_), kTitulo) == 6;
    }
    FinComprobacion(programa, pedidaLista);
  } catch (const TDBXError& error) {
    // A service error becomes an error row and false. Any other error is thrown again after the
    // same cleanup.
    FinComprobacion(programa, pedidaLista);
    AddEstado(error.Message(), 1);
    return false;
  } catch (...) {
    FinComprobacion(programa, pedidaLista);
    throw;
  }
  return actualizar;
}

void TFActualizar::Termina(int resultado) {
  // The window closes once the check has ended: closing is refused while
  // it is busy.
  modalResult_ = resultado;
  // RunActualizacion reads the flag once it has finished. It passes 2 for a declined download and
  // 1 for a finished one.
  cierrePendiente_ = true;
}

void TFActualizar::RunActualizacion() {
  comprobando_ = true;
  // Fin's destructor clears both flags on every way out, including the early return and a rethrow.
  struct Fin {
    TFActualizar& f;
    ~Fin() {
      f.ocupado_ = false;
      f.comprobando_ = false;
    }
  } fin{*this};
  // The progress row goes first, since its widgets sit over the list that is cleared next.
  QuitaFilaProgreso();
  lvStatus->clear();
  AddEstado("Buscando actualizaciones para el cliente " + std::to_string(numeroCliente_) + " ...",
            0);
  AddEstado("Comprobando conexión a Internet ...", 0);
  TdmNIBOClient& cliente = Cliente();
  if (!cliente.IsAlive()) {
    AddEstado("¡No se puede conectar con el servicio de actualizaciones N.I.B.O.!", 1);
    return;
  }
  AddEstado("Conectando con el servicio web N.I.B.O. Cloud ...", 0);
  std::unique_ptr<TPrograma> programa;
  bool pedidaLista = false;
  try {
    cliente.Connect();
    ocupado_ = true;
    programa = NuevoPrograma();
    AddEstado("Buscando actualizaciones disponibles para " + programa->Nombre + " ...", 0);
    pedidaLista = true;
    CargaActualizacion(*programa, cliente.Client()->GetActualizaciones(programa_.CodigoAplicacion));
    if (!actual_) {
      AddEstado("No hay actualizaciones disponibles", 0);
    } else if (!EsNueva(*actual_)) {
      AddEstado("La aplicación está al día:", 0);
      AddEstado("No hay actualizaciones más recientes", -1);
    } else {
      AddEstado("Última versión disponible:", 4);
      AddEstado(programa->Nombre + " " + actual_->GetTextoVersion(), -1);
      // With preComprobado_ set, the answer counts as yes without asking.
      const int respuesta =
          preComprobado_ ? 6 : AskActualizacion(*actual_, Pregunta(*programa, *actual_), kTitulo);
      if (respuesta != 6) {
        Termina(2);
      } else {
        AddEstado("Descargando actualización: " + actual_->urlInstalacion, 5);
        // DownloadInstalacion reports its own rows and throws nothing. It fills rutaInstalador_,
        // the caller's string, only when the download succeeds.
        const bool descargada = actual_->DownloadInstalacion(rutaInstalador_);
        QuitaFilaProgreso();
        if (descargada) {
          // The log is written only for a verified download. If InsertLOG throws TDBXError,
          // Termina(1) is skipped and the window stays open on the error row.
          cliente.Client()->InsertLOG(host_, sistemaOperativo_,
                                      "sendUpdate::" + actual_->urlInstalacion, 0);
          Termina(1);
        }
      }
    }
    FinComprobacion(programa, pedidaLista);
  } catch (const TDBXError& error) {
    QuitaFilaProgreso();
    FinComprobacion(programa, pedidaLista);
    AddEstado(error.Message(), 1);
  } catch (...) {
    QuitaFilaProgreso();
    FinComprobacion(programa, pedidaLista);
    // The recorded close is dropped when an unexpected error leaves the check, so the window is
    // not closed.
    cierrePendiente_ = false;
    throw;
  }
  ocupado_ = false;
  if (cierrePendiente_) {
    cierrePendiente_ = false;
    const int resultado = modalResult_;
    // QDialog::done is called directly, skipping this class's done and its busy check, with the
    // result Termina recorded.
    QDialog::done(resultado);
  }
}

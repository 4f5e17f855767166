/*
 * Builds the export filter dialog, fills it with defaults and hands the chosen values back to the
 * caller. The constructor first runs CreaComponentes, then sets the article range, the customer
 * range and the current month, and loads the supplier and the four code lists from the warehouse
 * settings. The four TListaCodigos members hold the lists while the dialog is open; every add or
 * remove changes the list first and then redraws its view from it. Key presses in the edits pass
 * through eventFilter to the navigation handlers. Execute runs the dialog and, only on OK, copies
 * the values out and saves the lists back.
 */
#include "partners/cacaolat/forms/uFFiltroCacaolat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBuscarArticulo.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBuscarRuta.h"
#include "ui/FBuscarSubFamilia.h"
#include "ui/FBuscarVendedor.h"
#include "ui/FormControls.h"
#include "ui/ListView.h"
#include "util/widgets/ImageList.h"
#include "util/widgets/NumeroKeyDown.h"

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

// Copies the fields one by one, milliseconds included, so an end time of 23:59:59.999 reaches the
// export unchanged.
TDateTime ATDateTime(const QDateTime& valor) {
  const QDate d = valor.date();
  const QTime t = valor.time();
  return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

// The maximum length caps what can be typed or pasted: 14 characters for article codes, 6 for the
// supplier and customer codes.
QLineEdit* Edit(QWidget* padre, const char* nombre, int maximo) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setMaxLength(maximo);
  return e;
}

QPushButton* Buscar(QWidget* padre, const char* nombre, const char* pista) {
  auto* b = new QPushButton(QStringLiteral("..."), padre);
  b->setObjectName(nombre);
  b->setToolTip(QString::fromUtf8(pista));
  b->setFocusPolicy(Qt::NoFocus);  // not a tab stop
  b->setFixedWidth(28);
  return b;
}

// Holds a full date and time, although only the day is edited in it.
QDateTimeEdit* Fecha(QWidget* padre, const char* nombre) {
  auto* d = new QDateTimeEdit(padre);
  d->setObjectName(nombre);
  // Only the day shows; the time part is kept, so the end of a range stays
  // the end of its day.
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  d->setCalendarPopup(true);
  d->calendarWidget()->setWindowTitle(QStringLiteral("Seleccione una Fecha"));
  return d;
}

}  // namespace

TFFiltroCacaolat::TFFiltroCacaolat(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroCacaolat");
  setWindowTitle(QStringLiteral("Filtro exportación Cacaolat"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Must run first: every widget pointer used below is created there.
  CreaComponentes();
  setFixedWidth(444);
  resize(444, 630);

  edArticuloIni->setText(QString());
  // Compared as text, the default range runs from the empty code up to this high code.
  edArticuloFin->setText(QStringLiteral("ZZZZZZZ"));
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // Without settings the supplier stays empty and the four lists start empty.
  if (cfg != nullptr) {
    edCodProv->setText(Q(cfg->GetCacaolatCodigoProveedor()));
    Familias.SetTexto(cfg->GetCacaolatFamilias());
    Subfamilias.SetTexto(cfg->GetCacaolatSubfamilias());
    Rutas.SetTexto(cfg->GetCacaolatRutas());
    Vendedores.SetTexto(cfg->GetCacaolatVendedores());
  }
  // Runs whether or not settings were found, so each view shows what its list holds.
  RefreshFamilias();
  RefreshSubfamilias();
  RefreshRutas();
  RefreshVendedores();
  // Six digits at each end, the most the customer validator accepts.
  edClienteIni->setText(QStringLiteral("000000"));
  edClienteFin->setText(QStringLiteral("999999"));

  // The current month from its first instant to its last: in a 30-day month, day 1 at 00:00 to day
  // 30 at 23:59:59.999.
  const DateParts hoy = DecodeDateTime(Now());
  const QDate primero(hoy.year, hoy.month, 1);
  deFechaIni->setDateTime(QDateTime(primero, QTime(0, 0)));
  deFechaFin->setDateTime(
      QDateTime(QDate(hoy.year, hoy.month, primero.daysInMonth()), QTime(23, 59, 59, 999)));
}

void TFFiltroCacaolat::CreaComponentes() {
  auto* raiz = new QVBoxLayout(this);

  auto* cabecera = new QHBoxLayout;
  auto* imagen = new QLabel(this);
  imagen->setObjectName("Image1");
  TImageList* imagenes = FindImageList("LVImageList");
  // Index 2 is read only when the list has more than two pictures; otherwise the header label has
  // no picture.
  if (imagenes && imagenes->Count() > 2) imagen->setPixmap(QPixmap::fromImage(imagenes->Image(2)));
  auto* titulo = new QLabel(QStringLiteral("Filtro de Exportación de Ventas"), this);
  titulo->setObjectName("Titulo");
  QFont fuente = titulo->font();
  fuente.setBold(true);
  fuente.setPointSize(fuente.pointSize() + 2);
  titulo->setFont(fuente);
  cabecera->addWidget(imagen);
  cabecera->addWidget(titulo, 1);
  raiz->addLayout(cabecera);

  TImageList* barra = FindImageList("ImageListNavBar22");
  // Picture 5 is used for the add actions and picture 6 for the remove actions. When the list is
  // missing or too short, 5 picks the new-folder icon and any other number picks the trash icon.
  auto accion = [this, barra](const char* nombre, const char* texto, int imagenBarra) {
    auto* a = new QAction(QString::fromUtf8(texto), this);
    a->setObjectName(nombre);
    if (barra && barra->Count() > imagenBarra)
      a->setIcon(QIcon(QPixmap::fromImage(barra->Image(imagenBarra))));
    else  // no data module's pictures: the style's, so the buttons stay small
      a->setIcon(style()->standardIcon(imagenBarra == 5 ? QStyle::SP_FileDialogNewFolder
                                                        : QStyle::SP_TrashIcon));
    return a;
  };
  // A list of codes with its small tool bar of add and remove.
  auto lista = [](QWidget* padre, const char* nombre, const char* nombreBarra, QToolBar*& tb,
                  QAction* anadir, QAction* quitar) {
    // One column of codes. Extended selection lets several rows be removed at once. With sorting
    // off, the rows stay in the order of the list.
    auto* v = new TListView(padre);
    v->setObjectName(nombre);
    v->AddColumn(QStringLiteral("Código"), 100);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSortingEnabled(false);
    // The tool bar is returned through the reference, so the caller's member is set when this
    // lambda returns.
    tb = new QToolBar(padre);
    tb->setObjectName(nombreBarra);
    tb->setOrientation(Qt::Vertical);
    tb->setIconSize(QSize(22, 22));
    tb->setFocusPolicy(Qt::NoFocus);
    // The pictures only; the captions show as the buttons' hints.
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb->addAction(anadir);
    tb->addAction(quitar);
    auto* fila = new QHBoxLayout;
    fila->addWidget(v, 1);
    fila->addWidget(tb);
    // The caller has to place the returned row in the group box's layout itself.
    return std::pair{v, fila};
  };
  auto grupo = [this](const char* nombre, const char* texto) {
    auto* g = new QGroupBox(QString::fromUtf8(texto), this);
    g->setObjectName(nombre);
    return g;
  };

  // The actions must exist before the lists are built, because each list puts its two actions on
  // its tool bar.
  acAddFam = accion("acAddFam", "Añadir Familia", 5);
  acDelFam = accion("acDelFam", "Eliminar Familia", 6);
  acAddSubfam = accion("acAddSubfam", "Añadir Subfamilia", 5);
  acDelSubfam = accion("acDelSubfam", "Eliminar Subfamilia", 6);
  acAddRuta = accion("acAddRuta", "Añadir Ruta", 5);
  acDelRuta = accion("acDelRuta", "Eliminar Ruta", 6);
  acAddVendedor = accion("acAddVendedor", "Añadir Vendedor", 5);
  acDelVendedor = accion("acDelVendedor", "Eliminar Vendedor", 6);

  // Articles, with the families and subfamilies inside.
  {
    QGroupBox* g = grupo("gbArticulos", " Artículos ");
    auto* l = new QGridLayout(g);
    edArticuloIni = Edit(g, "edArticuloIni", 14);
    edArticuloFin = Edit(g, "edArticuloFin", 14);
    bbBuscarArticuloIni = Buscar(g, "bbBuscarArticuloIni", "Buscar Artículo Inicial ...");
    bbBuscarArticuloFin = Buscar(g, "bbBuscarArticuloFin", "Buscar Artículo Final ...");
    edCodProv = Edit(g, "edCodProv", 6);
    edCodProv->setMaximumWidth(90);
    l->addWidget(new QLabel(QStringLiteral("Codigo desde"), g), 0, 0);
    l->addWidget(edArticuloIni, 0, 1);
    l->addWidget(bbBuscarArticuloIni, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("hasta"), g), 0, 3);
    l->addWidget(edArticuloFin, 0, 4);
    l->addWidget(bbBuscarArticuloFin, 0, 5);
    l->addWidget(new QLabel(QStringLiteral("Cod. Proveedor"), g), 1, 0);
    l->addWidget(edCodProv, 1, 1, 1, 2);
    auto* listas = new QHBoxLayout;
    QGroupBox* gf = grupo("gbFamilias", " Familias");
    auto [vf, ff] = lista(gf, "lvFamilias", "tbFamilias", tbFamilias, acAddFam, acDelFam);
    lvFamilias = vf;
    // Gives the group box its layout, which the next line reaches through layout().
    new QVBoxLayout(gf);
    gf->layout()->addItem(ff);
    QGroupBox* gs = grupo("gbSubfamilias", " Subfamilias");
    auto [vs, fs] =
        lista(gs, "lvSubfamilias", "tbSubfamilias", tbSubfamilias, acAddSubfam, acDelSubfam);
    lvSubfamilias = vs;
    new QVBoxLayout(gs);
    gs->layout()->addItem(fs);
    listas->addWidget(gf);
    listas->addWidget(gs);
    // The two lists share row 2 across all six grid columns.
    l->addLayout(listas, 2, 0, 1, 6);
    // Spare height is shared 3 to 2 with the routes row. The customers and sales boxes have no
    // stretch and keep their natural height.
    raiz->addWidget(g, 3);
  }
  // Routes and salespeople.
  {
    auto* fila = new QHBoxLayout;
    QGroupBox* gr = grupo("gbRutas", " Rutas ");
    auto [vr, fr] = lista(gr, "lvRutas", "tbRutas", tbRutas, acAddRuta, acDelRuta);
    lvRutas = vr;
    new QVBoxLayout(gr);
    gr->layout()->addItem(fr);
    QGroupBox* gv = grupo("gbVendedores", " Vendedores ");
    auto [vv, fv] =
        lista(gv, "lvVendedores", "tbVendedores", tbVendedores, acAddVendedor, acDelVendedor);
    lvVendedores = vv;
    new QVBoxLayout(gv);
    gv->layout()->addItem(fv);
    fila->addWidget(gr);
    fila->addWidget(gv);
    raiz->addLayout(fila, 2);
  }
  // Customers and dates.
  {
    QGroupBox* gc = grupo("gbClientes", " Clientes ");
    auto* lc = new QHBoxLayout(gc);
    edClienteIni = Edit(gc, "edClienteIni", 6);
    edClienteFin = Edit(gc, "edClienteFin", 6);
    for (QLineEdit* e : {edClienteIni, edClienteFin}) {
      // Allows from zero to six digits. An empty field is accepted and becomes 0 in Execute.
      e->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), e));
      e->setMaximumWidth(80);
    }
    lc->addWidget(new QLabel(QStringLiteral("Codigo desde"), gc));
    lc->addWidget(edClienteIni);
    lc->addWidget(new QLabel(QStringLiteral("hasta"), gc));
    lc->addWidget(edClienteFin);
    lc->addStretch(1);
    raiz->addWidget(gc);

    QGroupBox* gv = grupo("gbVentas", " Ventas ");
    auto* lv = new QHBoxLayout(gv);
    deFechaIni = Fecha(gv, "deFechaIni");
    deFechaFin = Fecha(gv, "deFechaFin");
    lv->addWidget(new QLabel(QStringLiteral("Albaranes desde"), gv));
    lv->addWidget(deFechaIni);
    lv->addWidget(new QLabel(QStringLiteral("hasta"), gv));
    lv->addWidget(deFechaFin);
    lv->addStretch(1);
    raiz->addWidget(gv);
  }
  {
    auto* botones = new QHBoxLayout;
    bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bbAceptar->setObjectName("bbAceptar");
    bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbCancelar->setObjectName("bbCancelar");
    // No default button (Enter in a list would accept the dialog), but the
    // one with the focus is pressed by Enter, as in every dialog.
    bbAceptar->setAutoDefault(false);
    bbCancelar->setAutoDefault(false);
    PressOnEnter(bbAceptar);
    PressOnEnter(bbCancelar);
    botones->addStretch(1);
    botones->addWidget(bbAceptar);
    botones->addWidget(bbCancelar);
    raiz->addLayout(botones);
  }

  // Each widget is chained to the next, so Tab and the Enter and Escape handling follow this
  // order.
  QWidget* orden[] = {edArticuloIni, edArticuloFin, edCodProv,    lvFamilias,   lvSubfamilias,
                      lvRutas,       lvVendedores,  edClienteIni, edClienteFin, deFechaIni,
                      deFechaFin,    bbAceptar,     bbCancelar};
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
  // Only these seven edits get the key filter. The lists and buttons receive Enter, Escape and End
  // as usual.
  for (QWidget* w : {static_cast<QWidget*>(edArticuloIni), static_cast<QWidget*>(edArticuloFin),
                     static_cast<QWidget*>(edCodProv), static_cast<QWidget*>(edClienteIni),
                     static_cast<QWidget*>(edClienteFin), static_cast<QWidget*>(deFechaIni),
                     static_cast<QWidget*>(deFechaFin)})
    w->installEventFilter(this);

  // The supplier code in capitals, as the partner's codes are.
  connect(edCodProv, &QLineEdit::textEdited, this, [this](const QString& texto) {
    // setText moves the cursor to the end, so its place is saved and put back. textEdited is not
    // sent for programmatic setText, so this handler does not call itself again.
    const int pos = edCodProv->cursorPosition();
    edCodProv->setText(texto.toUpper());
    edCodProv->setCursorPosition(pos);
  });
  connect(bbBuscarArticuloIni, &QPushButton::clicked, this, [this] { bbBuscarArticuloIniClick(); });
  connect(bbBuscarArticuloFin, &QPushButton::clicked, this, [this] { bbBuscarArticuloFinClick(); });
  connect(acAddFam, &QAction::triggered, this, [this] { acAddFamExecute(); });
  connect(acDelFam, &QAction::triggered, this, [this] { acDelFamExecute(); });
  connect(acAddSubfam, &QAction::triggered, this, [this] { acAddSubfamExecute(); });
  connect(acDelSubfam, &QAction::triggered, this, [this] { acDelSubfamExecute(); });
  connect(acAddRuta, &QAction::triggered, this, [this] { acAddRutaExecute(); });
  connect(acDelRuta, &QAction::triggered, this, [this] { acDelRutaExecute(); });
  connect(acAddVendedor, &QAction::triggered, this, [this] { acAddVendedorExecute(); });
  connect(acDelVendedor, &QAction::triggered, this, [this] { acDelVendedorExecute(); });
  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  // Cancel closes the dialog without checking anything.
  connect(bbCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

ui::ModalResult TFFiltroCacaolat::ExecModal() {
  // Centres the dialog on the free area of its screen. When it has no screen it stays where it is.
  if (QScreen* pantalla = screen()) {
    QRect zona = geometry();
    zona.moveCenter(pantalla->availableGeometry().center());
    move(zona.topLeft());
  }
  // Any result other than Accepted, Escape included, counts as Cancel.
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFFiltroCacaolat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs on each showing, so the focus always starts on the first article code.
  FormShow();
}

void TFFiltroCacaolat::FormShow() { edArticuloIni->setFocus(); }

ui::ModalResult TFFiltroCacaolat::Execute(std::string& proveedor, std::string& articuloIni,
                                          std::string& articuloFin, std::string& clienteIni,
                                          std::string& clienteFin, TDateTime& fechaIni,
                                          TDateTime& fechaFin) {
  const ui::ModalResult resultado = ui::Dialogs().RunModal(*this);
  // On anything but OK the outputs and the settings are left untouched. The list changes stay only
  // in this object.
  if (resultado != ui::ModalResult::OK) return resultado;
  // The article codes are passed on as typed, without trimming.
  articuloIni = S(edArticuloIni->text());
  articuloFin = S(edArticuloFin->text());
  // Integers in decimal: the selection compares them with "0" and "999999".
  clienteIni = std::to_string(edClienteIni->text().toLongLong());
  // toLongLong gives 0 for an empty field, so an empty end is passed as "0", and "000123" becomes
  // "123".
  clienteFin = std::to_string(edClienteFin->text().toLongLong());
  fechaIni = FechaIni();
  fechaFin = FechaFin();
  proveedor = S(edCodProv->text());
  // Without settings the values are still returned, but the lists are not saved.
  if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen) {
    cfg->SetCacaolatFamilias(Familias.Texto());
    cfg->SetCacaolatSubfamilias(Subfamilias.Texto());
    cfg->SetCacaolatRutas(Rutas.Texto());
    cfg->SetCacaolatVendedores(Vendedores.Texto());
  }
  return resultado;
}

TDateTime TFFiltroCacaolat::FechaIni() const { return ATDateTime(deFechaIni->dateTime()); }
TDateTime TFFiltroCacaolat::FechaFin() const { return ATDateTime(deFechaFin->dateTime()); }

void TFFiltroCacaolat::Falla(QWidget* foco) {
  // The field to correct gets the focus before the message box opens.
  foco->setFocus();
  ui::ShowMessage("Error en datos", "Filtro Inicial mayor a Filtro Final...\n\n", ui::MsgIcon::Stop,
                  ui::mbOK);
}

void TFFiltroCacaolat::bbAceptarClick() {
  // Texts compared code by code, case-sensitive: "9" to "10" runs backwards.
  if (edArticuloFin->text() < edArticuloIni->text()) return Falla(edArticuloFin);
  if (edClienteFin->text() < edClienteIni->text()) return Falla(edClienteFin);
  // Only the days are compared, so a start and end on the same day is accepted whatever their
  // times.
  if (deFechaFin->date() < deFechaIni->date()) return Falla(deFechaFin);
  accept();
}

void TFFiltroCacaolat::bbBuscarArticuloIniClick() {
  QString codigo;
  // The field changes only when a code is chosen. Both searches open without filters.
  if (SelectArticulo(QString(), QString(), codigo)) edArticuloIni->setText(codigo);
}

void TFFiltroCacaolat::bbBuscarArticuloFinClick() {
  QString codigo;
  if (SelectArticulo(QString(), QString(), codigo)) edArticuloFin->setText(codigo);
}

namespace {
// The selector fills the code and returns false when nothing is picked. In that case the list is
// left as it was.
template <class Selecciona>
void Anade(Selecciona selecciona, TListaCodigos& lista) {
  QString codigo;
  if (!selecciona(codigo)) return;
  lista.Add(S(codigo));
}
}  // namespace

void TFFiltroCacaolat::acAddFamExecute() {
  // The view is redrawn even when nothing was added.
  Anade(SelectFamilia, Familias);
  RefreshFamilias();
}
void TFFiltroCacaolat::acAddSubfamExecute() {
  Anade(SelectSubFamilia, Subfamilias);
  RefreshSubfamilias();
}
void TFFiltroCacaolat::acAddRutaExecute() {
  Anade(SelectRuta, Rutas);
  RefreshRutas();
}
void TFFiltroCacaolat::acAddVendedorExecute() {
  Anade(SelectVendedor, Vendedores);
  RefreshVendedores();
}

void TFFiltroCacaolat::Quita(TListView* vista, TListaCodigos& lista) {
  // Removes every selected row. The codes are read from the view's cells, so the list is changed
  // by code and not by position.
  QModelIndexList filas = vista->selectionModel()->selectedRows();
  // With nothing selected the list is not changed and the view is not redrawn.
  if (filas.isEmpty()) return;
  std::sort(filas.begin(), filas.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& fila : filas) lista.Remove(S(vista->Cell(fila.row(), 0)));
  Refresh(vista, lista);
}

void TFFiltroCacaolat::acDelFamExecute() { Quita(lvFamilias, Familias); }
void TFFiltroCacaolat::acDelSubfamExecute() { Quita(lvSubfamilias, Subfamilias); }
void TFFiltroCacaolat::acDelRutaExecute() { Quita(lvRutas, Rutas); }
void TFFiltroCacaolat::acDelVendedorExecute() { Quita(lvVendedores, Vendedores); }

// Clears the view, then adds the list's elements in order. Any selection is lost.
void TFFiltroCacaolat::Refresh(TListView* vista, const TListaCodigos& lista) {
  vista->ClearItems();
  for (const std::string& e : lista.Elementos()) vista->AddItem(Q(e));
}

void TFFiltroCacaolat::RefreshFamilias() { Refresh(lvFamilias, Familias); }
void TFFiltroCacaolat::RefreshSubfamilias() { Refresh(lvSubfamilias, Subfamilias); }
void TFFiltroCacaolat::RefreshRutas() { Refresh(lvRutas, Rutas); }
void TFFiltroCacaolat::RefreshVendedores() { Refresh(lvVendedores, Vendedores); }

bool TFFiltroCacaolat::HandleNavegacion(QWidget* sender, int key) {
  // A null sender is left for default handling.
  if (sender == nullptr) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Moves along the tab order set in CreaComponentes, then passes the new focus widget to
      // SetFocusByKeyboard.
      focusNextChild();
      SetFocusByKeyboard(focusWidget());
      return true;
    case Qt::Key_Escape:
      // The first control of the tab order has nothing before it: the
      // dialog closes with Cancel.
      if (sender == edArticuloIni) {
        reject();
      } else {
        focusPreviousChild();
        SetFocusByKeyboard(focusWidget());
      }
      return true;
    case Qt::Key_End:
      // Jumps to Aceptar without checking the ranges; they are checked when it is pressed.
      SetFocusByKeyboard(bbAceptar);
      return true;
    default:
      return false;
  }
}

bool TFFiltroCacaolat::edNumeroKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift) {
  HandleNumeroKeyDown(sender, key, shift, 6);
  // When the numeric handler sets the key to zero, the key press is consumed here.
  if (key == 0) return true;
  return HandleNavegacion(sender, key);
}

bool TFFiltroCacaolat::edTextoKeyDown(QWidget* sender, int key) {
  return HandleNavegacion(sender, key);
}

bool TFFiltroCacaolat::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled. The customer edits go through the numeric path and the other
  // filtered widgets through the text path; any key not taken goes to QDialog.
  if (event->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(event);
    int key = tecla->key();
    if (watched == edClienteIni || watched == edClienteFin) {
      if (edNumeroKeyDown(static_cast<QLineEdit*>(watched), key, tecla->modifiers())) return true;
    } else if (edTextoKeyDown(static_cast<QWidget*>(watched), key)) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

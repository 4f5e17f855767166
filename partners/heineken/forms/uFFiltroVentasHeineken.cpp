/*
 * Builds and runs the filter dialog for the Heineken sales export. Besides the ranges shared with
 * the delivery-note filter, it filters by article and family; both have search buttons and the
 * family codes are kept in upper case. A "Mes completo" box rewrites the send date with day "99".
 * bbAceptarClick checks each range and, in whole-month mode, requires both ends of the date range
 * to fall in one month. Execute runs the dialog modally and prepares the sales query only on OK.
 * It always returns the whole-month flag and the send-date parts, slicing the raw text in
 * whole-month mode because that text is no real date.
 */
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "partners/heineken/forms/FiltroHeineken.h"
#include "platform/db/Query.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBuscarArticulo.h"
#include "ui/FBuscarFamilia.h"
#include "util/widgets/NumeroKeyDown.h"

using namespace filtro_heineken;

namespace {

// A `maximo` of 0 skips setMaxLength, leaving Qt's default limit; the article edits rely on that.
QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     const char* mascara = nullptr) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  if (mascara != nullptr) edit->setInputMask(QString::fromLatin1(mascara));
  if (maximo > 0) edit->setMaxLength(maximo);
  edit->setText(QString::fromUtf8(valor));
  return edit;
}

// An edit that keeps what is typed in upper case (the family codes).
void Mayusculas(QLineEdit* edit) {
  // setText does not emit textEdited, so the rewrite does not fire the handler again. The caret is
  // restored because setText moves it to the end. The edit is the context object, so the
  // connection ends when the edit is destroyed.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
    const int caret = edit->cursorPosition();
    edit->setText(t.toUpper());
    edit->setCursorPosition(caret);
  });
}

// Search buttons take no focus, so Tab and the navigation list skip them. The width is the hint's
// height plus 4, which gives a nearly square button.
QPushButton* NuevoBoton(QWidget* padre, const char* nombre, const char* pista) {
  auto* boton = new QPushButton(QStringLiteral("..."), padre);
  boton->setObjectName(nombre);
  boton->setToolTip(QString::fromUtf8(pista));
  boton->setFocusPolicy(Qt::NoFocus);
  boton->setFixedWidth(boton->sizeHint().height() + 4);
  return boton;
}

// Read when Filtro runs, and falls back to "0" when there is no warehouse configuration.
std::string Proveedor() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetCodigoProveedorERPHeineken() : std::string("0");
}

}  // namespace

// Every child widget is parented to the dialog or to a wrapper box inside it, so Qt deletes all of
// them along with the dialog.
TFFiltroVentasHeineken::TFFiltroVentasHeineken(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroVentasHeineken");
  setWindowTitle(QStringLiteral("Filtro de exportación de ventas"));

  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Filtro de Exportación de Ventas"), this);
  lbTitulo->setObjectName("lbTitulo");
  QFont titulo = lbTitulo->font();
  titulo.setBold(true);
  titulo.setPointSize(titulo.pointSize() + 2);
  lbTitulo->setFont(titulo);
  layout->addWidget(lbTitulo);

  edSerieIni = NuevoEdit(this, "edSerieIni", 4, "0000", "9999");
  edSerieFin = NuevoEdit(this, "edSerieFin", 4, "9999", "9999");
  edNumAlbaranIni = NuevoEdit(this, "edNumAlbaranIni", 7, "0000000", "9999999");
  edNumAlbaranFin = NuevoEdit(this, "edNumAlbaranFin", 7, "9999999", "9999999");
  deFechaIni = new TEditFecha(this);
  deFechaIni->setObjectName("deFechaIni");
  deFechaIni->setText(QStringLiteral("01/01/2005"));
  deFechaFin = new TEditFecha(this);
  deFechaFin->setObjectName("deFechaFin");
  deFechaFin->SetDate(Hoy());
  // Articles run from empty to "ZZZZZZZ". Both family edits start empty, which FamiliasLlenas
  // reads as no family filter.
  edArticuloIni = NuevoEdit(this, "edArticuloIni", 0, "");
  edArticuloFin = NuevoEdit(this, "edArticuloFin", 0, "ZZZZZZZ");
  bbBuscarArticuloIni = NuevoBoton(this, "bbBuscarArticuloIni", "Buscar Artículo Inicial ...");
  bbBuscarArticuloFin = NuevoBoton(this, "bbBuscarArticuloFin", "Buscar Artículo Final ...");
  edFamiliaIni = NuevoEdit(this, "edFamiliaIni", heineken::kAnchoFamiliaFiltro, "");
  edFamiliaFin = NuevoEdit(this, "edFamiliaFin", heineken::kAnchoFamiliaFiltro, "");
  Mayusculas(edFamiliaIni);
  Mayusculas(edFamiliaFin);
  BBuscarFamiliaIni = NuevoBoton(this, "BBuscarFamiliaIni", "Buscar Familia...");
  BBuscarFamiliaFin = NuevoBoton(this, "BBuscarFamiliaFin", "Buscar Familia...");
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000");
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999");
  edHESAIni = NuevoEdit(this, "edHESAIni", 10, "");
  edHESAFin = NuevoEdit(this, "edHESAFin", 10, "ZZZZZZZZZ");
  // The customer type runs "0" to "1" and, unlike in the delivery-note filter, stays visible and
  // editable.
  edTipoClienteIni = NuevoEdit(this, "edTipoClienteIni", 1, "0");
  edTipoClienteFin = NuevoEdit(this, "edTipoClienteFin", 1, "1");

  // Puts an edit and its search button into one margin-free widget so the pair fills a single grid
  // cell. Adding them to the box's layout reparents both to the box.
  auto conBoton = [this](QLineEdit* edit, QPushButton* boton) {
    auto* caja = new QWidget(this);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(edit);
    fila->addWidget(boton);
    return caja;
  };

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral(" Inicial "), this), 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral(" Final "), this), 0, 2);
  auto* lbTipo = new QLabel(QStringLiteral("Tipo Cliente"), this);
  lbTipo->setToolTip(QStringLiteral("Cliente o Proveedor"));
  // Rows start at 1 below the headings. The article and family rows place the wrapped edit and
  // button pairs.
  const std::pair<QLabel*, std::pair<QWidget*, QWidget*>> filas[] = {
      {new QLabel(QStringLiteral("Serie Albarán:"), this), {edSerieIni, edSerieFin}},
      {new QLabel(QStringLiteral("Num. Albarán:"), this), {edNumAlbaranIni, edNumAlbaranFin}},
      {new QLabel(QStringLiteral("Fecha Albarán:"), this), {deFechaIni, deFechaFin}},
      {new QLabel(QStringLiteral("Artículo:"), this),
       {conBoton(edArticuloIni, bbBuscarArticuloIni),
        conBoton(edArticuloFin, bbBuscarArticuloFin)}},
      {new QLabel(QStringLiteral("Familia:"), this),
       {conBoton(edFamiliaIni, BBuscarFamiliaIni), conBoton(edFamiliaFin, BBuscarFamiliaFin)}},
      {new QLabel(QStringLiteral("Cliente:"), this), {edClienteIni, edClienteFin}},
      {new QLabel(QStringLiteral("Cliente HESA:"), this), {edHESAIni, edHESAFin}},
      {lbTipo, {edTipoClienteIni, edTipoClienteFin}},
  };
  int fila = 1;
  for (const auto& [etiqueta, edits] : filas) {
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(edits.first, fila, 1);
    rejilla->addWidget(edits.second, fila, 2);
    ++fila;
  }
  // The group and send-date rows follow the loop on the next free rows.
  edGrupoCliente = NuevoEdit(this, "edGrupoCliente", 2, "");
  rejilla->addWidget(new QLabel(QStringLiteral("Grupo clientes:"), this), fila, 0);
  rejilla->addWidget(edGrupoCliente, fila, 1);
  ++fila;
  deFechaEnvio = new TEditFecha(this);
  deFechaEnvio->setObjectName("deFechaEnvio");
  deFechaEnvio->SetDate(Hoy());
  rejilla->addWidget(new QLabel(QStringLiteral("Fecha Envío:"), this), fila, 0);
  rejilla->addWidget(deFechaEnvio, fila, 1);
  cbMesCompleto = new QCheckBox(QStringLiteral("Mes completo"), this);
  cbMesCompleto->setObjectName("cbMesCompleto");
  // The whole-month box shares the send-date row, in the final column.
  rejilla->addWidget(cbMesCompleto, fila, 2);
  layout->addLayout(rejilla);

  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  bbAceptar->setObjectName("bbAceptar");
  bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  bbCancelar->setObjectName("bbCancelar");
  botones->addWidget(bbAceptar);
  botones->addWidget(bbCancelar);
  layout->addLayout(botones);

  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });
  // clicked fires on user toggles but not on setChecked, so only a user action rewrites the send
  // date.
  connect(cbMesCompleto, &QCheckBox::clicked, this, [this] { cbMesCompletoClick(); });
  connect(bbBuscarArticuloIni, &QPushButton::clicked, this, [this] { bbBuscarArticuloIniClick(); });
  connect(bbBuscarArticuloFin, &QPushButton::clicked, this, [this] { bbBuscarArticuloFinClick(); });
  connect(BBuscarFamiliaIni, &QPushButton::clicked, this, [this] { BBuscarFamiliaIniClick(); });
  connect(BBuscarFamiliaFin, &QPushButton::clicked, this, [this] { BBuscarFamiliaFinClick(); });

  // The search buttons are left out, so navigation moves between the edits and the whole-month
  // box.
  orden_ = {edSerieIni,       edSerieFin,     edNumAlbaranIni, edNumAlbaranFin, deFechaIni,
            deFechaFin,       edArticuloIni,  edArticuloFin,   edFamiliaIni,    edFamiliaFin,
            edClienteIni,     edClienteFin,   edHESAIni,       edHESAFin,       edTipoClienteIni,
            edTipoClienteFin, edGrupoCliente, deFechaEnvio,    cbMesCompleto,   bbAceptar,
            bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  auto numero = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edNumeroKeyDown(e, key, shift);
  };
  auto texto = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edTextoKeyDown(e, key, shift);
  };
  // The numeric handler gets each edit's maxLength. The date, article, family and HESA edits get
  // navigation only.
  for (QLineEdit* e : {edSerieIni, edSerieFin, edNumAlbaranIni, edNumAlbaranFin, edClienteIni,
                       edClienteFin, edTipoClienteIni, edTipoClienteFin, edGrupoCliente})
    InstalaTeclas(e, numero);
  for (QLineEdit* e : {static_cast<QLineEdit*>(deFechaIni), static_cast<QLineEdit*>(deFechaFin),
                       static_cast<QLineEdit*>(deFechaEnvio), edArticuloIni, edArticuloFin,
                       edFamiliaIni, edFamiliaFin, edHESAIni, edHESAFin})
    InstalaTeclas(e, texto);
  // The width is fixed at 560 and the height comes from the laid-out contents.
  resize(560, sizeHint().height());
}

TFFiltroVentasHeineken::~TFFiltroVentasHeineken() = default;

int TFFiltroVentasHeineken::ShowModal() {
  return ui::ModalResultCode(ui::Dialogs().RunModal(*this));
}

ui::ModalResult TFFiltroVentasHeineken::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// Each show moves focus to the first series edit, after the base class has handled the event.
void TFFiltroVentasHeineken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroVentasHeineken::FormShow() { edSerieIni->setFocus(); }

void TFFiltroVentasHeineken::HandleNavegacion(QWidget* sender, int& key) {
  // When Navega reports the key as handled, the key is zeroed so nothing further acts on it.
  if (Navega(*this, orden_, sender, key, bbAceptar)) key = 0;
}

void TFFiltroVentasHeineken::edNumeroKeyDown(QLineEdit* sender, int& key,
                                             Qt::KeyboardModifiers shift) {
  // Navigation runs only for keys the numeric handler leaves non-zero.
  HandleNumeroKeyDown(sender, key, shift, sender->maxLength());
  if (key != 0) HandleNavegacion(sender, key);
}

void TFFiltroVentasHeineken::edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers) {
  HandleNavegacion(sender, key);
}

// Unticking resets the send date to today, dropping whatever it held before. Ticking keeps
// everything after the first two characters: for "DD/MM/YYYY", mid(2, 8) gives "/MM/YYYY", so the
// text becomes "99/MM/YYYY". The text is not parsed.
void TFFiltroVentasHeineken::cbMesCompletoClick() {
  if (!cbMesCompleto->isChecked()) {
    deFechaEnvio->SetDate(Hoy());
    return;
  }
  // The whole-month report goes out with the day "99" in its send date.
  deFechaEnvio->setText(QStringLiteral("99") + deFechaEnvio->text().mid(2, 8));
}

void TFFiltroVentasHeineken::BuscaArticulo(QLineEdit* edit) {
  // Makes a fresh article search with no owner each time. It starts from the edit's text and
  // writes back only when Execute answers 1.
  TFBuscarArticulo busqueda(nullptr);
  QString codigo = edit->text();
  if (busqueda.Execute(codigo) == 1) edit->setText(codigo);
}

void TFFiltroVentasHeineken::BuscaFamilia(QLineEdit* edit) {
  // The edit is written only when SelectFamilia reports a choice, so a cancelled search keeps the
  // text.
  QString codigo = edit->text();
  if (SelectFamilia(codigo)) edit->setText(codigo);
}

void TFFiltroVentasHeineken::bbBuscarArticuloIniClick() { BuscaArticulo(edArticuloIni); }
void TFFiltroVentasHeineken::bbBuscarArticuloFinClick() { BuscaArticulo(edArticuloFin); }
void TFFiltroVentasHeineken::BBuscarFamiliaIniClick() { BuscaFamilia(edFamiliaIni); }
void TFFiltroVentasHeineken::BBuscarFamiliaFinClick() { BuscaFamilia(edFamiliaFin); }

void TFFiltroVentasHeineken::bbAceptarClick() {
  // The checks run in screen order, stop at the first failure and leave the dialog open. Texts
  // compare lexicographically, which matches numeric order for equal-width zero-padded codes.
  if (edSerieFin->text() < edSerieIni->text()) return (void)Rechaza(edSerieFin);
  if (edNumAlbaranFin->text() < edNumAlbaranIni->text()) return (void)Rechaza(edNumAlbaranFin);
  TDateTime ini = 0, fin = 0;
  if (!LeeFecha(deFechaIni, ini) || !LeeFecha(deFechaFin, fin)) return;
  if (fin < ini) return (void)Rechaza(deFechaFin);
  if (edArticuloFin->text() < edArticuloIni->text()) return (void)Rechaza(edArticuloFin);
  // An empty family start with a filled end passes. A filled start with an empty end fails,
  // because "" sorts before any text.
  if (edFamiliaFin->text() < edFamiliaIni->text()) return (void)Rechaza(edFamiliaFin);
  if (edClienteFin->text() < edClienteIni->text()) return (void)Rechaza(edClienteFin);
  if (edHESAFin->text() < edHESAIni->text()) return (void)Rechaza(edHESAFin);
  if (edTipoClienteFin->text() < edTipoClienteIni->text()) return (void)Rechaza(edTipoClienteFin);
  // The send date goes into the file: it must be one, unless it is the
  // whole-month text "99/…", which the file takes as it stands.
  TDateTime envio = 0;
  // An unreadable send date ends the click without closing the dialog.
  if (!cbMesCompleto->isChecked() && !LeeFecha(deFechaEnvio, envio)) return;
  if (cbMesCompleto->isChecked()) {
    // One calendar month: the same month of the same year at both ends.
    const DateParts a = DecodeDateTime(ini);
    const DateParts b = DecodeDateTime(fin);
    if (a.month != b.month || a.year != b.year)
      return (void)Rechaza(deFechaIni,
                           "Se ha seleccionado 'Mes Completo' pero las fechas seleccionadas "
                           "corresponden a diferentes meses...\n\n");
  }
  done(1);
}

bool TFFiltroVentasHeineken::FamiliasLlenas() const {
  // Both edits must be non-empty. With only one filled, porFamilia is false, though Filtro still
  // passes both texts on.
  return !edFamiliaIni->text().isEmpty() && !edFamiliaFin->text().isEmpty();
}

heineken::TFiltroVentasExport TFFiltroVentasHeineken::Filtro() const {
  // Reads the widgets as they stand. Dates come from Date(); only an OK that passed
  // bbAceptarClick's checks guarantees they were read as dates.
  heineken::TFiltroVentasExport f;
  f.serieIni = Entero(edSerieIni);
  f.serieFin = Entero(edSerieFin);
  f.numeroIni = Entero(edNumAlbaranIni);
  f.numeroFin = Entero(edNumAlbaranFin);
  f.fechaIni = deFechaIni->Date();
  f.fechaFin = deFechaFin->Date();
  f.porFamilia = FamiliasLlenas();
  f.familiaIni = Texto(edFamiliaIni);
  f.familiaFin = Texto(edFamiliaFin);
  f.articuloIni = Texto(edArticuloIni);
  f.articuloFin = Texto(edArticuloFin);
  f.clienteIni = Entero(edClienteIni);
  f.clienteFin = Entero(edClienteFin);
  f.hesaIni = Texto(edHESAIni);
  f.hesaFin = Texto(edHESAFin);
  f.tipoIni = Texto(edTipoClienteIni);
  f.tipoFin = Texto(edTipoClienteFin);
  f.grupo = Texto(edGrupoCliente);
  f.proveedor = Proveedor();
  return f;
}

int TFFiltroVentasHeineken::Execute(db::Query& query, std::string& diaEnvio, bool& mesCompleto,
                                    std::string& anioEnvio, std::string& mesEnvio) {
  // Runs the dialog through the shared dialog service. The query is prepared only on a result of
  // 1, but mesCompleto and the three send-date texts are written on every outcome.
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado == 1) {
    heineken::PreparaFiltroVentas(query, Filtro());
  }
  mesCompleto = cbMesCompleto->isChecked();
  if (mesCompleto) {
    // In whole-month mode the text is sliced by position, because "99" is no valid day. For
    // "99/MM/YYYY" the day is "99", the month starts at offset 3 and the year at offset 6. A text
    // of 3 characters or fewer leaves the month empty, and one of 6 or fewer leaves the year
    // empty.
    const std::string texto = deFechaEnvio->text().toStdString();
    diaEnvio = texto.substr(0, 2);
    mesEnvio = texto.size() > 3 ? texto.substr(3, 2) : std::string();
    anioEnvio = texto.size() > 6 ? texto.substr(6, 4) : std::string();
  } else {
    // PartesFecha fills day, month and year in that order, while Execute declares its
    // out-parameters as day, year, month.
    PartesFecha(deFechaEnvio, diaEnvio, mesEnvio, anioEnvio);
  }
  return resultado;
}

/*
 * Builds and runs the filter dialog for the Heineken delivery-note export. The constructor lays
 * out the widgets, fixes the tab and navigation order in `orden_`, and attaches key handlers to
 * the edits. bbAceptarClick checks each range and date and closes with 1 only when all of them
 * pass. Execute runs the dialog modally. On OK it first copies the chosen transmission type into
 * the hidden customer-type edits, then builds the filter from the widgets and prepares the two
 * queries from it. Whatever the result, it hands back the transmission index and the send-date
 * parts. The warehouse settings are read only when the filter is built.
 */
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"

#include <QCheckBox>
#include <QComboBox>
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
#include "ui/FBuscarFamilia.h"
#include "util/widgets/NumeroKeyDown.h"

using namespace filtro_heineken;

namespace {

// A mask of 9s makes every position a required digit, so the series and number edits take digits
// only. The mask is set before the maximum length and the starting text.
QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     const char* mascara = nullptr) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  if (mascara != nullptr) edit->setInputMask(QString::fromLatin1(mascara));
  edit->setMaxLength(maximo);
  edit->setText(QString::fromUtf8(valor));
  return edit;
}

// Read when the filter is built, not at construction, so the dialog can exist before any warehouse
// configuration does. Falls back to "0" when there is none.
std::string Proveedor() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetCodigoProveedorERPHeineken() : std::string("0");
}

// The lot-property setting, with the same "0" fallback as Proveedor.
std::string PropiedadLote() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetPropiedadLoteHeineken() : std::string("0");
}

}  // namespace

// Every child widget is parented to the dialog, so Qt deletes it along with the dialog. The layout
// is the title, then a grid of label, initial and final columns, then the Aceptar and Cancelar
// row.
TFFiltroAlbaranesHeineken::TFFiltroAlbaranesHeineken(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroAlbaranesHeineken");
  setWindowTitle(QStringLiteral("Filtro de exportación de albaranes"));

  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Filtro de Exportación de Albaranes"), this);
  lbTitulo->setObjectName("lbTitulo");
  QFont titulo = lbTitulo->font();
  titulo.setBold(true);
  titulo.setPointSize(titulo.pointSize() + 2);
  lbTitulo->setFont(titulo);
  layout->addWidget(lbTitulo);

  // By default every range is at its widest: series 0000 to 9999, number 0000000 to 9999999,
  // customers 000000 to 999999, and HESA from empty to nine Z's.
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
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000");
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999");
  edHESAIni = NuevoEdit(this, "edHESAIni", 10, "");
  edHESAFin = NuevoEdit(this, "edHESAFin", 10, "ZZZZZZZZZ");
  // This pair stays hidden because SetTiposPorTransmision overwrites it from the chosen
  // transmission type. Until that first runs, it holds "2" to "4", and bbAceptarClick still checks
  // it.
  edTipoClienteIni = NuevoEdit(this, "edTipoClienteIni", 1, "2");
  edTipoClienteFin = NuevoEdit(this, "edTipoClienteFin", 1, "4");
  edTipoClienteIni->setVisible(false);
  edTipoClienteFin->setVisible(false);

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral(" Inicial "), this), 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral(" Final "), this), 0, 2);
  // Each entry is a row label plus its initial and final widgets. Rows start at 1 because row 0
  // holds the column headings.
  const std::pair<const char*, std::pair<QWidget*, QWidget*>> filas[] = {
      {"Serie Albarán:", {edSerieIni, edSerieFin}},
      {"Num. Albarán:", {edNumAlbaranIni, edNumAlbaranFin}},
      {"Fecha Albarán:", {deFechaIni, deFechaFin}},
      {"Cliente:", {edClienteIni, edClienteFin}},
      {"Cliente HESA:", {edHESAIni, edHESAFin}},
  };
  int fila = 1;
  for (const auto& [etiqueta, edits] : filas) {
    rejilla->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
    rejilla->addWidget(edits.first, fila, 1);
    rejilla->addWidget(edits.second, fila, 2);
    ++fila;
  }

  // The box is editable, so the user can type over an item, in which case IndiceTransmision
  // answers -1. Items are added in the order of heineken::kTiposTransmision, so an item's index is
  // also its index in that table.
  cbTipoTransmision = new QComboBox(this);
  cbTipoTransmision->setObjectName("cbTipoTransmision");
  cbTipoTransmision->setEditable(true);
  for (const heineken::TTipoTransmision& t : heineken::kTiposTransmision)
    cbTipoTransmision->addItem(QString::fromUtf8(t.item));
  cbTipoTransmision->setCurrentIndex(0);
  rejilla->addWidget(new QLabel(QStringLiteral("Tipo transmisión: "), this), fila, 0);
  rejilla->addWidget(cbTipoTransmision, fila, 1, 1, 2);
  ++fila;

  edFamilia = new QLineEdit(this);
  edFamilia->setObjectName("edFamilia");
  edFamilia->setMaxLength(6);
  // textEdited fires only on user edits, never on setText, so rewriting the text here does not
  // trigger it again. The caret is put back because setText moves it to the end. Typing "ab"
  // leaves "AB" with the caret after the B.
  connect(edFamilia, &QLineEdit::textEdited, edFamilia, [this](const QString& t) {
    const int caret = edFamilia->cursorPosition();
    edFamilia->setText(t.toUpper());
    edFamilia->setCursorPosition(caret);
  });
  BBuscarFamilia = new QPushButton(QStringLiteral("..."), this);
  BBuscarFamilia->setObjectName("BBuscarFamilia");
  BBuscarFamilia->setToolTip(QStringLiteral("Buscar Familia..."));
  // With no focus and no place in `orden_`, the button is skipped by both Tab and the key
  // navigation.
  BBuscarFamilia->setFocusPolicy(Qt::NoFocus);
  BBuscarFamilia->setFixedWidth(BBuscarFamilia->sizeHint().height() + 4);
  connect(BBuscarFamilia, &QPushButton::clicked, this, [this] { BBuscarFamiliaClick(); });
  auto* familia = new QHBoxLayout;
  familia->addWidget(edFamilia);
  familia->addWidget(BBuscarFamilia);
  rejilla->addWidget(new QLabel(QStringLiteral("Familia:"), this), fila, 0);
  rejilla->addLayout(familia, fila, 1);
  ++fila;

  edGrupoCliente = NuevoEdit(this, "edGrupoCliente", 2, "");
  rejilla->addWidget(new QLabel(QStringLiteral("Grupo clientes:"), this), fila, 0);
  rejilla->addWidget(edGrupoCliente, fila, 1);
  ++fila;
  deFechaEnvio = new TEditFecha(this);
  deFechaEnvio->setObjectName("deFechaEnvio");
  deFechaEnvio->SetDate(Hoy());
  rejilla->addWidget(new QLabel(QStringLiteral("Fecha Envío:"), this), fila, 0);
  rejilla->addWidget(deFechaEnvio, fila, 1);
  ++fila;
  cbIncluirTraspasadas = new QCheckBox(QStringLiteral("Incluir ya traspasadas:"), this);
  cbIncluirTraspasadas->setObjectName("cbIncluirTraspasadas");
  // Ticked by default; Filtro passes its state on as incluirTraspasadas.
  cbIncluirTraspasadas->setChecked(true);
  rejilla->addWidget(cbIncluirTraspasadas, fila, 0, 1, 2, Qt::AlignLeft);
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
  // Cancel closes with 2. ExecModal treats any exec() result other than 1 as Cancel, so closing
  // the window counts the same way.
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });

  // Both the tab order and the key navigation follow this list. The hidden customer-type edits and
  // the family search button are left out of it.
  orden_ = {edSerieIni,        edSerieFin,   edNumAlbaranIni, edNumAlbaranFin, deFechaIni,
            deFechaFin,        edClienteIni, edClienteFin,    edHESAIni,       edHESAFin,
            cbTipoTransmision, edFamilia,    edGrupoCliente,  deFechaEnvio,    cbIncluirTraspasadas,
            bbAceptar,         bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  auto numero = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edNumeroKeyDown(e, key, shift);
  };
  auto texto = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edTextoKeyDown(e, key, shift);
  };
  // The numeric handler gets each edit's maxLength, and the hidden customer-type edits are
  // included. The date, HESA and family edits get navigation only.
  for (QLineEdit* e : {edSerieIni, edSerieFin, edNumAlbaranIni, edNumAlbaranFin, edClienteIni,
                       edClienteFin, edTipoClienteIni, edTipoClienteFin, edGrupoCliente})
    InstalaTeclas(e, numero);
  for (QLineEdit* e : {static_cast<QLineEdit*>(deFechaIni), static_cast<QLineEdit*>(deFechaFin),
                       static_cast<QLineEdit*>(deFechaEnvio), edHESAIni, edHESAFin, edFamilia})
    InstalaTeclas(e, texto);
  // The width is fixed at 520 and the height comes from the laid-out contents.
  resize(520, sizeHint().height());
}

TFFiltroAlbaranesHeineken::~TFFiltroAlbaranesHeineken() = default;

int TFFiltroAlbaranesHeineken::ShowModal() {
  return ui::ModalResultCode(ui::Dialogs().RunModal(*this));
}

ui::ModalResult TFFiltroAlbaranesHeineken::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// FormShow runs after the base showEvent on every show, so each modal run starts with focus on the
// first series edit.
void TFFiltroAlbaranesHeineken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroAlbaranesHeineken::FormShow() { edSerieIni->setFocus(); }

// Navega gets the full order and bbAceptar. When it reports the key as handled, the key is zeroed
// so nothing further acts on it.
void TFFiltroAlbaranesHeineken::HandleNavegacion(QWidget* sender, int& key) {
  if (Navega(*this, orden_, sender, key, bbAceptar)) key = 0;
}

void TFFiltroAlbaranesHeineken::edNumeroKeyDown(QLineEdit* sender, int& key,
                                                Qt::KeyboardModifiers shift) {
  // HandleNumeroKeyDown may zero the key itself; navigation then runs only for keys it leaves
  // non-zero.
  HandleNumeroKeyDown(sender, key, shift, sender->maxLength());
  if (key != 0) HandleNavegacion(sender, key);
}

void TFFiltroAlbaranesHeineken::edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers) {
  HandleNavegacion(sender, key);
}

void TFFiltroAlbaranesHeineken::BBuscarFamiliaClick() {
  // The search starts from the current text and writes back only when SelectFamilia reports a
  // choice, so a cancelled search leaves the edit unchanged.
  QString codigo = edFamilia->text();
  if (SelectFamilia(codigo)) edFamilia->setText(codigo);
}

void TFFiltroAlbaranesHeineken::bbAceptarClick() {
  // The checks run in screen order and stop at the first failure, passing the offending final
  // widget to Rechaza while the dialog stays open. Ranges compare texts as QStrings,
  // lexicographically, which for equal-width zero-padded codes matches numeric order: "0009" is
  // less than "0010". Equal ends pass.
  if (edSerieFin->text() < edSerieIni->text()) return (void)Rechaza(edSerieFin);
  if (edNumAlbaranFin->text() < edNumAlbaranIni->text()) return (void)Rechaza(edNumAlbaranFin);
  TDateTime ini = 0, fin = 0;
  // If LeeFecha returns false, the click ends without done(), so the dialog stays open.
  if (!LeeFecha(deFechaIni, ini) || !LeeFecha(deFechaFin, fin)) return;
  if (fin < ini) return (void)Rechaza(deFechaFin);
  if (edClienteFin->text() < edClienteIni->text()) return (void)Rechaza(edClienteFin);
  if (edHESAFin->text() < edHESAIni->text()) return (void)Rechaza(edHESAFin);
  if (edTipoClienteFin->text() < edTipoClienteIni->text()) return (void)Rechaza(edTipoClienteFin);
  // The send date goes into the files: it must be one.
  TDateTime envio = 0;
  if (!LeeFecha(deFechaEnvio, envio)) return;
  done(1);
}

int TFFiltroAlbaranesHeineken::IndiceTransmision() const {
  // A text typed over the item is no item at all: Qt would still give the
  // index of the item last chosen, which the box no longer shows.
  const int indice = cbTipoTransmision->currentIndex();
  if (indice < 0 || cbTipoTransmision->currentText() != cbTipoTransmision->itemText(indice))
    return -1;
  return indice;
}

std::string TFFiltroAlbaranesHeineken::SetTiposPorTransmision() {
  const int indice = IndiceTransmision();
  // The bounds check means -1, or any index past the table, leaves the hidden edits untouched and
  // returns an empty clause.
  if (indice < 0 || indice >= static_cast<int>(std::size(heineken::kTiposTransmision))) return {};
  const heineken::TTipoTransmision& tipo = heineken::kTiposTransmision[indice];
  edTipoClienteIni->setText(QString::fromLatin1(tipo.tipoIni));
  edTipoClienteFin->setText(QString::fromLatin1(tipo.tipoFin));
  return tipo.clausula;
}

// Reads the widgets as they stand, so the hidden customer types must already be set. Dates come
// straight from Date(); only an OK that passed bbAceptarClick's checks guarantees they were read
// as dates.
heineken::TFiltroAlbaranesExport TFFiltroAlbaranesHeineken::Filtro() const {
  heineken::TFiltroAlbaranesExport f;
  f.serieIni = Entero(edSerieIni);
  f.serieFin = Entero(edSerieFin);
  f.numeroIni = Entero(edNumAlbaranIni);
  f.numeroFin = Entero(edNumAlbaranFin);
  f.fechaIni = deFechaIni->Date();
  f.fechaFin = deFechaFin->Date();
  f.clienteIni = Entero(edClienteIni);
  f.clienteFin = Entero(edClienteFin);
  f.hesaIni = Texto(edHESAIni);
  f.hesaFin = Texto(edHESAFin);
  f.tipoIni = Texto(edTipoClienteIni);
  f.tipoFin = Texto(edTipoClienteFin);
  f.grupo = Texto(edGrupoCliente);
  f.incluirTraspasadas = cbIncluirTraspasadas->isChecked();
  // Gets -1 when the box holds typed text rather than an item.
  f.tipoTransmision = IndiceTransmision();
  f.proveedor = Proveedor();
  f.propiedadLote = PropiedadLote();
  return f;
}

int TFFiltroAlbaranesHeineken::Execute(db::Query& query1, db::Query& query2, int& tipoTransmision,
                                       std::string& anioEnvio, std::string& mesEnvio,
                                       std::string& diaEnvio) {
  // Runs the dialog through the shared dialog service. Only a result of 1 prepares the queries,
  // but the transmission index and the send-date parts are written on every outcome, so callers
  // must check the result before using them.
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado == 1) {
    // This must come before Filtro(), because it writes the hidden customer-type edits that Filtro
    // reads. Its clause return value is not used here.
    SetTiposPorTransmision();
    heineken::PreparaFiltroAlbaranes(query1, query2, Filtro());
  }
  tipoTransmision = IndiceTransmision();
  // PartesFecha takes day, month, year, while Execute declares its out-parameters as year, month,
  // day.
  PartesFecha(deFechaEnvio, diaEnvio, mesEnvio, anioEnvio);
  return resultado;
}

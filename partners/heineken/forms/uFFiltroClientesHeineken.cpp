/*
 * Builds and runs the filter dialog for the Heineken customer export. Most of its code edits are
 * read-only with fixed widest ranges; the user can change only the starting customer type and the
 * registration-date range. bbAceptarClick checks the ranges and dates and closes with 1 only when
 * all pass. Execute runs the dialog modally. Only on OK does it build the filter once, prepare the
 * customer query from it, and split both dates into day, month and year texts. Unlike the other
 * two filters, it reads no warehouse settings.
 */
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "partners/heineken/forms/FiltroHeineken.h"
#include "platform/db/Query.h"
#include "util/widgets/NumeroKeyDown.h"

using namespace filtro_heineken;

namespace {

// Unlike the other filters' helper, this one takes no mask but a read-only flag. A read-only edit
// keeps its starting text against typing, which fixes its end of the range.
QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     bool soloLectura) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  edit->setMaxLength(maximo);
  edit->setText(QString::fromUtf8(valor));
  edit->setReadOnly(soloLectura);
  return edit;
}

}  // namespace

TFFiltroClientesHeineken::TFFiltroClientesHeineken(QWidget* owner) : QDialog(owner) {
  setObjectName("FFiltroClientesHeineken");
  setWindowTitle(QStringLiteral("Filtro de exportación de clientes"));
  // The window flags are set explicitly, giving a system menu with minimize and close buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Filtro de Exportación de Clientes"), this);
  lbTitulo->setObjectName("lbTitulo");
  QFont titulo = lbTitulo->font();
  titulo.setBold(true);
  titulo.setPointSize(titulo.pointSize() + 2);
  lbTitulo->setFont(titulo);
  layout->addWidget(lbTitulo);

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral(" Inicial "), this), 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral(" Final "), this), 0, 2);
  // Every code edit here is read-only except edTipoClienteIni. Customers run 000000 to 999999,
  // HESA runs from empty to nine Z's, and the group is empty.
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000", true);
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999", true);
  edHESAIni = NuevoEdit(this, "edHESAIni", 10, "", true);
  edHESAFin = NuevoEdit(this, "edHESAFin", 10, "ZZZZZZZZZ", true);
  deFechaAltaIni = new TEditFecha(this);
  deFechaAltaIni->setObjectName("deFechaAltaIni");
  deFechaAltaIni->setText(QStringLiteral("01/01/2005"));
  deFechaAltaFin = new TEditFecha(this);
  deFechaAltaFin->setObjectName("deFechaAltaFin");
  deFechaAltaFin->SetDate(Hoy());
  // The type range runs "0" to "1", with only the start editable. Typing "2" there fails the check
  // in bbAceptarClick, because "1" sorts before "2".
  edTipoClienteIni = NuevoEdit(this, "edTipoClienteIni", 1, "0", false);
  edTipoClienteFin = NuevoEdit(this, "edTipoClienteFin", 1, "1", true);
  auto* lbTipo = new QLabel(QStringLiteral("Tipo Cliente"), this);
  lbTipo->setToolTip(QStringLiteral("Cliente o Proveedor"));
  // The labels are built inline, and rows start at 1 below the headings in row 0.
  const std::pair<QLabel*, std::pair<QWidget*, QWidget*>> filas[] = {
      {new QLabel(QStringLiteral("Cliente:"), this), {edClienteIni, edClienteFin}},
      {new QLabel(QStringLiteral("Cliente HESA:"), this), {edHESAIni, edHESAFin}},
      {new QLabel(QStringLiteral("Alta o Modif.:"), this), {deFechaAltaIni, deFechaAltaFin}},
      {lbTipo, {edTipoClienteIni, edTipoClienteFin}},
  };
  int fila = 1;
  for (const auto& [etiqueta, edits] : filas) {
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(edits.first, fila, 1);
    rejilla->addWidget(edits.second, fila, 2);
    ++fila;
  }
  // The group edit takes the next free row after the loop, in the initial column only.
  edGrupoCliente = NuevoEdit(this, "edGrupoCliente", 2, "", true);
  rejilla->addWidget(new QLabel(QStringLiteral("Grupo clientes:"), this), fila, 0);
  rejilla->addWidget(edGrupoCliente, fila, 1);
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

  // The read-only edits stay in the tab order and the navigation list, so focus still passes
  // through them.
  orden_ = {edClienteIni,   edClienteFin,   edHESAIni,        edHESAFin,
            deFechaAltaIni, deFechaAltaFin, edTipoClienteIni, edTipoClienteFin,
            edGrupoCliente, bbAceptar,      bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  auto numero = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edNumeroKeyDown(e, key, shift);
  };
  auto texto = [this](QLineEdit* e, int& key, Qt::KeyboardModifiers shift) {
    edTextoKeyDown(e, key, shift);
  };
  for (QLineEdit* e :
       {edClienteIni, edClienteFin, edTipoClienteIni, edTipoClienteFin, edGrupoCliente})
    InstalaTeclas(e, numero);
  // The Heineken codes only get the navigation: here they keep their values.
  for (QLineEdit* e :
       {static_cast<QLineEdit*>(edHESAIni), static_cast<QLineEdit*>(edHESAFin),
        static_cast<QLineEdit*>(deFechaAltaIni), static_cast<QLineEdit*>(deFechaAltaFin)})
    InstalaTeclas(e, texto);
}

TFFiltroClientesHeineken::~TFFiltroClientesHeineken() = default;

// Only a done(1) from bbAceptarClick counts as OK; Cancel's done(2) and closing the window both
// give Cancel.
ui::ModalResult TFFiltroClientesHeineken::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// Each show moves focus to the first customer edit, after the base class has handled the event.
void TFFiltroClientesHeineken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroClientesHeineken::FormShow() { edClienteIni->setFocus(); }

// When Navega reports the key as handled, the key is zeroed so nothing further acts on it.
void TFFiltroClientesHeineken::HandleNavegacion(QWidget* sender, int& key) {
  if (Navega(*this, orden_, sender, key, bbAceptar)) key = 0;
}

void TFFiltroClientesHeineken::edNumeroKeyDown(QLineEdit* sender, int& key,
                                               Qt::KeyboardModifiers shift) {
  // Navigation runs only for keys the numeric handler leaves non-zero.
  HandleNumeroKeyDown(sender, key, shift, sender->maxLength());
  if (key != 0) HandleNavegacion(sender, key);
}

void TFFiltroClientesHeineken::edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers) {
  HandleNavegacion(sender, key);
}

void TFFiltroClientesHeineken::bbAceptarClick() {
  // The checks run in screen order and stop at the first failure, with the dialog left open. Texts
  // compare lexicographically. With the read-only edits at their defaults, only the dates and the
  // customer-type start can fail.
  if (edClienteFin->text() < edClienteIni->text()) return (void)Rechaza(edClienteFin);
  if (edHESAFin->text() < edHESAIni->text()) return (void)Rechaza(edHESAFin);
  TDateTime ini = 0, fin = 0;
  // An unreadable date ends the click without closing the dialog.
  if (!LeeFecha(deFechaAltaIni, ini) || !LeeFecha(deFechaAltaFin, fin)) return;
  if (fin < ini) return (void)Rechaza(deFechaAltaFin);
  if (edTipoClienteFin->text() < edTipoClienteIni->text()) return (void)Rechaza(edTipoClienteFin);
  done(1);
}

// Reads only widgets: dates come from Date(), and the texts and integers come through the shared
// helpers.
heineken::TFiltroClientesExport TFFiltroClientesHeineken::Filtro() const {
  heineken::TFiltroClientesExport f;
  f.clienteIni = Entero(edClienteIni);
  f.clienteFin = Entero(edClienteFin);
  f.hesaIni = Texto(edHESAIni);
  f.hesaFin = Texto(edHESAFin);
  f.altaIni = deFechaAltaIni->Date();
  f.altaFin = deFechaAltaFin->Date();
  f.tipoIni = Texto(edTipoClienteIni);
  f.tipoFin = Texto(edTipoClienteFin);
  f.grupo = Texto(edGrupoCliente);
  return f;
}

int TFFiltroClientesHeineken::Execute(db::Query& query, std::string& diaIni, std::string& mesIni,
                                      std::string& anioIni, std::string& diaFin,
                                      std::string& mesFin, std::string& anioFin) {
  // A non-OK result returns before any out-parameter or the query is touched.
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado != 1) return resultado;
  // The filter is built once, so the dates split into the six texts are exactly the ones the query
  // was prepared with.
  const heineken::TFiltroClientesExport f = Filtro();
  heineken::PreparaFiltroClientes(query, f);
  // This PartesFecha overload takes the TDateTime values rather than a date widget, filling day,
  // month and year in that order.
  PartesFecha(f.altaIni, diaIni, mesIni, anioIni);
  PartesFecha(f.altaFin, diaFin, mesFin, anioFin);
  return resultado;
}

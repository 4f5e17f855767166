/*
 * Modal filter for the Estrella Galicia delivery-note export. It offers five start and end pairs
 * of edits, and keyboard movement through a fixed order of controls (Enter forward, Escape back,
 * End to OK). On OK it checks that no range is reversed, then writes the export's statement into
 * the caller's query. Filtro() turns the edits into a TFiltroAlbaranes; bbAceptarClick and Execute
 * both rely on it, so the check and the query always see the same values.
 */
#include "partners/estrellagalicia/forms/uFFiltroAlbaranesEstrellaGalicia.h"

#include <algorithm>

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "ui/FormControls.h"

namespace {

// Creates a line edit on the dialog with a length limit and an initial text. When digitos is set,
// a validator limits the text to digits up to the maximum; for example, a maximum of 4 gives the
// pattern \d{0,4}.
QLineEdit* NuevoEdit(QWidget* padre, const char* nombre, int maximo, const char* valor,
                     bool digitos) {
  auto* edit = new QLineEdit(padre);
  edit->setObjectName(nombre);
  edit->setMaxLength(maximo);
  // The masked edits of the series and the number took digits only.
  if (digitos)
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(maximo)), edit));
  // The text is set after the validator, but setText itself is not checked by a validator, so the
  // initial value stands as given.
  edit->setText(QString::fromUtf8(valor));
  return edit;
}

// Date edit with a calendar popup and a day/month/year display. The minimum width keeps the full
// date readable.
QDateEdit* NuevaFecha(QWidget* padre, const char* nombre, QDate valor) {
  auto* edit = new QDateEdit(valor, padre);
  edit->setObjectName(nombre);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edit->setMinimumWidth(110);
  return edit;
}

// Turns the edit's QDate into the platform's TDateTime through EncodeDate, taking year, month and
// day only.
TDateTime Fecha(const QDateEdit* edit) {
  const QDate d = edit->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

std::string Texto(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// Builds every control with its default range, places each pair in the "Inicial" and "Final"
// groups, and fixes the keyboard order. The defaults cover every value, so a plain OK exports
// everything from the first day of 2005 to today.
TFFiltroAlbaranesEstrellaGalicia::TFFiltroAlbaranesEstrellaGalicia(QWidget* owner)
    : QDialog(owner) {
  setObjectName("FFiltroAlbaranesEstrellaGalicia");
  setWindowTitle(QStringLiteral("Filtro de exportación de datos"));

  Titulo = new QLabel(QStringLiteral("Filtro de Exportación de Albaranes"), this);
  Titulo->setObjectName("Titulo");
  QFont fuente = Titulo->font();
  fuente.setBold(true);
  fuente.setPointSize(fuente.pointSize() + 2);
  Titulo->setFont(fuente);

  edSerieIni = NuevoEdit(this, "edSerieIni", 4, "0000", true);
  edSerieFin = NuevoEdit(this, "edSerieFin", 4, "9999", true);
  edNumAlbaranIni = NuevoEdit(this, "edNumAlbaranIni", 7, "0000000", true);
  edNumAlbaranFin = NuevoEdit(this, "edNumAlbaranFin", 7, "9999999", true);
  deFechaIni = NuevaFecha(this, "deFechaIni", QDate(2005, 1, 1));
  // The end date defaults to today's date, taken from the platform clock.
  const DateParts hoy = DecodeDateTime(Now());
  deFechaFin = NuevaFecha(this, "deFechaFin", QDate(hoy.year, hoy.month, hoy.day));
  edClienteIni = NuevoEdit(this, "edClienteIni", 6, "000000", false);
  edClienteFin = NuevoEdit(this, "edClienteFin", 6, "999999", false);
  edHRIni = NuevoEdit(this, "edHRIni", 10, "", false);
  // The HR start is empty and its end is nine Z characters, so the default range spans the usual
  // codes.
  edHRFin = NuevoEdit(this, "edHRFin", 10, "ZZZZZZZZZ", false);

  auto* GroupBox1 = new QGroupBox(QStringLiteral(" Inicial "), this);
  GroupBox1->setObjectName("GroupBox1");
  auto* GroupBox2 = new QGroupBox(QStringLiteral(" Final "), this);
  GroupBox2->setObjectName("GroupBox2");
  auto* rejillaIni = new QGridLayout(GroupBox1);
  auto* rejillaFin = new QGridLayout(GroupBox2);
  // One row per range: its label, then its start and end widgets, laid out on the same row index
  // of both groups.
  const std::pair<const char*, std::pair<QWidget*, QWidget*>> filas[] = {
      {"Serie Albarán:", {edSerieIni, edSerieFin}},
      {"Num. Albarán:", {edNumAlbaranIni, edNumAlbaranFin}},
      {"Fecha Albarán:", {deFechaIni, deFechaFin}},
      {"Cliente:", {edClienteIni, edClienteFin}},
      {"Cliente HR:", {edHRIni, edHRFin}},
  };
  int fila = 0;
  for (const auto& [etiqueta, edits] : filas) {
    rejillaIni->addWidget(new QLabel(QString::fromUtf8(etiqueta), GroupBox1), fila, 0);
    rejillaIni->addWidget(edits.first, fila, 1);
    rejillaFin->addWidget(new QLabel(QString::fromUtf8(etiqueta), GroupBox2), fila, 0);
    rejillaFin->addWidget(edits.second, fila, 1);
    // Each edit ends up a child of the group box that shows it, not of the dialog it was created
    // on.
    edits.first->setParent(GroupBox1);
    edits.second->setParent(GroupBox2);
    ++fila;
  }

  bbAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  bbAceptar->setObjectName("bbAceptar");
  bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  bbCancelar->setObjectName("bbCancelar");
  // With auto-default off, neither button takes Enter while an edit has the focus, so Enter
  // reaches the key handling in the event filter.
  bbAceptar->setAutoDefault(false);
  bbCancelar->setAutoDefault(false);
  // Enter presses the button with the focus (End leads there).
  PressOnEnter(bbAceptar);
  PressOnEnter(bbCancelar);
  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  // Cancel closes with code 2. ExecModal maps any result other than 1 to Cancel.
  connect(bbCancelar, &QPushButton::clicked, this, [this] { done(2); });

  auto* grupos = new QHBoxLayout;
  grupos->addWidget(GroupBox1);
  grupos->addWidget(GroupBox2);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(bbAceptar);
  botones->addWidget(bbCancelar);
  auto* columna = new QVBoxLayout(this);
  columna->addWidget(Titulo);
  columna->addLayout(grupos);
  columna->addLayout(botones);

  // orden_ is the order that Tab and the Enter/Escape keys follow. Index 0 is the first edit,
  // where Escape cancels, and the last two entries are the buttons.
  orden_ = {edSerieIni,   edSerieFin,   edNumAlbaranIni, edNumAlbaranFin, deFechaIni, deFechaFin,
            edClienteIni, edClienteFin, edHRIni,         edHRFin,         bbAceptar,  bbCancelar};
  for (size_t i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
  // Only the ten edits (indices 0 to 9) get the key filter; the two buttons keep their own key
  // handling.
  for (size_t i = 0; i < 10; ++i) orden_[i]->installEventFilter(this);
}

TFFiltroAlbaranesEstrellaGalicia::~TFFiltroAlbaranesEstrellaGalicia() = default;

// Exec result 1 comes only from bbAceptarClick's done(1).
ui::ModalResult TFFiltroAlbaranesEstrellaGalicia::ExecModal() {
  return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// The focus is set after the base show, so the series start edit has it whenever the dialog opens.
void TFFiltroAlbaranesEstrellaGalicia::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFFiltroAlbaranesEstrellaGalicia::FormShow() { edSerieIni->setFocus(); }

// A key press on a watched control is eaten when edNumeroKeyDown handles it. Every other event
// goes to the base filter.
bool TFFiltroAlbaranesEstrellaGalicia::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (widget != nullptr && edNumeroKeyDown(widget, key)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TFFiltroAlbaranesEstrellaGalicia::edNumeroKeyDown(QWidget* sender, int key) {
  // A control not in orden_ is not handled here, so its key goes on as usual.
  const auto it = std::find(orden_.begin(), orden_.end(), sender);
  if (it == orden_.end()) return false;
  const auto indice = static_cast<size_t>(it - orden_.begin());
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Skips controls that do not take Tab focus, and moves to the next one that does. If none
      // follows, the key is still eaten and the focus stays.
      for (size_t i = indice + 1; i < orden_.size(); ++i)
        if (orden_[i]->focusPolicy() & Qt::TabFocus) {
          SetFocusByKeyboard(orden_[i]);
          break;
        }
      return true;
    case Qt::Key_Escape:
      // Escape on the first edit closes with Cancel (code 2). From any other control it steps back
      // one place, with no focus-policy check.
      if (indice == 0)
        done(2);
      else
        SetFocusByKeyboard(orden_[indice - 1]);
      return true;
    case Qt::Key_End:
      SetFocusByKeyboard(bbAceptar);
      return true;
    default:
      return false;
  }
}

// Edits are read as they stand; dates go through Fecha.
estrellagalicia::TFiltroAlbaranes TFFiltroAlbaranesEstrellaGalicia::Filtro() const {
  estrellagalicia::TFiltroAlbaranes f;
  f.SerieIni = Texto(edSerieIni);
  f.SerieFin = Texto(edSerieFin);
  f.NumAlbaranIni = Texto(edNumAlbaranIni);
  f.NumAlbaranFin = Texto(edNumAlbaranFin);
  f.FechaIni = Fecha(deFechaIni);
  f.FechaFin = Fecha(deFechaFin);
  f.ClienteIni = Texto(edClienteIni);
  f.ClienteFin = Texto(edClienteFin);
  f.HRIni = Texto(edHRIni);
  f.HRFin = Texto(edHRFin);
  return f;
}

void TFFiltroAlbaranesEstrellaGalicia::bbAceptarClick() {
  // Maps RangoInvertido's non-zero result to the end widget of the reversed range: 1 series, 2
  // number, 3 date, 4 customer, 5 HR code. Entry 0 is never used because 0 closes the dialog
  // first.
  QWidget* const foco[] = {nullptr, edSerieFin, edNumAlbaranFin, deFechaFin, edClienteFin, edHRFin};
  const int rango = estrellagalicia::RangoInvertido(Filtro());
  if (rango == 0) {
    done(1);
    return;
  }
  ui::ShowMessage("Error en datos", "Filtro Inicial mayor a Filtro Final...\n\n", ui::MsgIcon::Stop,
                  ui::mbOK);
  // The focus goes to the end widget of the first reversed range, and the dialog stays open for a
  // correction.
  foco[rango]->setFocus();
}

// Runs the dialog through the dialog service and returns its result code. A Cancel or any other
// non-1 result leaves the query untouched.
int TFFiltroAlbaranesEstrellaGalicia::Execute(db::Query& query) {
  const int resultado = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  if (resultado != 1) return resultado;
  // The statement and parameters come from the same Filtro() that passed the range check.
  estrellagalicia::EscribeConsultaAlbaranes(query, Filtro());
  // Prepared only when the query has a database and is not prepared yet. A query with no database
  // gets its text but stays unprepared.
  if (query.GetDatabase() != nullptr && !query.Prepared()) query.Prepare();
  return resultado;
}

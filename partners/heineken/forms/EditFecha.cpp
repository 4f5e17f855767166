/*
 * A line edit that holds dates as free text, with a trailing button that opens a calendar pop-up.
 * When the current text reads as a date, the pop-up opens on that day; otherwise it opens on the
 * calendar's own default. Choosing a day ends the pop-up with result 1, which the dialog service
 * takes as OK, and the chosen day then replaces the text in the platform's date format.
 */
#include "partners/heineken/forms/EditFecha.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/core/FormatSettings.h"
#include "platform/ui/DialogService.h"

namespace {

// The calendar pop-up, run through the dialog service like every modal form.
class TCalendarioFecha : public QDialog, public ui::ModalForm {
public:
  TCalendarioFecha(QWidget* owner, const QDate& inicial) : QDialog(owner) {
    setObjectName("FCalendarioFecha");
    setWindowTitle(QStringLiteral("Seleccione una Fecha"));
    auto* layout = new QVBoxLayout(this);
    calendario = new QCalendarWidget(this);
    calendario->setObjectName("calendario");
    if (inicial.isValid()) calendario->setSelectedDate(inicial);
    layout->addWidget(calendario);
    // Activating a day ends the dialog with 1; closing it any other way gives another exec result,
    // which ExecModal reports as Cancel.
    connect(calendario, &QCalendarWidget::activated, this, [this] { done(1); });
  }
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override {
    return exec() == 1 ? ui::ModalResult::OK : ui::ModalResult::Cancel;
  }
  QCalendarWidget* calendario;
};

}  // namespace

TEditFecha::TEditFecha(QWidget* parent) : QLineEdit(parent) {
  // Without an icon theme the calendar still needs something to click.
  QIcon icono = QIcon::fromTheme("x-office-calendar");
  // Falls back to a standard arrow icon so the trailing action always has something to show.
  if (icono.isNull()) icono = style()->standardIcon(QStyle::SP_ArrowDown);
  auto* calendario = addAction(icono, QLineEdit::TrailingPosition);
  calendario->setToolTip(QStringLiteral("Seleccione una Fecha"));
  connect(calendario, &QAction::triggered, this, [this] { AbreCalendario(); });
}

TDateTime TEditFecha::Date() const { return StrToDate(text().toStdString()); }

void TEditFecha::SetDate(TDateTime value) { setText(QString::fromStdString(DateToStr(value))); }

void TEditFecha::AbreCalendario() {
  TDateTime actual = 0;
  QDate inicial;
  // Text that is no date, such as "99/03/2024", leaves the QDate invalid, so the calendar opens
  // without a preselected day.
  if (TryStrToDate(text().toStdString(), actual)) {
    const DateParts p = DecodeDateTime(actual);
    inicial = QDate(p.year, p.month, p.day);
  }
  TCalendarioFecha calendario(window(), inicial);
  // On Cancel the text is left exactly as typed.
  if (ui::Dialogs().RunModal(calendario) != ui::ModalResult::OK) return;
  const QDate d = calendario.calendario->selectedDate();
  SetDate(EncodeDate(d.year(), d.month(), d.day()));
}

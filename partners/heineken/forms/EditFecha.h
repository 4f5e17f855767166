#pragma once
#include <QLineEdit>

#include "platform/core/DateTime.h"

// A date edit that keeps its text as typed: the sales filter writes
// "99/03/2024" into its send date, which no real date edit could hold. The
// button beside it opens a calendar titled "Seleccione una Fecha".
class TEditFecha : public QLineEdit {
public:
  explicit TEditFecha(QWidget* parent);
  // The date of the text, read as StrToDate reads it (raises on no date).
  TDateTime Date() const;
  void SetDate(TDateTime value);
  // Opens the calendar and takes the chosen day.
  void AbreCalendario();
};

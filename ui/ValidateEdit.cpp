/*
 * A right-aligned line edit that reads and writes its number through the program's format helpers,
 * using a set count of decimals.
 */
#include "ui/ValidateEdit.h"

#include <string>

#include "platform/core/FormatSettings.h"

TValidateEdit::TValidateEdit(QWidget* parent, int decimalPlaces)
    : QLineEdit(parent), decimalPlaces_(decimalPlaces) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double TValidateEdit::Value() const { return StrToFloatDef(text().trimmed().toStdString(), 0.0); }

void TValidateEdit::SetValue(double value) {
  // Two decimal places give the mask "0.00"; zero or fewer give "0".
  std::string mask =
      decimalPlaces_ > 0 ? "0." + std::string(static_cast<size_t>(decimalPlaces_), '0') : "0";
  setText(QString::fromStdString(FormatFloat(mask, value)));
}

#pragma once
#include <QLineEdit>

// The numeric edit of the forms: a line edit with a number of decimal
// places. The base form's keyboard rules make the full stop type the decimal
// comma when it has decimals.
class TValidateEdit : public QLineEdit {
public:
  explicit TValidateEdit(QWidget* parent = nullptr, int decimalPlaces = 0);

  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int places) { decimalPlaces_ = places; }

  // The text read with the program's format settings; 0 when it is no number.
  double Value() const;
  // Shows the value with the edit's decimals and the decimal comma.
  void SetValue(double value);

private:
  int decimalPlaces_;
};

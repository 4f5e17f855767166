#pragma once
#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace db {

// A named parameter (":CODIGO"). The value is converted to the parameter's
// declared type when the statement runs: text "12,5" goes into a NUMERIC,
// "05/03/2024" into a DATE, 42 into a VARCHAR as "42".
class Param {
public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void SetString(std::string value) {
    value_ = Variant(std::move(value));
    isBlobBytes_ = false;
    given_ = true;
  }
  void SetInteger(int64_t value) {
    value_ = Variant(value);
    isBlobBytes_ = false;
    given_ = true;
  }
  void SetDouble(double value) {
    value_ = Variant(value);
    isBlobBytes_ = false;
    given_ = true;
  }
  void SetDateTime(TDateTime value) {
    value_ = Variant::FromDateTime(value);
    isBlobBytes_ = false;
    given_ = true;
  }
  void SetNull() {
    value_ = Variant();
    isBlobBytes_ = false;
    given_ = true;
  }
  void SetVariant(Variant value) {
    value_ = std::move(value);
    isBlobBytes_ = false;
    given_ = true;
  }
  // Bytes for a blob parameter (kept as they are, no character conversion).
  void SetBytes(std::string value) {
    value_ = Variant(std::move(value));
    isBlobBytes_ = true;
    given_ = true;
  }

  // Marks the value as a secret (a password, a badge id that logs a user in
  // on its own): the SQL log and conversion errors show "****" or no value in
  // its place. The caller knows what a value is; the name rule (PASS, CLAVE,
  // CONTRASENA) only covers callers that do not say. A new value keeps the
  // mark; a new statement text starts without it.
  void SetSecret(bool secret = true) { secret_ = secret; }
  bool IsSecret() const { return secret_; }
  // Back to what a new statement text starts with: no value, no marks.
  void Reset() {
    value_ = Variant();
    isBlobBytes_ = false;
    secret_ = false;
    given_ = false;
  }
  // Whether a value (NULL included) was set since the text was: a statement
  // refuses to run with a parameter nobody gave one, since a NULL the caller
  // never meant would bypass the column's default without a word.
  bool Given() const { return given_; }

  bool IsNull() const { return value_.IsNull(); }
  const Variant& Value() const { return value_; }
  bool IsBlobBytes() const { return isBlobBytes_; }

private:
  std::string name_;
  Variant value_;
  bool isBlobBytes_ = false;
  bool secret_ = false;
  bool given_ = false;
};

}  // namespace db

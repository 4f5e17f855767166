#pragma once
#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace db {

enum class FieldType {
  Unknown,
  Text,
  SmallInt,
  Integer,
  BigInt,
  Numeric,
  Double,
  Date,
  Time,
  Timestamp,
  Blob,
  TextBlob,
  Boolean
};

// A column of the current row of a query or statement. NULL reads as "" and 0;
// IsNull tells them apart. Text columns convert to numbers and dates on demand
// (raising Exception when they hold none), numbers and dates to text.
class Field {
public:
  Field(std::string name, FieldType type, int size, int scale)
      : name_(std::move(name)), type_(type), size_(size), scale_(scale) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  int Size() const { return size_; }    // characters for text columns
  int Scale() const { return scale_; }  // numeric scale (negative, as Firebird gives it)

  bool IsNull() const { return value_.IsNull(); }
  std::string AsString()
      const;  // blobs: their bytes; dates "dd/mm/yyyy", timestamps "dd/mm/yyyy hh:nn:ss"
  int AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  double AsFloat() const { return AsDouble(); }
  TDateTime AsDateTime() const;
  std::string AsBytes() const { return AsString(); }
  const Variant& AsVariant() const { return value_; }

  // The layer fills the value for the current row.
  void SetValue(Variant value) { value_ = std::move(value); }

private:
  std::string name_;
  FieldType type_;
  int size_;
  int scale_;
  Variant value_;
};

}  // namespace db

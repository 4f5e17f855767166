/*
 * Converts values between the Param and Variant types and the client library's XSQLVAR buffers.
 * BindParam converts a parameter into the InputSlot of its position and points the variable at
 * that storage, so the slot must stay alive until the statement runs. ReadColumn turns a fetched
 * output variable back into a Variant. Blob values are written or read through the database and
 * transaction handles as part of the call. Dates move between TDateTime, which counts days from
 * the day numbered 0 with the time of day as a fraction, and the server's separate counts of days
 * and time units.
 */
#include "platform/db/detail/Values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/TextUtils.h"

namespace db::detail {

namespace {

// Day 0 of TDateTime (30 December 1899) in the server's day count, which
// starts on 17 November 1858.
constexpr int kDateOffset = 15018;
// 86,400 seconds times 10,000 units per second gives 864,000,000 units in a day.
constexpr double kTimeUnitsPerDay = 864000000.0;  // ISC_TIME counts 1/10000 s
// This is the blob chunk size for both directions, and it fits in the unsigned short length that
// the segment calls take.
constexpr unsigned short kSegment = 32768;

// What a NULL value points at: the server never reads it, but the client
// copies as many bytes as the declared length says.
alignas(8) const char kZeros[32776] = {};

// The powers 10^0 through 10^18, the largest power of ten that fits in an int64_t.
const int64_t kPowersOf10[] = {1,
                               10,
                               100,
                               1000,
                               10000,
                               100000,
                               1000000,
                               10000000,
                               100000000,
                               1000000000,
                               10000000000,
                               100000000000,
                               1000000000000,
                               10000000000000,
                               100000000000000,
                               1000000000000000,
                               10000000000000000,
                               100000000000000000,
                               1000000000000000000};

// The sign of the scale is ignored, so the caller chooses whether to multiply or divide. Scale -2
// gives 100, and an exponent above 18 is clamped to 18.
int64_t PowerOf10(int scale) {
  const int exponent = scale < 0 ? -scale : scale;
  return kPowersOf10[exponent > 18 ? 18 : exponent];
}

// Only text can be blank: "  " is blank, but the number 0 is not.
bool IsBlank(const Variant& value) {
  return value.GetType() == Variant::Type::Text && Trim(value.AsString()).empty();
}

// With scale -2, the integer 3 becomes 300 and the double 1.5 becomes llround(150.0) = 150. With
// scale 0 a double is rounded, so 2.6 becomes 3.
int64_t ScaledInteger(const Variant& value, int scale) {
  if (scale == 0) {
    if (value.GetType() == Variant::Type::Double) return std::llround(value.AsDouble());
    return value.AsInt64();
  }
  if (value.GetType() == Variant::Type::Integer) return value.AsInt64() * PowerOf10(scale);
  return std::llround(value.AsDouble() * static_cast<double>(PowerOf10(scale)));
}

struct DayAndTime {
  ISC_DATE date;
  ISC_TIME time;
};

// Days are the whole part of the value plus kDateOffset. The fraction becomes whole milliseconds,
// and then ten units per millisecond. For example, 0.5 becomes 43,200,000 ms, which is 432,000,000
// units, on day 15018. A fraction that rounds up to a full day moves to the next day with time 0.
// For a negative value the fraction is taken as positive and the carry goes one day back.
DayAndTime SplitDateTime(TDateTime value) {
  // Raises "Fecha no válida" before a NaN or 1e300 is cast to a day. Well
  // inside the calendar nothing can fail, and a date bound on every row
  // need not be decoded whole to know it.
  static const TDateTime kDesde = EncodeDate(1, 1, 1);
  static const TDateTime kHasta = EncodeDate(9999, 12, 31);
  if (!(value > kDesde && value < kHasta)) DecodeDateTime(value);
  double days = std::trunc(value);
  // Whole milliseconds, as TDateTime keeps them.
  int64_t units = std::llround(std::fabs(value - days) * 86400000.0) * 10;
  if (units >= static_cast<int64_t>(kTimeUnitsPerDay)) {  // rounding reached midnight
    units -= static_cast<int64_t>(kTimeUnitsPerDay);
    days += value < 0 ? -1 : 1;
  }
  return {static_cast<ISC_DATE>(static_cast<int64_t>(days) + kDateOffset),
          static_cast<ISC_TIME>(units)};
}

// This is the inverse of SplitDateTime: for day numbers before kDateOffset the time is subtracted.
// Server day 15017 at noon becomes -1.5.
TDateTime JoinDateTime(ISC_DATE date, ISC_TIME time) {
  const double days = static_cast<double>(date) - kDateOffset;
  const double fraction = time / kTimeUnitsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

// A time of day from "hh:nn[:ss]" text; other values through their date.
ISC_TIME TimeOf(const Variant& value) {
  if (value.GetType() == Variant::Type::Text) {
    const std::string text = value.AsString();
    int hour = 0, minute = 0, second = 0;
    // Text containing "/" or "-" is treated as a date. "8:30" matches two fields with seconds 0,
    // and "8" alone falls through to AsDateTime.
    if (text.find_first_of("/-") == std::string::npos &&
        std::sscanf(text.c_str(), " %d:%d:%d", &hour, &minute, &second) >= 2)
      return SplitDateTime(EncodeTime(hour, minute, second)).time;
  }
  return SplitDateTime(value.AsDateTime()).time;
}

unsigned char BooleanOf(const Variant& value) {
  // A non-text value is true when it is nonzero. Text is trimmed and compared in lower case
  // against the words listed, and any other text throws, which BindParam reports under the
  // parameter's name.
  if (value.GetType() != Variant::Type::Text) return value.AsDouble() != 0 ? 1 : 0;
  const std::string text = LowerCase(Trim(value.AsString()));
  if (text == "1" || text == "true" || text == "t" || text == "s" || text == "si" || text == "y" ||
      text == "yes")
    return 1;
  if (text == "0" || text == "false" || text == "f" || text == "n" || text == "no") return 0;
  throw Exception("'" + value.AsString() + "' no es un valor lógico válido");
}

// The value's own type, for a position whose type the server left open
// (":X IS NULL").
int NaturalType(const Variant& value, bool bytes) {
  // Bytes always go as VARYING; text and any type not listed here do too.
  if (bytes) return SQL_VARYING;
  switch (value.GetType()) {
    case Variant::Type::Integer:
      return SQL_INT64;
    case Variant::Type::Double:
      return SQL_DOUBLE;
    case Variant::Type::DateTime:
      return SQL_TIMESTAMP;
    default:
      return SQL_VARYING;
  }
}

// Creates the blob in the given transaction and writes it in kSegment pieces. For example, 70,000
// bytes are sent as 32,768, 32,768 and 4,464 bytes, and empty input writes no segment. On a failed
// write the blob is cancelled with a separate status, so the thrown error is still the write's.
ISC_QUAD WriteBlob(isc_db_handle* db, isc_tr_handle* tr, const std::string& bytes) {
  ISC_STATUS_ARRAY status;
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  if (isc_create_blob2(status, db, tr, &blob, &id, 0, nullptr) != 0) ThrowStatus(status);
  for (size_t offset = 0; offset < bytes.size(); offset += kSegment) {
    const size_t length = std::min<size_t>(kSegment, bytes.size() - offset);
    if (isc_put_segment(status, &blob, static_cast<unsigned short>(length),
                        bytes.data() + offset) != 0) {
      ISC_STATUS_ARRAY ignored;
      isc_cancel_blob(ignored, &blob);
      ThrowStatus(status);
    }
  }
  if (isc_close_blob(status, &blob) != 0) ThrowStatus(status);
  return id;
}

// The total-length item (an item byte, a two-byte length, then the value) is used only to reserve
// space, and a failed info call is ignored. isc_segment means the buffer held only part of a
// segment, so its bytes are kept and reading continues. isc_segstr_eof ends the loop.
std::string ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id) {
  ISC_STATUS_ARRAY status;
  isc_blob_handle blob = 0;
  if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr) != 0) ThrowStatus(status);
  std::string bytes;
  const char items[] = {isc_info_blob_total_length};
  char info[32] = {};
  if (isc_blob_info(status, &blob, sizeof items, items, sizeof info, info) == 0 &&
      info[0] == isc_info_blob_total_length) {
    const short length = static_cast<short>(isc_vax_integer(info + 1, 2));
    bytes.reserve(static_cast<size_t>(isc_vax_integer(info + 3, length)));
  }
  char buffer[kSegment];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS result = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
    if (result != 0 && result != isc_segment) {
      if (result == isc_segstr_eof) break;
      ISC_STATUS_ARRAY ignored;
      isc_close_blob(ignored, &blob);
      ThrowStatus(status);
    }
    bytes.append(buffer, got);
  }
  if (isc_close_blob(status, &blob) != 0) ThrowStatus(status);
  return bytes;
}

// A conversion error quotes the value it could not convert; a password's
// value would reach the error box and the SQL log that way.
std::string ErrorText(const Param& param, const std::exception& error) {
  // A value is hidden when the Param is flagged secret or when its name passes IsSecretName.
  if (param.IsSecret() || IsSecretName(param.Name())) return "valor no válido para su tipo";
  return error.what();
}

// The buffer holds a two-byte length in native byte order followed by the bytes. It only grows, so
// a slot keeps its largest size across executions. For a declared VARCHAR with sqllen 10, "abc"
// goes with length 3 and sqllen 10, while a 15-byte text goes with sqllen 15.
void SetText(XSQLVAR& var, const XSQLVAR& declared, InputSlot& slot, const std::string& text) {
  if (text.size() > 32765)
    throw DbError(335544321,
                  "arithmetic exception, numeric overflow, or string truncation\n"
                  "-string right truncation");
  // Sent as VARCHAR so trailing blanks reach the server as they are. A text
  // that fits the VARCHAR the server declared goes in that very shape, which
  // the server then takes without converting the message; a longer one goes
  // as it is, and the server refuses it.
  const bool comoDeclarado = (declared.sqltype & ~1) == SQL_VARYING && declared.sqllen >= 0 &&
                             text.size() <= static_cast<size_t>(declared.sqllen);
  const size_t largo = comoDeclarado ? static_cast<size_t>(declared.sqllen) : text.size();
  if (slot.text.size() < 2 + largo) slot.text.resize(2 + largo);
  const unsigned short length = static_cast<unsigned short>(text.size());
  std::memcpy(slot.text.data(), &length, 2);
  std::memcpy(slot.text.data() + 2, text.data(), text.size());
  var.sqltype = SQL_VARYING | 1;
  var.sqllen = static_cast<short>(largo);
  var.sqlscale = 0;
  var.sqldata = slot.text.data();
}

}  // namespace

void BindParam(XSQLVAR& var, const XSQLVAR& declared, InputSlot& slot, const Param& param,
               isc_db_handle* db, isc_tr_handle* tr) {
  // Every variable is marked nullable so the server reads the indicator. Type, scale, subtype and
  // length start as declared, and each case below replaces those it sends differently.
  var.sqltype = static_cast<short>(declared.sqltype | 1);
  var.sqlscale = declared.sqlscale;
  var.sqlsubtype = declared.sqlsubtype;
  var.sqllen = declared.sqllen;
  var.sqlind = &slot.indicator;
  const Variant& value = param.Value();
  const int base = declared.sqltype & ~1;
  const bool textual = base == SQL_TEXT || base == SQL_VARYING || base == SQL_BLOB;
  // An empty text means "no value" for numbers and dates, as an empty edit
  // box did on the forms.
  if (value.IsNull() || (!textual && IsBlank(value))) {
    slot.indicator = -1;
    var.sqldata = const_cast<char*>(kZeros);
    return;
  }
  slot.indicator = 0;
  try {
    int target = base;
    // The server left this position's type open, so the value's own type is used, with a binary or
    // text subtype to match.
    if (base == SQL_NULL) {
      target = NaturalType(value, param.IsBlobBytes());
      var.sqlsubtype = param.IsBlobBytes() ? 1 : 4;  // OCTETS or UTF8
    }
    switch (target) {
      case SQL_TEXT:
      case SQL_VARYING:
        if (const std::string* text = value.TextPointer())
          SetText(var, declared, slot, *text);
        else
          SetText(var, declared, slot, value.AsString());
        return;
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        // A declared INTEGER given 42 goes as SQL_LONG. For a declared NUMERIC with scale -2, the
        // value 1.5 goes as the SQL_INT64 150, keeping scale -2 from the declaration.
        slot.integer = ScaledInteger(value, declared.sqlscale);
        // A whole number that fits the INTEGER the server declared goes as
        // one, which spares the server converting the message; anything
        // else as a BIGINT, which the server converts or refuses.
        if (target == SQL_LONG && declared.sqlscale == 0 && slot.integer >= INT32_MIN &&
            slot.integer <= INT32_MAX) {
          slot.entero = static_cast<int32_t>(slot.integer);
          var.sqltype = SQL_LONG | 1;
          var.sqllen = sizeof(int32_t);
          var.sqldata = reinterpret_cast<char*>(&slot.entero);
          return;
        }
        var.sqltype = SQL_INT64 | 1;
        var.sqllen = sizeof(int64_t);
        var.sqldata = reinterpret_cast<char*>(&slot.integer);
        return;
      case SQL_FLOAT:
      // All floating kinds are sent as a double, so a single-precision column receives a double
      // that the server narrows.
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        slot.real = value.AsDouble();
        var.sqltype = SQL_DOUBLE | 1;
        var.sqllen = sizeof(double);
        var.sqlscale = 0;
        var.sqldata = reinterpret_cast<char*>(&slot.real);
        return;
      case SQL_TYPE_DATE:
        // Only the day is kept, and the time part of the value is dropped.
        slot.date = SplitDateTime(value.AsDateTime()).date;
        var.sqllen = sizeof(ISC_DATE);
        var.sqldata = reinterpret_cast<char*>(&slot.date);
        return;
      case SQL_TYPE_TIME:
        slot.time = TimeOf(value);
        var.sqllen = sizeof(ISC_TIME);
        var.sqldata = reinterpret_cast<char*>(&slot.time);
        return;
      case SQL_TIMESTAMP: {
        const DayAndTime parts = SplitDateTime(value.AsDateTime());
        slot.timestamp.timestamp_date = parts.date;
        slot.timestamp.timestamp_time = parts.time;
        var.sqltype = SQL_TIMESTAMP | 1;
        var.sqllen = sizeof(ISC_TIMESTAMP);
        var.sqldata = reinterpret_cast<char*>(&slot.timestamp);
        return;
      }
      case SQL_BLOB:
        // The blob is created and filled now, in transaction tr, before the statement runs; the
        // variable carries only its id.
        slot.blob = WriteBlob(db, tr, value.AsString());
        var.sqllen = sizeof(ISC_QUAD);
        var.sqldata = reinterpret_cast<char*>(&slot.blob);
        return;
      case SQL_BOOLEAN:
        slot.boolean = BooleanOf(value);
        var.sqllen = 1;
        var.sqldata = reinterpret_cast<char*>(&slot.boolean);
        return;
      default:
        throw DbError(0, "Tipo de parámetro no admitido");
    }
  } catch (const DbError& error) {
    DbError named(error.Code(), "Parámetro " + param.Name() + ": " + ErrorText(param, error),
                  error.SqlCode());
    named.SetCodes(error.Codes());
    throw named;
  } catch (const Exception& error) {
    throw DbError(0, "Parámetro " + param.Name() + ": " + ErrorText(param, error));
  }
}

// The match is an ASCII case-insensitive substring test, so "UserPassword" and "CLAVE_ACCESO" both
// count.
bool IsSecretName(const std::string& name) {
  const std::string upper = UpperAscii(name);
  return upper.find("PASS") != std::string::npos || upper.find("CLAVE") != std::string::npos ||
         upper.find("CONTRASENA") != std::string::npos;
}

Variant ReadColumn(const XSQLVAR& var, isc_db_handle* db, isc_tr_handle* tr) {
  // Data is copied out with memcpy, so the buffer needs no particular alignment.
  if ((var.sqltype & 1) && *var.sqlind < 0) return {};
  const char* data = var.sqldata;
  switch (var.sqltype & ~1) {
    case SQL_TEXT: {
      // With a width of 4 and sqllen 40, the limit is 10 characters. A 10-character value padded
      // with blanks to 40 bytes loses blanks until 10 characters remain.
      std::string text(data, static_cast<size_t>(var.sqllen));
      // A multi-byte connection pads CHAR(n) to its byte size; keep n characters.
      const int charset = var.sqlsubtype & 0xFF;
      const int width = charset == 4 ? 4 : charset == 3 ? 3 : 1;
      if (width > 1) {
        size_t chars = Utf8Length(text);
        const size_t limit = static_cast<size_t>(var.sqllen / width);
        while (chars > limit && !text.empty() && text.back() == ' ') {
          text.pop_back();
          --chars;
        }
      }
      return Variant(std::move(text));
    }
    case SQL_VARYING: {
      // A VARYING column starts with a two-byte length, and only that many bytes follow.
      unsigned short length = 0;
      std::memcpy(&length, data, 2);
      return Variant(std::string(data + 2, length));
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      int64_t raw = 0;
      switch (var.sqltype & ~1) {
        case SQL_SHORT: {
          int16_t v;
          std::memcpy(&v, data, 2);
          raw = v;
          break;
        }
        case SQL_LONG: {
          int32_t v;
          std::memcpy(&v, data, 4);
          raw = v;
          break;
        }
        default:
          std::memcpy(&raw, data, 8);
          break;
      }
      // A raw 1234 with scale -2 reads as 12.34, a scaled value always comes back as a double, and
      // scale 0 stays an integer.
      if (var.sqlscale == 0) return Variant(raw);
      if (var.sqlscale > 0) return Variant(static_cast<double>(raw * PowerOf10(var.sqlscale)));
      return Variant(static_cast<double>(raw) / static_cast<double>(PowerOf10(var.sqlscale)));
    }
    case SQL_FLOAT: {
      float v;
      std::memcpy(&v, data, sizeof v);
      return Variant(static_cast<double>(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double v;
      std::memcpy(&v, data, sizeof v);
      return Variant(v);
    }
    case SQL_TYPE_DATE: {
      ISC_DATE v;
      std::memcpy(&v, data, sizeof v);
      return Variant::FromDateTime(JoinDateTime(v, 0));
    }
    case SQL_TYPE_TIME: {
      // The time becomes a fraction of a day with no date part: 432,000,000 units reads as 0.5.
      ISC_TIME v;
      std::memcpy(&v, data, sizeof v);
      return Variant::FromDateTime(v / kTimeUnitsPerDay);
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP v;
      std::memcpy(&v, data, sizeof v);
      return Variant::FromDateTime(JoinDateTime(v.timestamp_date, v.timestamp_time));
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, data, sizeof id);
      return Variant(ReadBlob(db, tr, id));
    }
    case SQL_BOOLEAN:
      // A boolean comes back as the integer 0 or 1.
      return Variant(static_cast<int64_t>(*data != 0));
    default:
      // A type not handled here reads as a null Variant rather than raising an error.
      return {};
  }
}

}  // namespace db::detail

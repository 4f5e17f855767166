// Number and date parsing, format masks and Variant conversions over any
// bytes. The first eight bytes (when there are eight) are also taken as a
// double, so masks meet every value: NaN, infinities, huge and tiny numbers.
// What a reader accepts must print again; what it refuses is an Exception,
// never another error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzFile.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"

namespace {

template <class F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

// A date the readers accepted is a date: every way of writing it works.
void PrintsAgain(TDateTime value) {
  DateToStr(value);
  TimeToStr(value);
  DateTimeToStr(value);
  DateToYYYYMMDD(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  if (size >= sizeof value) std::memcpy(&value, data, sizeof value);

  double d;
  if (TryStrToFloat(text, d)) FloatToStr(d);
  if (TryStrToFloatPunto(text, d)) FloatToStr(d);
  int i;
  TryStrToInt(text, i);
  int64_t i64;
  if (TryStrToInt64(text, i64)) FUZZ_CHECK(StrToInt64(IntToStr(i64)) == i64);

  TDateTime fecha;
  if (TryStrToDate(text, fecha)) PrintsAgain(fecha);
  if (TryStrToTime(text, fecha)) PrintsAgain(fecha);
  if (TryStrToDateTime(text, fecha)) PrintsAgain(fecha);
  if (TryYYYYMMDDToDate(text, fecha)) PrintsAgain(fecha);

  Refusable([&] { FormatFloat(text, value); });
  Refusable([&] { FormatDateTime(text, value); });
  Refusable([&] { FloatToStr(value); });
  Refusable([&] { DateTimeToStr(value); });

  const Variant v{std::string(text)};
  Refusable([&] { v.AsDouble(); });
  Refusable([&] { v.AsInt64(); });
  Refusable([&] { v.AsInteger(); });
  Refusable([&] { v.AsDateTime(); });
  Refusable([&] { Variant::FromDateTime(value).AsString(); });
  Refusable([&] { Variant(value).AsString(); });
  Refusable([&] { Variant(value).AsInt64(); });
  return 0;
}

// The report-definition reader over any bytes: a listing file that is not
// what we wrote must end in a ReportError the listing shows, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFile.h"
#include "platform/report/Informe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::InputFile file("report_definicion");
  try {
    report::TInforme informe;
    informe.SetReportName(file.Write(data, size));
    FUZZ_CHECK(!informe.GetDefinicion().columnas.empty());
    informe.SetParamValue("pNumeroAlbaranResumen", "15");
  } catch (const report::ReportError&) {
  } catch (const Exception&) {
    // The query's own parser refuses the text: reported the same way.
  }
  return 0;
}

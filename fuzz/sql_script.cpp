// The script splitter over any script text, alone and through the runner in
// parse-only mode (which also reads the first words of every statement). The
// first byte picks the starting terminator; the rest is the script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzFile.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"
#include "platform/db/detail/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kTerminadores[] = {";", "^", "!!", "GO"};
  const std::string terminador = kTerminadores[data[0] % 4];
  const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);

  const int lineas = 1 + static_cast<int>(std::count(script.begin(), script.end(), '\n'));
  for (const auto& statement : db::detail::SplitScript(script, terminador))
    FUZZ_CHECK(statement.line >= 1 && statement.line <= lineas);

  // Parse-only: nothing reaches a server, so an unopened database serves.
  static db::Database database;
  static db::Transaction transaction(database);
  db::ScriptRunner runner(database, transaction);
  runner.SetParseOnly(true);
  runner.SetTerminator(terminador);
  runner.SetOnStatement(
      [lineas](int line, const std::string&) { FUZZ_CHECK(line >= 1 && line <= lineas); });
  runner.Run(script);
  return 0;
}

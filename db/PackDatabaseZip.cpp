// Packs the company database scripts into database.zip the way the database
// generator reads them: CREATE_DB.sql opens with the line "TERMINATOR=" and
// the terminator the script starts with, DATA_DB.sql follows unchanged; both
// are stored without compression or encryption.
//
//   pack_database_zip <database.zip> <CREATE_DB.sql> <DATA_DB.sql> <terminator>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/uEncryptedZipFile.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s database.zip CREATE_DB.sql DATA_DB.sql terminator\n", argv[0]);
    return 2;
  }
  try {
    const std::string out = argv[1];
    const std::string temporary = out + ".tmp";
    {
      TEncryptedZipFile zip;
      zip.Open(temporary, TZipMode::zmWrite);
      zip.Add("TERMINATOR=" + std::string(argv[4]) + "\n" + ReadFile(argv[2]), "CREATE_DB.sql",
              TZipCompression::zcStored);
      zip.Add(ReadFile(argv[3]), "DATA_DB.sql", TZipCompression::zcStored);
      zip.Close();
    }
    std::filesystem::rename(temporary, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pack_database_zip: %s\n", e.what());
    return 1;
  }
  return 0;
}

/*
 * Tests TIniFile, reading and writing an INI file in a fresh temporary folder for each test. Names
 * are matched without regard to case, and values are trimmed and unquoted. A write changes only
 * the bytes of the key it touches, keeping comments, line ends and the file's Windows-1252 or
 * UTF-8 encoding. Parsed contents are shared by every TIniFile on the same path and parsed again
 * only when the modification time changes, as counted by TIniFile::Parses. Writes refuse text that
 * is not UTF-8, and names that would read back as something else, leaving the file untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public testing::Test {
protected:
  // mkdtemp fills in the XXXXXX in place and creates the folder, so each test gets its own folder,
  // which TearDown removes.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inifile-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    path_ = (dir_ / "KWOB.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes in binary mode, so CRLF line ends and Windows-1252 bytes reach the file
  // unchanged.
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir_;
  std::string path_;
};

// CRLF line ends, comments, a blank line, a quoted value, blanks around a value and a non-numeric
// port. These exercise both reading and byte-exact rewriting.
const char* const kThreeSections =
    "; ajustes del terminal\r\n"
    "[General]\r\n"
    "IDTerminal = CAJA1 \r\n"
    "ImpresorasImportadas=1\r\n"
    "\r\n"
    "; conexión\r\n"
    "[Sistema]\r\n"
    "IPServidor=127.0.0.1\r\n"
    "RutaBD=\"/datos/empresa.fdb\"\r\n"
    "PortServidor=abc\r\n"
    "[IB]\r\n"
    "IBLogActive=true\r\n";

TEST_F(IniFileTest, ReadsWithoutRegardToCaseAndWithDefaults) {
  Put(kThreeSections);
  const TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("general", "idterminal", "X"), "CAJA1");  // blanks around the value go
  EXPECT_EQ(ini.ReadString("SISTEMA", "RutaBD", ""), "/datos/empresa.fdb");  // quotes go
  EXPECT_EQ(ini.ReadString("Sistema", "Falta", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("Sistema", "PortServidor", 3050), 3050);  // no number: the default
  // ReadBool reads the value as an integer, and 1 gives true.
  EXPECT_TRUE(ini.ReadBool("General", "ImpresorasImportadas", false));
  EXPECT_FALSE(ini.ReadBool("IB", "IBLogActive", false));  // "true" is no integer
  EXPECT_TRUE(ini.ReadBool("IB", "IBLogActive", true));
  EXPECT_TRUE(ini.SectionExists("ib"));
  EXPECT_FALSE(ini.ValueExists("IB", "Otra"));
  // Sections and keys come back in file order, with their case as written.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"General", "Sistema", "IB"}));
  EXPECT_EQ(ini.ReadSection("Sistema"),
            (std::vector<std::string>{"IPServidor", "RutaBD", "PortServidor"}));
  EXPECT_EQ(ini.ReadSectionValues("General"),
            (std::vector<std::string>{"IDTerminal=CAJA1", "ImpresorasImportadas=1"}));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherByte) {
  Put(kThreeSections);
  TIniFile ini(path_);
  ini.WriteInteger("sistema", "portservidor", 3051);
  std::string expected = kThreeSections;
  // Only the value changes, 'abc' to '3051'; everything else, CRLF ends included, stays byte for
  // byte.
  expected.replace(expected.find("PortServidor=abc"), 16, "PortServidor=3051");
  EXPECT_EQ(Get(), expected);

  ini.WriteBool("General", "MantenFirstRegBlank", true);  // a new key after the section's last
  // The new key goes right after the section's last key line, before the blank line, and takes the
  // file's CRLF ending.
  expected.insert(expected.find("\r\n\r\n; conexión") + 2, "MantenFirstRegBlank=1\r\n");
  EXPECT_EQ(Get(), expected);

  ini.WriteString("Nueva", "Clave", "valor");
  // A new section is appended at the end of the file.
  expected += "[Nueva]\r\nClave=valor\r\n";
  EXPECT_EQ(Get(), expected);
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("General", "A", "d"), "d");
  EXPECT_TRUE(ini.ReadSections().empty());
  ini.DeleteKey("General", "A");
  ini.EraseSection("General");
  EXPECT_FALSE(fs::exists(path_));  // reading and deleting never create the file

  ini.WriteString("General", "A", "1");
  // A file the class creates gets LF line ends.
  EXPECT_EQ(Get(), "[General]\nA=1\n");
}

// With the SQL log on, the settings are read for every statement: a file is
// parsed once, and again only when it changed.
TEST_F(IniFileTest, AnUnchangedFileIsParsedOnceAndAChangedOneAgain) {
  // Last written an hour ago: a file written this very moment is read again
  // until the file system's clock has moved on.
  auto writtenAgo = [this](int seconds) {
    // UTIME_OMIT leaves the access time alone, while the modification time is set to the given
    // number of seconds ago.
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  };
  Put(kThreeSections);
  writtenAgo(3600);
  const TIniFile ini(path_);
  // Parses is a count shared across the process, so the test compares against its current value
  // rather than zero.
  const uint64_t before = TIniFile::Parses();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ini.ReadString("General", "IDTerminal", ""), "CAJA1");
    EXPECT_TRUE(TIniFile(path_).SectionExists("IB"));  // one file, whoever reads it
  }
  // Twenty reads, through the same object and through new ones, cost a single parse.
  EXPECT_EQ(TIniFile::Parses(), before + 1);

  // Another program's change.
  Put("[General]\r\nIDTerminal=CAJA9\r\n");
  // The different modification time marks the file as changed, so the next read parses it again.
  writtenAgo(7200);
  EXPECT_EQ(ini.ReadString("General", "IDTerminal", ""), "CAJA9");
  EXPECT_EQ(ini.ReadString("General", "IDTerminal", ""), "CAJA9");
  EXPECT_EQ(TIniFile::Parses(), before + 2);

  // A write of this program, through another TIniFile, is seen at once.
  TIniFile(path_).WriteString("General", "IDTerminal", "CAJA2");
  EXPECT_EQ(ini.ReadString("General", "IDTerminal", ""), "CAJA2");
  fs::remove(path_);
  // With the file gone, reads fall back to the default.
  EXPECT_EQ(ini.ReadString("General", "IDTerminal", "ninguna"), "ninguna");
  Put("");  // an empty file is read, and written, as one
  EXPECT_EQ(ini.ReadString("General", "IDTerminal", "ninguna"), "ninguna");
  TIniFile(path_).WriteString("General", "IDTerminal", "CAJA3");
  // The empty file is rewritten with LF ends, just like a newly created one.
  EXPECT_EQ(Get(), "[General]\nIDTerminal=CAJA3\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderRaises) {
  TIniFile ini((dir_ / "no-such-folder" / "KWOB.ini").string());
  // The missing folder is not created, so the write throws.
  EXPECT_THROW(ini.WriteString("General", "A", "1"), Exception);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  Put("[A]\nx=1\ny=2\n[B]\nz=3\n");
  TIniFile ini(path_);
  // Section and key match without regard to case, so 'a' and 'X' remove 'x=1'.
  ini.DeleteKey("a", "X");
  EXPECT_EQ(Get(), "[A]\ny=2\n[B]\nz=3\n");
  ini.EraseSection("A");
  EXPECT_EQ(Get(), "[B]\nz=3\n");
}

TEST_F(IniFileTest, NumbersDatesAndLineBreaks) {
  TIniFile ini(path_);
  ini.WriteFloat("S", "F", 12.5);
  ini.WriteDate("S", "D", EncodeDate(2024, 3, 5));
  ini.WriteString("S", "T", "dos\nlineas");
  // The float and the date are written in Spanish form, and the line break in the value becomes a
  // blank, so the entry stays on one line.
  EXPECT_EQ(Get(), "[S]\nF=12,5\nD=05/03/2024\nT=dos lineas\n");
  EXPECT_EQ(ini.ReadFloat("S", "F", 0), 12.5);
  EXPECT_EQ(ini.ReadDate("S", "D", 0), EncodeDate(2024, 3, 5));
  // A value that is no date gives the default.
  EXPECT_EQ(ini.ReadDate("S", "T", 1), 1);
}

TEST_F(IniFileTest, Windows1252FileReadAndKeptInItsEncoding) {
  Put("[General]\r\nEmpresa=Bebidas Pe\xF1"
      "a\r\nOtra=1\r\n");
  TIniFile ini(path_);
  // Windows-1252 bytes in the file are read back as UTF-8 text.
  EXPECT_EQ(ini.ReadString("General", "Empresa", ""), "Bebidas Peña");
  // Written text is converted into the file's own encoding, so 'Año' is stored as Windows-1252
  // bytes.
  ini.WriteString("General", "Otra", "Año");
  EXPECT_EQ(Get(),
            "[General]\r\nEmpresa=Bebidas Pe\xF1"
            "a\r\nOtra=A\xF1o\r\n");
}

TEST_F(IniFileTest, TextThatIsNotUtf8IsRefusedSoTheFileKeepsOneEncoding) {
  Put("[General]\nEmpresa=Bebidas Peña\n");
  TIniFile ini(path_);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"General", "Otra",
       "Pe\xF1"
       "a"},
      {"General", "Empresa", "\xC0\xAF"},  // overlong
      {"Gen\xE9ral", "Otra", "1"},
      {"General", "A\xF1o", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // Each write throws, and the file stays byte for byte as it was.
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), Exception);
    EXPECT_EQ(Get(), "[General]\nEmpresa=Bebidas Peña\n");
  }
  EXPECT_EQ(ini.ReadString("General", "Empresa", ""), "Bebidas Peña");
}

TEST_F(IniFileTest, NamesTheReaderWouldSeeAsSomethingElseAreRefused) {
  const std::string before = "[General]\nIDTerminal=CAJA1\n";
  Put(before);
  TIniFile ini(path_);
  const struct {
    const char* section;
    const char* key;
  } cases[] = {
      {"General", "x\n[Sistema]\nRutaBD"},  // would plant the system database's path
      {"General", "x\rRutaBD"},
      {"General", "Ruta=BD"},  // would be stored under "Ruta"
      {"General", ";Oculta"},  // a comment, never found again
      {"General", "[Sistema]"},
      {"General", " IDTerminal"},
      {"General", "IDTerminal\t"},
      {"General", ""},
      {"General", "ID\tTerminal"},
      {"Gene]ral", "K"},
      {"General\n[Sistema", "K"},
      {"General\r", "K"},
      // Found under "Sistema", never under the name written: each write would
      // add another header.
      {" Sistema", "K"},
      {"Sistema\t", "K"},
      {"Sis\x01tema", "K"},
      {"Sistema\x7F", "K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // Both the string write and the integer write refuse each name before touching the file.
    EXPECT_THROW(ini.WriteString(c.section, c.key, "/otra/empresa.fdb"), Exception);
    EXPECT_THROW(ini.WriteInteger(c.section, c.key, 1), Exception);
    EXPECT_EQ(Get(), before);
  }
  EXPECT_FALSE(ini.SectionExists("Sistema"));
  // What stays allowed: blanks, ";" and brackets inside a key, "=" and ";" in a section.
  ini.WriteString("Ajustes;x=2", "Ruta BD;1[a]", "v");
  EXPECT_EQ(ini.ReadString("Ajustes;x=2", "Ruta BD;1[a]", ""), "v");
}

}  // namespace

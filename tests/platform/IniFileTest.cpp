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
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inifile-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    path_ = (dir_ / "KWOB.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  EXPECT_TRUE(ini.ReadBool("General", "ImpresorasImportadas", false));
  EXPECT_FALSE(ini.ReadBool("IB", "IBLogActive", false));  // "true" is no integer
  EXPECT_TRUE(ini.ReadBool("IB", "IBLogActive", true));
  EXPECT_TRUE(ini.SectionExists("ib"));
  EXPECT_FALSE(ini.ValueExists("IB", "Otra"));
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
  expected.replace(expected.find("PortServidor=abc"), 16, "PortServidor=3051");
  EXPECT_EQ(Get(), expected);

  ini.WriteBool("General", "MantenFirstRegBlank", true);  // a new key after the section's last
  expected.insert(expected.find("\r\n\r\n; conexión") + 2, "MantenFirstRegBlank=1\r\n");
  EXPECT_EQ(Get(), expected);

  ini.WriteString("Nueva", "Clave", "valor");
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
  EXPECT_EQ(Get(), "[General]\nA=1\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderRaises) {
  TIniFile ini((dir_ / "no-such-folder" / "KWOB.ini").string());
  EXPECT_THROW(ini.WriteString("General", "A", "1"), Exception);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  Put("[A]\nx=1\ny=2\n[B]\nz=3\n");
  TIniFile ini(path_);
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
  EXPECT_EQ(Get(), "[S]\nF=12,5\nD=05/03/2024\nT=dos lineas\n");
  EXPECT_EQ(ini.ReadFloat("S", "F", 0), 12.5);
  EXPECT_EQ(ini.ReadDate("S", "D", 0), EncodeDate(2024, 3, 5));
  EXPECT_EQ(ini.ReadDate("S", "T", 1), 1);
}

TEST_F(IniFileTest, Windows1252FileReadAndKeptInItsEncoding) {
  Put("[General]\r\nEmpresa=Bebidas Pe\xF1"
      "a\r\nOtra=1\r\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("General", "Empresa", ""), "Bebidas Peña");
  ini.WriteString("General", "Otra", "Año");
  EXPECT_EQ(Get(),
            "[General]\r\nEmpresa=Bebidas Pe\xF1"
            "a\r\nOtra=A\xF1o\r\n");
}

}  // namespace

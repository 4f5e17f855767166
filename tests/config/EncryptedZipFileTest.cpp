#include "config/uEncryptedZipFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TARVEX_SOURCE_DIR) + "/tests/config/fixtures/";
// Made with the standard zip program: "zip -P Clave-zip" of deflactado.sql
// (deflated, with a data descriptor) and then "zip -0 -P Clave-zip" of
// guardado.txt (stored, encrypted); their plain texts lie beside it as
// zip_p_deflactado.sql and zip_p_guardado.txt.
const std::string kZipP = kFixtures + "zip_p_cifrado.zip";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class EncryptedZipFileTest : public ::testing::Test {
protected:
  EncryptedZipFileTest() {
    folder_ =
        fs::temp_directory_path() / ("tarvex_zip_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~EncryptedZipFileTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(EncryptedZipFileTest, ReadsTheStandardZipProgramsEncryptedMembers) {
  TEncryptedZipFile zip("Clave-zip");
  zip.Open(kZipP, TZipMode::zmRead);
  ASSERT_EQ(zip.FileCount(), 2);
  EXPECT_TRUE(zip.FileInfo(0).Encrypted());
  EXPECT_NE(zip.FileInfo(0).Flag & 8, 0);  // written with a data descriptor
  EXPECT_EQ(zip.Read("deflactado.sql"), FileText(kFixtures + "zip_p_deflactado.sql"));

  // A stored member passes through untouched: its encryption header and
  // encrypted bytes.
  const std::string plain = FileText(kFixtures + "zip_p_guardado.txt");
  const std::string stored = zip.Read("guardado.txt");
  EXPECT_EQ(stored.size(), plain.size() + 12);
  EXPECT_EQ(stored.find(plain), std::string::npos);

  zip.Extract("deflactado.sql", Path("salida"));
  EXPECT_EQ(FileText(Path("salida/deflactado.sql")), FileText(kFixtures + "zip_p_deflactado.sql"));
}

TEST_F(EncryptedZipFileTest, EncryptedMemberWithoutOrWithAWrongPassword) {
  struct Case {
    const char* password;
    const char* message;
  };
  for (const Case& c : {Case{"", "no password"}, Case{"otra", "invalid password"}}) {
    TEncryptedZipFile zip(c.password);
    zip.Open(kZipP, TZipMode::zmRead);
    try {
      zip.Read("deflactado.sql");
      ADD_FAILURE() << "no error for \"" << c.password << "\"";
    } catch (const EZipPasswordException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(EncryptedZipFileTest, WriterEncryptsOnlyDeflatedMembersOfAnArchiveWithAPassword) {
  const std::string text = "TERMINATOR=;\nCREATE TABLE T (ID INTEGER);\n";
  struct Case {
    const char* password;
    TZipCompression compression;
    bool encrypted;
  };
  const Case cases[] = {
      {"secreto", TZipCompression::zcDeflate, true},
      {"secreto", TZipCompression::zcStored, false},
      {"", TZipCompression::zcDeflate, false},
  };
  for (const Case& c : cases) {
    const std::string file = Path("w.zip");
    {
      TEncryptedZipFile zip(c.password);
      zip.Open(file, TZipMode::zmWrite);
      zip.Add(text, "dir/miembro.sql", c.compression);
      zip.Close();
    }
    TEncryptedZipFile zip(c.password);
    zip.Open(file, TZipMode::zmRead);
    ASSERT_EQ(zip.FileCount(), 1);
    EXPECT_EQ(zip.FileInfo(0).Encrypted(), c.encrypted) << c.password;
    EXPECT_EQ(zip.FileInfo(0).CompressionMethod, static_cast<uint16_t>(c.compression));
    EXPECT_EQ(zip.Read("dir/miembro.sql"), text);
    if (!c.encrypted) {
      // Readable without any password.
      TEncryptedZipFile plain;
      plain.Open(file, TZipMode::zmRead);
      EXPECT_EQ(plain.Read(0), text);
    }
  }
  TEncryptedZipFile withPassword("x"), withoutPassword;
  EXPECT_TRUE(TEncryptedZipFile::HasPassword(&withPassword));
  EXPECT_FALSE(TEncryptedZipFile::HasPassword(&withoutPassword));
  EXPECT_FALSE(TEncryptedZipFile::HasPassword(nullptr));
}

TEST_F(EncryptedZipFileTest, PythonsZipfileReadsOurEncryptedMember) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Línea " + std::to_string(i) + " de la prueba\n";
  const std::string file = Path("para_python.zip");
  {
    TEncryptedZipFile zip("Pw-1234");
    zip.Open(file, TZipMode::zmWrite);
    zip.Add(text, "datos.txt");
    zip.Add("sin cifrar", "claro.txt", TZipCompression::zcStored);
    zip.Close();
  }
  const std::string out = Path("python.txt");
  const std::string command =
      "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "i = z.getinfo('datos.txt'); assert i.flag_bits & 1 and i.compress_type == 8; "
      "open(sys.argv[2], 'wb').write(z.read('datos.txt', pwd=b'Pw-1234') + "
      "z.read('claro.txt'))\" '" +
      file + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FileText(out), text + "sin cifrar");
}

TEST_F(EncryptedZipFileTest, ExtractRefusesNamesOutsideTheFolder) {
  const std::string file = Path("nombres.zip");
  {
    TEncryptedZipFile zip;
    zip.Open(file, TZipMode::zmWrite);
    zip.Add("x", "../fuera.txt");
    zip.Add("x", "/etc/fuera.txt");
    zip.Add("x", "a/../../fuera.txt");
    zip.Add("y", "a/dentro.txt");
    zip.Close();
  }
  TEncryptedZipFile zip;
  zip.Open(file, TZipMode::zmRead);
  for (const char* name : {"../fuera.txt", "/etc/fuera.txt", "a/../../fuera.txt"})
    EXPECT_THROW(zip.Extract(name, Path("dest")), EZipException) << name;
  EXPECT_FALSE(fs::exists(Path("fuera.txt")));
  zip.Extract("a/dentro.txt", Path("dest"));
  EXPECT_EQ(FileText(Path("dest/a/dentro.txt")), "y");
  zip.Extract("a/dentro.txt", Path("plano"), false);
  EXPECT_EQ(FileText(Path("plano/dentro.txt")), "y");
  EXPECT_THROW(zip.Read("no-esta.txt"), EZipException);
}

TEST_F(EncryptedZipFileTest, NotAZipFile) {
  std::ofstream(Path("roto.zip")) << "esto no es un zip";
  TEncryptedZipFile zip;
  EXPECT_THROW(zip.Open(Path("roto.zip"), TZipMode::zmRead), EZipException);
  EXPECT_THROW(zip.Open(Path("no-existe.zip"), TZipMode::zmRead), EZipException);
}

TEST(DecryptStreamTest, MovingBackStartsTheCipherAgain) {
  TEncryptedZipFile zip;
  zip.Open(kZipP, TZipMode::zmRead);
  const TZipHeader header = zip.FileInfo(0);
  // The member's data follows its local header: 30 bytes, name, extra field.
  char fixed[30];
  std::ifstream raw(kZipP, std::ios::binary);
  raw.seekg(header.LocalHeaderOffset);
  raw.read(fixed, sizeof fixed);
  const int extra =
      static_cast<unsigned char>(fixed[28]) | (static_cast<unsigned char>(fixed[29]) << 8);
  std::fstream in(kZipP, std::ios::in | std::ios::binary);
  in.seekg(header.LocalHeaderOffset + 30 + header.FileName.size() + extra);

  TDecryptStream stream(in, header, "Clave-zip");
  char first[16], again[16];
  ASSERT_EQ(stream.Read(first, sizeof first), sizeof first);
  const int64_t after = stream.Seek(0, TSeekOrigin::soCurrent);
  stream.Seek(after - 16, TSeekOrigin::soBeginning);
  ASSERT_EQ(stream.Read(again, sizeof again), sizeof again);
  EXPECT_EQ(std::string(first, 16), std::string(again, 16));
  EXPECT_THROW(stream.Write(first, 1), EZipInvalidOperation);
}

}  // namespace

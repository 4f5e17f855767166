#include "config/uEncryptedZipFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

// The allocator of this test binary notes the largest request a thread makes
// while it watches, and refuses any above a cap then, so that a reader that
// would take gigabytes fails at once instead of taking them.
namespace allocation_watch {
thread_local bool watching = false;
thread_local size_t largest = 0;
constexpr size_t kCap = size_t{16} << 20;
}  // namespace allocation_watch

// Every plain form is replaced, the nothrow and array ones with the rest:
// memory from a form left to the library (std::stable_sort asks for its
// buffer with the nothrow one) would come back here to free(), which
// AddressSanitizer rightly reports as a mismatch. The aligned forms stay the
// library's, new and delete alike.
void* operator new(std::size_t size) {
  if (allocation_watch::watching) {
    allocation_watch::largest = std::max(allocation_watch::largest, size);
    if (size > allocation_watch::kCap) throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, nothrow);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

// Runs `read` and hands back, however it ends, the largest single request it
// made to the allocator.
template <typename Read>
void Watched(size_t& largest, Read read) {
  struct Stop {
    size_t& largest;
    ~Stop() {
      allocation_watch::watching = false;
      largest = allocation_watch::largest;
    }
  } stop{largest};
  allocation_watch::largest = 0;
  allocation_watch::watching = true;
  read();
}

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

void Put32At(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Rewrites the sizes the one member of an archive declares, in its local
// header and in the central directory, as a hostile archive would.
void DeclareSizes(const std::string& path, uint32_t compressed, uint32_t uncompressed) {
  std::string bytes = FileText(path);
  const size_t end = bytes.size() - 22;
  const auto directory = static_cast<size_t>(static_cast<uint8_t>(bytes[end + 16]) |
                                             (static_cast<uint8_t>(bytes[end + 17]) << 8));
  Put32At(bytes, directory + 20, compressed);
  Put32At(bytes, directory + 24, uncompressed);
  Put32At(bytes, 18, compressed);
  Put32At(bytes, 22, uncompressed);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t CompressedSizeOf(const std::string& path) {
  TEncryptedZipFile zip;
  zip.Open(path, TZipMode::zmRead);
  return zip.FileInfo(0).CompressedSize;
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

TEST_F(EncryptedZipFileTest, HostileSizesAreRefusedWithoutALargeAllocation) {
  const std::string zeros(size_t{32} << 20, '\0');  // deflates to some 32 KiB
  struct Case {
    const char* what;
    std::string password;
    std::string data;
    TZipCompression compression;
    uint32_t compressed;    // 0: as written
    uint32_t uncompressed;  // 0: as written
  };
  const Case cases[] = {
      {"101 bytes, a stored member claiming 4 GB", "", "x", TZipCompression::zcStored, 0xFFFFFFF0u,
       0xFFFFFFF0u},
      {"a deflated member claiming 4 GB", "", "hola", TZipCompression::zcDeflate, 0, 0xFFFFFFF0u},
      {"a deflated member claiming more bytes than the file has", "", "hola",
       TZipCompression::zcDeflate, 0xFFFFFFF0u, 0},
      {"a deflate bomb", "", zeros, TZipCompression::zcDeflate, 0, 1000},
      {"an encrypted deflate bomb", "pw", zeros, TZipCompression::zcDeflate, 0, 1000},
      {"an encrypted member claiming 4 GB", "pw", "hola", TZipCompression::zcDeflate, 0xFFFFFFF0u,
       0xFFFFFFF0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("hostil.zip");
    {
      TEncryptedZipFile writer(c.password);
      writer.Open(path, TZipMode::zmWrite);
      writer.Add(c.data, "a", c.compression);
      writer.Close();
    }
    DeclareSizes(path, c.compressed ? c.compressed : CompressedSizeOf(path),
                 c.uncompressed ? c.uncompressed : static_cast<uint32_t>(c.data.size()));
    if (c.data == "x") {
      EXPECT_EQ(fs::file_size(path), 101u);
    }
    TEncryptedZipFile zip(c.password);
    zip.Open(path, TZipMode::zmRead);
    size_t largest = 0;
    EXPECT_THROW(Watched(largest, [&] { zip.Read("a"); }), EZipException);
    // A chunk of 64 KiB at a time (and a string's terminator), never the size
    // an archive claims.
    EXPECT_LE(largest, (size_t{64} << 10) + 1);
  }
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

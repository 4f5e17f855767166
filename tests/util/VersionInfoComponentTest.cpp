/*
 * Tests TAppVersionInfo, which reads the version resource of a Windows executable: its numbers,
 * flags, translations, strings and file date. Most tests build a synthetic PE image from a
 * VersionResource through VersionBlock and PeImage. They write it into a per-process temporary
 * folder and open it by path. One test instead reads programs produced by a real resource
 * compiler, so the reader is checked against both sources. Further tests cover what an unreadable
 * file leaves behind, enabling and disabling, which rereads the file, and the order in which
 * attached observers and OnChange hear of changes.
 */
#include "util/VersionInfoComponent.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "tests/support/PeFixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PeImage;
using testing_support::VersionBlock;
using testing_support::VersionResource;

class VersionInfoTest : public testing::Test {
protected:
  VersionInfoTest() {
    // The process id in the folder name keeps test runs going on at the same time apart.
    folder_ = fs::temp_directory_path() / ("tarvex_versioninfo_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  ~VersionInfoTest() override {
    // The error_code overload keeps a failed cleanup from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_ / name).string();
    // Writing an existing name replaces the file, which the rereading test relies on.
    testing_support::WriteBytes(path, bytes);
    return path;
  }

  // The ERP's program as its resource compiler leaves it.
  static VersionResource Erp() {
    VersionResource r;
    r.fileVersion[0] = 4;
    r.fileVersion[1] = 6;
    r.fileVersion[2] = 1;
    r.fileVersion[3] = 5;
    r.productVersion[0] = 4;
    r.productVersion[1] = 6;
    r.productVersion[2] = 2;
    r.productVersion[3] = 10;
    // The tests below expect these bits to read as a debug build and a special build, with neither
    // pre-release nor private build set.
    r.fileFlags = 0x01 | 0x20;
    // 5 March 2024 09:07:03 as a file time: 100 ns ticks since 1 January 1601.
    const uint64_t ticks = (uint64_t{45356 + 109205} * 86400 + 9 * 3600 + 7 * 60 + 3) * 10000000;
    r.dateMS = static_cast<uint32_t>(ticks >> 32);
    r.dateLS = static_cast<uint32_t>(ticks);
    r.strings = {{"CompanyName", "Vorteq Sistemas"}, {"ProductName", "Tarvex ERP Gestión"},
                 {"FileVersion", "4.6.1.5"},         {"LegalCopyright", "© Vorteq"},
                 {"Telefono", "981 000 000"},        {"WWW", "https://soporte.example"}};
    return r;
  }

  fs::path folder_;
};

TEST_F(VersionInfoTest, ReadsNumbersFlagsAndStringsOfAPeImage) {
  // Both optional-header layouts are tried, so the reader must find the resources whichever layout
  // the image uses.
  for (const bool pe32plus : {true, false}) {
    SCOPED_TRACE(pe32plus ? "PE32+" : "PE32");
    const std::string path = Write("Tarvex_ERP.exe", PeImage(VersionBlock(Erp()), pe32plus));
    TAppVersionInfo info(path);

    ASSERT_TRUE(info.HasVersionInfo());
    EXPECT_EQ(info.ProductName(), "Tarvex ERP Gestión");
    EXPECT_EQ(info.CompanyName(), "Vorteq Sistemas");
    EXPECT_EQ(info.QueryStringValue("Telefono"), "981 000 000");
    EXPECT_EQ(info.QueryStringValue("WWW"), "https://soporte.example");
    // A string that the table does not hold reads as empty rather than raising.
    EXPECT_EQ(info.QueryStringValue("Fax"), "");
    EXPECT_EQ(std::vector<unsigned>({info.ProductVersionMajor(), info.ProductVersionMinor(),
                                     info.ProductVersionRelease(), info.ProductVersionBuild()}),
              std::vector<unsigned>({4, 6, 2, 10}));
    EXPECT_EQ(std::vector<unsigned>({info.FileVersionMajor(), info.FileVersionMinor(),
                                     info.FileVersionRelease(), info.FileVersionBuild()}),
              std::vector<unsigned>({4, 6, 1, 5}));
    EXPECT_TRUE(info.IsDebugBuild());
    EXPECT_TRUE(info.IsSpecialBuild());
    EXPECT_FALSE(info.IsPreRelease());
    EXPECT_FALSE(info.IsPrivateBuild());
    EXPECT_FALSE(info.IsDll());
    EXPECT_NEAR(info.FileDate(), EncodeDateTime({2024, 3, 5, 9, 7, 3, 0}), 1e-8);
    // Each translation is shown as four hex digits of language followed by four of code page. The
    // translation test below shows this with 0x0C0A and 1252 giving 0C0A04E4.
    EXPECT_EQ(info.Translations(), std::vector<std::string>({"0C0A04E4"}));
    EXPECT_EQ(info.LanguageCharsetIndex(), 0);
  }
}

// Programs made by the MinGW resource compiler and linker (make_fixtures.sh
// beside them): the reader must agree with a real tool, not only with our
// own image builder.
TEST(VersionInfoFixtures, ProgramsMadeByTheResourceCompiler) {
  // TARVEX_SOURCE_DIR comes from the build, so the fixture programs are found from the source tree
  // and not from the working directory.
  const std::string carpeta = std::string(TARVEX_SOURCE_DIR) + "/tests/util/fixtures/versioninfo/";

  TAppVersionInfo erp(carpeta + "ConTraduccion.exe");
  ASSERT_TRUE(erp.HasVersionInfo());
  EXPECT_EQ(erp.Translations(), std::vector<std::string>({"0C0A04E4"}));
  EXPECT_EQ(erp.ProductName(), "Tarvex ERP Gestión");
  EXPECT_EQ(erp.CompanyName(), "Vorteq Sistemas");
  EXPECT_EQ(erp.QueryStringValue("Telefono"), "981 000 000");
  EXPECT_EQ(erp.QueryStringValue("WWW"), "https://soporte.example");
  EXPECT_EQ(std::vector<unsigned>({erp.ProductVersionMajor(), erp.ProductVersionMinor(),
                                   erp.ProductVersionRelease(), erp.ProductVersionBuild()}),
            std::vector<unsigned>({4, 6, 2, 10}));
  EXPECT_EQ(std::vector<unsigned>({erp.FileVersionMajor(), erp.FileVersionMinor(),
                                   erp.FileVersionRelease(), erp.FileVersionBuild()}),
            std::vector<unsigned>({4, 6, 1, 5}));
  EXPECT_TRUE(erp.IsSpecialBuild());
  // Unlike the synthetic image, this program does not have the debug flag set.
  EXPECT_FALSE(erp.IsDebugBuild());

  TAppVersionInfo neutral(carpeta + "SinTraduccion.exe");
  ASSERT_TRUE(neutral.HasVersionInfo());
  // With no translation table the reader still reports the string table it used, language 0000
  // with code page 04B0.
  EXPECT_EQ(neutral.Translations(), std::vector<std::string>({"000004B0"}));
  EXPECT_EQ(neutral.ProductName(), "Sin traducción");
  EXPECT_EQ(neutral.QueryStringValue("WWW"), "https://neutral.example");
  EXPECT_EQ(neutral.ProductVersionBuild(), 4u);
}

TEST_F(VersionInfoTest, WithoutTranslationTableTheStringsAreTakenFromLanguageNeutralUnicode) {
  VersionResource r;
  // With the translation list empty, the reader must find a string table by itself. The lower-case
  // key checks that the lookup ignores case, and Translations() reports it in upper case.
  r.translations.clear();
  r.stringTable = "000004b0";  // the table's key is found whatever its case
  r.strings = {{"ProductName", "Sin traducción"}};
  TAppVersionInfo info(Write("neutral.exe", PeImage(VersionBlock(r))));

  EXPECT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(info.Translations(), std::vector<std::string>({"000004B0"}));
  EXPECT_EQ(info.ProductName(), "Sin traducción");
}

TEST_F(VersionInfoTest, TheTranslationIndexChoosesTheStringTable) {
  VersionResource r;
  r.translations = {testing_support::Translation(0x0409, 1200),
                    testing_support::Translation(0x0C0A, 1252)};
  r.stringTable = "0C0A04E4";
  r.strings = {{"ProductName", "Español"}};
  TAppVersionInfo info(Write("dos.exe", PeImage(VersionBlock(r))));

  EXPECT_EQ(info.Translations(), std::vector<std::string>({"040904B0", "0C0A04E4"}));
  // The index starts at 0. Changing it switches to the table of the second translation without
  // reading the file again.
  EXPECT_EQ(info.ProductName(), "");  // the first translation has no table
  info.SetLanguageCharsetIndex(1);
  EXPECT_EQ(info.ProductName(), "Español");
}

TEST_F(VersionInfoTest, FilesWithoutVersionInformationLeaveTheComponentEmpty) {
  VersionResource library;
  // A file type of 2 is reported by IsDll.
  library.fileType = 2;
  const std::string dll = Write("lib.dll", PeImage(VersionBlock(library)));
  EXPECT_TRUE(TAppVersionInfo(dll).IsDll());

  // The buffer starts with MZ but is otherwise zeros, so nothing points to a PE header.
  std::string dosProgram(0x80, '\0');
  dosProgram[0] = 'M';
  dosProgram[1] = 'Z';
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", (folder_ / "Tarvex_ERP.exe").string() + ".none"},
      {"DOS program", Write("dos.com", dosProgram + std::string(64, 'x'))},
      {"PE without resources", Write("plain.exe", PeImage(""))},
      {"text file", Write("notes.txt", "MZ is not enough\n")},
  };
  // None of these inputs raises; each leaves every query at its empty value: false, index -1,
  // empty strings, zero numbers and date 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAppVersionInfo info(c.path);
    EXPECT_FALSE(info.HasVersionInfo());
    EXPECT_EQ(info.LanguageCharsetIndex(), -1);
    EXPECT_EQ(info.ProductName(), "");
    EXPECT_EQ(info.CompanyName(), "");
    EXPECT_EQ(info.ProductVersionMajor() + info.ProductVersionBuild() + info.FileVersionMajor(),
              0u);
    EXPECT_EQ(info.FileDate(), 0);
  }
}

TEST_F(VersionInfoTest, ADamagedVersionBlockRaises) {
  std::string block = VersionBlock(Erp());
  block[40] = 'X';  // the fixed part's signature, right after the padded key
  // The block is otherwise well formed, so the broken signature makes the constructor throw rather
  // than yield an empty component.
  EXPECT_THROW(TAppVersionInfo(Write("broken.exe", PeImage(block))), Exception);
}

TEST_F(VersionInfoTest, DisablingEmptiesAndEnablingRereadsTheFile) {
  const std::string path = Write("Tarvex_ERP.exe", PeImage(VersionBlock(Erp())));
  // The second argument false makes a disabled component, which reads nothing until it is enabled.
  TAppVersionInfo info(path, false);
  EXPECT_FALSE(info.HasVersionInfo());

  info.SetEnabled(true);
  EXPECT_EQ(info.ProductName(), "Tarvex ERP Gestión");
  // Disabling clears what was read, numbers included.
  info.SetEnabled(false);
  EXPECT_FALSE(info.HasVersionInfo());
  EXPECT_EQ(info.ProductName(), "");
  EXPECT_EQ(info.ProductVersionMajor(), 0u);

  VersionResource newer = Erp();
  newer.productVersion[0] = 5;
  // The same path now holds major version 5. Enabling again must reread the file, not reuse
  // earlier values.
  Write("Tarvex_ERP.exe", PeImage(VersionBlock(newer)));
  info.SetEnabled(true);
  EXPECT_EQ(info.ProductVersionMajor(), 5u);
}

TEST_F(VersionInfoTest, ThisProgramAnswersWithTheBuildsIdentity) {
  // The default constructor reads the running test program itself, so these checks depend on the
  // version resource this build links in.
  TAppVersionInfo info;
  ASSERT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(Utf8Copy(UpperCase(info.ProductName()), 0, 4), "ZUVA");
  // ProductVersion must be the four numbers joined with dots.
  EXPECT_EQ(std::to_string(info.ProductVersionMajor()) + "." +
                std::to_string(info.ProductVersionMinor()) + "." +
                std::to_string(info.ProductVersionRelease()) + "." +
                std::to_string(info.ProductVersionBuild()),
            info.ProductVersion());
  EXPECT_FALSE(info.CompanyName().empty());
  EXPECT_FALSE(info.LegalCopyright().empty());
  EXPECT_FALSE(info.QueryStringValue("Telefono").empty());
  EXPECT_FALSE(info.QueryStringValue("WWW").empty());
}

TEST_F(VersionInfoTest, AboutBoxTextLeavesOutEmptyValues) {
  VersionResource r;
  // Values not set in the resource, such as LegalCopyright, must not leave their own line or
  // separator. The expected string fixes the exact layout of the rest.
  r.strings = {{"ProductName", "Tarvex"},
               {"FileVersion", "4.6"},
               {"LegalTrademarks", "TM"},
               {"CompanyName", "Vorteq"},
               {"Comments", "Notas"}};
  TAppVersionInfo info(Write("about.exe", PeImage(VersionBlock(r))));
  EXPECT_EQ(info.GetAboutBoxString(), "Tarvex\nVersion: 4.6, TM\n\nVorteq\nNotas");
}

TEST_F(VersionInfoTest, AttachedDisplaysHearOfEveryChangeInAttachOrderBeforeOnChange) {
  // Each display records its name and the product name it sees, in a log shared with OnChange.
  struct Display : IVersionInfoObserver {
    Display(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void VersionInfoChanged(TAppVersionInfo& sender) override {
      log.push_back(name + ":" + sender.ProductName());
    }
    std::vector<std::string>& log;
    std::string name;
  };
  std::vector<std::string> log;
  // The displays are declared before info, so they are destroyed after it.
  Display first(log, "a"), second(log, "b"), gone(log, "c");
  const std::string path = Write("Tarvex_ERP.exe", PeImage(VersionBlock(Erp())));
  // The component starts disabled with no file name, so changing the name alone reads nothing.
  TAppVersionInfo info(std::string(), false);
  info.Attach(&first);
  info.Attach(&gone);
  info.Attach(&second);
  info.Detach(&gone);
  info.OnChange = [&log](TAppVersionInfo&) { log.push_back("OnChange"); };

  info.SetFileName("  " + path + " ");  // blanks around the name are dropped
  info.SetEnabled(false);               // no change, no notice
  info.SetEnabled(true);
  EXPECT_EQ(info.FileName(), path);
  // Setting the name notifies with an empty product name, because the component is still disabled.
  // Disabling when already disabled sends nothing. Each notice reaches a then b in attach order,
  // skips the detached display, and ends with OnChange.
  EXPECT_EQ(log, std::vector<std::string>({"a:", "b:", "OnChange", "a:Tarvex ERP Gestión",
                                           "b:Tarvex ERP Gestión", "OnChange"}));
}

TEST(VersionLanguageName, KnownAndUnknownLanguages) {
  // A static lookup from a language id to its Spanish name; an id it does not know gives an empty
  // string.
  EXPECT_EQ(TAppVersionInfo::TranslateVersionLanguageName(0x0C0A),
            "Español (España, alfabetización internacional)");
  EXPECT_EQ(TAppVersionInfo::TranslateVersionLanguageName(0x0409), "Inglés (Estados Unidos)");
  EXPECT_EQ(TAppVersionInfo::TranslateVersionLanguageName(0x7777), "");
}

}  // namespace

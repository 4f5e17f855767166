/*
 * Tests TCreaBDData loading the creation script, and optionally the data script, from the packaged
 * archive under the common folder. WriteArchive builds that archive before a load, ScriptedDialogs
 * records each message box and answers it with the results a test queues, and LeftOvers counts
 * private temporary folders to show that a load leaves none behind. A failed load must show
 * exactly one error dialog naming the archive. The last test checks how a standalone script file's
 * encoding is chosen.
 */
#include "config/uCreaBDData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/uEncryptedZipFile.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedDialogs;
using Lines = std::vector<std::string>;

class CreaBDDataTest : public ::testing::Test {
protected:
  std::string Archive() const { return folders.Common() + "/utils/database.zip"; }

  // A null datos leaves DATA_DB.sql out, so only loads that ask for data fail; CREATE_DB.sql is
  // always stored uncompressed.
  void WriteArchive(const std::string& creacion, const std::string* datos) {
    fs::create_directories(folders.Common() + "/utils");
    TEncryptedZipFile zip;
    zip.Open(Archive(), TZipMode::zmWrite);
    zip.Add(creacion, "CREATE_DB.sql", TZipCompression::zcStored);
    if (datos) zip.Add(*datos, "DATA_DB.sql");
    zip.Close();
  }

  // Private folders the runs left behind under the temporary folder.
  static int LeftOvers() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
      count += entry.path().filename().string().rfind("tarvex-creabd-", 0) == 0;
    return count;
  }

  config_test::Folders folders;
  ScriptedDialogs dialogs;
};

TEST_F(CreaBDDataTest, LoadsTheScriptsWithThePackagedTerminator) {
  const std::string datos = "INSERT INTO A VALUES (1)^\n";
  // The TERMINATOR= line sets the terminator and does not appear in ScriptLines; CR LF endings
  // come out stripped.
  WriteArchive("TERMINATOR=^\r\nCREATE TABLE A (X INTEGER)^\r\n", &datos);
  const int before = LeftOvers();

  TCreaBDData data;
  ASSERT_TRUE(data.LoadScript(true));
  EXPECT_EQ(data.ScriptLines, (Lines{"CREATE TABLE A (X INTEGER)^", "INSERT INTO A VALUES (1)^"}));
  EXPECT_EQ(data.Script.Terminator(), "^");
  EXPECT_EQ(data.ScriptText(), "CREATE TABLE A (X INTEGER)^\nINSERT INTO A VALUES (1)^\n");

  TCreaBDData vacia;
  // Passing false skips DATA_DB.sql, so only the creation line remains.
  ASSERT_TRUE(vacia.LoadScript(false));
  EXPECT_EQ(vacia.ScriptLines, (Lines{"CREATE TABLE A (X INTEGER)^"}));
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(LeftOvers(), before);
}

TEST_F(CreaBDDataTest, TheFirstLineGoesWhateverItHolds) {
  // The first line is dropped even though it is not a TERMINATOR= line, and the terminator then
  // reads ';'.
  WriteArchive("CREATE TABLE A (X INTEGER);\nCREATE TABLE B (X INTEGER);\n", nullptr);
  TCreaBDData data;
  ASSERT_TRUE(data.LoadScript(false));
  EXPECT_EQ(data.ScriptLines, (Lines{"CREATE TABLE B (X INTEGER);"}));
  EXPECT_EQ(data.Script.Terminator(), ";");
}

TEST_F(CreaBDDataTest, MissingOrBrokenArchiveShowsTheErrorAndFails) {
  TCreaBDData data;
  // Each expected dialog needs a queued answer; OK dismisses the error.
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_FALSE(data.LoadScript(true));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Error");
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs.Calls()[0].text, "No se encuentra el fichero\n" + Archive() +
                                         "\n\nRepare la instalación y vuelva a intentarlo");

  // Without DATA_DB.sql only the run that needs it fails, naming the member.
  WriteArchive("TERMINATOR=;\n", nullptr);
  dialogs.Clear();
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_FALSE(data.LoadScript(true));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text.rfind(
                "Error extrayendo script DATA_DB.sql desde \n" + Archive() + "\n\n", 0),
            0u)
      << dialogs.Calls()[0].text;
  // The same archive still loads when the data script is not requested.
  EXPECT_TRUE(data.LoadScript(false));

  // An archive that does not open names no member.
  config_test::WriteText(Archive(), "no es un zip");
  dialogs.Clear();
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_FALSE(data.LoadScript(false));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  // Two spaces: the member name is empty when the archive itself fails to open.
  EXPECT_EQ(dialogs.Calls()[0].text.rfind("Error extrayendo script  desde \n", 0), 0u);
}

TEST_F(CreaBDDataTest, ScriptFilesByByteOrderMarkElseUtf8ElseWindows1252) {
  const std::string path = folders.Common() + "/ddl.sql";
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // A byte order mark is removed, valid UTF-8 is kept as is, and any other bytes are taken as
  // Windows-1252 and re-encoded, so F1 becomes C3 B1; a lone CR also ends a line.
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "ALTER TABLE A ADD \xC3\x91 INTEGER;\r\n",
       {"ALTER TABLE A ADD \xC3\x91 INTEGER;"}},
      {"-- a\xC3\xB1o\nX;", {"-- a\xC3\xB1o", "X;"}},
      {"-- a\xF1o\rX;", {"-- a\xC3\xB1o", "X;"}},
  };
  for (const Case& c : cases) {
    config_test::WriteText(path, c.bytes);
    EXPECT_EQ(TCreaBDData::LoadScriptFile(path), c.lines);
  }
  // A missing script file throws instead of returning no lines.
  EXPECT_THROW(TCreaBDData::LoadScriptFile(folders.Common() + "/no-existe.sql"), Exception);
}

}  // namespace

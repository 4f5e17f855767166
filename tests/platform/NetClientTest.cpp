/*
 * Exercises net::NetClient end to end against LocalFileServer instances that serve a temporary
 * folder over FTP or SFTP, with faults, slow refusals, restricted accounts and odd listed names
 * switched on through FileServerOptions. Parameterised tests run once per protocol (false for FTP,
 * true for SFTP), while plain TEST cases use a single server setup or call helpers such as
 * IsPlainName, FindInLongListing, the host prefix and Sha256/Base64 directly. Each test writes its
 * files on disk, builds a client from SettingsFor, drives it, and then reads the server's folder
 * and the local folder directly, so a failed operation is shown to leave both as they were. Errors
 * are caught by ErrorOf and matched on their message text, and the SetLog, SetProgress,
 * SetFileSinkFactory and hostKeyQuestion hooks let tests watch log lines, progress and key
 * questions or replace local writes.
 */
#include "platform/net/NetClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/net/Sha256.h"
#include "tests/support/LocalFileServers.h"

namespace {

using net::NetClient;
using net::NetError;
using net::RemoteName;
using testing_support::FileExists;
using testing_support::FileServerOptions;
using testing_support::FolderNames;
using testing_support::LocalFileServer;
using testing_support::ReadFile;
using testing_support::WriteFile;

// 300000 bytes is larger than every fault offset used here (100000) and every write limit (50000),
// so each injected failure lands in the middle of a transfer, after some data has already moved.
const std::string kBigFile(300000, 'x');

// Points the client at the test server and its own known-hosts file. The 10-second time-outs are
// long enough that only the tests that lower them on purpose ever see a time-out.
net::ConnectionSettings SettingsFor(const LocalFileServer& server) {
  net::ConnectionSettings settings;
  settings.host = server.Host();
  settings.port = server.Port();
  settings.user = LocalFileServer::kUser;
  settings.password = LocalFileServer::kPassword;
  settings.knownHostsFile = server.KnownHostsFile();
  settings.connectTimeoutMs = 10000;
  settings.idleTimeoutMs = 10000;
  return settings;
}

// Sorted so that comparisons do not depend on the order in which the server lists its entries.
std::vector<std::string> DisplayNames(const std::vector<net::RemoteEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name.display);
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` expecting the NetError it raises; returns its message.
template <typename Body>
std::string ErrorOf(Body body) {
  try {
    body();
  } catch (const NetError& e) {
    return e.what();
  }
  // ADD_FAILURE records a non-fatal failure, so the test goes on. The empty message it returns
  // then also fails any find() check the caller makes on it.
  ADD_FAILURE() << "no NetError was raised";
  return {};
}

// Every test of the transfers runs against both servers.
class NetClientTest : public ::testing::TestWithParam<bool> {
protected:
  // The test parameter selects the protocol. The fault text is handed to the server unchanged; an
  // empty string asks for no fault.
  FileServerOptions Options(std::string fault = {}) {
    FileServerOptions options;
    options.sftp = GetParam();
    options.fault = std::move(fault);
    return options;
  }
};

// The lambda gives each instance a readable suffix (Ftp or Sftp) in the test names instead of 0
// and 1.
INSTANTIATE_TEST_SUITE_P(Protocols, NetClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sftp" : "Ftp"; });

TEST_P(NetClientTest, UploadListSizeDownloadRenameAndDeleteWork) {
  LocalFileServer server(Options());
  std::filesystem::create_directories(server.Root() + "/entrada");
  const std::string local = server.LocalFolder();
  // "uno\r\n" is 5 bytes. The size of 5 expected later for A1.txt shows that the CR LF pair
  // travels unchanged.
  WriteFile(local + "/A1.txt", "uno\r\n");
  WriteFile(local + "/a2.TXT", kBigFile);
  WriteFile(local + "/B1.txt", "b");
  WriteFile(local + "/A3.csv", "c");

  NetClient client(SettingsFor(server));
  EXPECT_EQ(client.GetProtocol(), GetParam() ? net::Protocol::Sftp : net::Protocol::Ftp);
  std::vector<std::pair<int64_t, int64_t>> progress;
  client.SetProgress([&](int64_t done, int64_t total) { progress.push_back({done, total}); });
  std::vector<std::string> log;
  client.SetLog([&](const std::string& line) { log.push_back(line); });
  client.Connect();
  EXPECT_TRUE(client.Connected());
  client.ChangeDir("entrada");
  // a2.TXT is uploaded last, so the last progress report checked below belongs to the big file.
  for (const char* name : {"A1.txt", "B1.txt", "A3.csv", "a2.TXT"}) {
    client.Upload(local + "/" + name, RemoteName::FromText(name));
  }
  EXPECT_TRUE(ReadFile(server.Root() + "/entrada/a2.TXT") == kBigFile);
  ASSERT_FALSE(progress.empty());
  // The final callback must report done equal to total, that is (300000, 300000).
  EXPECT_EQ(progress.back(), std::make_pair(int64_t(kBigFile.size()), int64_t(kBigFile.size())));

  // The pattern, as a Spar store asks for its master files.
  auto entries = client.List("A*.txt", true);
  // The test expects the pattern to match regardless of case. So a2.TXT matches "A*.txt", while
  // B1.txt and A3.csv do not.
  EXPECT_EQ(DisplayNames(entries), (std::vector<std::string>{"A1.txt", "a2.TXT"}));
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.size, entry.name.display == "A1.txt" ? 5 : int64_t(kBigFile.size()));
  }
  // With no pattern, all four uploaded files are listed.
  EXPECT_EQ(client.List().size(), 4u);
  EXPECT_EQ(client.Size(RemoteName::FromText("a2.TXT")), int64_t(kBigFile.size()));

  // A download replaces a local file of the same name.
  const std::string target = server.Root() + "/../bajada";
  std::filesystem::create_directories(target);
  WriteFile(target + "/a2.TXT", "viejo");
  progress.clear();
  // Mask 027 clears group write and every bit for others. From read/write for all (0666) it leaves
  // 0640: owner read/write and group read, as the check below expects.
  const mode_t mask = ::umask(027);  // the file gets what the user's umask gives
  client.Download(RemoteName::FromText("a2.TXT"), target);
  ::umask(mask);
  EXPECT_TRUE(ReadFile(target + "/a2.TXT") == kBigFile);
  EXPECT_EQ(std::filesystem::status(target + "/a2.TXT").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // Only a2.TXT is in the folder, so the download leaves no temporary or partial file beside the
  // replaced one.
  EXPECT_EQ(FolderNames(target), std::vector<std::string>{"a2.TXT"});
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(int64_t(kBigFile.size()), int64_t(kBigFile.size())));

  client.Rename(RemoteName::FromText("B1.txt"), RemoteName::FromText("B2.txt"));
  client.Delete(RemoteName::FromText("A3.csv"));
  auto remote = FolderNames(server.Root() + "/entrada");
  std::sort(remote.begin(), remote.end());
  EXPECT_EQ(remote, (std::vector<std::string>{"A1.txt", "B2.txt", "a2.TXT"}));

  // Absolute folders, the way the Estrella Galicia server is worked, and
  // folders that are not there.
  client.ChangeDir("/entrada");
  EXPECT_EQ(client.List("B*").size(), 1u);
  // The failed change must raise, and the next check shows that the current folder stays at
  // "/entrada".
  EXPECT_FALSE(ErrorOf([&] { client.ChangeDir("/RECEPCION"); }).empty());
  EXPECT_EQ(client.CurrentDir(), "/entrada");
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  // One login for the whole routine: every later call reused its connection.
  const char* login = GetParam() ? "Authentication complete" : "USER distribuidor";
  // The login line must appear exactly once, although the client connected, changed folders,
  // transferred, listed and renamed.
  EXPECT_EQ(std::count(log.begin(), log.end(), login), 1);
}

// Sizes are asked only of plain names: a listed "A/../../x.txt" would walk
// the server's folders inside the size request. A folder is marked, a name
// the server will not size stays unsized, and the listing stands.
TEST_P(NetClientTest, AListingWithSizesMarksFoldersAndAsksNothingOfAnUnusableName) {
  FileServerOptions options = Options();
  // These names are injected only by the FTP server. On SFTP only the real files are listed, so
  // fewer entries are expected.
  if (!GetParam()) options.extraNames = {"A/../../x.txt", "A3\x01.txt"};
  LocalFileServer server(options);
  std::filesystem::create_directories(server.Root() + "/entrada/A9.txt");
  WriteFile(server.Root() + "/entrada/A1.txt", "uno\r\n");
  // From entrada, "A/../../x.txt" leads to this root file of 5 bytes. The expected size of -1, not
  // 5, shows that its size was never asked.
  WriteFile(server.Root() + "/x.txt", "fuera");
  NetClient client(SettingsFor(server));
  client.ChangeDir("entrada");
  std::map<std::string, std::pair<int64_t, bool>> vistos;
  for (const auto& entry : client.List("A*.txt", true))
    vistos[entry.name.display] = {entry.size, entry.folder};
  std::map<std::string, std::pair<int64_t, bool>> esperados{{"A1.txt", {5, false}},
                                                            {"A9.txt", {-1, true}}};
  // Both injected names must stay in the listing, unsized (-1) and not marked as folders.
  if (!GetParam()) esperados.insert({{"A/../../x.txt", {-1, false}}, {"A3\x01.txt", {-1, false}}});
  EXPECT_EQ(vistos, esperados);
  // The connection is where it was: the next transfer works in "entrada".
  client.Download(RemoteName::FromText("A1.txt"), server.LocalFolder());
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A1.txt"), "uno\r\n");
}

TEST_P(NetClientTest, AnUploadReplacesTheRemoteFile) {
  LocalFileServer server(Options());
  WriteFile(server.Root() + "/ALBARANES.TXT", kBigFile);
  WriteFile(server.LocalFolder() + "/ALBARANES.TXT", "nuevo");
  NetClient client(SettingsFor(server));
  client.Connect();
  client.Upload(server.LocalFolder() + "/ALBARANES.TXT", RemoteName::FromText("ALBARANES.TXT"));
  EXPECT_EQ(ReadFile(server.Root() + "/ALBARANES.TXT"), "nuevo");
  // The second upload goes through a temporary name. The next check shows that only the final name
  // is left on the server.
  client.Upload(server.LocalFolder() + "/ALBARANES.TXT", RemoteName::FromText("ALBARANES.TXT"),
                net::UploadMode::ViaTemporaryName);
  EXPECT_EQ(FolderNames(server.Root()), std::vector<std::string>{"ALBARANES.TXT"});
}

TEST_P(NetClientTest, ARefusedLoginGivesTheServersReasonAndNoPasswordIsLogged) {
  LocalFileServer server(Options());
  std::vector<std::string> log;
  {
    // A whole session: the password goes out in the login and must not show.
    NetClient client(SettingsFor(server));
    client.SetLog([&](const std::string& line) { log.push_back(line); });
    client.Connect();
    client.List();
  }
  auto settings = SettingsFor(server);
  settings.password = "Otra-Clave-5521";
  NetClient client(settings);
  client.SetLog([&](const std::string& line) { log.push_back(line); });
  // Connect fails with the wrong password, and the message is caught to check its prefix with host
  // and port.
  std::string message = ErrorOf([&] { client.Connect(); });
  EXPECT_NE(message.find("No se ha podido conectar con 127.0.0.1 (puerto " +
                         std::to_string(server.Port()) + "): "),
            std::string::npos)
      << message;
  EXPECT_FALSE(client.Connected());

  // More than five lines shows that logging was really on, so the password checks below are not
  // passing on an empty log.
  ASSERT_GT(log.size(), 5u);
  for (const std::string& line : log) {
    EXPECT_EQ(line.find(LocalFileServer::kPassword), std::string::npos) << line;
    EXPECT_EQ(line.find("Otra-Clave-5521"), std::string::npos) << line;
  }
}

TEST_P(NetClientTest, ADroppedDownloadLeavesTheLocalFileAsItWas) {
  // The fault option makes the server cut the download after 100000 bytes.
  LocalFileServer server(Options("drop-download:100000"));
  WriteFile(server.Root() + "/A1.txt", kBigFile);
  WriteFile(server.LocalFolder() + "/A1.txt", "viejo");
  NetClient client(SettingsFor(server));
  client.Connect();
  std::string message =
      ErrorOf([&] { client.Download(RemoteName::FromText("A1.txt"), server.LocalFolder()); });
  EXPECT_NE(message.find("No se ha podido descargar 'A1.txt'"), std::string::npos) << message;
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A1.txt"), "viejo");
  EXPECT_EQ(FolderNames(server.LocalFolder()), std::vector<std::string>{"A1.txt"});
  EXPECT_TRUE(ReadFile(server.Root() + "/A1.txt") == kBigFile);
  // After the dropped transfer, the test expects the server no longer to be running.
  EXPECT_FALSE(server.Running());
}

TEST_P(NetClientTest, ADroppedUploadThroughATemporaryNameLeavesTheRemoteFileAsItWas) {
  for (auto mode : {net::UploadMode::Replace, net::UploadMode::ViaTemporaryName}) {
    SCOPED_TRACE(mode == net::UploadMode::Replace ? "replace" : "temporary name");
    // Each mode gets a fresh server, files and client.
    LocalFileServer server(Options("drop-upload:100000"));
    WriteFile(server.Root() + "/FACTURAS.TXT", "viejo");
    WriteFile(server.LocalFolder() + "/FACTURAS.TXT", kBigFile);
    NetClient client(SettingsFor(server));
    client.Connect();
    std::string message = ErrorOf([&] {
      client.Upload(server.LocalFolder() + "/FACTURAS.TXT", RemoteName::FromText("FACTURAS.TXT"),
                    mode);
    });
    EXPECT_NE(message.find("No se ha podido subir 'FACTURAS.TXT'"), std::string::npos) << message;
    // The local source file is never changed by an upload, failed or not.
    EXPECT_TRUE(ReadFile(server.LocalFolder() + "/FACTURAS.TXT") == kBigFile);
    // Written straight over, the remote file is cut short; through a
    // temporary name it is untouched.
    if (mode == net::UploadMode::ViaTemporaryName) {
      EXPECT_EQ(ReadFile(server.Root() + "/FACTURAS.TXT"), "viejo");
    }
  }
}

TEST_P(NetClientTest, AMissingRemoteFileIsAnErrorThatTouchesNothing) {
  LocalFileServer server(Options());
  WriteFile(server.LocalFolder() + "/A9.txt", "viejo");
  NetClient client(SettingsFor(server));
  client.Connect();
  // The error names the missing file. The check below shows that no local file is created and the
  // existing one is untouched.
  EXPECT_NE(ErrorOf([&] {
              client.Download(RemoteName::FromText("A9.txt"), server.LocalFolder());
            }).find("No se ha podido descargar 'A9.txt': "),
            std::string::npos);
  EXPECT_EQ(FolderNames(server.LocalFolder()), std::vector<std::string>{"A9.txt"});
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A9.txt"), "viejo");
  // Deleting or renaming the missing file must also raise.
  EXPECT_FALSE(ErrorOf([&] { client.Delete(RemoteName::FromText("A9.txt")); }).empty());
  EXPECT_FALSE(ErrorOf([&] {
                 client.Rename(RemoteName::FromText("A9.txt"), RemoteName::FromText("B9.txt"));
               }).empty());
  // The connection is still good for the next file.
  WriteFile(server.Root() + "/A8.txt", "ocho");
  // The same client serves the next download after three failed operations.
  client.Download(RemoteName::FromText("A8.txt"), server.LocalFolder());
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A8.txt"), "ocho");
}

// A sink that takes some bytes and then finds the disk full.
class FullDiskSink : public net::FileSink {
public:
  // Counts every byte offered and fails the first write that takes the total past 50000. With
  // writes of 20000 bytes, the first two (20000, 40000) succeed and the third (60000) fails with
  // errno set to ENOSPC.
  bool Write(const char*, size_t size) override {
    taken_ += size;
    if (taken_ <= 50000) return true;
    errno = ENOSPC;
    return false;
  }
  // Close always succeeds, so the failure comes only from Write.
  bool Close() override { return true; }

private:
  size_t taken_ = 0;
};

TEST_P(NetClientTest, AFullLocalDiskLeavesTheLocalFileAsItWas) {
  LocalFileServer server(Options());
  WriteFile(server.Root() + "/A1.txt", kBigFile);
  WriteFile(server.LocalFolder() + "/A1.txt", "viejo");
  NetClient client(SettingsFor(server));
  // Every download now writes through a FullDiskSink. The path the factory receives is ignored.
  client.SetFileSinkFactory([](const std::string&) { return std::make_unique<FullDiskSink>(); });
  client.Connect();
  std::string message =
      ErrorOf([&] { client.Download(RemoteName::FromText("A1.txt"), server.LocalFolder()); });
  // The message must name the local write failure, not a network one.
  EXPECT_NE(message.find("no se ha podido escribir el fichero local"), std::string::npos)
      << message;
  // Although the sink took 50000 bytes, the real local file keeps its old content and no extra
  // file appears.
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A1.txt"), "viejo");
  EXPECT_EQ(FolderNames(server.LocalFolder()), std::vector<std::string>{"A1.txt"});
  EXPECT_TRUE(ReadFile(server.Root() + "/A1.txt") == kBigFile);
}

// Runs in the child of a death test: the limit stays with the child.
void DownloadUnderAFileSizeLimit(const LocalFileServer& server) {
  // By default, writing past RLIMIT_FSIZE raises SIGXFSZ and kills the process. Ignored, the write
  // fails with EFBIG instead, so the client sees an ordinary write error.
  signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limits of 50000 bytes, well below the 300000-byte file.
  rlimit limit{50000, 50000};
  setrlimit(RLIMIT_FSIZE, &limit);
  NetClient client(SettingsFor(server));
  client.Connect();
  try {
    client.Download(RemoteName::FromText("A1.txt"), server.LocalFolder());
  } catch (const NetError& e) {
    // EXPECT_EXIT matches its pattern against the child's stderr, so the message is written there.
    fprintf(stderr, "%s\n", e.what());
    // Exit code 7 marks that a NetError was raised. Reaching _exit(0) means the download
    // succeeded, which fails the exit check. _exit skips atexit handlers and static destructors in
    // the child.
    _exit(7);
  }
  _exit(0);
}

TEST_P(NetClientTest, AFileSizeLimitOnTheRealDiskLeavesTheLocalFileAsItWas) {
  LocalFileServer server(Options());
  WriteFile(server.Root() + "/A1.txt", kBigFile);
  WriteFile(server.LocalFolder() + "/A1.txt", "viejo");
  // The death test runs the download in a child process. The parent then checks the local folder
  // the child wrote to.
  EXPECT_EXIT(DownloadUnderAFileSizeLimit(server), ::testing::ExitedWithCode(7),
              "no se ha podido escribir el fichero local");
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A1.txt"), "viejo");
  EXPECT_EQ(FolderNames(server.LocalFolder()), std::vector<std::string>{"A1.txt"});
}

TEST_P(NetClientTest, ANameWithAFolderPartIsRefusedBeforeAnyTransfer) {
  LocalFileServer server(Options());
  WriteFile(server.LocalFolder() + "/A1.txt", "uno");
  NetClient client(SettingsFor(server));
  size_t lines = 0;
  client.SetLog([&](const std::string&) { ++lines; });
  client.Connect();
  const size_t afterLogin = lines;
  // The bad names are a parent step, an absolute path, a nested path, the dot names, a backslash
  // and the empty name. Each is tried on all five operations.
  for (const char* bad : {"../x", "/etc/x", "a/b", ".", "..", "a\\b", ""}) {
    SCOPED_TRACE(bad);
    // FromRaw keeps the bytes as given, so they reach the name checks unaltered.
    RemoteName name = RemoteName::FromRaw(bad);
    RemoteName good = RemoteName::FromText("A1.txt");
    const std::string refused = "no es válido: no puede llevar carpetas.";
    EXPECT_NE(ErrorOf([&] { client.Download(name, server.LocalFolder()); }).find(refused),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { client.Upload(server.LocalFolder() + "/A1.txt", name); }).find(refused),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { client.Delete(name); }).find(refused), std::string::npos);
    // A bad target name is refused even when the source name is good.
    EXPECT_NE(ErrorOf([&] { client.Rename(good, name); }).find(refused), std::string::npos);
    EXPECT_NE(ErrorOf([&] { client.Size(name); }).find(refused), std::string::npos);
  }
  // No line was logged after the login, so every refusal happened before anything was sent to the
  // server.
  EXPECT_EQ(lines, afterLogin);
  // No refused upload created anything on the server.
  EXPECT_EQ(FolderNames(server.Root()), std::vector<std::string>{});
}

// How Estrella Galicia's received files go into their history folder: one
// step on the server, an old file of the name replaced, the source checked
// first so that nothing goes when it is not there.
TEST_P(NetClientTest, ARenameAcrossFoldersMovesTheFileAndReplacesOneOfItsName) {
  LocalFileServer server(Options());
  const std::string envio = server.Root() + "/ENVIO";
  std::filesystem::create_directories(envio + "/HISTORICO");
  WriteFile(envio + "/Art_1.xml", "nuevo");
  WriteFile(envio + "/HISTORICO/Art_1.xml", "viejo");
  WriteFile(envio + "/Cli_1.xml", "cli");
  WriteFile(envio + "/HISTORICO/Fac_1.xml", "historico");
  const RemoteName art = RemoteName::FromText("Art_1.xml");
  const RemoteName cli = RemoteName::FromText("Cli_1.xml");
  NetClient client(SettingsFor(server));
  client.Connect();
  // The FTP server's root is the login folder, as on the partner's; an SFTP
  // path from "/" would leave the test's folder.
  const std::string from = GetParam() ? "ENVIO" : "/ENVIO";
  client.ChangeDir(from);
  // Source folder and name, then target folder and name. The target already holds an Art_1.xml
  // with "viejo", which must be replaced by "nuevo".
  client.Rename(from, art, from + "/HISTORICO", art);
  EXPECT_EQ(ReadFile(envio + "/HISTORICO/Art_1.xml"), "nuevo");
  EXPECT_FALSE(FileExists(envio + "/Art_1.xml"));

  // Folders below the login folder, whatever the current one.
  client.ChangeDir("ENVIO/HISTORICO");
  client.Rename("ENVIO", cli, "ENVIO/HISTORICO", cli);
  EXPECT_EQ(ReadFile(envio + "/HISTORICO/Cli_1.xml"), "cli");
  // After both moves, ENVIO holds only the HISTORICO folder.
  EXPECT_EQ(FolderNames(envio), std::vector<std::string>{"HISTORICO"});

  const RemoteName fac = RemoteName::FromText("Fac_1.xml");
  // Fac_1.xml exists only in HISTORICO, so the source is missing. The next check shows that the
  // target of that name keeps its content.
  EXPECT_NE(ErrorOf([&] {
              client.Rename("ENVIO", fac, "ENVIO/HISTORICO", fac);
            }).find("no está en el servidor"),
            std::string::npos);
  EXPECT_EQ(ReadFile(envio + "/HISTORICO/Fac_1.xml"), "historico");
  for (const char* bad : {"../x", "a/b", ".."}) {
    SCOPED_TRACE(bad);
    const RemoteName name = RemoteName::FromRaw(bad);
    // A bad source name is refused, and the next call checks a bad target name. Both refusals come
    // before the move, so Fac_1.xml stays intact.
    EXPECT_NE(ErrorOf([&] {
                client.Rename("ENVIO", name, "ENVIO/HISTORICO", fac);
              }).find("no puede llevar carpetas"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] {
                client.Rename("ENVIO/HISTORICO", fac, "ENVIO", name);
              }).find("no puede llevar carpetas"),
              std::string::npos);
  }
  EXPECT_EQ(ReadFile(envio + "/HISTORICO/Fac_1.xml"), "historico");
}

TEST_P(NetClientTest, AWindows1252NameGoesBackToTheServerUnchanged) {
  LocalFileServer server(Options());
  const std::string raw =
      "A_Ma\xF1"
      "ana \x80.txt";  // "A_Mañana €.txt"
  WriteFile(server.Root() + "/" + raw, "contenido");
  NetClient client(SettingsFor(server));
  client.Connect();
  auto entries = client.List("A*.txt", true);
  ASSERT_EQ(entries.size(), 1u);
  const RemoteName name = entries[0].name;
  // raw keeps the server's bytes as listed, while display holds the same name as UTF-8 text.
  EXPECT_EQ(name.raw, raw);
  EXPECT_EQ(name.display, "A_Mañana €.txt");
  // "contenido" is 9 bytes.
  EXPECT_EQ(entries[0].size, 9);

  client.Download(name, server.LocalFolder());
  // The local copy is named by the display form.
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A_Mañana €.txt"), "contenido");
  // FromText turns the UTF-8 text into the server's bytes, so the folder holds the single-byte
  // form the next line expects.
  client.Rename(name, RemoteName::FromText("A_Año.txt"));
  EXPECT_EQ(FolderNames(server.Root()), std::vector<std::string>{"A_A\xF1o.txt"});
  // Uploading under the listed RemoteName recreates the file under its original raw bytes.
  client.Upload(server.LocalFolder() + "/A_Mañana €.txt", name);
  client.Delete(RemoteName::FromText("A_Año.txt"));
  EXPECT_EQ(FolderNames(server.Root()), std::vector<std::string>{raw});
}

TEST_P(NetClientTest, AStalledTransferGivesUpAfterTheIdleTime) {
  // The fault makes the server stop sending after 100000 bytes without closing the connection.
  LocalFileServer server(Options("stall-download:100000"));
  WriteFile(server.Root() + "/A1.txt", kBigFile);
  WriteFile(server.LocalFolder() + "/A1.txt", "viejo");
  auto settings = SettingsFor(server);
  // The stall lasts for ever, so any idle time ends it; a short one would
  // also end the login of a server slowed by a loaded machine.
  settings.idleTimeoutMs = 5000;
  NetClient client(settings);
  client.Connect();
  // Only the fact that an error is raised is checked, not its wording.
  EXPECT_FALSE(ErrorOf([&] {
                 client.Download(RemoteName::FromText("A1.txt"), server.LocalFolder());
               }).empty());
  EXPECT_EQ(ReadFile(server.LocalFolder() + "/A1.txt"), "viejo");
  EXPECT_EQ(FolderNames(server.LocalFolder()), std::vector<std::string>{"A1.txt"});
}

// A connection never made ends at the connect time-out; a server that took
// the connection and then says nothing, at the idle time-out. The message
// names the server and port tried, and what went wrong.
TEST_P(NetClientTest, AServerThatDoesNotAnswerIsGivenUpOnAtItsTimeOut) {
  // Each case sets the idle time-out; 0 marks the case that must end at the connect time-out.
  struct Caso {
    const char* nombre;
    long idleTimeoutMs;
  };
  for (const Caso& caso : {Caso{"connection never made", 0}, Caso{"silent after it", 1000}}) {
    SCOPED_TRACE(caso.nombre);
    testing_support::FullServer full;
    testing_support::SilentServer silent;
    // The first case uses FullServer's port and has no idle time-out, so only the 600 ms connect
    // time-out can end it. The second uses SilentServer's port and gives up after 1000 ms idle.
    const int port = caso.idleTimeoutMs == 0 ? full.Port() : silent.Port();
    net::ConnectionSettings settings;
    // The host's scheme prefix picks the protocol to match the test parameter.
    settings.host = GetParam() ? "sftp://127.0.0.1" : "ftp://127.0.0.1";
    settings.port = port;
    settings.user = "u";
    settings.password = "p";
    settings.connectTimeoutMs = 600;  // what the Estrella Galicia exchange gives
    settings.idleTimeoutMs = caso.idleTimeoutMs;
    NetClient client(settings);
    // Both cases must give the same message, naming host, port and the lack of an answer.
    EXPECT_EQ(ErrorOf([&] { client.Connect(); }),
              "No se ha podido conectar con 127.0.0.1 (puerto " + std::to_string(port) +
                  "): el servidor no ha respondido a tiempo");
    EXPECT_FALSE(client.Connected());
  }
}

// Servers wait a while before they refuse a password, to slow down guessing:
// the short connect time-out must not take that wait for silence.
TEST_P(NetClientTest, AWrongPasswordRefusedLateIsReportedAsRefused) {
  FileServerOptions options = Options();
  // The 2-second refusal delay is longer than the 600 ms connect time-out set below.
  options.refusalDelaySeconds = 2;
  LocalFileServer server(options);
  auto settings = SettingsFor(server);
  settings.password = "otra";
  settings.connectTimeoutMs = 600;
  // There is no idle time-out. The expected message is the refusal, not "no ha respondido a
  // tiempo", so the connect time-out must not cover the wait after the connection is made.
  settings.idleTimeoutMs = 0;
  NetClient client(settings);
  EXPECT_EQ(ErrorOf([&] { client.Connect(); }),
            "No se ha podido conectar con 127.0.0.1 (puerto " + std::to_string(server.Port()) +
                "): el servidor no acepta ese usuario y contraseña");
  EXPECT_FALSE(client.Connected());
}

TEST(NetClient, AnFtpServerThatDoesNotAnswerIsGivenUpOnAtTheIdleTimeOut) {
  testing_support::SilentServer silent;
  net::ConnectionSettings settings;
  settings.host = "ftp://127.0.0.1";
  settings.port = silent.Port();
  // No user or password is set. The silent server must still be given up on after 1000 ms, with
  // some error raised.
  settings.idleTimeoutMs = 1000;
  NetClient client(settings);
  EXPECT_FALSE(ErrorOf([&] { client.Connect(); }).empty());
}

TEST(NetClient, AnAccountThatMayNotRenameGetsTheServersRefusal) {
  FileServerOptions options;
  // Accounts take the form user:password:rights. The rights given here leave rename out, as the
  // expected refusal shows.
  options.accounts = {std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword +
                      ":elrdw"};
  LocalFileServer server(options);
  WriteFile(server.Root() + "/A1.txt", "uno");
  NetClient client(SettingsFor(server));
  client.Connect();
  std::string message = ErrorOf(
      [&] { client.Rename(RemoteName::FromText("A1.txt"), RemoteName::FromText("A2.txt")); });
  EXPECT_NE(message.find("No se ha podido renombrar 'A1.txt' a 'A2.txt' en el servidor: "),
            std::string::npos)
      << message;
  // The refused rename leaves the server's folder exactly as it was.
  EXPECT_EQ(FolderNames(server.Root()), std::vector<std::string>{"A1.txt"});
}

// Without the rename right the move is refused and the file stays where it
// was: the caller copies it instead.
TEST(NetClient, AMoveAcrossFoldersWithoutTheRenameRightLeavesTheFile) {
  FileServerOptions options;
  options.accounts = {std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword +
                      ":elradw"};
  LocalFileServer server(options);
  std::filesystem::create_directories(server.Root() + "/ENVIO/HISTORICO");
  WriteFile(server.Root() + "/ENVIO/A1.xml", "uno");
  NetClient client(SettingsFor(server));
  const RemoteName name = RemoteName::FromText("A1.xml");
  // No Connect call comes first; Rename is expected to connect on its own and then report the
  // server's refusal as a failed move.
  std::string message = ErrorOf([&] { client.Rename("/ENVIO", name, "/ENVIO/HISTORICO", name); });
  EXPECT_NE(message.find("No se ha podido mover 'A1.xml' de '/ENVIO' a '/ENVIO/HISTORICO'"),
            std::string::npos)
      << message;
  EXPECT_EQ(ReadFile(server.Root() + "/ENVIO/A1.xml"), "uno");
  // HISTORICO stays empty, so nothing was copied or half-moved there.
  EXPECT_EQ(FolderNames(server.Root() + "/ENVIO/HISTORICO"), std::vector<std::string>{});
}

// A server may list any name; one with a folder part comes back as it was
// sent, so that it is refused, never cut down to another file's name.
TEST(NetClient, AListedNameWithAFolderPartIsKeptWholeAndRefused) {
  FileServerOptions options;
  // The server lists these names along with the real files b and x.
  options.extraNames = {"../x", "a/b", "..", "."};
  LocalFileServer server(options);
  std::filesystem::create_directories(server.Root() + "/ENVIO");
  WriteFile(server.Root() + "/ENVIO/b", "otro");
  WriteFile(server.Root() + "/ENVIO/x", "otro");
  NetClient client(SettingsFor(server));
  client.ChangeDir("/ENVIO");
  // "." and ".." are absent from the listing. "../x" and "a/b" come back whole beside the real b
  // and x, which they would turn into if cut to their last part.
  EXPECT_EQ(DisplayNames(client.List()), (std::vector<std::string>{"../x", "a/b", "b", "x"}));
  for (const auto& entry : client.List()) {
    // Of the listed names, only the one-character b and x are plain.
    EXPECT_EQ(NetClient::IsPlainName(entry.name.raw), entry.name.raw.size() == 1) << entry.name.raw;
  }
  const std::string local = server.LocalFolder();
  EXPECT_NE(ErrorOf([&] {
              client.Download(RemoteName::FromRaw("a/b"), local);
            }).find("no puede llevar carpetas"),
            std::string::npos);
  // The refused download wrote nothing to the local folder.
  EXPECT_TRUE(FolderNames(local).empty());
}

TEST(NetClient, ALongListingGivesTheSizeOfTheNamedFileOnly) {
  const std::string listado =
      "-rw-r--r--    1 dist     dist           12 Dec 13 07:50 b A1.txt\r\n"
      "drwxr-xr-x    2 dist     dist         4096 Dec 13 07:50 A9.txt\r\n"
      "-rw-r--r--    1 dist     dist            5 Jan  2  2024 A1.txt\r\n"
      "-rw-r--r--    1 dist     dist            7 Jan  2  2024  A2.txt\r\n"
      "-rw-r--r--    1 dist\n";
  // A lookup of "A1.txt" must take 5 from the line that ends in exactly that name, not 12 from "b
  // A1.txt". A9.txt is a folder and gets no size. " A2.txt" with its leading space matches the
  // line with two spaces and gets 7, while "A2.txt" matches nothing. "dist" appears only in the
  // truncated last line and is not found.
  const struct {
    const char* nombre;
    int64_t tamano;
    bool carpeta;
  } casos[] = {{"A1.txt", 5, false},  {"b A1.txt", 12, false}, {"A9.txt", -1, true},
               {" A2.txt", 7, false}, {"A2.txt", -1, false},   {"dist", -1, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Starts at -1 and false, which the not-found cases expect to see unchanged.
    int64_t tamano = -1;
    bool carpeta = false;
    net::FindInLongListing(listado, c.nombre, tamano, carpeta);
    EXPECT_EQ(tamano, c.tamano);
    EXPECT_EQ(carpeta, c.carpeta);
  }
}

TEST(NetClient, APlainNameHasNoFolderPartAndNoControlCharacter) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"A1.txt", true},
               {"Ma\xF1"
                "ana \x80.xml",
                true},
               {"a b", true},
               {"a\tb", false},
               {"x\r\nDELE y", false},
               {"x\x7F", false},
               {"a\\b", false},
               {"/x", false},
               {"..", false},
               {".", false},
               {"", false},
               {"...", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NetClient::IsPlainName(c.name), c.plain);
  }
}

// The host-key question of a form: answers and counts.
class Answer : public net::HostKeyQuestion {
public:
  // accept_ is the answer given to every question.
  explicit Answer(bool accept) : accept_(accept) {}
  bool AcceptUnknownHostKey(const net::UnknownHostKey& key) override {
    // Each key the client asks about is recorded, so tests can count questions and inspect host,
    // port, type and fingerprint.
    asked.push_back(key);
    return accept_;
  }
  std::vector<net::UnknownHostKey> asked;

private:
  bool accept_;
};

TEST(NetClient, AChangedSftpHostKeyIsRefused) {
  FileServerOptions options;
  options.sftp = true;
  // The test expects the stored key for this server not to match the one it shows, hence the "ha
  // cambiado" message.
  options.knownHostsKey = "other";
  LocalFileServer server(options);
  const std::string knownHosts = ReadFile(server.KnownHostsFile());
  Answer yes(true);
  auto settings = SettingsFor(server);
  // A question that would accept is supplied, yet for a changed key it must never be asked.
  settings.hostKeyQuestion = &yes;
  NetClient client(settings);
  std::string message = ErrorOf([&] { client.Connect(); });
  EXPECT_NE(message.find("La clave del servidor SFTP 127.0.0.1:" + std::to_string(server.Port()) +
                         " ha cambiado"),
            std::string::npos)
      << message;
  EXPECT_TRUE(yes.asked.empty());
  // The known-hosts file is left byte for byte as it was.
  EXPECT_EQ(ReadFile(server.KnownHostsFile()), knownHosts);
}

TEST(NetClient, AnUnknownSftpHostKeyIsAcceptedOnlyThroughTheUsersAnswer) {
  FileServerOptions options;
  options.sftp = true;
  options.knownHostsKey = "none";
  LocalFileServer server(options);
  auto settings = SettingsFor(server);
  // A user who never used ssh has no folder for the file yet.
  settings.knownHostsFile = server.LocalFolder() + "/.ssh/known_hosts";

  // Nobody to ask, or the user says no: refused, and nothing remembered.
  {
    // With no question object, an unknown key is refused without asking anyone.
    NetClient client(settings);
    EXPECT_NE(ErrorOf([&] { client.Connect(); }).find("no es conocida y no se ha aceptado"),
              std::string::npos);
  }
  Answer no(false);
  settings.hostKeyQuestion = &no;
  {
    NetClient client(settings);
    EXPECT_FALSE(ErrorOf([&] { client.Connect(); }).empty());
  }
  // Only the second client asked, so there is exactly one recorded question.
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_EQ(no.asked[0].host, "127.0.0.1");
  EXPECT_EQ(no.asked[0].port, server.Port());
  EXPECT_EQ(no.asked[0].keyType, "ssh-ed25519");
  EXPECT_EQ(no.asked[0].fingerprint.rfind("SHA256:", 0), 0u);
  // "SHA256:" is 7 characters. A 32-byte digest in base64 without '=' padding is 43 characters.
  EXPECT_EQ(no.asked[0].fingerprint.size(), 7u + 43u);
  // The refusals created neither the file nor its .ssh folder.
  EXPECT_FALSE(FileExists(settings.knownHostsFile));

  // Accepted once, remembered: the next connection asks nobody.
  Answer yes(true);
  settings.hostKeyQuestion = &yes;
  {
    NetClient client(settings);
    client.Connect();
    client.List();
  }
  // The accepting client asked once and saw the same key as the refused attempt.
  EXPECT_EQ(yes.asked.size(), 1u);
  EXPECT_EQ(yes.asked[0].fingerprint, no.asked[0].fingerprint);
  settings.hostKeyQuestion = nullptr;
  // With no question object, this connection succeeds only because the accepted key was stored in
  // the file.
  NetClient again(settings);
  again.Connect();
  EXPECT_TRUE(again.Connected());
}

TEST(NetClient, TheHostsPrefixChoosesTheProtocol) {
  struct Case {
    const char* host;
    net::Protocol fallback;
    net::Protocol expected;
  } cases[] = {
      {"ftp://ftp.cuevas.es", net::Protocol::Sftp, net::Protocol::Ftp},
      {"sftp://ftp.cuevas.es", net::Protocol::Ftp, net::Protocol::Sftp},
      {"ftp.cuevas.es", net::Protocol::Ftp, net::Protocol::Ftp},
      {"ftp.cuevas.es", net::Protocol::Sftp, net::Protocol::Sftp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    net::ConnectionSettings settings;
    settings.host = c.host;
    settings.defaultProtocol = c.fallback;
    EXPECT_EQ(NetClient(settings).GetProtocol(), c.expected);
  }
}

TEST(NetClient, FingerprintsAreSha256InBase64) {
  // The values "sha256sum" and "base64" give.
  EXPECT_EQ(net::Base64Encode(net::Sha256("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  // The second argument false drops the '=' padding: the 32-byte digest becomes 43 characters
  // here, against 44 with padding above.
  EXPECT_EQ(net::Base64Encode(net::Sha256(std::string(1000, 'a')), false),
            "Qe3s5C1j6Nm/UVqbppMuHCDLyfWl0TRkWttdsblzfqM");
  // The decoder accepts input without its padding.
  EXPECT_EQ(net::Base64Decode("aG9sYSBtdW5kbw"), "hola mundo");
}

}  // namespace

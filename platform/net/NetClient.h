#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

// The one FTP and SFTP client of the program, over libcurl. A partner routine
// makes one, connects, works in one remote folder after another and
// disconnects; the connection stays open between its calls.
//
// Names on the partners' servers are Windows-1252 bytes. A name the server
// sends is kept as those bytes (RemoteName::raw) and sent back exactly so,
// whatever our conversion would make of it; the UTF-8 form (display) names the
// local file and goes into messages.
//
// Every failure raises NetError, whose message is libcurl's own text for the
// failure or one of ours in Spanish for what the client refuses itself.
namespace net {

class NetError : public Exception {
public:
  using Exception::Exception;
};

enum class Protocol { Ftp, Sftp };

struct RemoteName {
  std::string raw;      // the server's bytes
  std::string display;  // UTF-8, for local file names and messages

  // A name we make ourselves (an upload of our own file): its Windows-1252
  // bytes; raises NetError when the text has a character Windows-1252 lacks.
  static RemoteName FromText(const std::string& utf8);
  static RemoteName FromRaw(std::string bytes);
  bool operator==(const RemoteName& other) const { return raw == other.raw; }
};

struct RemoteEntry {
  RemoteName name;
  int64_t size = -1;    // -1 when not asked for or not known (a folder)
  bool folder = false;  // known to be a folder (asked with the sizes only)
};

// The line of `rawName` in a folder's long listing, "perms links owner group
// size month day time name" as OpenSSH and the other SFTP servers write it:
// its size when it is a file, whether it is a folder. The name is what
// follows the eighth field, so "b A1.txt" is not taken for "A1.txt".
// Nothing changes when the listing holds no such line.
void FindInLongListing(const std::string& listing, const std::string& rawName, int64_t& size,
                       bool& folder);

// An SFTP server's host key that the user's known_hosts does not hold.
struct UnknownHostKey {
  std::string host;
  int port = 0;
  std::string keyType;      // "ssh-ed25519", "ecdsa-sha2-nistp256", ...
  std::string fingerprint;  // "SHA256:..." as ssh-keygen -l shows it
};

// Asks the user whether to trust a server seen for the first time. The
// program's forms answer through the dialog service; with no one to ask the
// key is refused, since a key accepted silently would let anyone in between
// read the partner's files and the password.
class HostKeyQuestion {
public:
  virtual ~HostKeyQuestion() = default;
  virtual bool AcceptUnknownHostKey(const UnknownHostKey& key) = 0;
};

struct ConnectionSettings {
  // "ftp://host" or "sftp://host" chooses the protocol; a host without either
  // prefix takes defaultProtocol.
  std::string host;
  int port = 0;  // 0: the protocol's own (21, 22)
  std::string user;
  std::string password;  // goes to libcurl's options only, never into a URL
  Protocol defaultProtocol = Protocol::Ftp;
  // Milliseconds; a routine whose setting is in seconds multiplies it. 0 keeps
  // libcurl's default. The connect time-out covers the TCP connection only.
  // The idle time-out ends a transfer or a wait for an answer that has been
  // silent that long (libcurl counts it in whole seconds), the greeting and
  // the answers to the login included: over SFTP, whose handshake libcurl
  // cannot time answer by answer, the whole login gets it once. Without one,
  // the login waits as long as libcurl's own limits let it (minutes).
  long connectTimeoutMs = 0;
  long idleTimeoutMs = 0;
  // Only IPv4 addresses of the host are tried (a partner's server that
  // publishes an IPv6 address it does not answer on); false tries both.
  bool ipv4Only = false;
  // No proxy from the environment (http_proxy, ftp_proxy): the partner's
  // server is reached directly.
  bool noProxy = false;
  // SFTP: the user's known_hosts; empty takes $HOME/.ssh/known_hosts.
  std::string knownHostsFile;
  HostKeyQuestion* hostKeyQuestion = nullptr;  // the caller's; null refuses
};

// Where a download's bytes go. The client writes into a temporary file of the
// target folder through the sink it is handed, so a test can make the disk
// "fill up" without a full disk.
class FileSink {
public:
  virtual ~FileSink() = default;
  virtual bool Write(const char* data, size_t size) = 0;
  // Flushes to the disk and closes; false when that failed.
  virtual bool Close() = 0;
};
using FileSinkFactory = std::function<std::unique_ptr<FileSink>(const std::string& path)>;

enum class UploadMode {
  Replace,           // written straight over the remote file
  ViaTemporaryName,  // written under a temporary name, renamed when complete
};

class NetClient {
public:
  explicit NetClient(ConnectionSettings settings);
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  Protocol GetProtocol() const { return protocol_; }

  // Log lines of the conversation with the server (the password masked).
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  // Bytes so far and the total (0 when not known) of the running transfer.
  void SetProgress(std::function<void(int64_t, int64_t)> progress) {
    progress_ = std::move(progress);
  }
  void SetFileSinkFactory(FileSinkFactory factory) { sinkFactory_ = std::move(factory); }

  // Logs in; NetError when the server cannot be reached or refuses. The
  // other calls log in by themselves when needed, and make a connection the
  // server dropped again.
  void Connect();
  // From a successful Connect to Disconnect.
  bool Connected() const { return connected_; }
  void Disconnect();

  // The remote folder the next calls work in: absolute ("/ENVIO") or below
  // the login folder ("entrada"); "" is the login folder. NetError when the
  // server has no such folder.
  void ChangeDir(const std::string& folder);
  const std::string& CurrentDir() const { return dir_; }

  // The names in the current folder, in the server's order, without "." and
  // "..". A pattern ("A*.txt": '*' any run, '?' one character, letters of
  // either case) keeps only the names it matches. With sizes, each file's
  // size is asked for and each folder marked. Only plain names are asked
  // about (IsPlainName): any other name goes into no request of ours. A
  // size the server will not give leaves its entry at -1; only a listing
  // that fails raises.
  std::vector<RemoteEntry> List(const std::string& pattern = {}, bool withSizes = false);

  // NetError when the name is no file on the server.
  int64_t Size(const RemoteName& name);
  // Into localFolder/name.display, through a temporary file in that folder
  // that replaces a file of the name only once the whole file has arrived
  // with the size the server gave, flushed to the disk; on any failure the
  // local file is as it was and the temporary one is gone.
  void Download(const RemoteName& name, const std::string& localFolder);
  void Upload(const std::string& localPath, const RemoteName& name,
              UploadMode mode = UploadMode::Replace);
  void Delete(const RemoteName& name);
  // Within the current folder; whether it replaces an existing file is the
  // server's choice.
  void Rename(const RemoteName& from, const RemoteName& to);
  // From one folder of the server into another ("/ENVIO" to
  // "/ENVIO/HISTORICO"), replacing a file of the target name there. The
  // folders are the caller's own, absolute or below the login folder as in
  // ChangeDir; the names must be plain names. The file is never in neither
  // folder: the server moves it in one step, or it stays where it was.
  void Rename(const std::string& fromFolder, const RemoteName& from, const std::string& toFolder,
              const RemoteName& to);

  // A name a server sent is used only as a plain file name: a folder part or
  // "." / ".." could make a transfer write outside the folder meant, and a
  // control character (a line end) could add a command to an FTP one.
  static bool IsPlainName(const std::string& bytes);

private:
  struct Transfer;
  void* Handle();
  void Prepare(Transfer& transfer, const std::string& url);
  // False only for a missing remote file, and only when that is allowed.
  bool Perform(Transfer& transfer, const std::string& failure, bool missingIsNoError = false);
  int64_t QuerySize(const RemoteName& name, const std::string& failure) {
    return QuerySizeIn(dir_, name, failure);
  }
  int64_t QuerySizeIn(const std::string& folder, const RemoteName& name,
                      const std::string& failure);
  std::string FolderUrl(const std::string& folder) const;
  std::string FileUrl(const RemoteName& name) const { return FileUrlIn(dir_, name); }
  std::string FileUrlIn(const std::string& folder, const RemoteName& name) const;
  std::string RemotePath(const std::string& rawName);
  // The path of a name of `folder` (as ChangeDir takes it) for a command run
  // from the login folder.
  std::string RemotePathIn(const std::string& folder, const std::string& rawName);
  void RunCommands(const std::vector<std::string>& commands, const std::string& failure,
                   bool fromLoginFolder = false);
  std::vector<std::string> ListRaw(const std::string& folder);
  // The long listing of a folder ("perms links owner group size month day
  // time name"), as SFTP gives it.
  std::string LongListing(const std::string& folder, const std::string& failure);
  // FTP: whether the server changes into the name as into a folder.
  bool IsFolder(const RemoteName& name);
  void CheckName(const RemoteName& name) const;

  ConnectionSettings settings_;
  Protocol protocol_ = Protocol::Ftp;
  std::string hostName_;
  std::string dir_;
  std::string home_;            // SFTP: the login folder, as a full path
  std::string knownHostsFile_;  // SFTP: the file libcurl checks the key against
  bool connected_ = false;
  void* curl_ = nullptr;
  std::function<void(const std::string&)> log_;
  std::function<void(int64_t, int64_t)> progress_;
  FileSinkFactory sinkFactory_;
  std::string hostKeyRefusal_;    // set by the host-key check, read after the call
  bool connectTimedOut_ = false;  // set by our own connect, read after the call
};

}  // namespace net

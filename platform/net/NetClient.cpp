#include "platform/net/NetClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/AtomicFile.h"
#include "platform/core/Encoding.h"
#include "platform/net/Sha256.h"

namespace net {

namespace {

constexpr const char* kFtpPrefix = "ftp://";
constexpr const char* kSftpPrefix = "sftp://";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The file a download writes: a plain descriptor, flushed to the disk before
// the rename so a crash right after cannot leave an empty "complete" file.
class DiskSink : public FileSink {
public:
  explicit DiskSink(int fd) : fd_(fd) {}
  ~DiskSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(const char* data, size_t size) override {
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool Close() override {
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
  }

private:
  int fd_;
};

std::unique_ptr<FileSink> OpenDiskSink(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskSink>(fd);
}

// A TCP connection to `address` made within `timeoutMs`, as a socket libcurl
// takes as connected; CURL_SOCKET_BAD when the peer refused it or did not
// answer in time (`timedOut`). libcurl's own connect time-out would also run
// through the greeting and the login's answers.
curl_socket_t ConnectWithin(const curl_sockaddr& address, long timeoutMs, bool& timedOut) {
  const int fd =
      ::socket(address.family, address.socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  if (::connect(fd, &address.addr, address.addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd wait{fd, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  timedOut = true;
  ::close(fd);
  return CURL_SOCKET_BAD;
}

// '*' any run of characters, '?' one; letters match in either case, as the
// partners' Windows servers compare them.
bool MatchesPattern(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      while (pattern[1] == '*') ++pattern;
      for (const char* rest = name;; ++rest) {
        if (MatchesPattern(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern == '?') continue;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(*pattern) != lower(*name)) return false;
  }
  return *name == '\0';
}

std::string RawFolder(const std::string& folder) {
  std::string raw;
  return TryUtf8ToWin1252(folder, raw) ? raw : folder;
}

std::vector<std::string> SplitFolder(const std::string& raw) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string::npos) end = raw.size();
    if (end > start) parts.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const char* KeyTypeName(int type) {
  switch (type) {
    case CURLKHTYPE_RSA1:
    case CURLKHTYPE_RSA:
      return "ssh-rsa";
    case CURLKHTYPE_DSS:
      return "ssh-dss";
    case CURLKHTYPE_ECDSA:
      return "ecdsa-sha2-nistp256";
    case CURLKHTYPE_ED25519:
      return "ssh-ed25519";
    default:
      return "desconocida";
  }
}

// The password must not reach a log: FTP sends it in the clear as "PASS".
std::string MaskPassword(std::string line, const std::string& password) {
  if (StartsWith(line, "PASS ")) return "PASS ****";
  if (password.empty()) return line;
  for (size_t at = line.find(password); at != std::string::npos; at = line.find(password, at + 4)) {
    line.replace(at, password.size(), "****");
  }
  return line;
}

// SFTP quote commands take their paths between double quotes.
std::string SftpQuoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// What one call into libcurl needs while it runs.
struct NetClient::Transfer {
  NetClient* client = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  std::string body;          // listings
  FileSink* sink = nullptr;  // downloads
  bool sinkFailed = false;
  int sinkErrno = 0;          // what the sink met, before libcurl's own calls
  int64_t expectedSize = -1;  // an FTP download's size, asked for before it
  int64_t written = 0;
  curl_slist* commands = nullptr;
  ~Transfer() { curl_slist_free_all(commands); }
};

RemoteName RemoteName::FromText(const std::string& utf8) {
  std::string raw;
  if (!TryUtf8ToWin1252(utf8, raw)) {
    throw NetError("El nombre '" + utf8 + "' no se puede enviar al servidor.");
  }
  return {raw, utf8};
}

RemoteName RemoteName::FromRaw(std::string bytes) {
  std::string display = Win1252ToUtf8(bytes);
  return {std::move(bytes), std::move(display)};
}

void FindInLongListing(const std::string& listing, const std::string& rawName, int64_t& size,
                       bool& folder) {
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < 8 && at < line.size()) {
      const size_t from = line.find_first_not_of(' ', at);
      if (from == std::string::npos) break;
      size_t to = line.find(' ', from);
      if (to == std::string::npos) to = line.size();
      fields.push_back(line.substr(from, to - from));
      at = to;
    }
    if (fields.size() < 8 || at + 1 > line.size() ||
        line.compare(at + 1, std::string::npos, rawName) != 0)
      continue;
    if (fields[0][0] == 'd') {
      folder = true;
      return;
    }
    char* stop = nullptr;
    const long long value = std::strtoll(fields[4].c_str(), &stop, 10);
    if (stop && *stop == '\0') size = value;
    return;
  }
}

bool NetClient::IsPlainName(const std::string& bytes) {
  if (bytes.empty() || bytes == "." || bytes == "..") return false;
  // A control character has no place in a file name, and a line end would
  // end an FTP command early and start another.
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

NetClient::NetClient(ConnectionSettings settings) : settings_(std::move(settings)) {
  InitCurlOnce();
  hostName_ = settings_.host;
  protocol_ = settings_.defaultProtocol;
  if (StartsWith(hostName_, kFtpPrefix)) {
    protocol_ = Protocol::Ftp;
    hostName_.erase(0, std::strlen(kFtpPrefix));
  } else if (StartsWith(hostName_, kSftpPrefix)) {
    protocol_ = Protocol::Sftp;
    hostName_.erase(0, std::strlen(kSftpPrefix));
  }
  while (!hostName_.empty() && hostName_.back() == '/') hostName_.pop_back();
  sinkFactory_ = OpenDiskSink;
}

NetClient::~NetClient() { Disconnect(); }

void* NetClient::Handle() {
  if (!curl_) curl_ = curl_easy_init();
  if (!curl_) throw NetError("No se ha podido iniciar el cliente FTP.");
  return curl_;
}

void NetClient::Connect() {
  if (hostName_.empty()) throw NetError("No se ha indicado el servidor.");
  Transfer transfer;
  Prepare(transfer, FolderUrl(""));
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  // The server and the port tried: what the user checks in the settings.
  const int puerto = settings_.port > 0 ? settings_.port : protocol_ == Protocol::Sftp ? 22 : 21;
  Perform(transfer,
          "No se ha podido conectar con " + hostName_ + " (puerto " + std::to_string(puerto) + ")");
  connected_ = true;
  dir_.clear();
}

void NetClient::Disconnect() {
  // Cleaning the handle up closes its connection (FTP says QUIT first).
  if (curl_) curl_easy_cleanup(curl_);
  curl_ = nullptr;
  connected_ = false;
}

std::string NetClient::FolderUrl(const std::string& folder) const {
  std::string url = protocol_ == Protocol::Sftp ? kSftpPrefix : kFtpPrefix;
  url += hostName_.find(':') != std::string::npos ? "[" + hostName_ + "]" : hostName_;
  if (settings_.port > 0) url += ":" + std::to_string(settings_.port);
  url += "/";
  std::string raw = RawFolder(folder);
  bool absolute = !raw.empty() && raw[0] == '/';
  // FTP paths in a URL start at the login folder, so an absolute one needs
  // its leading slash escaped; SFTP paths start at "/", so the login folder
  // is "~".
  if (protocol_ == Protocol::Sftp && !absolute) url += "~/";
  bool first = true;
  for (const std::string& part : SplitFolder(raw)) {
    if (first && absolute && protocol_ == Protocol::Ftp) url += "%2F";
    first = false;
    char* escaped = curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size()));
    url += escaped;
    curl_free(escaped);
    url += "/";
  }
  if (first && absolute && protocol_ == Protocol::Ftp) url += "%2F";
  return url;
}

std::string NetClient::FileUrlIn(const std::string& folder, const RemoteName& name) const {
  char* escaped = curl_easy_escape(nullptr, name.raw.data(), static_cast<int>(name.raw.size()));
  std::string url = FolderUrl(folder) + escaped;
  curl_free(escaped);
  return url;
}

// The path of a name of the current folder for a quote command. FTP runs its
// commands after changing into the folder of the URL; SFTP takes full paths
// (the login folder being the home folder).
std::string NetClient::RemotePath(const std::string& rawName) {
  if (protocol_ == Protocol::Ftp) return rawName;
  return RemotePathIn(dir_, rawName);
}

std::string NetClient::RemotePathIn(const std::string& folder, const std::string& rawName) {
  std::string raw = RawFolder(folder);
  while (raw.size() > 1 && raw.back() == '/') raw.pop_back();
  if (protocol_ == Protocol::Ftp) {
    // Run from the login folder: a relative folder is below it, as in a URL.
    if (raw.empty()) return rawName;
    return raw + (raw.back() == '/' ? "" : "/") + rawName;
  }
  std::string path = raw;
  if (raw.empty() || raw[0] != '/') {
    if (home_.empty()) {
      // Nothing has been asked of the server yet: connect to learn it.
      Transfer transfer;
      Prepare(transfer, FolderUrl(""));
      curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_NOBODY, 1L);
      // The server and the port tried: what the user checks in the settings.
      const int puerto = settings_.port > 0            ? settings_.port
                         : protocol_ == Protocol::Sftp ? 22
                                                       : 21;
      Perform(transfer, "No se ha podido conectar con " + hostName_ + " (puerto " +
                            std::to_string(puerto) + ")");
    }
    path = home_;
    if (!raw.empty()) path += (path.back() == '/' ? "" : "/") + raw;
  }
  if (path.back() != '/') path += '/';
  return SftpQuoted(path + rawName);
}

void NetClient::Prepare(Transfer& transfer, const std::string& url) {
  CURL* curl = static_cast<CURL*>(Handle());
  // A reset keeps the open connection, which the next call reuses.
  curl_easy_reset(curl);
  transfer.client = this;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
  if (settings_.connectTimeoutMs > 0) {
    // The connection is ours, so that the short connect time-out ends with
    // it: many servers wait a second or more before they refuse a password,
    // and that refusal is what the user has to hear. libcurl's own connect
    // time-out runs on through the greeting and the whole login, so it is
    // never the short one (below: SFTP's).
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(
        curl, CURLOPT_OPENSOCKETFUNCTION,
        +[](void* user, curlsocktype, curl_sockaddr* address) -> curl_socket_t {
          auto* self = static_cast<NetClient*>(user);
          return ConnectWithin(*address, self->settings_.connectTimeoutMs, self->connectTimedOut_);
        });
    curl_easy_setopt(
        curl, CURLOPT_SOCKOPTFUNCTION, +[](void*, curl_socket_t, curlsocktype purpose) -> int {
          return purpose == CURLSOCKTYPE_IPCXN ? CURL_SOCKOPT_ALREADY_CONNECTED : CURL_SOCKOPT_OK;
        });
  }
  if (settings_.ipv4Only) curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  if (settings_.noProxy) curl_easy_setopt(curl, CURLOPT_PROXY, "");
  if (settings_.idleTimeoutMs > 0) {
    long seconds = (settings_.idleTimeoutMs + 999) / 1000;
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    // Each FTP answer, the greeting and the login's among them.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // libcurl times SSH's handshake only as a whole, under its connect
    // time-out: the login gets one idle time-out after the connection.
    if (protocol_ == Protocol::Sftp) {
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                       settings_.connectTimeoutMs + settings_.idleTimeoutMs);
    }
  }
  if (protocol_ == Protocol::Ftp) {
    // libcurl's FTP is passive and binary unless told otherwise, which is
    // what the partners' servers expect. One CWD per folder level works on
    // every server, where a whole path in one CWD does not.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
  } else {
    knownHostsFile_ = settings_.knownHostsFile;
    if (knownHostsFile_.empty()) {
      const char* home = getenv("HOME");
      knownHostsFile_ = std::string(home ? home : "") + "/.ssh/known_hosts";
    }
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHostsFile_.c_str());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, this);
    curl_easy_setopt(
        curl, CURLOPT_SSH_KEYFUNCTION,
        +[](CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match,
            void* data) -> int {
          auto* self = static_cast<NetClient*>(data);
          std::string where = self->hostName_ + ":" +
                              std::to_string(self->settings_.port > 0 ? self->settings_.port : 22);
          if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
          if (match == CURLKHMATCH_MISMATCH) {
            (void)known;
            self->hostKeyRefusal_ =
                "La clave del servidor SFTP " + where +
                " ha cambiado desde la última conexión. Puede que otro equipo se esté "
                "haciendo pasar por el servidor: no se ha conectado. Si el cambio es "
                "legítimo, quite la clave antigua del fichero known_hosts.";
            return CURLKHSTAT_REJECT;
          }
          UnknownHostKey key;
          key.host = self->hostName_;
          key.port = self->settings_.port > 0 ? self->settings_.port : 22;
          key.keyType = KeyTypeName(found->keytype);
          std::string blob =
              found->len > 0 ? std::string(found->key, found->len) : Base64Decode(found->key);
          key.fingerprint = "SHA256:" + Base64Encode(Sha256(blob), false);
          if (self->settings_.hostKeyQuestion &&
              self->settings_.hostKeyQuestion->AcceptUnknownHostKey(key)) {
            // libcurl writes the accepted key into known_hosts, but not into
            // a folder that is not there yet (a user who never used ssh).
            std::string folder = self->knownHostsFile_;
            if (size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0) {
              ::mkdir(folder.substr(0, slash).c_str(), 0700);
            }
            return CURLKHSTAT_FINE_ADD_TO_FILE;
          }
          self->hostKeyRefusal_ = "La clave del servidor SFTP " + where + " (" + key.fingerprint +
                                  ") no es conocida y no se ha aceptado: no se ha conectado.";
          return CURLKHSTAT_REJECT;
        });
  }
  if (log_) {
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(
        curl, CURLOPT_DEBUGFUNCTION,
        +[](CURL*, curl_infotype type, char* data, size_t size, void* user) -> int {
          if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) {
            return 0;
          }
          auto* self = static_cast<NetClient*>(user);
          std::string text(data, size);
          size_t start = 0;
          while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) {
              self->log_(MaskPassword(line, self->settings_.password));
            }
            start = end + 1;
          }
          return 0;
        });
  }
  if (progress_) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
            curl_off_t ulnow) -> int {
          auto* t = static_cast<Transfer*>(user);
          // An FTP server says no size when it starts sending; the one asked
          // for before stands in.
          if (dltotal <= 0 && t->expectedSize > 0) dltotal = t->expectedSize;
          if (ultotal > 0 || ulnow > 0) {
            t->client->progress_(ulnow, ultotal);
          } else if (dlnow > 0) {
            t->client->progress_(dlnow, dltotal);
          }
          return 0;
        });
  }
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* user) -> size_t {
        auto* t = static_cast<Transfer*>(user);
        if (!t->sink) {
          t->body.append(data, size);
          return size;
        }
        if (!t->sink->Write(data, size)) {
          t->sinkFailed = true;
          t->sinkErrno = errno;
          return 0;  // libcurl ends the transfer with a write error
        }
        t->written += static_cast<int64_t>(size);
        return size;
      });
}

bool NetClient::Perform(Transfer& transfer, const std::string& failure, bool missingIsNoError) {
  hostKeyRefusal_.clear();
  connectTimedOut_ = false;
  CURLcode code = curl_easy_perform(static_cast<CURL*>(curl_));
  if (protocol_ == Protocol::Sftp && home_.empty()) {
    // SFTP's quote commands want full paths; the login folder is the home
    // folder libcurl found out when it connected.
    char* entry = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK &&
        entry) {
      home_ = entry;
    }
  }
  if (code == CURLE_OK) return true;
  if (code == CURLE_REMOTE_FILE_NOT_FOUND && missingIsNoError) return false;
  if (!hostKeyRefusal_.empty()) throw NetError(hostKeyRefusal_);
  if (transfer.sinkFailed) {
    throw NetError(failure + ": no se ha podido escribir el fichero local (" +
                   std::strerror(transfer.sinkErrno) + ").");
  }
  std::string text = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
  // libcurl's own words are English; the common causes are said in Spanish.
  if (code == CURLE_OPERATION_TIMEDOUT || (code == CURLE_COULDNT_CONNECT && connectTimedOut_))
    text = "el servidor no ha respondido a tiempo";
  else if (code == CURLE_COULDNT_CONNECT)
    text = "el servidor no acepta conexiones en ese puerto";
  else if (code == CURLE_COULDNT_RESOLVE_HOST)
    text = "no se encuentra un servidor con ese nombre";
  else if (code == CURLE_LOGIN_DENIED)
    text = "el servidor no acepta ese usuario y contraseña";
  throw NetError(failure + ": " + text);
}

void NetClient::RunCommands(const std::vector<std::string>& commands, const std::string& failure,
                            bool fromLoginFolder) {
  Transfer transfer;
  Prepare(transfer, FolderUrl(fromLoginFolder ? std::string() : dir_));
  for (const std::string& command : commands) {
    transfer.commands = curl_slist_append(transfer.commands, command.c_str());
  }
  // FTP runs them after changing into the folder (it is where the names
  // are); SFTP gets full paths and runs them before its (empty) transfer.
  curl_easy_setopt(static_cast<CURL*>(curl_),
                   protocol_ == Protocol::Ftp ? CURLOPT_POSTQUOTE : CURLOPT_QUOTE,
                   transfer.commands);
  curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_NOBODY, 1L);
  Perform(transfer, failure);
}

std::vector<std::string> NetClient::ListRaw(const std::string& folder) {
  Transfer transfer;
  Prepare(transfer, FolderUrl(folder));
  curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_DIRLISTONLY, 1L);
  // Some FTP servers answer the name list of an empty folder with "550 No
  // files found"; a folder that is not there fails earlier, at its CWD.
  if (!Perform(transfer, "No se ha podido leer la carpeta '" + folder + "' del servidor",
               protocol_ == Protocol::Ftp)) {
    return {};
  }
  std::string prefix = RawFolder(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  if (!prefix.empty()) prefix += '/';
  std::vector<std::string> names;
  size_t start = 0;
  while (start < transfer.body.size()) {
    size_t end = transfer.body.find('\n', start);
    if (end == std::string::npos) end = transfer.body.size();
    std::string line = transfer.body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Some servers answer a name list with the folder's path before each
    // name; that path goes. Any other folder part stays in the name, so that
    // the name is refused before a transfer rather than taken for another.
    if (!prefix.empty() && line.size() > prefix.size() &&
        line.compare(0, prefix.size(), prefix) == 0) {
      line.erase(0, prefix.size());
    }
    if (!line.empty() && line != "." && line != "..") names.push_back(line);
    start = end + 1;
  }
  return names;
}

void NetClient::ChangeDir(const std::string& folder) {
  // Listing it proves the folder is there: the FTP and SFTP URLs of libcurl
  // change folder only as part of the next transfer.
  ListRaw(folder);
  dir_ = folder;
}

std::vector<RemoteEntry> NetClient::List(const std::string& pattern, bool withSizes) {
  std::vector<RemoteEntry> entries;
  for (std::string& raw : ListRaw(dir_)) {
    if (!pattern.empty() && !MatchesPattern(pattern.c_str(), raw.c_str())) continue;
    entries.push_back({RemoteName::FromRaw(std::move(raw)), -1, false});
  }
  if (!withSizes) return entries;
  // A server may list any name: one with a folder part would put another
  // path into the request (FTP's SIZE takes it from the URL), and one the
  // server will not size must not cost the caller the other files.
  const std::string failure = "No se ha podido leer la carpeta '" + dir_ + "' del servidor";
  if (protocol_ == Protocol::Sftp) {
    const std::string listing = LongListing(dir_, failure);
    for (RemoteEntry& entry : entries) {
      if (IsPlainName(entry.name.raw))
        FindInLongListing(listing, entry.name.raw, entry.size, entry.folder);
    }
    return entries;
  }
  for (RemoteEntry& entry : entries) {
    if (!IsPlainName(entry.name.raw)) continue;
    try {
      entry.size =
          QuerySize(entry.name, "No se ha podido saber el tamaño de '" + entry.name.display + "'");
    } catch (const NetError&) {
      entry.size = -1;
    }
    if (entry.size < 0) entry.folder = IsFolder(entry.name);
  }
  return entries;
}

bool NetClient::IsFolder(const RemoteName& name) {
  Transfer transfer;
  Prepare(transfer, FileUrl(name) + "/");
  curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_NOBODY, 1L);
  try {
    return Perform(transfer, "No se ha podido entrar en '" + name.display + "'");
  } catch (const NetError&) {
    return false;
  }
}

std::string NetClient::LongListing(const std::string& folder, const std::string& failure) {
  Transfer transfer;
  Prepare(transfer, FolderUrl(folder));
  Perform(transfer, failure);
  return std::move(transfer.body);
}

void NetClient::CheckName(const RemoteName& name) const {
  if (!IsPlainName(name.raw)) {
    throw NetError("El nombre de fichero '" + name.display +
                   "' no es válido: no puede llevar carpetas.");
  }
}

int64_t NetClient::Size(const RemoteName& name) {
  CheckName(name);
  int64_t size = QuerySize(name, "No se ha podido saber el tamaño de '" + name.display + "'");
  if (size < 0) {
    throw NetError("No se ha podido saber el tamaño de '" + name.display +
                   "': el fichero no está en el servidor.");
  }
  return size;
}

// -1 for a name that is no file (a folder, or nothing at all).
int64_t NetClient::QuerySizeIn(const std::string& folder, const RemoteName& name,
                               const std::string& failure) {
  if (protocol_ == Protocol::Ftp) {
    Transfer transfer;
    Prepare(transfer, FileUrlIn(folder, name));
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_NOBODY, 1L);
    if (!Perform(transfer, failure, true)) return -1;
    curl_off_t size = -1;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size;
  }
  // libcurl's SFTP asks for a file's size only on the way to its contents, so
  // the long listing of the folder gives it.
  int64_t size = -1;
  bool folderEntry = false;
  FindInLongListing(LongListing(folder, failure), name.raw, size, folderEntry);
  return size;
}

void NetClient::Download(const RemoteName& name, const std::string& localFolder) {
  CheckName(name);
  std::string target = localFolder + "/" + name.display;
  std::string failure = "No se ha podido descargar '" + name.display + "'";
  // An FTP server tells the size only when asked; SFTP tells it on the way.
  int64_t expected = protocol_ == Protocol::Ftp ? QuerySize(name, failure) : -1;
  if (protocol_ == Protocol::Ftp && expected < 0) {
    throw NetError(failure + ": el fichero no está en el servidor.");
  }

  std::string tempPath = localFolder + "/." + name.display + ".XXXXXX";
  int fd = ::mkstemp(tempPath.data());
  if (fd < 0) {
    throw NetError(failure + ": no se puede escribir en la carpeta '" + localFolder + "' (" +
                   std::strerror(errno) + ").");
  }
  // mkstemp makes it for its owner only; a downloaded file is an ordinary
  // one, with the mode the user's umask gives every other.
  ::fchmod(fd, NewFileMode());
  ::close(fd);
  std::unique_ptr<FileSink> sink = sinkFactory_(tempPath);
  if (!sink) {
    ::unlink(tempPath.c_str());
    throw NetError(failure + ": no se puede escribir en la carpeta '" + localFolder + "'.");
  }
  try {
    Transfer transfer;
    transfer.sink = sink.get();
    transfer.expectedSize = expected;
    Prepare(transfer, FileUrl(name));
    Perform(transfer, failure);
    curl_off_t told = -1;
    curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &told);
    if (expected < 0) expected = told;
    if (expected >= 0 && transfer.written != expected) {
      throw NetError(failure + ": han llegado " + std::to_string(transfer.written) + " de " +
                     std::to_string(expected) + " bytes.");
    }
    bool closed = sink->Close();
    sink.reset();
    if (!closed) {
      throw NetError(failure + ": no se ha podido guardar el fichero local (" +
                     std::strerror(errno) + ").");
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
      throw NetError(failure + ": no se ha podido poner en su sitio '" + target + "' (" +
                     std::strerror(errno) + ").");
    }
  } catch (...) {
    sink.reset();
    ::unlink(tempPath.c_str());
    throw;
  }
}

void NetClient::Upload(const std::string& localPath, const RemoteName& name, UploadMode mode) {
  CheckName(name);
  std::string failure = "No se ha podido subir '" + name.display + "'";
  FILE* source = std::fopen(localPath.c_str(), "rb");
  if (!source) {
    throw NetError(failure + ": no se puede leer '" + localPath + "' (" + std::strerror(errno) +
                   ").");
  }
  struct stat info {};
  ::fstat(::fileno(source), &info);
  RemoteName sent = name;
  if (mode == UploadMode::ViaTemporaryName) sent = RemoteName::FromRaw(name.raw + ".part");
  try {
    Transfer transfer;
    Prepare(transfer, FileUrl(sent));
    CURL* curl = static_cast<CURL*>(curl_);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    curl_easy_setopt(curl, CURLOPT_READDATA, source);
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION, +[](char* data, size_t, size_t size, void* user) -> size_t {
          // A read error must not pass for the end of the file, or a
          // shortened file would reach the server as a complete one.
          auto* file = static_cast<FILE*>(user);
          size_t n = std::fread(data, 1, size, file);
          return n == 0 && std::ferror(file) ? CURL_READFUNC_ABORT : n;
        });
    Perform(transfer, failure);
  } catch (...) {
    std::fclose(source);
    throw;
  }
  std::fclose(source);
  if (mode != UploadMode::ViaTemporaryName) return;
  // An FTP server's rename replaces the file; SFTP's refuses to, so there the
  // old file goes just before (a failure to find one is no failure).
  if (protocol_ == Protocol::Ftp) {
    RunCommands({"RNFR " + sent.raw, "RNTO " + name.raw}, failure);
  } else {
    RunCommands({"*rm " + RemotePath(name.raw),
                 "rename " + RemotePath(sent.raw) + " " + RemotePath(name.raw)},
                failure);
  }
}

void NetClient::Delete(const RemoteName& name) {
  CheckName(name);
  std::string command = protocol_ == Protocol::Ftp ? "DELE " : "rm ";
  RunCommands({command + RemotePath(name.raw)},
              "No se ha podido borrar '" + name.display + "' del servidor");
}

void NetClient::Rename(const RemoteName& from, const RemoteName& to) {
  CheckName(from);
  CheckName(to);
  std::string failure =
      "No se ha podido renombrar '" + from.display + "' a '" + to.display + "' en el servidor";
  if (protocol_ == Protocol::Ftp) {
    RunCommands({"RNFR " + from.raw, "RNTO " + to.raw}, failure);
  } else {
    RunCommands({"rename " + RemotePath(from.raw) + " " + RemotePath(to.raw)}, failure);
  }
}

void NetClient::Rename(const std::string& fromFolder, const RemoteName& from,
                       const std::string& toFolder, const RemoteName& to) {
  CheckName(from);
  CheckName(to);
  std::string failure = "No se ha podido mover '" + from.display + "' de '" + fromFolder + "' a '" +
                        toFolder + "' en el servidor";
  // The old file of the target name goes first (below); were the source not
  // there, the rename would then fail with that file already gone.
  if (QuerySizeIn(fromFolder, from, failure) < 0) {
    throw NetError(failure + ": el fichero no está en el servidor.");
  }
  std::string source = RemotePathIn(fromFolder, from.raw);
  std::string target = RemotePathIn(toFolder, to.raw);
  // Neither protocol promises that a rename replaces a file of the target
  // name (Windows FTP servers and SFTP refuse to), so an old one goes just
  // before; its absence is no failure. The source is untouched until the
  // rename itself, which moves it in one step.
  if (protocol_ == Protocol::Ftp) {
    RunCommands({"*DELE " + target, "RNFR " + source, "RNTO " + target}, failure, true);
  } else {
    RunCommands({"*rm " + target, "rename " + source + " " + target}, failure, true);
  }
}

}  // namespace net

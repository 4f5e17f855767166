/*
 * Starts and stops the Python peers of the network tests, and makes the loopback sockets that
 * stand in for unresponsive servers. StartPeerScript spawns a script with its stdout on a pipe and
 * reads the "PORT n" line it prints; StopPeer kills and reaps it. LocalFileServer turns
 * FileServerOptions into the script's arguments and runs it over a TempFolder that is removed with
 * the object. The file helpers at the end read and list what the peers leave there.
 */
#include "tests/support/LocalFileServers.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The child gets this process's environment through posix_spawn.
extern char** environ;

namespace testing_support {

namespace {

// The first python3 on PATH may be another interpreter without Debian's
// packages; the peers need Debian's.
constexpr const char* kPython = "/usr/bin/python3";

std::string Script(const char* name) {
  return std::string(TARVEX_SOURCE_DIR) + "/tests/support/" + name;
}

}  // namespace

int StartPeerScript(std::vector<std::string> args, const std::string& errLog,
                    const std::string& nombre, int& pid) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout becomes the pipe's write end and the read end is closed, so only the
  // parent holds it.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errLog.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  // argv points into the buffers of `args`, which lives until this function returns; args[0]
  // becomes the child's argv[0].
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t started = -1;
  int rc = posix_spawn(&started, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start " + nombre);
  }
  pid = started;

  // The script prints "PORT n" once it listens.
  std::string text;
  pollfd wait{out[0], POLLIN, 0};
  // Reading stops at the first newline, at end of file, or when a single poll waits 30 seconds
  // with nothing to read.
  while (text.find('\n') == std::string::npos && ::poll(&wait, 1, 30000) > 0) {
    char buffer[256];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  // For "PORT 40123\n", atoi reads from offset 5 and stops at the newline, giving 40123. Any other
  // first line throws, with the script's stderr in the message; `pid` is already set by then.
  if (text.rfind("PORT ", 0) != 0)
    throw std::runtime_error(nombre + " did not start: " + ReadFile(errLog));
  return std::atoi(text.c_str() + 5);
}

void StopPeer(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex-net-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

LocalFileServer::LocalFileServer(FileServerOptions options) : options_(std::move(options)) {
  // folder_ is built before this body runs, so Root() and LocalFolder() already name real paths.
  std::filesystem::create_directories(Root());
  std::filesystem::create_directories(LocalFolder());
  std::vector<std::string> args = {
      kPython,  "-W",  "ignore", Script(options_.sftp ? "sftp_server.py" : "ftp_server.py"),
      "--root", Root()};
  std::vector<std::string> accounts = options_.accounts;
  // With no accounts given, the default user is used; on FTP it gets every permission letter.
  if (accounts.empty()) {
    std::string account = std::string(kUser) + ":" + kPassword;
    accounts.push_back(options_.sftp ? account : account + ":elradfmw");
  }
  for (const std::string& account : accounts) {
    args.push_back("--account");
    args.push_back(account);
  }
  if (!options_.fault.empty()) {
    args.push_back("--fault");
    args.push_back(options_.fault);
  }
  for (const std::string& name : options_.extraNames) {
    args.push_back("--extra-name");
    args.push_back(name);
  }
  if (options_.refusalDelaySeconds >= 0) {
    args.push_back("--refusal-delay");
    args.push_back(std::to_string(options_.refusalDelaySeconds));
  }
  if (options_.sftp) {
    args.insert(args.end(),
                {"--known-hosts", KnownHostsFile(), "--known-hosts-key", options_.knownHostsKey});
  }

  port_ = StartPeerScript(std::move(args), folder_.Path() + "/servidor.log",
                          options_.sftp ? "sftp_server.py" : "ftp_server.py", pid_);
}

LocalFileServer::~LocalFileServer() { StopPeer(pid_); }

void LocalFileServer::Stop() {
  // pid_ becomes -1, so the destructor and Running() do not act on the ended process again.
  StopPeer(pid_);
  pid_ = -1;
}

std::string LocalFileServer::Host() const {
  return options_.sftp ? "sftp://127.0.0.1" : "ftp://127.0.0.1";
}

bool LocalFileServer::Running() {
  if (pid_ <= 0) return false;
  // A dropped server may still be on its way out when the client has seen
  // the connection go; on a loaded machine that takes a while.
  for (int i = 0; i < 600; ++i) {
    // With WNOHANG, waitpid returns 0 while the child runs. A nonzero result, whether the reaped
    // pid or -1, counts as ended.
    if (::waitpid(pid_, nullptr, WNOHANG) != 0) {
      pid_ = -1;
      return false;
    }
    ::usleep(50 * 1000);
  }
  // 600 tries of 50 ms each: a live server is only reported after 30 seconds.
  return true;
}

namespace {

// A socket listening on a free loopback port that never accepts, with room
// for `cola` connections in its queue; `port` receives the port.
int EscuchaSinAceptar(int cola, int& port, const char* quien) {
  // The address's port is 0, so the kernel picks a free port, which getsockname reads back.
  // SOCK_CLOEXEC keeps the socket out of spawned peers.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(s, cola) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error(std::string("cannot open the ") + quien);
  }
  port = ntohs(address.sin_port);
  return s;
}

}  // namespace

// The kernel completes connections into the backlog of 8 without any accept, so clients connect
// and then get no data.
SilentServer::SilentServer() { socket_ = EscuchaSinAceptar(8, port_, "silent server"); }

SilentServer::~SilentServer() {
  if (socket_ >= 0) ::close(socket_);
}

FullServer::FullServer() {
  // A backlog of 0 holds one connection that was never accepted; Linux then
  // drops the first packet of every other.
  socket_ = EscuchaSinAceptar(0, port_, "full server");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  // This connection takes the backlog's only slot.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("cannot fill the full server's queue");
}

FullServer::~FullServer() {
  if (filler_ >= 0) ::close(filler_);
  if (socket_ >= 0) ::close(socket_);
}

std::string ReadFile(const std::string& path) {
  // A missing or unreadable file gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // True for any existing path, folders included.
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list; names come in readdir's order, unsorted.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

}  // namespace testing_support

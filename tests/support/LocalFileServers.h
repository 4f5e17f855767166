#pragma once
#include <string>
#include <vector>

// The local peers of the FTP and SFTP client's tests: Python processes on
// 127.0.0.1 (pyftpdlib and asyncssh, see ftp_server.py and sftp_server.py),
// each on a free port with its own folder, started by a test and killed when
// it ends. No root is needed.
namespace testing_support {

// A folder of its own under $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

struct FileServerOptions {
  bool sftp = false;
  // FTP: "user:password:permissions" (pyftpdlib's letters; "elradfmw" is
  // everything); SFTP: "user:password". Empty: the one default account.
  std::vector<std::string> accounts;
  // "drop-download:N", "drop-upload:N" (the server dies after N bytes of the
  // transfer), "stall-download:N" (it goes silent after N bytes), FTP's
  // "drop-list:N" (it dies at its Nth folder listing).
  std::string fault;
  // FTP: names every folder listing holds besides the real files, though no
  // file has them (a hostile server's "../x" or "a/b").
  std::vector<std::string> extraNames;
  // Seconds a wrong password waits for its refusal (FTP's 530); below 0, the
  // server's own (pyftpdlib 3 seconds, the SFTP server none).
  double refusalDelaySeconds = -1;
  // SFTP: what the client's known_hosts holds for the server: "real",
  // "other" (a changed key) or "none" (an unknown key).
  std::string knownHostsKey = "real";
};

class LocalFileServer {
public:
  static constexpr const char* kUser = "distribuidor";
  static constexpr const char* kPassword = "Clave-Secreta-7781";

  explicit LocalFileServer(FileServerOptions options);
  ~LocalFileServer();
  LocalFileServer(const LocalFileServer&) = delete;
  LocalFileServer& operator=(const LocalFileServer&) = delete;

  // "ftp://127.0.0.1" or "sftp://127.0.0.1", as a partner's settings hold it.
  std::string Host() const;
  int Port() const { return port_; }
  // The folder the account logs into.
  std::string Root() const { return folder_.Path() + "/remoto"; }
  std::string KnownHostsFile() const { return folder_.Path() + "/known_hosts"; }
  // A folder of the test for its local files.
  std::string LocalFolder() const { return folder_.Path() + "/local"; }
  // Ends the server as if it went away, its folders kept for the test to
  // look at; the connections it had drop.
  void Stop();
  // False once the process has ended (a "drop" fault kills it); waits up to
  // thirty seconds for it to end, so a running server costs that long.
  bool Running();

private:
  FileServerOptions options_;
  TempFolder folder_;
  int pid_ = -1;
  int port_ = 0;
};

// A server that takes connections and never says a word: the client's
// time-outs have to give up on it.
class SilentServer {
public:
  SilentServer();
  ~SilentServer();
  int Port() const { return port_; }

private:
  int socket_ = -1;
  int port_ = 0;
};

// A server whose queue of connections is full: a new connection never gets
// past its first packet, as with a host that drops them, so only the
// client's connect time-out ends the wait.
class FullServer {
public:
  FullServer();
  ~FullServer();
  int Port() const { return port_; }

private:
  int socket_ = -1;
  int filler_ = -1;  // the one connection the queue holds
  int port_ = 0;
};

// Helpers for the files of a test.
std::string ReadFile(const std::string& path);

// Starts a peer script (/usr/bin/python3 and its arguments in `args`), its
// errors going to `errLog`, and waits for the "PORT n" line it prints once it
// listens; gives the process and the port. `nombre` names it in the error.
int StartPeerScript(std::vector<std::string> args, const std::string& errLog,
                    const std::string& nombre, int& pid);
// Ends a peer started so (nothing for pid <= 0).
void StopPeer(int pid);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace testing_support

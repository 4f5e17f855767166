#pragma once
#include <string>
#include <vector>

#include "tests/support/LocalFileServers.h"

// The loopback HTTPS peer of the update client's tests (https_server.py): a
// CA and a server certificate made for the run, the server on 127.0.0.1
// answering the service's probe and methods and serving installer files.
// The client checks the server fully against CaFile().
namespace testing_support {

struct HttpsServerOptions {
  // The server's certificate is signed by a CA other than CaFile().
  bool otherCa = false;
  // The first n probes are answered with 503.
  int failProbes = 0;
};

struct HttpsRequest {
  std::string verb;
  std::string path;
  std::string body;
};

class LocalHttpsServer {
public:
  explicit LocalHttpsServer(HttpsServerOptions options = {});
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  int Port() const { return port_; }
  std::string CaFile() const { return folder_.Path() + "/ca.pem"; }
  // "https://localhost:<port>" + path.
  std::string Url(const std::string& path) const;
  // answers.json: a JSON object of method name -> result value.
  void SetAnswers(const std::string& json);
  // A file served under /files/<name> and /slow/<name>.
  void PutFile(const std::string& name, const std::string& bytes);
  std::vector<HttpsRequest> Requests() const;

private:
  TempFolder folder_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support

/*
 * Starts https_server.py over a TempFolder of its own and talks with it only through files there.
 * The test writes answers.json and files/ for the server to serve, and reads back requests.log,
 * which the server writes one JSON object per line.
 */
#include "tests/support/LocalHttpsServer.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace testing_support {

LocalHttpsServer::LocalHttpsServer(HttpsServerOptions options) {
  std::filesystem::create_directories(folder_.Path() + "/files");
  std::vector<std::string> args = {
      "/usr/bin/python3", "-W",
      "ignore",           std::string(TARVEX_SOURCE_DIR) + "/tests/support/https_server.py",
      "--folder",         folder_.Path(),
      "--fail-probes",    std::to_string(options.failProbes)};
  if (options.otherCa) args.push_back("--other-ca");

  port_ =
      StartPeerScript(std::move(args), folder_.Path() + "/servidor.log", "https_server.py", pid_);
}

LocalHttpsServer::~LocalHttpsServer() { StopPeer(pid_); }

std::string LocalHttpsServer::Url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

void LocalHttpsServer::SetAnswers(const std::string& json) {
  WriteFile(folder_.Path() + "/answers.json", json);
}

void LocalHttpsServer::PutFile(const std::string& name, const std::string& bytes) {
  WriteFile(folder_.Path() + "/files/" + name, bytes);
}

std::vector<HttpsRequest> LocalHttpsServer::Requests() const {
  std::vector<HttpsRequest> requests;
  std::ifstream in(folder_.Path() + "/requests.log");
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a line that is not valid JSON parses to a discarded value; it fails
    // is_object and is skipped instead of throwing.
    auto entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) continue;
    // A missing key gives an empty string.
    requests.push_back({entry.value("verb", ""), entry.value("path", ""), entry.value("body", "")});
  }
  return requests;
}

}  // namespace testing_support

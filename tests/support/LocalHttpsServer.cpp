#include "tests/support/LocalHttpsServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

LocalHttpsServer::LocalHttpsServer(HttpsServerOptions options) {
  std::filesystem::create_directories(folder_.Path() + "/files");
  std::vector<std::string> args = {
      "/usr/bin/python3", "-W",
      "ignore",           std::string(TARVEX_SOURCE_DIR) + "/tests/support/https_server.py",
      "--folder",         folder_.Path(),
      "--fail-probes",    std::to_string(options.failProbes)};
  if (options.otherCa) args.push_back("--other-ca");

  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string errLog = folder_.Path() + "/servidor.log";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errLog.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start https_server.py");
  }
  pid_ = pid;
  std::string text;
  pollfd wait{out[0], POLLIN, 0};
  while (text.find('\n') == std::string::npos && ::poll(&wait, 1, 30000) > 0) {
    char buffer[256];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (text.rfind("PORT ", 0) != 0) {
    throw std::runtime_error("the HTTPS test server did not start: " + ReadFile(errLog));
  }
  port_ = std::atoi(text.c_str() + 5);
}

LocalHttpsServer::~LocalHttpsServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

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
    auto entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) continue;
    requests.push_back({entry.value("verb", ""), entry.value("path", ""), entry.value("body", "")});
  }
  return requests;
}

}  // namespace testing_support

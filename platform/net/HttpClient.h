#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/NetClient.h"

// The program's HTTPS client, over libcurl, for the maker's update service and
// the installer downloads. The server's certificate and name are always
// checked (against the system's store, or the CA file a test hands in), only
// http and https are spoken and a redirect is never followed: an answer that
// points elsewhere is taken as the answer it is. Failures raise NetError with
// libcurl's text.
namespace net {

struct HttpSettings {
  long connectTimeoutMs = 0;  // 0: libcurl's default
  long totalTimeoutMs = 0;    // the whole request; 0: no limit
  std::string caFile;         // empty: the system's certificate store
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// A failure with libcurl's code for it (0 for one we raise ourselves); the
// update service's error carries the code on.
class HttpError : public NetError {
public:
  HttpError(int code, const std::string& message) : NetError(message), Code(code) {}
  int Code;
};

// A transfer the progress hook stopped.
class HttpAborted : public HttpError {
public:
  using HttpError::HttpError;
};

class HttpClient {
public:
  explicit HttpClient(HttpSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpSettings& Settings() { return settings_; }

  // Bytes so far and the total (0 when not known); returning false ends the
  // transfer with HttpAborted.
  void SetProgress(std::function<bool(int64_t, int64_t)> progress) {
    progress_ = std::move(progress);
  }

  // Opens the connection to the address's host and port and completes the
  // TLS handshake with its checks, without a request.
  void Open(const std::string& url);
  HttpResponse Get(const std::string& url);
  HttpResponse Post(const std::string& url, const std::string& body,
                    const std::string& contentType = "application/json");
  // Writes the body of a 200 answer into path (created or truncated); any
  // other status raises NetError. The caller removes the file on failure.
  void GetToFile(const std::string& url, const std::string& path);
  // Closes the connection; the next call opens a new one.
  void Disconnect();

private:
  struct Transfer;
  void* Prepare(Transfer& transfer, const std::string& url);
  void Perform(Transfer& transfer);

  HttpSettings settings_;
  void* curl_ = nullptr;
  std::function<bool(int64_t, int64_t)> progress_;
};

}  // namespace net

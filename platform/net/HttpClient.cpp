/*
 * Performs HTTP and HTTPS requests with libcurl through one easy handle that the client keeps
 * between calls and drops after any failure. Each request builds a Transfer on its own stack.
 * Prepare resets the handle and points libcurl's callbacks at that Transfer, and Perform runs the
 * request and turns a failure into an exception. The response goes into the Transfer's body, or
 * into an open file for GetToFile. The progress callback lets the client's progress_ function stop
 * a transfer by returning false.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace net {

namespace {

// Global libcurl setup runs once per process, whichever client is built first, even when clients
// are built on several threads at once.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Per-request state that libcurl's callbacks reach through the user pointers set in Prepare, so it
// must stay alive until Perform returns.
struct HttpClient::Transfer {
  HttpClient* client = nullptr;
  std::string body;
  std::FILE* file = nullptr;
  bool aborted = false;
  bool writeFailed = false;
  curl_slist* headers = nullptr;
  // Zero-filled so that Perform can tell from its first byte whether libcurl wrote a message.
  char error[CURL_ERROR_SIZE] = {};
  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
  }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) { InitCurlOnce(); }

HttpClient::~HttpClient() { Disconnect(); }

void HttpClient::Disconnect() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_ = nullptr;
}

void* HttpClient::Prepare(Transfer& transfer, const std::string& url) {
  if (!curl_) curl_ = curl_easy_init();
  if (!curl_) throw NetError("No se ha podido iniciar la conexión HTTPS.");
  CURL* curl = static_cast<CURL*>(curl_);
  // Reset clears every option the previous request set, such as a POST body, CONNECT_ONLY or
  // FAILONERROR, so each request starts from the same options.
  curl_easy_reset(curl);
  transfer.client = this;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Only the web protocols: an address from the service cannot make us read
  // a local file or talk to another kind of server.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are not followed: a 3xx reaches Get and Post callers as their status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The checks are never switched off: the SHA-256 a downloaded installer is
  // checked against comes this way.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.caFile.c_str());
  // A zero or negative timeout sets nothing and leaves libcurl's own behaviour.
  if (settings_.connectTimeoutMs > 0) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  }
  if (settings_.totalTimeoutMs > 0) {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  }
  // libcurl calls the progress function only with this set to 0, so the abort check runs during
  // the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(
      curl, CURLOPT_XFERINFOFUNCTION,
      +[](void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) -> int {
        auto* t = static_cast<Transfer*>(user);
        // A nonzero return makes libcurl end the transfer with an error; aborted lets Perform
        // raise HttpAborted instead of a plain HttpError.
        if (t->client->progress_ && !t->client->progress_(dlnow, dltotal)) {
          t->aborted = true;
          return 1;
        }
        return 0;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* user) -> size_t {
        auto* t = static_cast<Transfer*>(user);
        if (!t->file) {
          t->body.append(data, size);
          return size;
        }
        // A short write returns 0, which makes libcurl stop with a write error; writeFailed names
        // the local file as the cause.
        if (std::fwrite(data, 1, size, t->file) != size) {
          t->writeFailed = true;
          return 0;
        }
        return size;
      });
  return curl;
}

void HttpClient::Perform(Transfer& transfer) {
  CURLcode code = curl_easy_perform(static_cast<CURL*>(curl_));
  if (code == CURLE_OK) return;
  // A failed connection is not kept for the next call.
  Disconnect();
  // Abort is checked before write failure, and both before libcurl's own text.
  if (transfer.aborted) throw HttpAborted(code, "Transferencia interrumpida.");
  if (transfer.writeFailed) throw HttpError(code, "No se ha podido escribir el fichero local.");
  throw HttpError(code, transfer.error[0] ? transfer.error : curl_easy_strerror(code));
}

void HttpClient::Open(const std::string& url) {
  Transfer transfer;
  CURL* curl = static_cast<CURL*>(Prepare(transfer, url));
  // Connects and completes the handshake without sending a request, so an unreachable server shows
  // up as HttpError.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  Perform(transfer);
}

HttpResponse HttpClient::Get(const std::string& url) {
  Transfer transfer;
  CURL* curl = static_cast<CURL*>(Prepare(transfer, url));
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  Perform(transfer);
  HttpResponse response;
  // Error statuses such as 404 are returned, not thrown, because FAILONERROR is off here.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& body,
                              const std::string& contentType) {
  Transfer transfer;
  CURL* curl = static_cast<CURL*>(Prepare(transfer, url));
  transfer.headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // POSTFIELDS keeps a pointer and does not copy, so body must outlive Perform, which holds while
  // it is this call's parameter.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  Perform(transfer);
  HttpResponse response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

void HttpClient::GetToFile(const std::string& url, const std::string& path) {
  Transfer transfer;
  CURL* curl = static_cast<CURL*>(Prepare(transfer, url));
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // An error status ends the transfer before its body lands in the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Opening with "wb" empties the file at once, so a failed download leaves it empty or partial.
  transfer.file = std::fopen(path.c_str(), "wb");
  if (!transfer.file) throw NetError("No se ha podido crear el fichero local.");
  try {
    Perform(transfer);
  } catch (...) {
    std::fclose(transfer.file);
    throw;
  }
  // fclose flushes buffered bytes, so a write error may first show up here.
  bool closed = std::fclose(transfer.file) == 0;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (!closed) throw NetError("No se ha podido escribir el fichero local.");
  // Statuses of 400 or more have already failed in Perform. This catches other answers, such as a
  // redirect, whose body may already be in the file.
  if (status != 200)
    throw NetError("El servidor ha respondido con el estado " + std::to_string(status) + ".");
}

}  // namespace net

#include "platform/db/Service.h"

#include <fcntl.h>
#include <ibase.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/detail/Internals.h"
#include "platform/process/ProcessRunner.h"

namespace db {

namespace {

namespace fs = std::filesystem;

std::string AttachBlock(const std::string& user, const std::string& password) {
  std::string spb;
  spb += static_cast<char>(isc_spb_version);
  spb += static_cast<char>(isc_spb_current_version);
  auto add = [&spb](char item, const std::string& value) {
    if (value.size() > 255) throw DbError(0, "Parámetro de servicio demasiado largo");
    spb += item;
    spb += static_cast<char>(value.size());
    spb += value;
  };
  if (!user.empty()) add(isc_spb_user_name, user);
  if (!password.empty()) add(isc_spb_password, password);
  // Paths in the start request travel as UTF-8, as every text of the program.
  spb += static_cast<char>(isc_spb_utf8_filename);
  spb += '\0';
  return spb;
}

// The ids of this process's threads that bear `name`, the name a thread
// takes from the one that started it unless it is given another.
std::set<long> ThreadsNamed(const std::string& name) {
  std::set<long> ids;
  std::error_code ec;
  for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
    std::ifstream comm(it->path() / "comm");
    std::string threadName;
    if (std::getline(comm, threadName) && threadName == name)
      ids.insert(std::strtol(it->path().filename().c_str(), nullptr, 10));
  }
  return ids;
}

// The embedded engine runs a service in a thread of its own, which still
// works for a moment after the service has given its last answer, and which
// the engine waits for neither when it is shut down nor when the process
// ends: a library unloaded under it crashes the process after the work was
// done. The thread is the one the start added (the start returns once it
// runs); it is waited for when the run is over, for a while at most.
class ServiceThread {
public:
  // Just before the start.
  ServiceThread() {
    std::ifstream comm("/proc/thread-self/comm");
    std::getline(comm, name_);
    before_ = ThreadsNamed(name_);
  }

  // Just after it.
  void Started() {
    std::set<long> started = ThreadsNamed(name_);
    for (const long id : before_) started.erase(id);
    before_.clear();
    started_ = std::move(started);
  }

  void WaitForItsEnd() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      const std::set<long> now = ThreadsNamed(name_);
      if (std::none_of(started_.begin(), started_.end(),
                       [&now](long id) { return now.count(id) > 0; }))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

private:
  std::string name_;
  std::set<long> before_;
  std::set<long> started_;
};

struct ServiceHandle {
  isc_svc_handle handle = 0;
  std::optional<ServiceThread> thread;  // of a service the local engine runs
  ~ServiceHandle() {
    if (handle != 0) {
      ISC_STATUS_ARRAY ignored;
      isc_service_detach(ignored, &handle);
    }
    if (thread) thread->WaitForItsEnd();
  }
};

// Set while a run is working.
struct ActiveFlag {
  bool& flag;
  explicit ActiveFlag(bool& f) : flag(f) { flag = true; }
  ~ActiveFlag() { flag = false; }
};

// Runs one start request on the service manager `name` and waits for its
// end, handing over each line of its output.
void RunRequest(const std::string& name, const std::string& attach, const std::string& request,
                const std::function<void(const std::string& line)>& onLine) {
  ISC_STATUS_ARRAY status;
  ServiceHandle service;
  if (isc_service_attach(status, static_cast<unsigned short>(name.size()), name.c_str(),
                         &service.handle, static_cast<unsigned short>(attach.size()),
                         attach.data()) != 0) {
    service.handle = 0;
    detail::ThrowStatus(status);
  }
  if (request.size() > 0xFFFF) throw DbError(0, "Petición de servicio demasiado larga");
  if (name == DestinoConexion().NombreServicio()) service.thread.emplace();
  if (isc_service_start(status, &service.handle, nullptr,
                        static_cast<unsigned short>(request.size()), request.data()) != 0)
    detail::ThrowStatus(status);
  if (service.thread) service.thread->Started();

  // One line per query, so the caller can show each as it comes, until the
  // engine says the output has ended; a service that failed reports its
  // error in the status of that query.
  const char items[] = {isc_info_svc_line};
  char buffer[4096];
  for (;;) {
    if (isc_service_query(status, &service.handle, nullptr, 0, nullptr, sizeof items, items,
                          sizeof buffer, buffer) != 0)
      detail::ThrowStatus(status);
    const ServiceLineAnswer answer = ReadServiceLine(std::string_view(buffer, sizeof buffer));
    if (answer.line && onLine) onLine(*answer.line);
    if (answer.ended) break;
  }
}

// Follows the verbose output for the service's last step, and for the words
// with which the engine gives up on a run without always reporting an error.
class EndWatch {
public:
  explicit EndWatch(const char* lastStep) : lastStep_(lastStep) {}

  void See(const std::string& line) {
    if (line.find(lastStep_) != std::string::npos) reachedEnd_ = true;
    for (const char* stop : {"Backup incomplete", "Exiting before completion"})
      if (line.find(stop) != std::string::npos && stopped_.empty()) stopped_ = line;
  }

  void Check(const char* unfinished) const {
    if (reachedEnd_ && stopped_.empty()) return;
    std::string text = unfinished;
    if (!stopped_.empty()) text += "\n" + stopped_;
    throw DbError(0, text);
  }

private:
  const char* lastStep_;
  bool reachedEnd_ = false;
  std::string stopped_;
};

// The helper's answer travels as lines on its standard output: "L" and a
// line of the service's output, then "F" when the service ended without an
// error, or "E", the error's codes separated by commas, a blank and its
// text. Line ends inside a text are escaped.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

DbError ErrorFromHelper(std::string_view message) {
  const size_t blank = message.find(' ');
  std::vector<int64_t> codes;
  std::string_view list = message.substr(0, blank);
  while (!list.empty()) {
    const size_t comma = list.find(',');
    codes.push_back(std::strtoll(std::string(list.substr(0, comma)).c_str(), nullptr, 10));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  DbError error(codes.empty() ? 0 : codes.front(), blank == std::string_view::npos
                                                       ? std::string()
                                                       : Unescape(message.substr(blank + 1)));
  error.SetCodes(std::move(codes));
  return error;
}

// Why the helper gave no result, as the user is told.
std::string WhyNoAnswer(const process::RunResult& result) {
  using End = process::RunResult::End;
  const std::string helper = "El proceso que ejecuta el servicio de la base de datos ";
  switch (result.end) {
    case End::NotStarted:
      return helper + "no se ha podido iniciar.";
    case End::Signalled:
      return helper + "ha terminado por la señal " + std::to_string(result.signalNumber) +
             " sin dar su resultado.";
    case End::TimedOut:
      return helper + "no ha terminado a tiempo.";
    case End::Exited:
      break;
  }
  return helper + "ha terminado con el código " + std::to_string(result.exitStatus) +
         " sin dar su resultado.";
}

// Writes all of `text` to `fd`; false when no one reads it any more.
bool WriteAll(int fd, std::string_view text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool CaracteresUtf8() {
  const char* juego = nl_langinfo(CODESET);
  return juego != nullptr && (strcasecmp(juego, "UTF-8") == 0 || strcasecmp(juego, "utf8") == 0);
}

// The helper's side of RunApart.
int ServeApart(int argc, char** argv) {
  // It returns before the program would set its locale.
  CaracteresUtf8ParaMotor();
  if (argc != 5) return 2;
  const std::optional<std::string> request = FromHex(argv[4]);
  if (!request) return 2;
  // The password comes on standard input, never on the command line.
  std::string password;
  char buffer[256];
  for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 2;
    password.append(buffer, static_cast<size_t>(n));
  }
  // From here on no one can be asked anything: standard input is empty for
  // good and the engine's own prints go nowhere. The answer goes on the pipe
  // that came as standard output.
  const int answer = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int empty = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (answer < 0 || empty < 0 || ::dup2(empty, STDIN_FILENO) < 0 ||
      ::dup2(empty, STDOUT_FILENO) < 0)
    return 2;
  const auto send = [answer](const std::string& text) {
    if (!WriteAll(answer, text + '\n')) std::_Exit(3);  // no one reads us any more
  };
  try {
    RunRequest(argv[2], AttachBlock(argv[3], password), *request,
               [&send](const std::string& line) { send("L" + Escape(line)); });
    send("F");
  } catch (const DbError& error) {
    std::string codes;
    for (const int64_t code :
         error.Codes().empty() ? std::vector<int64_t>{error.Code()} : error.Codes())
      codes += (codes.empty() ? "" : ",") + std::to_string(code);
    send("E" + codes + " " + Escape(error.what()));
  }
  ApagaMotor();
  return 0;
}

}  // namespace

ServiceLineAnswer ReadServiceLine(std::string_view answer) {
  ServiceLineAnswer read;
  bool emptyLine = false;
  bool notReady = false;
  const char* p = answer.data();
  const char* const end = p + answer.size();
  while (p < end && *p != isc_info_end) {
    const char item = *p++;
    if (item == isc_info_svc_line) {
      if (end - p < 2) return {};  // cut short: nothing to go by
      const auto length = static_cast<size_t>(isc_vax_integer(p, 2));
      p += 2;
      if (static_cast<size_t>(end - p) < length) return {};
      if (length == 0)
        emptyLine = true;
      else
        read.line.emplace(p, length);
      p += length;
    } else if (item == isc_info_data_not_ready || item == isc_info_truncated ||
               item == isc_info_svc_timeout) {
      notReady = true;
    } else {
      return read;  // an item we did not ask for: ask again
    }
  }
  read.ended = emptyLine && !notReady;
  return read;
}

Service::Service() {
  if (std::getenv(kMarcaServicioAparte) == nullptr) return;
  WriteAll(STDERR_FILENO, std::string(kTextoAyudanteSinGancho) + '\n');
  WriteAll(STDOUT_FILENO, std::string("E0 ") + Escape(kTextoAyudanteSinGancho) + '\n');
  std::_Exit(kAyudanteSinGancho);
}

void Service::Run(const std::function<void(const std::string& line)>& onLine) {
  if (active_) throw DbError(0, "El servicio ya está en marcha");
  const ActiveFlag activeFlag(active_);

  const std::string request = StartRequest();
  EndWatch watch(LastStepLine());
  RunRequest(destino_.NombreServicio(), AttachBlock(user_, password_), request,
             [&](const std::string& line) {
               watch.See(line);
               if (onLine) onLine(line);
             });
  if (verbose_) watch.Check(UnfinishedText());
}

void Service::RunApart(const std::function<void(const std::string& line)>& onLine) {
  if (active_) throw DbError(0, "El servicio ya está en marcha");
  const ActiveFlag activeFlag(active_);

  const std::string request = StartRequest();
  AttachBlock(user_, password_);  // its checks, here rather than in the helper
  const std::string self = "/proc/self/exe";
  process::RunOptions options;
  options.input = password_;
  options.niceness = 0;  // the user waits for it
  // A company's restore may take hours; the helper cannot wait on a
  // question, so the limit is only the last resort against a hung engine.
  options.timeLimit = std::chrono::hours(24);
  options.ownSession = true;
  options.endsWithCaller = true;
  options.environment = {std::string(kMarcaServicioAparte) + "=1"};
  EndWatch watch(LastStepLine());
  bool finished = false;
  std::optional<DbError> error;
  options.onOutputLine = [&](const std::string& message) {
    if (message.empty()) return;
    const std::string_view rest = std::string_view(message).substr(1);
    if (message[0] == 'L') {
      const std::string line = Unescape(rest);
      watch.See(line);
      if (onLine) onLine(line);
    } else if (message[0] == 'F') {
      finished = true;
    } else if (message[0] == 'E') {
      error = ErrorFromHelper(rest);
    }
  };
  // The start request holds bytes of every value: it travels as hexadecimal.
  const process::RunResult result = process::Run(
      self, {self, kServicioAparte, destino_.NombreServicio(), user_, ToHex(request)}, options);
  if (error) throw *error;
  if (!finished) throw DbError(0, WhyNoAnswer(result));
  if (verbose_) watch.Check(UnfinishedText());
}

bool EjecutaServicioAparte(int argc, char** argv, int& codigo) {
  if (argc < 2 || std::string_view(argv[1]) != kServicioAparte) return false;
  codigo = ServeApart(argc, argv);
  return true;
}

void CaracteresUtf8ParaMotor() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && CaracteresUtf8()) return;
  for (const char* nombre : {"C.UTF-8", "C.utf8"})
    if (std::setlocale(LC_CTYPE, nombre) != nullptr && CaracteresUtf8()) return;
}

void ApagaMotor() {
  // Long enough for the engine to close what a run left open on a loaded
  // machine; it gives up on its own after that.
  constexpr unsigned kEsperaMs = 20000;
  fb_shutdown(kEsperaMs, fb_shutrsn_app_stopped);
}

namespace detail {

void AddSpbText(std::string& spb, char item, const std::string& value) {
  if (value.size() > 0xFFFF) throw DbError(0, "Parámetro de servicio demasiado largo");
  spb += item;
  spb += static_cast<char>(value.size() & 0xFF);
  spb += static_cast<char>((value.size() >> 8) & 0xFF);
  spb += value;
}

void AddSpbInt(std::string& spb, char item, uint32_t value) {
  spb += item;
  for (int i = 0; i < 4; ++i) spb += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace detail

}  // namespace db

#include "platform/process/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

extern char** environ;

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

// Everything from 3 up closes at exec, the error pipe included: the child
// gets our standard descriptors only. close_range is a single call; older
// kernels get the loop up to the limit read before the fork.
void CloseOnExecFrom3(int highest) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
  for (int fd = 3; fd < highest; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// What the child sets up between fork and exec, all made before the fork.
struct ChildSetup {
  const char* program;
  char* const* argv;
  char* const* envp;
  int input;
  int output;  // standard error, and standard output unless lines is set
  int lines;   // the pipe of onOutputLine, or -1
  int errorPipe;
  int niceness;
  int highestFd;
  bool ownSession;
  pid_t endsWith;  // the caller, when the child goes with it; else 0
};

// The child between fork and exec: async-signal-safe calls only, since the
// parent may have other threads whose locks were copied mid-use.
[[noreturn]] void StartChild(const ChildSetup& setup) {
  // The program blocks SIGINT, SIGTERM and SIGHUP in all its threads and
  // reads them from a signalfd; a blocked or ignored signal survives exec,
  // and the archiver could then be neither interrupted nor stopped cleanly.
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (setup.endsWith != 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The caller may have ended before the request was made.
    if (::getppid() != setup.endsWith) ::_exit(127);
  }
  // A group of its own, so the time limit reaches whatever it starts too; a
  // session is a group of its own as well.
  if (setup.ownSession)
    ::setsid();
  else
    ::setpgid(0, 0);
  const int output = setup.lines >= 0 ? setup.lines : setup.output;
  if (::dup2(setup.input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
      ::dup2(setup.output, STDERR_FILENO) < 0) {
    const int error = errno;
    (void)!::write(setup.errorPipe, &error, sizeof error);
    ::_exit(127);
  }
  CloseOnExecFrom3(setup.highestFd);
  errno = 0;
  (void)!::nice(setup.niceness);  // a courtesy: a refusal does not stop the run
  ::execve(setup.program, setup.argv, setup.envp);
  const int error = errno;
  (void)!::write(setup.errorPipe, &error, sizeof error);
  ::_exit(127);
}

// The child's output on its way to onOutputLine: whole lines go out as they
// come; what follows the last line end waits for the rest.
class LineReader {
public:
  explicit LineReader(const std::function<void(const std::string&)>& onLine) : onLine_(onLine) {}

  // Reads what is there without waiting; false once the child's end is
  // closed and everything was handed over.
  bool Read(int fd) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        pending_.append(buffer, static_cast<size_t>(n));
        HandOver();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      if (!pending_.empty()) onLine_(std::exchange(pending_, {}));
      return false;
    }
  }

private:
  void HandOver() {
    size_t start = 0;
    for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
      onLine_(pending_.substr(start, end - start));
    pending_.erase(0, start);
  }

  const std::function<void(const std::string&)>& onLine_;
  std::string pending_;
};

// Blocks SIGPIPE in this thread while we write to the child: a child that
// ends without reading its input must give us EPIPE, not end the program.
// A SIGPIPE our own writes raised is taken back before the mask returns.
class PipeSignalGuard {
public:
  PipeSignalGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~PipeSignalGuard() {
    if (raised_ && !wasPending_) {
      const timespec now = {0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  void Raised() { raised_ = true; }

private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
  bool raised_ = false;
};

RunResult Finished(int status) {
  RunResult result;
  if (WIFEXITED(status)) {
    result.end = RunResult::End::Exited;
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.end = RunResult::End::Signalled;
    result.signalNumber = WTERMSIG(status);
  }
  return result;
}

void WaitFor(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const RunOptions& options) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> texts = arguments;
  if (texts.empty()) texts.push_back(program);
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  for (const std::string& set : options.environment) {
    const std::string name = set.substr(0, set.find('=') + 1);
    std::erase_if(variables, [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
    variables.push_back(set);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  const int highestFd = static_cast<int>(std::clamp(openMax, 256L, 65536L));

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  Descriptor inputRead(fds[0]), inputWrite(fds[1]);
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  Descriptor errorRead(fds[0]), errorWrite(fds[1]);
  const char* outputPath = options.outputPath.empty() ? "/dev/null" : options.outputPath.c_str();
  Descriptor output(::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!output.Open()) return {};
  Descriptor linesRead, linesWrite;
  if (options.onOutputLine) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    linesRead.Reset(fds[0]);
    linesWrite.Reset(fds[1]);
  }

  const ChildSetup setup{.program = program.c_str(),
                         .argv = argv.data(),
                         .envp = envp.data(),
                         .input = inputRead.Get(),
                         .output = output.Get(),
                         .lines = linesWrite.Get(),
                         .errorPipe = errorWrite.Get(),
                         .niceness = options.niceness,
                         .highestFd = highestFd,
                         .ownSession = options.ownSession,
                         .endsWith = options.endsWithCaller ? ::getpid() : 0};
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) StartChild(setup);
  // Also here, so the group exists whoever runs first; a child that starts a
  // session must not be made a group leader before it does.
  if (!options.ownSession) ::setpgid(pid, pid);
  inputRead.Close();
  output.Close();
  errorWrite.Close();
  linesWrite.Close();

  // The error pipe closes at a successful exec; before it, the child writes
  // why it could not start.
  int startError = 0;
  ssize_t got;
  while ((got = ::read(errorRead.Get(), &startError, sizeof startError)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    int status = 0;
    WaitFor(pid, &status);
    return {};
  }

  const auto killChild = [pid] {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    WaitFor(pid, &status);
  };
  PipeSignalGuard guard;
  size_t written = 0;
  if (options.input.empty())
    inputWrite.Close();
  else
    ::fcntl(inputWrite.Get(), F_SETFL, O_NONBLOCK);
  LineReader lines(options.onOutputLine);
  if (linesRead.Open()) ::fcntl(linesRead.Get(), F_SETFL, O_NONBLOCK);

  const Clock::time_point deadline = Clock::now() + options.timeLimit;
  // Short naps at first: most runs end within a few milliseconds.
  int nap = 1;
  try {
    for (;;) {
      int status = 0;
      const pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) {
        // What the child wrote before it ended is still in the pipe.
        if (linesRead.Open()) lines.Read(linesRead.Get());
        return Finished(status);
      }
      if (ended < 0 && errno != EINTR) return {};
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        killChild();
        RunResult result;
        result.end = RunResult::End::TimedOut;
        return result;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
      const int timeout = static_cast<int>(std::min<long long>(left, nap));
      nap = std::min(nap * 2, 25);
      pollfd ready[2];
      nfds_t count = 0;
      if (inputWrite.Open()) ready[count++] = {inputWrite.Get(), POLLOUT, 0};
      if (linesRead.Open()) ready[count++] = {linesRead.Get(), POLLIN, 0};
      if (::poll(count > 0 ? ready : nullptr, count, timeout) <= 0) continue;
      if (linesRead.Open() && ready[count - 1].revents != 0 && !lines.Read(linesRead.Get()))
        linesRead.Close();
      if (!inputWrite.Open() || ready[0].revents == 0) continue;
      const ssize_t n =
          ::write(inputWrite.Get(), options.input.data() + written, options.input.size() - written);
      if (n > 0) {
        written += static_cast<size_t>(n);
        if (written == options.input.size()) inputWrite.Close();
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // The child closed its input: the rest is not wanted.
        if (errno == EPIPE) guard.Raised();
        inputWrite.Close();
      }
    }
  } catch (...) {
    killChild();
    throw;
  }
}

}  // namespace process

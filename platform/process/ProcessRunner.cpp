#include "platform/process/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

// The child between fork and exec: async-signal-safe calls only, since the
// parent may have other threads whose locks were copied mid-use.
[[noreturn]] void StartChild(const char* program, char* const argv[], int input, int output,
                             int errorPipe, int niceness, int highestFd) {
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
  // A group of its own, so the time limit reaches whatever it starts too.
  ::setpgid(0, 0);
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
      ::dup2(output, STDERR_FILENO) < 0) {
    const int error = errno;
    (void)!::write(errorPipe, &error, sizeof error);
    ::_exit(127);
  }
  CloseOnExecFrom3(highestFd);
  errno = 0;
  (void)!::nice(niceness);  // a courtesy: a refusal does not stop the run
  ::execv(program, argv);
  const int error = errno;
  (void)!::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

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

  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0)
    StartChild(program.c_str(), argv.data(), inputRead.Get(), output.Get(), errorWrite.Get(),
               options.niceness, highestFd);
  ::setpgid(pid, pid);  // also here: the group exists whoever runs first
  inputRead.Close();
  output.Close();
  errorWrite.Close();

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

  PipeSignalGuard guard;
  size_t written = 0;
  if (options.input.empty())
    inputWrite.Close();
  else
    ::fcntl(inputWrite.Get(), F_SETFL, O_NONBLOCK);

  const Clock::time_point deadline = Clock::now() + options.timeLimit;
  // Short naps at first: most runs end within a few milliseconds.
  int nap = 1;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return Finished(status);
    if (ended < 0 && errno != EINTR) return {};
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      WaitFor(pid, &status);
      RunResult result;
      result.end = RunResult::End::TimedOut;
      return result;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    const int timeout = static_cast<int>(std::min<long long>(left, nap));
    nap = std::min(nap * 2, 25);
    if (!inputWrite.Open()) {
      ::poll(nullptr, 0, timeout);
      continue;
    }
    pollfd ready = {inputWrite.Get(), POLLOUT, 0};
    if (::poll(&ready, 1, timeout) <= 0) continue;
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
}

}  // namespace process

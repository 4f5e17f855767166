#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Runs an outside program (the archiver) and waits for it: the program path
// and its arguments go to exec as they are, never through a shell, so a blank
// or a quote in a path is only ever part of that one argument. The caller's
// thread waits inside Run; no window events are processed meanwhile, unless
// the caller does so in onOutputLine.
namespace process {

struct RunOptions {
  // Written to the child's standard input through a pipe, which is then
  // closed: a program that asks for more sees the end of its input.
  std::string input;
  // Added to our own niceness: the child runs below normal priority.
  int niceness = 5;
  // After this the child and whatever it started are killed. A program that
  // waits at a prompt for input that never comes would otherwise hold the
  // caller for ever.
  std::chrono::milliseconds timeLimit = std::chrono::minutes(10);
  // Where the child's standard output and error go; empty: nowhere.
  std::string outputPath;
  // When set, the child's standard output comes here instead, one line at a
  // time without its line end (a last line without one too), in the
  // caller's thread as the child writes it; standard error still goes to
  // outputPath. Should it raise, the child is killed and the error goes on.
  std::function<void(const std::string& line)> onOutputLine;
  // A session of its own: the child has no controlling terminal, so a
  // program that asks its questions on /dev/tty finds none and cannot wait
  // there for a user who never sees it.
  bool ownSession = false;
  // Killed when the process that started it ends (a crash, a kill), so it
  // never works on for no one.
  bool endsWithCaller = false;
  // Set in the child's environment over ours, "NAME=value" each.
  std::vector<std::string> environment;
};

struct RunResult {
  enum class End {
    NotStarted,  // no such program, or it could not be executed
    Exited,      // exitStatus holds its exit status
    Signalled,   // killed by signalNumber
    TimedOut,    // killed by us at the time limit
  };
  End end = End::NotStarted;
  int exitStatus = -1;
  int signalNumber = 0;

  bool ExitedWith(int status) const { return end == End::Exited && exitStatus == status; }
};

// Starts `program` with `arguments` (argv[0] is the program path itself) in
// our environment (with options.environment set over it) and current
// folder, and waits until it ends or the time limit passes. The child
// inherits no open file of ours but its standard input, output and error,
// and starts with every signal unblocked and at its default disposition,
// whatever the calling thread had blocked or ignored.
RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const RunOptions& options = {});

}  // namespace process

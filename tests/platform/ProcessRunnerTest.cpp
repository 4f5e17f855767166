#include "platform/process/ProcessRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/ProcesoHijo.h"

namespace fs = std::filesystem;
using process::RunOptions;
using process::RunResult;
using namespace std::chrono_literals;

namespace {

// Runs a shell in a session of its own that ends with us: it notes its pid in
// the file given, says whether it leads its own session, and waits.
int SesionPropia(const std::vector<std::string>& argumentos) {
  RunOptions options;
  options.ownSession = true;
  options.endsWithCaller = true;
  options.onOutputLine = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  process::Run("/bin/sh",
               {"/bin/sh", "-c",
                "echo $$ > \"$1\"; [ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo "
                "sesion-propia; exec sleep 60",
                "sh", argumentos.at(0)},
               options);
  return 0;
}
const bool kSesionRegistrada = testing_support::RegistraHijo("sesion-propia", SesionPropia);

class ProcessRunnerTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "proceso-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // A shell script run with its arguments; the script sees them as $1, $2 …
  static RunResult Shell(const std::string& script, std::vector<std::string> arguments = {},
                         const RunOptions& options = {}) {
    std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return process::Run("/bin/sh", argv, options);
  }

  fs::path dir_;
};

TEST_F(ProcessRunnerTest, EveryArgumentArrivesWholeAndTheExitStatusComesBack) {
  const std::string out = Path("args");
  const RunResult r =
      Shell("printf '%s|' \"$@\" > \"$1\"; exit 7", {out, "a b", "it's", "$HOME", "-g?", "*", ""});
  EXPECT_TRUE(r.ExitedWith(7));
  EXPECT_EQ(Read(out), out + "|a b|it's|$HOME|-g?|*||");
}

TEST_F(ProcessRunnerTest, InputIsWrittenThenClosed) {
  // Larger than a pipe holds, so the writing and the waiting interleave.
  std::string input = "uno\ndos\n";
  input += std::string(3 << 20, 'x');
  RunOptions options;
  options.input = input;
  const std::string out = Path("input");
  EXPECT_TRUE(Shell("cat > \"$1\"", {out}, options).ExitedWith(0));
  EXPECT_EQ(Read(out), input);

  // A child that never reads leaves us with EPIPE, not a dead program.
  EXPECT_TRUE(process::Run("/bin/true", {}, options).ExitedWith(0));
  // No input: the child reads its end at once.
  EXPECT_TRUE(Shell("read linea; exit $?").ExitedWith(1));
}

TEST_F(ProcessRunnerTest, AProgramThatCannotRunIsNotStarted) {
  std::ofstream(Path("plain")) << "#!/bin/sh\nexit 0\n";  // not executable
  for (const std::string& program : {Path("missing"), Path("plain"), dir_.string()}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(process::Run(program, {program}).end, RunResult::End::NotStarted);
  }
}

TEST_F(ProcessRunnerTest, TheTimeLimitKillsTheChildAndWhatItStarted) {
  const std::string pidFile = Path("pid");
  const std::string ended = Path("ended");
  // The background job notes its own end, 300 s on, past the longest limit:
  // found at the return, the run waited for it instead of ending at the
  // limit. On a loaded machine the limit may end the shell before it has
  // started the job or noted its pid, leaving nothing to look for: the run is
  // made again with a limit twice as long, until the pid was noted.
  std::string pid;
  for (auto limit = 2s; pid.empty() && limit <= 64s; limit *= 2) {
    SCOPED_TRACE(limit.count());
    fs::remove(pidFile);
    RunOptions options;
    options.timeLimit = limit;
    const RunResult r =
        Shell("(sleep 300; touch \"$2\") & echo $! > \"$1\"; wait", {pidFile, ended}, options);
    EXPECT_EQ(r.end, RunResult::End::TimedOut);
    EXPECT_FALSE(fs::exists(ended));
    const std::string noted = Read(pidFile);
    pid = noted.substr(0, noted.find('\n'));
  }
  ASSERT_FALSE(pid.empty()) << "the shell never noted the background job's pid";
  // The background job went with it: gone, or a zombie no one reaped yet. A
  // SIGKILL takes effect when the process is next scheduled, so give it a
  // while on a busy machine before looking.
  std::string stat = Read("/proc/" + pid + "/stat");
  for (int i = 0; i < 600 && !stat.empty() && stat.find(") Z ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    stat = Read("/proc/" + pid + "/stat");
  }
  if (!stat.empty()) {
    EXPECT_NE(stat.find(") Z "), std::string::npos) << stat;
  }
}

TEST_F(ProcessRunnerTest, TheChildStartsWithSignalsUnblockedAtTheirDefaults) {
  // As the program runs: SIGINT, SIGTERM and SIGHUP blocked (they are read
  // from a signalfd); here SIGQUIT ignored as well.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGQUIT, &ignore, &old);

  // The child's own view, from a program that touches neither (a shell
  // changes its mask while it waits for its children).
  RunOptions options;
  options.outputPath = Path("senales");
  const RunResult r =
      process::Run("/bin/grep", {"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"}, options);
  EXPECT_TRUE(r.ExitedWith(0));
  EXPECT_EQ(Read(options.outputPath), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");

  sigaction(SIGQUIT, &old, nullptr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TEST_F(ProcessRunnerTest, TheChildRunsBelowOurPriorityAndInheritsNoFileOfOurs) {
  const int ours = getpriority(PRIO_PROCESS, 0);
  const int open = ::open(Path("abierto").c_str(), O_WRONLY | O_CREAT, 0600);  // no CLOEXEC
  ASSERT_GE(open, 3);
  const std::string out = Path("nice");
  const RunResult r = Shell("{ nice; [ -e /proc/$$/fd/$2 ] && echo heredado; } > \"$1\"",
                            {out, std::to_string(open)});
  ::close(open);
  EXPECT_TRUE(r.ExitedWith(0) || r.ExitedWith(1));
  EXPECT_EQ(Read(out), std::to_string(std::min(ours + 5, 19)) + "\n");
}

TEST_F(ProcessRunnerTest, OutputGoesToTheFileAskedFor) {
  RunOptions options;
  options.outputPath = Path("salida");
  EXPECT_TRUE(Shell("echo fuera; echo error >&2", {}, options).ExitedWith(0));
  EXPECT_EQ(Read(options.outputPath), "fuera\nerror\n");
}

TEST_F(ProcessRunnerTest, OutputLinesComeAsTheChildWritesThem) {
  RunOptions options;
  options.outputPath = Path("errores");
  std::vector<std::string> lines;
  options.onOutputLine = [&](const std::string& line) { lines.push_back(line); };
  // More than a pipe holds, and a last line without its end.
  const RunResult r = Shell(
      "i=0; while [ $i -lt 5000 ]; do echo linea $i; i=$((i+1)); done; echo error >&2; "
      "printf ultima",
      {}, options);
  EXPECT_TRUE(r.ExitedWith(0));
  ASSERT_EQ(lines.size(), 5001u);
  EXPECT_EQ(lines[0], "linea 0");
  EXPECT_EQ(lines[4999], "linea 4999");
  EXPECT_EQ(lines.back(), "ultima");
  EXPECT_EQ(Read(options.outputPath), "error\n");

  // A reader that raises: the child goes, the error comes on.
  options.onOutputLine = [](const std::string&) { throw std::runtime_error("basta"); };
  EXPECT_THROW(Shell("echo una; exec sleep 30", {}, options), std::runtime_error);
}

// A child in a session of its own has no terminal to ask on; and it goes
// when the process that started it is killed.
TEST_F(ProcessRunnerTest, AChildOfItsOwnSessionEndsWithItsCaller) {
  const std::string pidFile = Path("pid");
  testing_support::ProcesoHijo caller("sesion-propia", {pidFile});
  ASSERT_TRUE(caller.EsperaLinea("sesion-propia"));
  const std::string pid = Read(pidFile).substr(0, Read(pidFile).find('\n'));
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(caller.Mata());
  // Gone, or a zombie its new parent has not reaped yet; the signal takes
  // effect when the child is next scheduled.
  std::string stat = Read("/proc/" + pid + "/stat");
  for (int i = 0; i < 600 && !stat.empty() && stat.find(") Z ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    stat = Read("/proc/" + pid + "/stat");
  }
  EXPECT_TRUE(stat.empty() || stat.find(") Z ") != std::string::npos) << stat;
}

}  // namespace

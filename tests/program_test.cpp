// Runs the built program as a separate process and checks what it writes and how it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command that starts the program: its path, behind an emulator in a cross build.
constexpr const char* kCommand[] = {MINDIST_PROGRAM_COMMAND};
constexpr char kSentence[] = "Minimum distance between 3 and 6 is 4";

enum class Output { kCaptured, kClosed, kDevFull, kReaderGone };

struct Launch {
  std::vector<std::string> args{};
  std::optional<std::vector<std::string>> env{};  // the whole environment; none: inherit ours
  std::string input{};
  bool input_closed = false;
  Output output = Output::kCaptured;
  bool ignore_sigpipe = false;
};

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // as waitpid reports it
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

// Starts the program as described, waits for it and collects its output. Standard input comes
// from a temporary file, so the program never blocks and never makes this process get SIGPIPE.
// Outputs are small, so reading them after the program has ended cannot deadlock.
Result RunProgram(const Launch& launch) {
  Result result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);

  const char* tmpdir = std::getenv("TMPDIR");
  std::string input_path = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                           "/min-dist-input-XXXXXX";
  const int input_fd = mkostemp(input_path.data(), O_CLOEXEC);
  if (input_fd < 0) ADD_FAILURE() << "cannot create " << input_path;
  unlink(input_path.c_str());
  if (!launch.input.empty() && write(input_fd, launch.input.data(), launch.input.size()) < 0) {
    ADD_FAILURE() << "cannot write the input file";
  }
  lseek(input_fd, 0, SEEK_SET);
  if (launch.input_closed) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, input_fd, 0);
  }

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    ADD_FAILURE() << "pipe failed";
  int full_fd = -1;
  switch (launch.output) {
    case Output::kCaptured:
      posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
      break;
    case Output::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Output::kDevFull:
      full_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      posix_spawn_file_actions_adddup2(&actions, full_fd, 1);
      break;
    case Output::kReaderGone:
      close(out_pipe[0]);  // no reader is left by the time the program writes
      out_pipe[0] = -1;
      posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

  // The program starts with SIGPIPE at its default unless the case asks for it ignored, whatever
  // the test runner does with it; an ignored signal stays ignored across exec.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!launch.ignore_sigpipe) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  struct sigaction previous {};
  struct sigaction ignore {};
  ignore.sa_handler = launch.ignore_sigpipe ? SIG_IGN : SIG_DFL;
  sigaction(SIGPIPE, &ignore, &previous);

  std::vector<std::string> args(std::begin(kCommand), std::end(kCommand));
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = launch.env.value_or(std::vector<std::string>{});
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char** const environment = launch.env ? envp.data() : environ;

  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, kCommand[0], &actions, &attributes, argv.data(), environment);
  sigaction(SIGPIPE, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(input_fd);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (full_fd >= 0) close(full_fd);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << kCommand[0];
    return result;
  }
  waitpid(pid, &result.status, 0);
  if (out_pipe[0] >= 0) result.out = Drain(out_pipe[0]);
  result.err = Drain(err_pipe[0]);
  return result;
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(Program, WritesTheSentenceWhateverItIsGiven) {
  const struct {
    const char* name = "";
    Launch launch;
    int runs = 1;  // each run must give the sentence: nothing carries over between runs
  } kCases[] = {
      {"plain run", {}},
      {"repeated runs", {}, 3},
      {"arguments are ignored", {.args = {"1", "2", "--help", "-x", ""}}},
      {"empty environment", {.env = std::vector<std::string>{}}},
      {"changed environment",
       {.env = std::vector<std::string>{"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8",
                                        "POSIXLY_CORRECT=1", "MINDIST=7"}}},
      {"data on standard input", {.args = {"extra"}, .input = "1 2 3\n7 8\n"}},
      {"standard input closed", {.input_closed = true}},
  };
  for (const auto& c : kCases) {
    for (int run = 1; run <= c.runs; ++run) {
      const Result result = RunProgram(c.launch);
      EXPECT_EQ(result.out, kSentence) << c.name << ", run " << run;
      EXPECT_EQ(result.err, "") << c.name << ", run " << run;
      EXPECT_TRUE(ExitedWith(result.status, 0)) << c.name << ": status " << result.status;
    }
  }
}

// When the sentence cannot be written, the program says so on standard error and exits with 1;
// a write into a pipe with no reader gets the platform's default for SIGPIPE, which ends the
// process by that signal (status 141 in a shell) before anything can be said.
TEST(Program, UnwritableStandardOutput) {
  auto write_error = [](int error) {
    return std::string("min-dist: write error: ") + std::strerror(error) + "\n";
  };
  const struct {
    const char* name = "";
    Launch launch;
    int signal = 0;  // 0: must exit with status 1 and the message
    std::string err;
  } kCases[] = {
      {"standard output closed", {.output = Output::kClosed}, 0, write_error(EBADF)},
      {"standard output full", {.output = Output::kDevFull}, 0, write_error(ENOSPC)},
      {"reader gone", {.output = Output::kReaderGone}, SIGPIPE, ""},
      {"reader gone, SIGPIPE ignored",
       {.output = Output::kReaderGone, .ignore_sigpipe = true},
       0,
       write_error(EPIPE)},
  };
  for (const auto& c : kCases) {
    const Result result = RunProgram(c.launch);
    EXPECT_EQ(result.err, c.err) << c.name;
    if (c.signal == 0) {
      EXPECT_TRUE(ExitedWith(result.status, 1)) << c.name << ": status " << result.status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == c.signal)
          << c.name << ": status " << result.status;
    }
  }
}

}  // namespace

// libFuzzer targets of qvbatch, chosen by QV_FUZZ_INTERPRET. 0: every line of the input is
// expanded (with a few variables and arguments defined), split into commands and parsed, as
// the interpreter does before it runs a line. 1: the input runs as a batch file in a child
// process confined to a throw-away folder (a chroot, with a time limit), so that no command
// of the input can reach a file outside it, start a program or wait for long; the child's
// crash or sanitizer report fails this process, which libFuzzer then records, and the
// child's coverage counters are added to this process's so that libFuzzer is guided by
// them. Without the rights for a chroot the interpreter is not run at all.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/batch_interpreter.h"
#include "platform/batch_parse.h"
#include "platform/fuzz/coverage_counters.h"
#include "platform/fuzz/fuzz_folder.h"

namespace {

void parseLines(std::string_view text) {
  using namespace platform::batch;
  const auto variable = [](std::string_view name) -> std::optional<std::string> {
    if (name == "PATH") return std::string("C:\\bin;D:\\tools");
    if (name == "EMPTY") return std::string();
    if (name == "Q") return std::string("\"a & b\" > c");
    return std::nullopt;
  };
  const auto argument = [](int n) -> std::optional<std::string> {
    if (n == 0) return std::string("C:\\jobs\\run.bat");
    if (n == 1) return std::string("\"water file.gjf\"");
    if (n == 2) return std::string("-x");
    return std::nullopt;
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const Text line =
        expand(text.substr(start, end - start), variable, argument, "\"water file.gjf\" -x");
    for (const Piece& piece : splitCommands(trimLeft(line))) {
      const SimpleCommand command = parseCommand(piece.text);
      for (std::size_t n = 0; n <= command.words.size(); ++n) (void)afterWords(command.text, n);
    }
    start = end + 1;
  }
}

// The child: into the emptied folder as its root, then the batch file, with no input and
// its output discarded. Exits 0 whatever the batch did; a sanitizer ends it otherwise.
[[noreturn]] void runConfined(std::string_view text, int counters) {
  const auto& folder = platform::fuzz::folder();
  const int null = open("/dev/null", O_RDWR);
  if (chroot(folder.c_str()) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || chroot(folder.c_str()) != 0) _exit(77);
  }
  if (chdir("/") != 0) _exit(77);
  // A "timeout", "ping -n" or endless "goto" loop ends here, as a fine outcome (libFuzzer's
  // own alarm handler would let it run on).
  signal(SIGALRM, SIG_DFL);
  alarm(2);
  // A file that a command appends to itself stops growing at 16 MB.
  const rlimit size{16 << 20, 16 << 20};
  setrlimit(RLIMIT_FSIZE, &size);
  signal(SIGXFSZ, SIG_IGN);
  platform::fuzz::writeFile("/job.bat", text);
  platform::BatchOptions options;
  options.programFolder = "/programs";
  options.workDir = "/";
  options.in = options.out = options.err = null;
  (void)platform::runBatchFile("/job.bat", {"\"water file.gjf\"", "-x"}, options);
  const std::uint8_t* next = platform::fuzz::counters().data();
  for (std::size_t left = platform::fuzz::counters().size(); left > 0;) {
    const ssize_t n = write(counters, next, left);
    if (n <= 0) break;
    next += n;
    left -= static_cast<std::size_t>(n);
  }
  _exit(0);
}

void interpret(std::string_view text) {
  static bool confined = true;
  if (!confined) return;
  platform::fuzz::emptyFolder();
  std::fflush(nullptr);
  int counters[2];
  if (pipe(counters) != 0) return;
  const pid_t child = fork();
  if (child < 0) {
    close(counters[0]);
    close(counters[1]);
    return;
  }
  if (child == 0) {
    close(counters[0]);
    runConfined(text, counters[1]);
  }
  close(counters[1]);
  // Read to the end before waiting: the child blocks on a full pipe otherwise.
  const std::span<std::uint8_t> mine = platform::fuzz::counters();
  std::vector<std::uint8_t> seen(mine.size());
  std::size_t got = 0;
  while (got < seen.size()) {
    const ssize_t n = read(counters[0], seen.data() + got, seen.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(counters[0]);
  if (got == seen.size())
    for (std::size_t i = 0; i < seen.size(); ++i) mine[i] = std::max(mine[i], seen[i]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    std::fputs("batch fuzz: no chroot possible here; the interpreter is not run\n", stderr);
    confined = false;
    return;
  }
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGPIPE)) return;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::fputs(
      ("batch fuzz: the interpreter failed (wait status " + std::to_string(status) + ")\n").c_str(),
      stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = platform::fuzz::asText(data, size);
  if (QV_FUZZ_INTERPRET)
    interpret(text);
  else
    parseLines(text);
  return 0;
}

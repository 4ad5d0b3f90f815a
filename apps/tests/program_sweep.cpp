/*
 * Turns a row of the program table into a finished child process and hands back its status, output
 * and cost. A caller takes an empty directory from folder, lets fill write the row's files there,
 * and then calls run, which forks, redirects the three standard streams and polls until both
 * outputs close. An input made by another program leads fill through source back into fill and run
 * for the maker, whose folder and printed output are kept in m_made and m_printed, so one success
 * serves later requests. The free functions list and read files so that callers can compare
 * folders before and after.
 */
#include "apps/tests/program_sweep.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/tests/installed_program.h"

namespace apps::testing {

namespace fs = std::filesystem;

// Keys are paths relative to the folder, so a nested file appears as "sub/name"; directories
// themselves get no entry.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = bytesOf(entry);
  return files;
}

// A file that cannot be opened reads as an empty string, which is why source checks that a file
// exists before calling this.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void putBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The flush pushes buffered bytes out while the stream can still be tested; a failure in the
  // destructor would go unreported.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string programOf(const ProgramRun& row) {
  return row.programOfStep.empty() ? row.program : row.programOfStep;
}

std::vector<std::string> programsOfTheFolder() {
  std::vector<std::string> programs;
  // An executable counts only when its owner may run it and its name has no extension, so scripts
  // such as "x.sh" are left out.
  for (const auto& entry : fs::recursive_directory_iterator(QV_PROGRAM_DIR))
    if (entry.is_regular_file() &&
        (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none &&
        entry.path().extension().empty())
      programs.push_back(fs::relative(entry.path(), QV_PROGRAM_DIR).string());
  // Directory iteration has no fixed order; sorting makes the list the same on every run.
  std::sort(programs.begin(), programs.end());
  return programs;
}

namespace {

// The corpus of real engine outputs beside the source tree; a checkout elsewhere names it.
fs::path realOutputs() {
  // A variable set to the empty string counts as unset.
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  return named != nullptr && *named != '\0' ? fs::path(named)
                                            : fs::path(qvSourcePath("../shared/engine-outputs"));
}

bool startsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

std::string repeated(const std::string& bytes, const std::string& how) {
  if (!startsWith(how, "repeat:"))
    throw std::runtime_error("no such way to make a file big: " + how);
  // Seven is the length of "repeat:", so "repeat:3" on "ab" gives "ababab"; a count that is no
  // number makes stol throw.
  const long times = std::stol(how.substr(7));
  std::string big;
  big.reserve(bytes.size() * static_cast<std::size_t>(times));
  for (long k = 0; k < times; ++k) big += bytes;
  return big;
}

// Makes one read for each time poll reports the descriptor. End of file or a real error clears
// `open`, which lets the loop in run finish; an interrupted read leaves it set for another try.
void drain(int fd, std::string& into, bool& open) {
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0)
    into.append(buffer, static_cast<std::size_t>(n));
  else if (n == 0 || errno != EINTR)
    open = false;
}

}  // namespace

ProgramSweep::ProgramSweep(fs::path scratch) : m_scratch(std::move(scratch)) {
  fs::create_directories(m_scratch);
}

fs::path ProgramSweep::folder(const std::string& name) {
  std::string safe;
  for (const char c : name) safe += c == '/' || c == ' ' ? '_' : c;
  // The counter keeps two folders of the same name apart: "a/b killed" asked for first becomes
  // "1_a_b_killed". The counter restarts with each object, so what an earlier one left under that
  // name is removed.
  const fs::path made = m_scratch / (std::to_string(++m_folders) + "_" + safe);
  fs::remove_all(made);
  fs::create_directories(made);
  return made;
}

// Steps are searched first, so a step's label wins over a row's program of the same name.
const ProgramRun& ProgramSweep::rowOrStep(const std::string& label) const {
  for (const ProgramRun& step : runSteps())
    if (step.label == label) return step;
  for (const ProgramRun& row : programRuns())
    if (row.program == label) return row;
  throw std::runtime_error("no row or step " + label);
}

std::string ProgramSweep::source(const std::string& from) {
  if (startsWith(from, "text:")) return from.substr(5);
  if (startsWith(from, "tree:")) {
    const fs::path file = qvSourcePath(from.substr(5).c_str());
    if (!fs::is_regular_file(file)) throw std::runtime_error(file.string() + " is not there");
    return bytesOf(file);
  }
  if (startsWith(from, "shared:")) {
    const fs::path file = realOutputs() / from.substr(7);
    if (!fs::is_regular_file(file)) throw std::runtime_error(file.string() + " is not there");
    return bytesOf(file);
  }
  if (startsWith(from, "made:")) {
    const std::string rest = from.substr(5);
    // Labels may hold slashes themselves, so the last one divides: "made:polymer/Tandrel/out.dat"
    // is the file "out.dat" of "polymer/Tandrel".
    const std::size_t slash = rest.rfind('/');
    const std::string label = rest.substr(0, slash), name = rest.substr(slash + 1);
    // The maker is recorded only after it ends with 0, so later requests never read from a failed
    // run.
    if (!m_made.count(label)) {
      const ProgramRun& maker = rowOrStep(label);
      const fs::path where = folder("made " + label);
      fill(maker, where);
      const Ended ended = run(maker, where, maker.args);
      if (ended.status != 0)
        throw std::runtime_error(label + " ended with " + std::to_string(ended.status) + ": " +
                                 ended.err);
      m_made[label] = where;
      m_printed[label] = ended.out;
    }
    if (name == "-") return m_printed[label];
    const fs::path file = m_made[label] / name;
    if (!fs::is_regular_file(file)) throw std::runtime_error(label + " left no " + name);
    return bytesOf(file);
  }
  throw std::runtime_error("no such source: " + from);
}

void ProgramSweep::fill(const ProgramRun& row, const fs::path& folder, bool big) {
  for (const RunFile& file : row.files) {
    const std::string bytes = source(file.from);
    putBytes(folder / file.name,
             big && file.name == row.bigFile ? repeated(bytes, row.bigHow) : bytes);
  }
}

// A bigFile of "-" matches no file in fill; it means standard input, which is enlarged here and
// must be passed to run by the caller.
std::string ProgramSweep::inputOf(const ProgramRun& row, bool big) const {
  return big && row.bigFile == "-" ? repeated(row.input, row.bigHow) : row.input;
}

Ended ProgramSweep::run(const ProgramRun& row, const fs::path& folder,
                        const std::vector<std::string>& args, const RunOptions& options,
                        const std::string* input) {
  // Standard input comes from a file beside the folder, so that the run is not held up by a
  // pipe nobody reads when it is killed or fails.
  const fs::path in = folder.string() + ".stdin";
  // Lying outside the folder, this file shows up neither in filesOf nor in the watch.
  putBytes(in, input ? *input : row.input);
  const std::string program = platform::testing::installedProgram(programOf(row), folder).string();

  // Close-on-exec keeps the original pipe ends out of the program; the dup2 copies on 1 and 2 do
  // not carry the flag.
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe");
  int watch = -1;
  // The watch is in place before the fork, so the program's first change cannot be missed.
  if (options.watch) {
    watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 ||
        ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0)
      throw std::runtime_error("no inotify watch on " + folder.string());
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must not change from here on. The array is built before
  // the fork because the child may not allocate.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Between fork and exec: only async-signal-safe calls.
    if (options.fileSizeLimit >= 0) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit is lowered; the hard one stays as getrlimit read it.
      limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // Ignored, the signal stays ignored across exec: the write fails with EFBIG instead.
      ::signal(SIGXFSZ, options.endAtLimit ? SIG_DFL : SIG_IGN);
    }
    // Opened before the chdir, since a relative path would no longer resolve after it.
    const int stdinFd = ::open(in.c_str(), O_RDONLY);
    if (stdinFd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(stdinFd, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Ended ended;
  bool outOpen = true, errOpen = true, killed = false;
  // A program that hangs (a window where none should open) is ended rather than let hold
  // the sweep up to the test's time limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (outOpen || errOpen) {
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      // Stops further kills and the watch, while the loop goes on collecting what is still in the
      // pipes.
      killed = true;
      ended.err += "[ended by the sweep after 120 s]";
    }
    // poll skips negative descriptors, so a closed pipe or absent watch keeps its slot. The
    // one-second timeout brings the loop back to the deadline check even when the program is
    // silent.
    pollfd fds[3] = {{outOpen ? out[0] : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0},
                     {killed ? -1 : watch, POLLIN, 0}};
    if (::poll(fds, 3, 1000) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Any event counts, not just POLLIN, because a closed pipe may report only POLLHUP. Serving
    // both pipes in one loop keeps the program from blocking on a full one.
    if (fds[0].revents) drain(out[0], ended.out, outOpen);
    if (fds[1].revents) drain(err[0], ended.err, errOpen);
    if (fds[2].revents) {
      alignas(inotify_event) char events[8192];
      const ssize_t n = ::read(watch, events, sizeof events);
      // One read may return several records of varying length, each a header followed by `len`
      // bytes of padded name. A failed read gives a negative n and skips the loop.
      for (ssize_t at = 0; at < n && !killed;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = event->len ? event->name : "";
        if (options.watch(name)) {
          ::kill(pid, SIGKILL);
          killed = true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (watch >= 0) ::close(watch);
  int status = 0;
  rusage usage{};
  // wait4 reaps this child and reports its own usage, where getrusage would add up all children
  // waited for.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ended.peakKilobytes = usage.ru_maxrss;
  ended.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A run ended by SIGKILL, signal 9, gives 137.
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fs::remove(in);
  return ended;
}

}  // namespace apps::testing

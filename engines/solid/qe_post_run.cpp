// Starting the post-processing programs: argument vectors, the output folder as working
// folder, and the log written by us (the programs print their report to standard output).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engines/solid/qe_post.h"
#include "model/file_error.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "platform/descriptor.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace solid {

namespace fs = std::filesystem;

QEPostHooks& qePostHooks() {
  static QEPostHooks hooks;
  return hooks;
}

std::string QEPostProgram(const std::string& name, const std::string& qePath) {
  // The post-processing programs come with pw.x, so its folder is looked in first.
  const fs::path beside = fs::path(qePath).parent_path() / name;
  if (model::FileExists(beside.string())) return beside.string();
  const char* path = std::getenv("PATH");
  if (const auto found = platform::findProgram(name, fs::path(), path ? path : "")) {
    return found->string();
  }
  return beside.string();
}

int RunLogged(const std::string& program, const std::vector<std::string>& args,
              const std::string& workDir, const std::string& inputFile, const std::string& logFile,
              int timeoutMilliseconds) {
  platform::Descriptor in, out;
  in.fd = ::open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) throw model::FileError::fromErrno(inputFile, "open");
  out.fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out.fd < 0) throw model::FileError::fromErrno(logFile, "create");
  // The Open MPI builds of the programs refuse to start as root without these, and take
  // every core for threads unless told otherwise.
  const platform::ProcessSpec spec(program, args, workDir,
                                   {{"OMP_NUM_THREADS", "1"},
                                    {"OMPI_ALLOW_RUN_AS_ROOT", "1"},
                                    {"OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1"}});
  // A group of its own, so a kill on timeout reaches whatever the program started too.
  const pid_t pid =
      platform::spawnResolvedInGroup(platform::resolveProcess(spec), {in.fd, out.fd, out.fd});
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (const auto code = platform::pollExit(pid)) return *code;
    if (timeoutMilliseconds > 0 &&
        std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMilliseconds)) {
      (void)platform::signalProcessGroup(pid, SIGKILL);
      // Reaped, so no zombie is left behind.
      (void)platform::waitForExit(pid);
      return -1;
    }
    model::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace solid

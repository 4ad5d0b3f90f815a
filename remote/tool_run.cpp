#include "remote/tool_run.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/descriptor.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/temp_file.h"

namespace remote {
namespace {

using namespace std::chrono_literals;

// An unlinked temporary file: a tool that writes much before it reads cannot block on us.
int tempFile() {
  return platform::unlinkedTempFile("qv_tool");
}

void writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error(std::string("cannot hand the tool its input: ") +
                               std::strerror(errno));
    done += std::size_t(n);
  }
}

std::string readAll(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  return text;
}

// Ends the tool's whole group: politely first, then for certain.
int endGroup(pid_t pid) {
  platform::signalProcessGroup(pid, SIGTERM);
  // A second (20 x 50 ms) to close its connection cleanly.
  for (int i = 0; i < 20; ++i) {
    if (const auto code = platform::pollExit(pid)) return *code;
    std::this_thread::sleep_for(50ms);
  }
  platform::signalProcessGroup(pid, SIGKILL);
  return platform::waitForExit(pid);
}

// The password on a pipe the tool reads as its descriptor 3.
void passwordPipe(const std::string& password, platform::Descriptor& readEnd) {
  if (password.empty()) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  readEnd.fd = ends[0];
  // The write end closes when this returns, so the tool sees the end after the one line.
  platform::Descriptor writeEnd(ends[1]);
  // A pipe holds far more than any password, so this never waits for the reader.
  writeAll(writeEnd.fd, password + "\n");
}

}  // namespace

ToolResult RunTool(const ToolRequest& request) {
  ToolResult result;
  platform::Descriptor in(tempFile()), out(tempFile()), err(tempFile());
  writeAll(in.fd, request.input);
  // Back to the start, so the tool reads its input from the first byte.
  ::lseek(in.fd, 0, SEEK_SET);
  platform::Descriptor passwordRead;
  passwordPipe(request.password, passwordRead);
  pid_t pid = 0;
  try {
    const auto spec = platform::resolveProcess(
        {request.program, request.args, request.workDir, request.environment});
    // In a group of its own, so a time-out ends the tool's children too.
    pid = platform::spawnResolvedInGroup(spec, {in.fd, out.fd, err.fd, passwordRead.fd});
  } catch (const platform::StartError& e) {
    result.startError = e.what();
    return result;
  }
  // Our copy of the read end closes, so only the tool holds it.
  passwordRead.reset();
  const auto until = std::chrono::steady_clock::now() + request.timeout;
  for (;;) {
    if (const auto code = platform::pollExit(pid)) {
      result.exitCode = *code;
      break;
    }
    if (std::chrono::steady_clock::now() >= until) {
      result.timedOut = true;
      endGroup(pid);
      break;
    }
    if (request.onTick) request.onTick();
    // Short sleeps keep the windows answering (onTick) without spinning.
    std::this_thread::sleep_for(20ms);
  }
  // Read only after the end: the files hold everything, however much the tool wrote.
  result.out = readAll(out.fd);
  result.err = readAll(err.fd);
  return result;
}

int StartTool(const ToolRequest& request) {
  // A tool started this way runs in the background: nothing feeds it and nobody reads its output.
  platform::Descriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  platform::Descriptor passwordRead;
  passwordPipe(request.password, passwordRead);
  const auto spec = platform::resolveProcess(
      {request.program, request.args, request.workDir, request.environment});
  return platform::spawnResolvedInGroup(spec, {null.fd, null.fd, null.fd, passwordRead.fd});
}

void StopTool(int pid) {
  if (pid > 0) endGroup(pid);
}

std::string WritePrivatePasswordFile(const std::string& password) {
  std::string folder = (platform::tempFolder() / "qv_pwXXXXXX").string();
  // mkdtemp makes the folder 0700, and the file is made 0600 before anything is written.
  if (!::mkdtemp(folder.data()))
    throw std::runtime_error(std::string("cannot make a private folder: ") + std::strerror(errno));
  const std::string file = folder + "/password";
  platform::Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.fd < 0) {
    const std::string reason = std::strerror(errno);
    ::rmdir(folder.c_str());
    throw std::runtime_error("cannot make a private file: " + reason);
  }
  try {
    writeAll(fd.fd, password + "\n");
  } catch (const std::runtime_error&) {
    RemovePrivatePasswordFile(file);
    throw;
  }
  return file;
}

void RemovePrivatePasswordFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  // The private folder goes with it.
  std::filesystem::remove(std::filesystem::path(path).parent_path(), ec);
}

int FreeLocalPort() {
  platform::Descriptor s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the system pick a free one; the socket closes on return, so the port is free but
  // may be taken again before the tunnel binds it.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(s.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error(std::string("cannot find a free local port: ") + std::strerror(errno));
  return ntohs(address.sin_port);
}

}  // namespace remote

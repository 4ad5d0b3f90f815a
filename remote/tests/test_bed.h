// The remote end of the channel tests, all in one scratch folder: a throw-away account whose
// home lies there, throw-away host and user keys and a private sshd on 127.0.0.1 at a free
// port. Making an account needs root; without it (or without the programs) the tests skip.
// Everything started here is stopped by its process id.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "platform/run_captured.h"

namespace remote::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Empty when the file cannot be read, as a /proc entry of a process that just ended.
inline std::string readText(const fs::path& p) {
  try {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  } catch (const std::exception&) {
    return {};
  }
}

inline void writeText(const fs::path& p, const std::string& text,
                      fs::perms perms = fs::perms(0644)) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(p, perms);
}

// A port nobody listens on now (the kernel's choice for port 0).
inline int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

inline bool listening(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

inline bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ready();
}

// A zombie counts as gone: whoever reaps it, it runs no more.
inline bool alive(pid_t pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Ends a daemon we started (not our child) by its id.
inline void stopPid(pid_t pid) {
  if (!alive(pid)) return;
  ::kill(pid, SIGTERM);
  if (!waitFor([pid] { return !alive(pid); }, 3s)) ::kill(pid, SIGKILL);
  waitFor([pid] { return !alive(pid); }, 2s);
}

inline pid_t pidFromFile(const fs::path& file) {
  try {
    return static_cast<pid_t>(std::stol(readText(file)));
  } catch (const std::exception&) {
    return 0;
  }
}

inline platform::CapturedRun run(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& input = {}) {
  return platform::runCaptured(program, args, input);
}

inline std::string randomHex(int bytes) {
  std::ifstream in("/dev/urandom", std::ios::binary);
  std::string hex;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < bytes; ++i) {
    const auto b = static_cast<unsigned char>(in.get());
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The processes the throw-away account still runs, by id.
inline std::vector<pid_t> processesOf(uid_t uid) {
  std::vector<pid_t> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) == 0 && st.st_uid == uid)
      pids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return pids;
}

// The processes whose parent is `parent`, by id.
inline std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readText(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: the state, then the parent's id.
    if (std::stol(stat.substr(close + 4)) == parent) pids.push_back(std::stol(name));
  }
  return pids;
}

// The processes whose environment holds `entry` ("NAME=value"), by id: the daemons of a bed
// and whatever they started carry its private settings.
inline std::vector<pid_t> processesWithEnvironment(const std::string& entry) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environ = '\0' + readText(e.path() / "environ");
    if (environ.find('\0' + entry + '\0') != std::string::npos) pids.push_back(std::stol(name));
  }
  return pids;
}

inline std::string commandOf(pid_t pid) {
  return readText("/proc/" + std::to_string(pid) + "/comm");
}

class TestBed {
 public:
  // Empty when the bed can be made here.
  static std::string missing() {
    if (::geteuid() != 0) return "the test bed makes a throw-away account, which needs root";
    for (const char* p : {"/usr/sbin/sshd", "/usr/bin/plink", "/usr/bin/psftp", "/usr/bin/puttygen",
                          "/usr/bin/ssh-keygen", "/usr/sbin/useradd", "/usr/sbin/chpasswd"})
      if (!fs::exists(p)) return std::string(p) + " is not installed";
    return {};
  }

  using Environment = std::vector<std::pair<std::string, std::string>>;
  // `environment` gives, for the scratch folder, what every remote shell gets (sshd's SetEnv).
  void start(const std::function<Environment(const fs::path&)>& environmentFor = {}) {
    std::string pattern = (fs::temp_directory_path() / "qv_bed_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
    fs::permissions(scratch, fs::perms(0755));
    home = scratch / "home";
    work = scratch / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    fs::create_directories(scratch / "putty");
    user = "qvr" + std::to_string(::getpid() % 100000) + randomHex(2);
    password = randomHex(12);
    auto added = run("/usr/sbin/useradd", {"-M", "-d", home.string(), "-s", "/bin/sh", user});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    accountMade = true;
    ASSERT_EQ(run("/usr/sbin/chpasswd", {}, user + ":" + password + "\n").exitCode, 0);
    const passwd* pw = ::getpwnam(user.c_str());
    ASSERT_NE(pw, nullptr);
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    ASSERT_EQ(::chown(home.c_str(), uid, gid), 0);

    const fs::path keys = scratch / "keys";
    fs::create_directories(keys);
    for (const char* k : {"hostkey", "userkey"})
      ASSERT_EQ(
          run("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", (keys / k).string()})
              .exitCode,
          0);
    fs::copy_file(keys / "userkey.pub", keys / "authorized_keys");
    fs::permissions(keys, fs::perms(0755));
    fs::permissions(keys / "authorized_keys", fs::perms(0644));
    ppk = (scratch / "putty" / "userkey.ppk").string();
    ASSERT_EQ(run("/usr/bin/puttygen", {(keys / "userkey").string(), "-O", "private", "-o", ppk})
                  .exitCode,
              0);
    const auto fp =
        run("/usr/bin/ssh-keygen", {"-l", "-E", "sha256", "-f", (keys / "hostkey.pub").string()});
    fingerprint = fp.out.substr(fp.out.find("SHA256:"));
    fingerprint = fingerprint.substr(0, fingerprint.find(' '));

    const Environment environment = environmentFor ? environmentFor(scratch) : Environment{};
    port = freePort();
    std::string config = "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " +
                         (keys / "hostkey").string() + "\nPidFile " +
                         (scratch / "sshd.pid").string() + "\nAuthorizedKeysFile " +
                         (keys / "authorized_keys").string() + "\nAllowUsers " + user +
                         "\nPermitRootLogin no\nPasswordAuthentication yes\n"
                         "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
                         "Subsystem sftp /usr/lib/openssh/sftp-server\n";
    if (!environment.empty()) {
      config += "SetEnv";
      for (const auto& [name, value] : environment) config += " " + name + "=" + value;
      config += "\n";
    }
    writeText(scratch / "sshd_config", config);
    if (!fs::exists("/run/sshd")) {
      fs::create_directories("/run/sshd");
      madePrivsepDir = true;
    }
    const auto started = run("/usr/sbin/sshd", {"-f", (scratch / "sshd_config").string(), "-E",
                                                (scratch / "sshd.log").string()});
    ASSERT_EQ(started.exitCode, 0) << started.err << readText(scratch / "sshd.log");
    ASSERT_TRUE(
        waitFor([this] { return pidFromFile(scratch / "sshd.pid") > 0 && listening(port); }, 120s))
        << readText(scratch / "sshd.log");
    sshdPid = pidFromFile(scratch / "sshd.pid");
    // PuTTY keeps its random seed in the home folder: that of the scratch folder.
    if (const char* h = ::getenv("HOME")) savedHome = h;
    ::setenv("HOME", (scratch / "putty").c_str(), 1);
  }

  void stop() {
    stopPid(sshdPid);
    sshdPid = 0;
    if (accountMade) {
      for (pid_t pid : processesOf(uid)) stopPid(pid);
      run("/usr/sbin/userdel", {user});
      accountMade = false;
    }
    // The privilege-separation folder stays: the bed of another test program running at the
    // same time (ctest's lock holds only within one run) needs it for every new login.
    madePrivsepDir = false;
    if (!savedHome.empty()) ::setenv("HOME", savedHome.c_str(), 1);
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
  }

  // What a site's PATH holds for the account, in the scratch folder's site/bin ahead of the
  // system's: lmp_serial and lmp_mpi as links to Debian's lmp, and gmx behind the mdrun shim
  // where the CPU hides rdtscp (see makeSiteTools); nwchem, pw.x, Open MPI's mpirun, zip and
  // unzip are Debian's own in /usr/bin. Give sitePath as PATH in start's environment (the
  // remote shells'); makeSiteTools also puts it into the account's .profile (login shells').
  static fs::path siteBin(const fs::path& scratchFolder) { return scratchFolder / "site" / "bin"; }
  static std::string sitePath(const fs::path& scratchFolder) {
    return siteBin(scratchFolder).string() + ":/usr/local/bin:/usr/bin:/bin";
  }
  static std::string missingSiteTools() {
    for (const char* p : {"/usr/bin/lmp", "/usr/bin/nwchem", "/usr/bin/pw.x", "/usr/bin/gmx",
                          "/usr/bin/mpirun", "/usr/bin/zip", "/usr/bin/unzip"})
      if (!fs::exists(p)) return std::string(p) + " is not installed";
    return {};
  }
  void makeSiteTools() {
    const fs::path bin = siteBin(scratch);
    fs::create_directories(bin);
    fs::permissions(scratch / "site", fs::perms(0755));
    for (const char* name : {"lmp_serial", "lmp_mpi"})
      fs::create_symlink("/usr/bin/lmp", bin / name);
    // Grid Engine starts jobs in a login shell, whose /etc/profile resets PATH: the account's
    // own profile puts the site's folder back in front, as a site's would.
    userFile(".profile", "PATH=" + bin.string() + ":$PATH\nexport PATH\n", fs::perms(0644));
    // gmx mdrun refuses a CPU that does not report rdtscp although it runs the instruction:
    // the site's gmx preloads the shim that gets past the check where this one needs it.
    std::string error;
    const std::string lib = gromacs::testing::buildMdrunShim(scratch / "site", error);
    ASSERT_EQ(error, "");
    if (lib.empty()) {
      fs::create_symlink("/usr/bin/gmx", bin / "gmx");
      return;
    }
    writeText(bin / "gmx", "#!/bin/sh\nLD_PRELOAD=" + lib + " exec /usr/bin/gmx \"$@\"\n",
              fs::perms(0755));
  }

  // An executable file in the account's home, owned by it.
  void userFile(const std::string& relative, const std::string& text,
                fs::perms perms = fs::perms(0755)) {
    const fs::path p = home / relative;
    fs::create_directories(p.parent_path());
    writeText(p, text, perms);
    for (fs::path q = p; q != home; q = q.parent_path())
      [[maybe_unused]] int r = ::chown(q.c_str(), uid, gid);
  }

  fs::path scratch, home, work;
  std::string user, password, ppk, fingerprint, savedHome;
  int port = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  pid_t sshdPid = 0;
  bool accountMade = false;
  bool madePrivsepDir = false;
};

}  // namespace remote::testing

#include "platform/system_info.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// The decimal number at `pos` (std::from_chars' grammar), 0 when none stands there or it is
// out of range; `pos` moves past the digits the number took either way.
int leadingNumber(std::string_view text, std::size_t& pos) {
  int value = 0;
  const char* const first = text.data() + pos;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  pos += static_cast<std::size_t>(end - first);
  return error == std::errc() ? value : 0;
}

}  // namespace

std::string computerName() {
  char name[256] = "";
  // gethostname need not end a cut name with a NUL, so the last byte stays 0.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  std::string text = name;
  // The short name, cut to 15 characters as a Windows computer name is.
  text = text.substr(0, text.find('.'));
  return text.substr(0, 15);
}

std::string userName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  // No passwd entry (a bare uid in a container): $USER is what is left.
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string hostAddress(std::string_view hostName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(std::string(hostName).c_str(), nullptr, &hints, &result) != 0 || !result)
    return {};
  char text[INET_ADDRSTRLEN] = "";
  const auto* address = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  freeaddrinfo(result);
  return ok ? text : "";
}

MemoryStatus memoryStatus() {
  std::map<std::string, std::uint64_t> kib;
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t pos = line.find_first_not_of(' ', colon + 1);
    if (pos == std::string::npos) continue;
    std::uint64_t value = 0;
    (void)std::from_chars(line.data() + pos, line.data() + line.size(), value);
    kib[line.substr(0, colon)] = value;
  }
  MemoryStatus status;
  // /proc/meminfo counts in KiB. MemAvailable came with Linux 3.14; before it MemFree is the
  // nearest figure.
  status.totalPhysical = kib["MemTotal"] * 1024;
  status.availablePhysical =
      (kib.count("MemAvailable") ? kib["MemAvailable"] : kib["MemFree"]) * 1024;
  status.totalVirtual = status.totalPhysical + kib["SwapTotal"] * 1024;
  status.availableVirtual = status.availablePhysical + kib["SwapFree"] * 1024;
  return status;
}

OsVersion osVersion() {
  OsVersion version;
  utsname names{};
  if (uname(&names) != 0) return version;
  const std::string_view release = names.release;
  std::size_t pos = 0;
  version.major = leadingNumber(release, pos);
  if (pos < release.size() && release[pos] == '.') version.minor = leadingNumber(release, ++pos);
  if (pos < release.size() && release[pos] == '.') version.build = leadingNumber(release, ++pos);
  version.text = std::string(names.sysname) + " " + names.release + " " + names.version;
  return version;
}

int localeIdOf(std::string_view localeName) {
  // Windows locale ids: 1041 is Japanese, 1033 English (US); only those two are told apart.
  return localeName.substr(0, 2) == "ja" ? 1041 : 1033;
}

int userLocaleId() {
  // The order the C library reads them in for messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && value[0] != '\0') return localeIdOf(value);
  }
  return 1033;
}

}  // namespace platform

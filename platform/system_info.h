// The machine and the user: names, host address, memory, system version and locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The computer's short host name (before the first '.'), at most 15 characters, as Windows
// computer names are.
std::string computerName();

// The login name of the user running this process.
std::string userName();

// The first IPv4 address that `hostName` resolves to, as four decimal numbers joined by ".";
// empty when it does not resolve.
std::string hostAddress(std::string_view hostName);

// Sizes in bytes. "Virtual" is memory plus swap here.
struct MemoryStatus {
  std::uint64_t totalPhysical = 0;
  std::uint64_t availablePhysical = 0;
  std::uint64_t totalVirtual = 0;
  std::uint64_t availableVirtual = 0;
};
MemoryStatus memoryStatus();

struct OsVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
  std::string text;  // the kernel's name, release and version ("Linux 6.1.0-13-amd64 #1 SMP …")
  // Always 2: Linux behaves like the NT family wherever the suite asks (PlatformId above 1).
  int platformId = 2;
};
OsVersion osVersion();

// The user's locale as a Windows locale id: 1041 for a Japanese locale, else 1033. The locale
// is the first non-empty of LC_ALL, LC_MESSAGES and LANG.
int userLocaleId();
// The same decision for a locale name such as "ja_JP.UTF-8".
int localeIdOf(std::string_view localeName);

}  // namespace platform

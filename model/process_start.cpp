#include "model/process_start.h"

#include <filesystem>
#include <system_error>

#include "model/process_globals.h"
#include "model/text_routines.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace model {

void InitProcessGlobals() {
  AppPath = platform::AppPath();
  UserName = platform::userName().substr(0, 128);
  UserNameAscii = ToAsciiSafeName(UserName);
  // At most 15 characters, as a Windows (NetBIOS) computer name is.
  ComputerName = platform::computerName().substr(0, 15);
  PlatformId = platform::osVersion().platformId;
  std::error_code ec;
  WorkDir = std::filesystem::current_path(ec).string();
  // The root keeps its "/"; any other folder is kept without a trailing separator.
  if (WorkDir.size() > 1 && WorkDir.back() == '/') WorkDir.pop_back();
}

}  // namespace model

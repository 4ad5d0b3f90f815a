/*
 * Finds the user's dowmark.conf and tells whether a line in it allows the power-off; a file that
 * cannot be opened counts as not allowed.
 */
#include "jobmanager/shutdown_setting.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/run_time_text.h"

namespace jobmanager {

std::filesystem::path shutdownSettingFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config && *config) {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home ? home : "") / ".config";
  }
  return folder / "quorvalen" / "dowmark.conf";
}

// One matching line is enough: the first ends the search, so no later line can revoke it.
bool readShutdownSetting(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (model::Trim(line) == "AllowShutdown=1") return true;
  return false;
}

}  // namespace jobmanager

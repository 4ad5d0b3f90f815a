#include "model/settings_location.h"

#include <cstdlib>

#include "model/process_globals.h"

namespace model {
namespace {

std::string& workingFile() {
  static std::string path;
  return path;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string userConfigFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  const std::string xdg = environment("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/quorvalen";
  const std::string home = environment("HOME");
  if (!home.empty()) return home + "/.config/quorvalen";
  return "";
}

std::string userSettingsFile() {
  const std::string folder = userConfigFolder();
  return folder.empty() ? "" : folder + "/atoms1.xjx";
}

std::string workingSettingsFile() {
  return workingFile().empty() ? AppPath + "atoms1.xjx" : workingFile();
}

void setWorkingSettingsFile(const std::string& path) {
  workingFile() = path;
}

}  // namespace model

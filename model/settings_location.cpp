#include "model/settings_location.h"

#include <cstdlib>

#include "platform/runtime_folder.h"

namespace model {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $variable/quorvalen, else $HOME/homeFolder/quorvalen; a relative value is to be ignored, as
// the base directory rules say.
std::string baseFolder(const char* variable, const char* homeFolder) {
  const std::string xdg = environment(variable);
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/quorvalen";
  const std::string home = environment("HOME");
  if (!home.empty()) return home + "/" + homeFolder + "/quorvalen";
  return "";
}

}  // namespace

std::string userConfigFolder() {
  return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string userDataFolder() {
  return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::string userScratchRoot() {
  if (platform::usableRuntimeFolder()) return environment("XDG_RUNTIME_DIR") + "/quorvalen";
  return baseFolder("XDG_CACHE_HOME", ".cache");
}

std::vector<std::string> userScratchRoots() {
  std::vector<std::string> roots;
  for (const std::string& root : {userScratchRoot(), baseFolder("XDG_CACHE_HOME", ".cache")})
    if (!root.empty() && (roots.empty() || roots.front() != root)) roots.push_back(root);
  return roots;
}

std::string userSettingsFile() {
  const std::string folder = userConfigFolder();
  return folder.empty() ? "" : folder + "/atoms1.xjx";
}

}  // namespace model

#include "model/user_folder.h"

#include "model/process_globals.h"

namespace model {

namespace {

std::string& workingFile() {
  static std::string path;
  return path;
}

}  // namespace

std::string UserFile(const std::string& name) {
  return (UserPath.empty() ? AppPath : UserPath) + name;
}

std::string UserFolder() {
  return UserFile("");
}

std::string workingSettingsFile() {
  return workingFile().empty() ? AppPath + "atoms1.xjx" : workingFile();
}

void setWorkingSettingsFile(const std::string& path) {
  workingFile() = path;
}

}  // namespace model

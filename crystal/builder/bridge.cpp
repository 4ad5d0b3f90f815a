#include "crystal/builder/bridge.h"

#include "fileio/central_io.h"
#include "model/current_file.h"
#include "model/process_globals.h"

namespace crystal::builder {

bool OpenInMainWindow(const std::string& path) {
  model::CurrentFile = path;
  return fileio::readfile();
}

std::string GetLanguage() {
  return model::Language;
}

std::string GetAppPath() {
  return model::AppPath;
}

}  // namespace crystal::builder

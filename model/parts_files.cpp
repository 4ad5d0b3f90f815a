/*
 * Turns a scan of the program folder into chooser entries, with the fragment collection's entry
 * put ahead of the files.
 */
#include "model/parts_files.h"

#include <cctype>

#include "model/paths.h"

namespace model {

std::string fragmentFolder(const std::string& appPath) {
  return appPath + "ferrunel/fragments";
}

int ListPartsFiles(std::vector<std::string>& list, const std::string& appPath) {
  std::vector<std::string> files;
  ListFiles(files, appPath + "*.xjy");
  list.clear();
  if (DirectoryExists(fragmentFolder(appPath))) list.emplace_back("_FERRUNEL");
  for (const std::string& file : files) {
    // Only the last extension goes: "a.b.xjy" ends as "A.B".
    std::string name = GetBaseName(file);
    // Without the unsigned char cast a non-ASCII byte could reach toupper negative, which is
    // undefined.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    list.push_back(name);
  }
  return static_cast<int>(list.size());
}

}  // namespace model

#include "remote/remote_dir.h"

#include <algorithm>

#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace remote {
namespace {

void dropTrailingQuotes(std::string& text) {
  for (int i = 0; i < 2 && !text.empty() && text.back() == '\''; ++i) text.pop_back();
}

}  // namespace

std::vector<std::string> SplitPathParts(const std::string& separator, std::string text,
                                        const RemoteDirNames& names) {
  // Dots go, so that no part can climb out of the base folder with "..".
  std::erase(text, '.');
  if (text.compare(0, separator.size(), separator) == 0) text.erase(0, separator.size());
  if (names.llsubmit) text = names.userNameAscii + separator + text;
  const bool absolute = text.compare(0, separator.size(), separator) == 0;
  std::vector<std::string> parts;
  while (!model::Trim(text).empty()) {
    if (int(parts.size()) == kMaxRemoteDirParts - 1) {
      parts.push_back(model::Trim(text));
      break;
    }
    std::string part;
    model::CutTokenBy(text, part, separator);
    parts.push_back(part);
  }
  // A text that began with "//" is absolute: the empty part before it goes and the first part takes
  // the "/" back.
  if (absolute) {
    if (parts.size() < 2) {
      parts.assign(1, separator);
    } else {
      parts[1] = separator + parts[1];
      parts.erase(parts.begin());
    }
  }
  return parts;
}

std::vector<std::string> SplitRemoteDir(const std::string& remoteDir, const RemoteDirNames& names) {
  std::string text = model::Trim(remoteDir);
  // Two quotes in front: the login folder itself is the base, and the rest the job folder.
  if (text.compare(0, 2, "''") == 0) {
    text.erase(0, 2);
    dropTrailingQuotes(text);
    return {".", text};
  }
  // One quote in front: the text names a base folder, and the default layout goes below it.
  if (text.compare(0, 1, "'") == 0) {
    text.erase(0, 1);
    dropTrailingQuotes(text);
    return {text + "/" + names.userNameAscii, names.programBase, names.baseName};
  }
  if (text.empty()) return {names.userNameAscii, names.programBase, names.baseName};
  return SplitPathParts("/", text, names);
}

std::string JobFolderPath(const std::vector<std::string>& parts) {
  std::string path;
  for (std::size_t i = 1; i < parts.size(); ++i) path += parts[i] + "/";
  return path;
}

}  // namespace remote

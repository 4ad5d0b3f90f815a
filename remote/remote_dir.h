// The remote folder layout the RemoteDir field describes.
#pragma once

#include <string>
#include <vector>

namespace remote {

inline constexpr int kMaxRemoteDirParts = 20;

// What the default layouts are made of.
struct RemoteDirNames {
  std::string userNameAscii;  // the base folder of the default layout
  std::string programBase;    // ComboBoxProgramB
  std::string baseName;       // the base name of the window's file
  bool llsubmit = false;      // queue kind llsubmit puts the user's folder in front
};

// The first part is the base folder (remote commands run there), the later ones the job folder
// below it. A text past 20 parts keeps its rest, "/" included, in the 20th.
std::vector<std::string> SplitRemoteDir(const std::string& remoteDir, const RemoteDirNames& names);
// The general case: dots removed, one leading "/" dropped, cut at each separator; a text
// that began with "//" makes the first part absolute.
std::vector<std::string> SplitPathParts(const std::string& separator, std::string text,
                                        const RemoteDirNames& names);

// The job folder: parts 2 onwards, each followed by "/".
std::string JobFolderPath(const std::vector<std::string>& parts);

}  // namespace remote

#include "mainwindow/current_file.h"

#include "model/paths.h"

namespace model {

std::string CurrentFile;
std::string CurrentFolder;
std::string CurrentFileName;
std::string CurrentBaseName;
std::string CurrentExt;
std::string CurrentDir;
std::string SavedCurrentFile;
std::string SavedCurrentFile2;

void SplitCurrentFile() {
  SplitDirName(CurrentFile, CurrentFolder, CurrentFileName);
  SplitBaseExt(CurrentFileName, CurrentBaseName, CurrentExt);
}

}  // namespace model

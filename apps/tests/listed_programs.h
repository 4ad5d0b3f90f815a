// The programs by their place in the program folder ("polymer/Tandrel"), from the one list the
// build writes beside the folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> listedPrograms() {
  std::ifstream in(std::filesystem::path(QV_PROGRAM_DIR).parent_path() / "program_list.txt");
  std::vector<std::string> programs;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) programs.push_back(line);
  return programs;
}

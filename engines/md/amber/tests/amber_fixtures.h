// Small Amber files for the tests, laid out as tLEaP writes them, and the stand-ins for the
// Amber programs.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "model/number_text.h"

namespace amber::testing {

// The fixtures of engines/md/amber/tests/data; a test target that includes this header defines
// QV_AMBER_TEST_DATA_DIR.
inline std::string data(const std::string& name) {
  return std::string(QV_AMBER_TEST_DATA_DIR) + "/" + name;
}

// A line of twelve-character numbers.
inline std::string numbers(std::initializer_list<double> values) {
  std::string line;
  for (const double v : values) line += model::printfFixed(v, 7, 12);
  return line + "\n";
}

// A topology of an O and an H atom in one residue WAT; ibox and the atomic numbers as the
// eight-character fields they stand in.
inline std::string topology(const std::string& ibox, const std::string& atomic, bool boxSection) {
  std::string t = "%VERSION  VERSION_STAMP = V0001.000\n%FLAG POINTERS\n%FORMAT(10I8)\n";
  t += "       2       1       0       0       0       0       0       0       0       0\n";
  t += "       3       1       0       0       0       0       0       0       0       0\n";
  t += "       0       0       0       0       0       0       0" + ibox + "       2       0\n";
  t += "       0\n%FLAG ATOM_NAME\n%FORMAT(20a4)\nO   H1  \n";
  t += "%FLAG ATOMIC_NUMBER\n%FORMAT(10I8)\n" + atomic + "\n";
  t += "%FLAG RESIDUE_LABEL\n%FORMAT(20a4)\nWAT \n%FLAG RESIDUE_POINTER\n%FORMAT(10I8)\n";
  t += "       1\n";
  if (boxSection)
    t += "%FLAG BOX_DIMENSIONS\n%FORMAT(5E16.8)\n  9.00000000E+01  1.00000000E+01  "
         "1.10000000E+01  1.20000000E+01\n";
  return t;
}

// AmberHome/bin/<name>: records its arguments (one a line) in <name>.argv, its standard input
// in <name>.stdin and AMBERHOME in <name>.env in the folder it runs in, then runs body.
inline void writeStandIn(const std::string& amberHome, const std::string& name,
                         const std::string& body) {
  std::filesystem::create_directories(amberHome + "/bin");
  const std::string path = amberHome + "/bin/" + name;
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << name << ".argv\ncat > " << name
                      << ".stdin\nprintf '%s\\n' \"$AMBERHOME\" > " << name << ".env\n"
                      << body << "\n";
  ::chmod(path.c_str(), 0755);
}

}  // namespace amber::testing

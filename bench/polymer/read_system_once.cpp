// Reads the polymer tools' system file named once and prints the peak resident set of this
// process in MiB: the read's own memory, for the polymer benchmark to print beside its time.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/polymer/dl_system.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ostringstream quiet;
  polymer::TDLSystem system;
  if (!system.ReadMol2(argv[1], polymer::Console{quiet, quiet}) || system.atoms.empty()) return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%.3f\n", std::stod(line.substr(6)) / 1024.0);
  return 0;
}

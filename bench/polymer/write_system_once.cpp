// Builds the polymer benchmark's box of the atoms asked, writes it once as the tools' system file
// and prints, in MiB, how far the peak resident set of this process rose above its resident set
// before the write: the write's own memory, for the polymer benchmark to print beside its time.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/polymer/polyethylene_box.h"

namespace {

// The figure of /proc/self/status that `key` ("VmHWM:") opens, in MiB.
double statusMiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ostringstream quiet;
  const polymer::TDLSystem box = bench::polyethyleneBox(std::stoi(argv[1]));
  const double before = statusMiB("VmRSS:");
  if (!box.WriteMol2(argv[2], polymer::Console{quiet, quiet})) return 1;
  std::printf("%.3f\n", statusMiB("VmHWM:") - before);
  return 0;
}

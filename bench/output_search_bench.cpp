// The output search over 1 GB of MOPAC outputs against GNU grep -F -n on the same files.
// Usage: output_search_bench [megabytes] (1024 by default). grep writes into a file: with its
// output on /dev/null GNU grep stops at the first match. The files go into a scratch folder
// that is removed afterwards.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "mainwindow/tools/output_search.h"
#include "platform/run_captured.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::stol(argv[1]) : 1024;
  std::string pattern = (fs::temp_directory_path() / "qv_grep_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path dir = pattern;
  // Sixteen outputs; one line in 200 holds the keyword, as in optimisation listings.
  const std::string filler =
      "          CYCLE:    12 TIME:   0.031 TIME LEFT:  2.00D  GRAD.:    1.234 \n";
  const std::string hit = "          FINAL HEAT OF FORMATION =        -57.79423 KCAL/MOL\n";
  const long perFile = megabytes * 1024 * 1024 / 16;
  for (int f = 0; f < 16; ++f) {
    std::ofstream out(dir / ("run" + std::to_string(f) + ".out"), std::ios::binary);
    long written = 0;
    for (long line = 0; written < perFile; ++line) {
      const std::string& text = line % 200 == 199 ? hit : filler;
      out << text;
      written += static_cast<long>(text.size());
    }
  }
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  const fs::path output = mainwindow::tools::RunOutputSearch(
      (dir / "*.out").string(), " FINAL HEAT OF FORMATION", true, false);
  const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto t1 = Clock::now();
  const platform::CapturedRun grep = platform::runCaptured(
      "/bin/sh", {"-c", "grep -F -n ' FINAL HEAT OF FORMATION' \"$1\"/*.out > \"$1\"/grep.txt",
                  "sh", dir.string()});
  const double theirs = std::chrono::duration<double>(Clock::now() - t1).count();
  std::cout << "searched " << megabytes << " MB: ours " << ours << " s, grep -F -n " << theirs
            << " s (exit " << grep.exitCode << "), ratio " << ours / theirs << "\n";
  fs::remove_all(dir);
  return 0;
}

// Times the FORCE import (readMopacForce) and the STEP scan (scanMopacIrc) on listings that
// Debian's mopac writes for a cluster of 20 waters (60 atoms), and cclib's parse of the same
// FORCE listing when python3-cclib is installed. Usage: mopac_bench [repeats] (a timed
// program, since the comparison needs one run over one file).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kCclibTimer[] =
    "import sys, time, cclib\n"
    "start = time.perf_counter()\n"
    "d = cclib.parser.MOPAC(sys.argv[1]).parse()\n"
    "print('%d %.4f' % (len(d.vibfreqs), time.perf_counter() - start))\n";

// Twenty waters on a 4 x 5 grid, 3 Å apart.
std::string waters() {
  std::string s;
  for (int i = 0; i < 20; ++i) {
    const double x = 3.0 * (i % 4), y = 3.0 * (i / 4);
    s += " O " + model::printfFixed(x, 4) + " 1 " + model::printfFixed(y, 4) + " 1 0.0 1\n";
    s += " H " + model::printfFixed(x + 0.957, 4) + " 1 " + model::printfFixed(y, 4) + " 1 0.0 1\n";
    s += " H " + model::printfFixed(x - 0.24, 4) + " 1 " + model::printfFixed(y + 0.927, 4) +
         " 1 0.0 1\n";
  }
  return s + "\n";
}

std::string runMopac(const std::filesystem::path& folder, const std::string& name,
                     const std::string& keywords, const std::string& geometry) {
  std::ofstream(folder / (name + ".dat")) << keywords << "\n" << name << "\n\n" << geometry;
  const platform::CapturedRun r = platform::runCaptured("/usr/bin/mopac", {name}, {}, folder);
  if (r.exitCode != 0) throw std::runtime_error("mopac failed: " + r.err);
  return (folder / (name + ".out")).string();
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::stoi(argv[1]) : 20;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_mopac_bench";
  std::filesystem::create_directories(folder);
  try {
    // LET: the grid is no stationary point, and without it mopac 22 refuses the FORCE part.
    const std::string force = runMopac(folder, "force", "PM6 FORCE LET", waters());
    const std::string step = runMopac(folder, "step", "PM6 STEP=0.05 POINT=20",
                                      " O\n H 0.957 -1\n H 0.957 1 104.5 1 0.0 0 1 2\n\n");
    auto start = Clock::now();
    int modes = 0;
    for (int k = 0; k < repeats; ++k) modes = qm::mopac::readMopacForce(force).vibCount;
    const double ours = secondsSince(start) / repeats;
    std::cout << "readMopacForce: " << modes << " modes of 60 atoms in " << ours << " s\n";
    start = Clock::now();
    std::size_t frames = 0;
    for (int k = 0; k < repeats; ++k) frames = qm::mopac::scanMopacIrc(step).labels.size();
    std::cout << "scanMopacIrc: " << frames << " points in " << secondsSince(start) / repeats
              << " s\n";
    const platform::CapturedRun cclib =
        platform::runCaptured("/usr/bin/python3", {"-c", kCclibTimer, force});
    if (cclib.exitCode != 0) {
      std::cout << "cclib failed (python3-cclib installed?): " << cclib.err.substr(0, 200) << "\n";
    } else {
      const double theirs = model::StrToFloatDot(cclib.out.substr(cclib.out.rfind(' ') + 1));
      std::cout << "cclib (modes, seconds): " << cclib.out
                << "cclib / readMopacForce = " << theirs / ours << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}

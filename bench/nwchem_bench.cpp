// Times the NWChem output import (nwchem_PrePlot0) and the animation import
// (ImportNWChemAnimation) on a long optimisation output: a real run of Debian's nwchem on
// water, its optimisation steps repeated to some thousand, and cclib's parse of the same file
// when python3-cclib is installed. Usage: nwchem_bench [steps] [repeats] (a timed program,
// since the comparison needs one run over one file).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "fileio/animation_source.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "platform/run_captured.h"
#include "registry/registry.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kDeck[] =
    "start water\ntitle \"water\"\ngeometry\n O 0.0 0.0 0.1173\n H 0.0 0.7572 -0.4692\n"
    " H 0.0 -0.7572 -0.4692\nend\nbasis\n * library sto-3g\nend\nscf\n singlet\n rhf\nend\n"
    "property\n mulliken\n dipole\nend\ntask scf optimize\ntask scf property\n";

const char kCclibTimer[] =
    "import sys, time, cclib\n"
    "start = time.perf_counter()\n"
    "d = cclib.io.ccread(sys.argv[1])\n"
    "print('%d %.4f' % (len(d.atomcoords), time.perf_counter() - start))\n";

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The output with its steps (from the first "Step" header up to the convergence message)
// repeated, numbered on, until it holds `steps` of them.
std::string lengthen(const std::vector<std::string>& lines, int steps) {
  std::size_t first = 0, converged = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!first && lines[i].rfind("          Step", 0) == 0) first = i;
    if (lines[i].find("Optimization converged") != std::string::npos) converged = i;
  }
  if (!first || !converged) throw std::runtime_error("the run printed no optimisation steps");
  std::ostringstream out;
  for (std::size_t i = 0; i < first; ++i) out << lines[i] << '\n';
  int step = 0;
  while (step < steps) {
    const int base = step;
    int last = base;
    for (std::size_t i = first; i < converged; ++i) {
      const std::string& l = lines[i];
      std::istringstream words(l);
      std::string a, b;
      words >> a >> b;
      if (l.rfind("          Step", 0) == 0) {
        last = base + model::StrToInt(b);
        out << "          Step " << last << '\n';
      } else if (!l.empty() && l[0] == '@' && model::IsInteger(b)) {
        // A step's summary line, renumbered as its step is.
        out << "@ " << base + model::StrToInt(b) << l.substr(l.find(b) + b.size()) << '\n';
      } else if (!l.empty() && l[0] == '@' && base > 0) {
        // NWChem prints the table head of the step summaries once, at step 0.
      } else {
        out << l << '\n';
      }
    }
    step = last + 1;
  }
  // The summary printed again after convergence names the last step.
  for (std::size_t i = converged; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::istringstream words(l);
    std::string a, b;
    words >> a >> b;
    if (!l.empty() && l[0] == '@' && model::IsInteger(b))
      out << "@ " << step - 1 << l.substr(l.find(b) + b.size()) << '\n';
    else
      out << l << '\n';
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::stoi(argv[1]) : 2000;
  const int repeats = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_nwchem_bench";
  std::filesystem::create_directories(folder);
  try {
    registry::installRegistry();
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
    model::messageHandlers().add([](const std::string&) {});
    model::debugLogHandlers().add([](const std::string&) {});
    // One thread for NWChem's linear algebra: the run only has to give a real output to lengthen.
    setenv("OMP_NUM_THREADS", "1", 1);
    std::ofstream(folder / "water.nw") << kDeck;
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/nwchem", {"water.nw"}, {}, folder);
    if (run.exitCode != 0) throw std::runtime_error("nwchem failed: " + run.err);
    std::ofstream(folder / "water.out") << run.out;
    const std::string path = (folder / "long.out").string();
    std::ofstream(path) << lengthen(linesOf((folder / "water.out").string()), steps);
    std::cout << "file: " << std::filesystem::file_size(path) / 1e6 << " MB\n";

    auto start = Clock::now();
    int atoms = 0;
    for (int k = 0; k < repeats; ++k) {
      model::ResetStore();
      model::Store().MoLogFile = path;
      (void)qm::nwchem::nwchem_PrePlot0();
      atoms = model::Store().AtomCount;
    }
    const double ours = secondsSince(start) / repeats;
    std::cout << "nwchem_PrePlot0: " << atoms << " atoms in " << ours << " s\n";
    start = Clock::now();
    std::size_t frames = 0;
    for (int k = 0; k < repeats; ++k) {
      qm::nwchem::ImportNWChemAnimation(path);
      frames = fileio::animationSource().List1.size();
    }
    std::cout << "ImportNWChemAnimation: " << frames << " frames in "
              << secondsSince(start) / repeats << " s\n";
    const platform::CapturedRun cclib =
        platform::runCaptured("/usr/bin/python3", {"-c", kCclibTimer, path});
    if (cclib.exitCode != 0) {
      std::cout << "cclib failed (python3-cclib installed?): " << cclib.err.substr(0, 200) << "\n";
    } else {
      const double theirs = model::StrToFloatDot(cclib.out.substr(cclib.out.rfind(' ') + 1));
      std::cout << "cclib (geometries, seconds): " << cclib.out
                << "cclib / nwchem_PrePlot0 = " << theirs / ours << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

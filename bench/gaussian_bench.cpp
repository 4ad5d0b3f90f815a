// Times the Gaussian output reader (gauss_PrePlot0) and the animation import (impGaussAnimeC)
// on a generated log of a 300-atom optimisation in 200 steps with pop=full over 1,500 basis
// functions, and cclib's parse of the same file. Usage: gaussian_bench [atoms] [basis] [steps]
// (a timed program, since the comparison needs one run over one file).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/qm/gaussian/forms/gaussian_animation_import.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "engines/qm/plot_files.h"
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

// Timed inside Python, so cclib's figure covers its parse and not the interpreter's start.
const char kCclibTimer[] =
    "import sys, time, cclib\n"
    "start = time.perf_counter()\n"
    "d = cclib.io.ccread(sys.argv[1])\n"
    "print('%d %d %.3f' % (len(d.atomcoords), d.nmo, time.perf_counter() - start))\n";

std::string fixed(double value, int decimals, int width) {
  return model::printfFixed(value, decimals, width);
}

std::string orientation(const char* kind, int atoms, int step) {
  std::string s = std::string("                         ") + kind + " orientation:\n" +
                  " ---------------------------------------------------------------------\n"
                  " Center     Atomic      Atomic             Coordinates (Angstroms)\n"
                  " Number     Number       Type             X           Y           Z\n"
                  " ---------------------------------------------------------------------\n";
  for (int i = 1; i <= atoms; ++i) {
    // Oxygen, carbon and hydrogen on a 1.5 Å grid: a layout to parse, not a molecule. Each step
    // shifts x a little, so no two geometries are the same.
    const int element = i % 3 == 0 ? 8 : i % 3 == 1 ? 6 : 1;
    s += fixed(i, 0, 7) + fixed(element, 0, 11) + fixed(0, 0, 12) + "    " +
         fixed(1.5 * (i % 10) + 0.001 * step, 6, 12) + fixed(1.5 * ((i / 10) % 10), 6, 12) +
         fixed(1.5 * (i / 100), 6, 12) + "\n";
  }
  return s + " ---------------------------------------------------------------------\n";
}

void writeLog(const std::string& path, int atoms, int basis, int steps) {
  std::ofstream out(path, std::ios::binary);
  out << " Entering Gaussian System, Link 0=g09\n Copyright (c) 1988-2009, Gaussian, Inc.\n"
         " %nprocshared=8\n ----------------------------------\n"
         " # hf/6-31g* opt pop=full gfprint\n ----------------------------------\n -----\n"
         " bench\n -----\n Symbolic Z-matrix:\n Charge =  0 Multiplicity = 1\n";
  for (int i = 1; i <= atoms; ++i) out << " C 0. 0. 0.\n";
  out << " \n";
  for (int step = 1; step <= steps; ++step) {
    out << orientation("Input", atoms, step) << orientation("Standard", atoms, step);
    if (step == 1)
      out << " Standard basis: 6-31G(d) (6D, 7F)\n"
          << "    " << basis << " basis functions,  " << 3 * basis << " primitive gaussians\n"
          << "   " << atoms * 3 << " alpha electrons      " << atoms * 3 << " beta electrons\n"
          << " NBasis=  " << basis << " RedAO= T\n NBsUse=  " << basis << " 1.00D-06\n";
    out << " SCF Done:  E(RHF) =  -" << fixed(1000 + 0.001 * step, 10, 0)
        << "     A.U. after   12 cycles\n Step number " << step << " out of a maximum of " << steps
        << "\n"
        // cclib needs the convergence table of each step.
        << "         Item               Value     Threshold  Converged?\n"
           " Maximum Force            0.000300     0.000450     YES\n"
           " RMS     Force            0.000200     0.000300     YES\n"
           " Maximum Displacement     0.002000     0.001800     NO \n"
           " RMS     Displacement     0.001000     0.001200     YES\n";
  }
  out << " Optimization completed.\n    -- Stationary point found.\n"
      << "     Molecular Orbital Coefficients:\n";
  for (int first = 1; first <= basis; first += 5) {
    const int last = std::min(basis, first + 4);
    std::string head = std::string(21, ' '), symmetry = head, eigen = "     Eigenvalues --  ";
    for (int j = first; j <= last; ++j) {
      head += fixed(j, 0, 10);
      // Occupied up to the alpha electron count written above, virtual beyond it.
      symmetry += j <= atoms * 3 ? "    (A)--O" : "    (A)--V";
      eigen += fixed(-10 + 0.01 * j, 5, 10);
    }
    out << head << "\n" << symmetry << "\n" << eigen << "\n";
    // From a fixed formula: varied enough to read like real numbers, the same on every run.
    for (int i = 1; i <= basis; ++i) {
      std::string line = fixed(i, 0, 4) + std::string(17, ' ');
      for (int j = first; j <= last; ++j)
        line += fixed(0.001 * ((i * 7 + j * 3) % 997) - 0.5, 5, 10);
      out << line << "\n";
    }
  }
  out << "     DENSITY MATRIX:\n Normal termination of Gaussian 09\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int atoms = argc > 1 ? std::stoi(argv[1]) : 300;
  const int basis = argc > 2 ? std::stoi(argv[2]) : 1500;
  const int steps = argc > 3 ? std::stoi(argv[3]) : 200;
  registry::installRegistry();
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
  // Messages and log lines are swallowed, so the run neither stops at a dialog nor prints per
  // frame.
  model::messageHandlers().add([](const std::string&) {});
  model::debugLogHandlers().add([](const std::string&) {});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_gaussian_bench";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "bench.log").string();
  auto start = Clock::now();
  writeLog(path, atoms, basis, steps);
  std::cout << "generated " << std::filesystem::file_size(path) / 1e6 << " MB in "
            << secondsSince(start) << " s\n";
  try {
    start = Clock::now();
    const qm::gaussian::GaussianLog alone = qm::gaussian::readGaussianLog(path, 0);
    std::cout << "readGaussianLog alone: " << alone.nj << " orbitals in " << secondsSince(start)
              << " s\n";
    start = Clock::now();
    const std::size_t text = qm::coefficientLines(alone.alpha, alone.ni, alone.nj).size();
    std::cout << "coefficient text alone: " << text / 1e6 << " MB in " << secondsSince(start)
              << " s\n";
    start = Clock::now();
    qm::writePlotFiles(folder.string(), qm::gaussian::plotFilesOf(alone));
    std::cout << "writePlotFiles alone: " << secondsSince(start) << " s\n";
    start = Clock::now();
    model::Store().MoLogFile = path;
    const int status = qm::gaussian::gauss_PrePlot0(0);
    const double read = secondsSince(start);
    std::cout << "gauss_PrePlot0: status " << status << ", " << model::Store().AtomCount
              << " atoms, " << model::Store().neigen2 << " orbitals in " << read << " s\n";
    start = Clock::now();
    qm::gaussian::impGaussAnimeC(0, path);
    const double frames = secondsSince(start);
    std::cout << "impGaussAnimeC: " << fileio::animationSource().List1.size() << " frames in "
              << frames << " s\n";
    const platform::CapturedRun cclib =
        platform::runCaptured("/usr/bin/python3", {"-c", kCclibTimer, path});
    if (cclib.exitCode != 0) {
      std::cerr << "error: cclib failed: " << cclib.err << "\n";
      return 1;
    }
    std::cout << "cclib (geometries, orbitals, seconds): " << cclib.out;
    // The seconds are the last of cclib's three figures.
    const double theirs = model::StrToFloatDot(cclib.out.substr(cclib.out.rfind(' ') + 1));
    std::cout << "cclib / gauss_PrePlot0 = " << theirs / read
              << ", cclib / (both imports) = " << theirs / (read + frames) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}

// Times the GAMESS listing reader (readGamessListing, the read of gamess_PrePlot0) on a
// generated listing of 200 atoms, 1,000 basis functions with their orbitals, 100 geometry
// steps and a 50-fragment FMO pair table, and cclib's parse of the same file when
// python3-cclib is installed. Usage: gamess_bench [repeats] (a timed program, since the
// comparison needs one run over one file).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

constexpr int kAtoms = 200, kBasis = 1000, kSteps = 100, kFragments = 50;

// Timed inside Python, so the figure leaves out the interpreter's start; ERROR level keeps cclib's
// notes on the synthetic listing off the screen.
const char kCclibTimer[] =
    "import sys, time, logging, cclib\n"
    "start = time.perf_counter()\n"
    "d = cclib.parser.GAMESS(sys.argv[1], loglevel=logging.ERROR).parse()\n"
    "print('%d %.4f' % (len(d.atomcoords), time.perf_counter() - start))\n";

std::string fixed(double v, int width, int decimals) {
  std::string s = model::printfFixed(v, decimals);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
}

std::string number(long long v, int width) {
  const std::string s = std::to_string(v);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
}

void writeListing(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << " ***** GAMESS VERSION = 30 SEP 2019 (R2) *****\n";
  out << " TOTAL NUMBER OF ATOMS                        =  " << number(kAtoms, 3) << "\n";
  out << " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =" << number(kBasis, 5) << "\n";
  out << " NUMBER OF OCCUPIED ORBITALS (ALPHA)          =" << number(400, 5) << "\n";
  out << " NUMBER OF OCCUPIED ORBITALS (BETA )          =" << number(400, 5) << "\n\n";
  for (int step = 0; step < kSteps; ++step) {
    out << " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y"
           "              Z\n ------------------------------------------------------------\n";
    // Carbons on a 1.5 Å grid; each step shifts x a little, so no two geometries are the same.
    for (int a = 0; a < kAtoms; ++a)
      out << " C           6.0" << fixed(1.5 * (a % 10) + 0.001 * step, 15, 10)
          << fixed(1.5 * ((a / 10) % 10), 15, 10) << fixed(1.5 * (a / 100), 15, 10) << "\n";
    out << "\n FINAL RHF ENERGY IS     " << fixed(-7600.0 - 0.001 * step, 16, 10)
        << " AFTER  12 ITERATIONS\n\n";
  }
  out << "          ------------\n          EIGENVECTORS\n          ------------\n";
  // GAMESS prints five orbitals a block: numbers, eigenvalues, symmetries, then a row for each
  // basis function.
  for (int first = 1; first <= kBasis; first += 5) {
    const int last = std::min(kBasis, first + 4);
    out << "\n               ";
    for (int o = first; o <= last; ++o) out << number(o, 11);
    out << "\n               ";
    for (int o = first; o <= last; ++o) out << fixed(-10.0 + 0.02 * o, 11, 4);
    out << "\n               ";
    for (int o = first; o <= last; ++o) out << "          A";
    out << "\n";
    for (int r = 1; r <= kBasis; ++r) {
      out << number(r, 5) << "  C" << number((r - 1) / 5 % 100 + 1, 3) << "  S ";
      for (int o = first; o <= last; ++o)
        out << fixed(((r * 7 + o * 13) % 2001) / 1000.0 - 1, 11, 6);
      out << "\n";
    }
  }
  out << " ...... END OF RHF CALCULATION ......\n\n";
  out << " Number of fragments:" << number(kFragments, 6) << "\n\n";
  out << "          E           DX          DY          DZ         /D/\n";
  for (int f = 1; f <= kFragments; ++f) out << number(f, 5) << "(F" << f << "  ,  0)  -75.0\n";
  out << "\n                 Two-body FMO properties.\n\n";
  out << "    I    J DL  Z    R   Q(I->J)  EIJ-EI-EJ dDIJ*VIJ    total     Ees      Eex    "
         "Ect+mix\n --------------------------------------------------\n";
  // Every pair of fragments once, I below J.
  for (int j = 2; j <= kFragments; ++j)
    for (int i = 1; i < j; ++i)
      out << number(j, 5) << number(i, 5) << " N1  0" << fixed(0.1 * (i + j), 7, 3)
          << fixed(0.001 * (j - i), 8, 4) << fixed(-1.0 * i, 9, 3) << fixed(0.01 * j, 9, 3)
          << fixed(-1.0 * i + 0.01 * j, 9, 3) << fixed(-0.5 * i, 9, 3) << fixed(0.2, 9, 3)
          << fixed(-0.3, 9, 3) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::stoi(argv[1]) : 5;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_gamess_bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path listing = folder / "big.out";
  try {
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
    writeListing(listing);
    std::cout << "listing: " << std::filesystem::file_size(listing) / 1048576.0 << " MiB\n";
    const auto start = Clock::now();
    int blocks = 0;
    // The mean of several reads evens out the noise of one.
    for (int k = 0; k < repeats; ++k)
      blocks = qm::gamess::readGamessListing(listing.string()).coordinateBlocks;
    const double ours = secondsSince(start) / repeats;
    std::cout << "readGamessListing: " << blocks << " geometries, " << kBasis << " orbitals, "
              << kFragments << " fragments in " << ours << " s\n";
    const platform::CapturedRun cclib =
        platform::runCaptured("/usr/bin/python3", {"-c", kCclibTimer, listing.string()});
    if (cclib.exitCode != 0) {
      std::cout << "cclib failed (python3-cclib installed?): " << cclib.err.substr(0, 300) << "\n";
    } else {
      const double theirs = model::StrToFloatDot(cclib.out.substr(cclib.out.rfind(' ') + 1));
      std::cout << "cclib (geometries, seconds): " << cclib.out
                << "cclib / readGamessListing = " << theirs / ours << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}

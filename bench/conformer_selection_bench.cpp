// Times the conformer front end's lowest-energy selection (N = 100 and N = 4) on a
// 10,000-record SD file of ethanol conformers with energies, and RDKit's SDMolSupplier reading
// the same file. Usage: conformer_selection_bench [records] (a timed program, since the
// comparison needs one run over one file).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "bench/rdkit_timer.h"
#include "bench/scratch_folder.h"
#include "engines/qm/conformer/energy_selection.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "best = None\n"
    "for _ in range(int(sys.argv[2])):\n"
    "    start = time.perf_counter()\n"
    "    count = sum(1 for m in Chem.SDMolSupplier(sys.argv[1], removeHs=False) if m is not None)\n"
    "    t = time.perf_counter() - start\n"
    "    best = t if best is None else min(best, t)\n"
    "print('%d %.4f' % (count, best))\n";

const char kEthanol[] =
    "     RDKit          3D\n\n"
    "  9  8  0  0  0  0  0  0  0  0999 V2000\n"
    "   -0.0014   -0.0106    0.0021 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5121    0.0116    0.0007 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.9776    1.3396   -0.0165 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.3769   -1.0344    0.0154 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.3894    0.5004    0.8819 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.3867    0.4818   -0.8912 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.8987   -0.4817    0.8955 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.9006   -0.5020   -0.8799 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.9497    1.3331   -0.0174 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  1  4  1  0\n  1  5  1  0\n  1  6  1  0\n"
    "  2  7  1  0\n  2  8  1  0\n  3  9  1  0\nM  END\n";

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::stoi(argv[1]) : 10000;
  const std::filesystem::path folder = bench::scratchFolder("qv_selection_bench");
  const std::filesystem::path input = folder / "conformers.sdf";
  {
    std::ofstream out(input, std::ios::binary);
    // The energies: 7919 and 10007 are prime, so they come in a scrambled order and the lowest are
    // spread through the file.
    for (int k = 1; k <= records; ++k)
      out << "conf" << k << "\n"
          << kEthanol << ">  <energy>  (1) \n"
          << (k * 7919 % 10007) * 0.001 - 3.0 << "\n\n$$$$\n";
  }
  std::cout << records << " records, " << std::filesystem::file_size(input) << " bytes\n";
  for (int n : {100, 4}) {
    double best = 1e9;
    int written = 0;
    for (int repeat = 0; repeat < 5; ++repeat) {
      const auto start = Clock::now();
      written = qm::conformer::SelectLowestEnergyRecords(n, input.string(),
                                                         (folder / "selected.sdf").string());
      best = std::min(best, secondsSince(start));
    }
    std::cout << "SelectLowestEnergyRecords N = " << n << ": " << written << " records in " << best
              << " s\n";
  }
  std::cout << "RDKit SDMolSupplier (count, best of 3 s): "
            << bench::runRdkitTimer(kRdkitTimer, input, 3);
  std::filesystem::remove_all(folder);
  return 0;
}

// Times vorlune's MOL2 reader on drug-sized records (the benchmark templates written by vorlune's
// MOL2 writer) and RDKit's MolFromMol2Block on the same file's records in the same run, each
// side read three times and the median taken of its processor time (which other work on a
// shared machine moves less than the wall time). Usage: conformer_mol2_bench [records] [runs]
// (a timed program, since the comparison needs one run over one file); pin it to one core.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/drug_templates.h"
#include "bench/scratch_folder.h"
#include "conformer/formats/mol2_format.h"
#include "conformer/model/molecule.h"
#include "platform/run_captured.h"

namespace {

using bench::median;

// The file's records split at their headers (not timed), then each read without sanitising,
// hydrogens kept: the reading itself. Prints the records read and the median time.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "text = open(sys.argv[1]).read()\n"
    "mark = '@<TRIPOS>MOLECULE'\n"
    "blocks = [mark + b for b in text.split(mark)[1:]]\n"
    "times, count = [], 0\n"
    "for r in range(int(sys.argv[2])):\n"
    "    start = time.process_time()\n"
    "    count = sum(1 for b in blocks\n"
    "                if Chem.MolFromMol2Block(b, sanitize=False, removeHs=False) is not None)\n"
    "    times.append(time.process_time() - start)\n"
    "print('%d %.4f' % (count, sorted(times)[len(times) // 2]))\n";

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::stol(argv[1]) : 30000;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::vector<std::shared_ptr<conformer::model::Molecule>> templates = readDrugTemplates();
  if (templates.empty()) {
    std::cerr << "error: no template records in " << QV_BENCH_DATA "/drugs.sdf\n";
    return 1;
  }
  const std::filesystem::path folder = bench::scratchFolder("qv_conformer_mol2_bench");
  const std::filesystem::path file = folder / "records.mol2";
  long atoms = 0;
  {
    std::ofstream out(file, std::ios::binary);
    for (long k = 0; k < records; ++k) {
      conformer::model::Molecule& m = *templates[static_cast<std::size_t>(k) % templates.size()];
      conformer::formats::Mol2Format::instance().write(&m, out);
      atoms += static_cast<long>(m.getNumberOfAtoms());
    }
  }
  std::vector<double> times;
  long read = 0;
  for (int r = 0; r < runs; ++r) {
    read = 0;
    std::ifstream in(file, std::ios::binary);
    const std::clock_t start = std::clock();
    while (in)
      if (conformer::formats::Mol2Format::instance().read(in)) ++read;
    times.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  const double ours = median(times);
  std::cout << records << " records, " << atoms << " atoms (hydrogens added by the writer not "
            << "counted), " << std::filesystem::file_size(file) / 1000000 << " MB\n"
            << "vorlune read:  " << ours << " s of processor time (" << read << " records)\n";
  const auto run = platform::runCaptured("/usr/bin/python3",
                                         {"-c", kRdkitTimer, file.string(), std::to_string(runs)});
  std::istringstream line(run.out);
  long theirs = 0;
  double seconds = 0;
  if (run.exitCode == 0 && line >> theirs >> seconds)
    std::cout << "RDKit read:    " << seconds << " s (" << theirs << " records), RDKit/vorlune "
              << seconds / ours << "\n";
  else
    std::cout << "RDKit not timed (status " << run.exitCode << "): " << run.err << "\n";
  std::filesystem::remove_all(folder);
  return read == records ? 0 : 1;
}

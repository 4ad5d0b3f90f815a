// Times vorlune's MDL writer and reader on 100,000 drug-sized SD records and RDKit's
// SDMolSupplier on the same file. Usage: conformer_mdl_bench [records] (a timed program,
// since the comparison needs one run over one file).
#include <cstdio>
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
#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

// RDKit's warnings are silenced, so they neither flood the screen nor count in its time.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "for label, options in (('default', {}), ('no sanitising, hydrogens kept',\n"
    "                        {'sanitize': False, 'removeHs': False})):\n"
    "    start = time.perf_counter()\n"
    "    count = sum(1 for m in Chem.SDMolSupplier(sys.argv[1], **options) if m is not None)\n"
    "    print('%s %d %.3f' % (label.replace(' ', '_'), count, time.perf_counter() - start))\n";

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::stol(argv[1]) : 100000;
  const std::vector<std::shared_ptr<molecule::Molecule>> templates = readDrugTemplates();
  if (templates.empty()) {
    std::cerr << "error: no template records in " << QV_BENCH_DATA "/drugs.sdf\n";
    return 1;
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "qv_conformer_mdl_bench.sdf";
  long atoms = 0;
  auto start = Clock::now();
  {
    std::ofstream out(file, std::ios::binary);
    for (long k = 0; k < records; ++k) {
      molecule::Molecule& m = *templates[static_cast<std::size_t>(k) % templates.size()];
      // A different energy item in each record, so no two records are the same.
      m.getData("energy").assign({model::printfGeneral(-0.001 * static_cast<double>(k), 17)});
      molecule::MDLFormat::instance().write(&m, out);
      atoms += static_cast<long>(m.getNumberOfAtoms());
    }
  }
  const double writing = secondsSince(start);
  start = Clock::now();
  long read = 0;
  {
    std::ifstream in(file, std::ios::binary);
    while (in)
      if (molecule::MDLFormat::instance().read(in)) ++read;
  }
  const double reading = secondsSince(start);
  std::cout << records << " records, " << atoms << " atoms, "
            << std::filesystem::file_size(file) / 1000000 << " MB\n"
            << "vorlune write: " << writing << " s\n"
            << "vorlune read:  " << reading << " s (" << read << " records)\n";
  try {
    const auto run = platform::runCaptured("/usr/bin/python3", {"-c", kRdkitTimer, file.string()});
    if (run.exitCode != 0) throw std::runtime_error(run.err);
    std::istringstream lines(run.out);
    std::string label;
    long count = 0;
    double seconds = 0;
    while (lines >> label >> count >> seconds)
      std::cout << "RDKit read (" << label << "): " << seconds << " s (" << count
                << " records), ratio vorlune/RDKit " << reading / seconds << "\n";
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
  std::filesystem::remove(file);
  return 0;
}

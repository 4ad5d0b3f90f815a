// Times vorlune's SMILES reader and canonical writer on 100,000 drug-sized SMILES and
// RDKit's MolFromSmiles and MolToSmiles on the same texts. Usage: conformer_smiles_bench
// [count] (a timed program, since the comparison needs one run over one input).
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
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    // RDKit's warnings on odd SMILES would flood the output and add to its time.
    "RDLogger.DisableLog('rdApp.*')\n"
    // The first word of each line: a SMILES file may carry a name after it.
    "texts = [line.split()[0] for line in open(sys.argv[1]) if line.strip()]\n"
    "start = time.perf_counter()\n"
    "mols = [Chem.MolFromSmiles(t) for t in texts]\n"
    "print('read %d %.3f' % (sum(m is not None for m in mols), time.perf_counter() - start))\n"
    "start = time.perf_counter()\n"
    "count = sum(1 for m in mols if m is not None and Chem.MolToSmiles(m))\n"
    "print('write %d %.3f' % (count, time.perf_counter() - start))\n";

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::stol(argv[1]) : 100000;
  const std::vector<std::string> templates = readDrugSmiles();
  if (templates.empty()) {
    std::cerr << "error: no SMILES in " << QV_BENCH_DATA "/drugs.smi\n";
    return 1;
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "qv_conformer_smiles_bench.smi";
  {
    std::ofstream out(file);
    for (long k = 0; k < count; ++k)
      out << templates[static_cast<std::size_t>(k) % templates.size()] << '\n';
  }
  molecule::SmilesParser parser;
  long atoms = 0, read = 0, written = 0;
  double reading = 0, writing = 0;
  // Kept in small batches, so that the writer's time is the writer's and memory stays low.
  constexpr long kBatch = 1000;
  std::vector<std::unique_ptr<molecule::Molecule>> batch;
  for (long k = 0; k < count; k += kBatch) {
    batch.clear();
    auto start = Clock::now();
    for (long j = k; j < count && j < k + kBatch; ++j) {
      batch.emplace_back(parser.parse(templates[static_cast<std::size_t>(j) % templates.size()]));
      if (batch.back()) {
        ++read;
        atoms += static_cast<long>(batch.back()->getNumberOfAtoms());
      }
    }
    reading += secondsSince(start);
    start = Clock::now();
    for (const auto& m : batch)
      if (m && !molecule::MolToSmiles(m.get()).empty()) ++written;
    writing += secondsSince(start);
  }
  std::cout << count << " SMILES, " << atoms << " atoms with hydrogens\n"
            << "vorlune read:  " << reading << " s (" << read << " molecules)\n"
            << "vorlune write: " << writing << " s (" << written << " texts)\n";
  try {
    const auto run = platform::runCaptured("/usr/bin/python3", {"-c", kRdkitTimer, file.string()});
    if (run.exitCode != 0) throw std::runtime_error(run.err);
    std::istringstream lines(run.out);
    std::string label;
    long n = 0;
    double seconds = 0;
    while (lines >> label >> n >> seconds) {
      const double ours = label == "read" ? reading : writing;
      std::cout << "RDKit " << label << ": " << seconds << " s (" << n << "), ratio vorlune/RDKit "
                << ours / seconds << "\n";
    }
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
  std::filesystem::remove(file);
  return 0;
}

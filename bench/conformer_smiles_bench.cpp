// Times vorlune's SMILES reader and canonical writer on 10,000 drug-sized SMILES and RDKit's
// MolFromSmiles and MolToSmiles on the same texts; then the reader and the canonical writer on
// single peptides of 100 to 3,000 heavy atoms beside RDKit's MolFromSmiles and MolToSmiles of
// the same texts (the median of three reads and of seven writes each, so that a time slice
// lost to another process on a busy machine does not stand for either side). Reading is text to
// molecule with its rings, aromaticity and stereo perceived on both sides. Each write starts from a
// freshly read molecule, so neither side's write reuses what an earlier write of it worked out.
// Ratios are RDKit's time over ours: above 1 we are faster. Usage: conformer_smiles_bench [count]
// (a timed program, since the comparison needs one run over one input).
#include <algorithm>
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
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::median;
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

// One text per line: the median seconds of three reads and of seven canonical writes of each,
// every write of a molecule read afresh.
const char kRdkitLargeTimer[] =
    "import sys, time\n"
    "from rdkit import Chem\n"
    "for line in open(sys.argv[1]):\n"
    "    text = line.split()[0]\n"
    "    reads, writes = [], []\n"
    "    for k in range(7):\n"
    "        if k < 3:\n"
    "            start = time.perf_counter()\n"
    "            m = Chem.MolFromSmiles(text)\n"
    "            reads.append(time.perf_counter() - start)\n"
    "        m = Chem.MolFromSmiles(text)\n"
    "        start = time.perf_counter()\n"
    "        Chem.MolToSmiles(m)\n"
    "        writes.append(time.perf_counter() - start)\n"
    "    print('%d %.6f %.6f' % (m.GetNumAtoms(), sorted(reads)[1], sorted(writes)[3]))\n";

// A peptide of at least `heavy` heavy atoms: phenylalanine, alanine, serine, lysine and
// glycine in turn, so that its atoms fall into many symmetry classes and a few long ties.
std::string peptide(int heavy) {
  const char* residues[] = {"NC(Cc1ccccc1)C(=O)", "NC(C)C(=O)", "NC(CO)C(=O)", "NC(CCCCN)C(=O)",
                            "NCC(=O)"};
  const int sizes[] = {12, 6, 7, 10, 5};
  std::string text;
  int atoms = 0;
  for (int k = 0; atoms < heavy; ++k) {
    text += residues[k % 5];
    atoms += sizes[k % 5] - 1;
  }
  return text + "O";
}

void timeLargeMolecules() {
  const std::filesystem::path folder = bench::scratchFolder("qv_conformer_smiles_bench_large");
  const std::filesystem::path file = folder / "peptides.smi";
  std::vector<double> reads, writes;
  std::vector<std::size_t> heavyAtoms;
  {
    std::ofstream out(file);
    conformer::formats::SmilesParser parser;
    for (const int heavy : {100, 300, 1000, 3000}) {
      const std::string text = peptide(heavy);
      out << text << '\n';
      std::vector<double> readTimes, writeTimes;
      std::size_t count = 0;
      for (int k = 0; k < 7; ++k) {
        auto start = Clock::now();
        std::unique_ptr<conformer::model::Molecule> m(parser.parse(text));
        if (k < 3) readTimes.push_back(secondsSince(start));
        if (!m) throw std::runtime_error("peptide not read");
        m.reset(parser.parse(text));
        start = Clock::now();
        if (conformer::formats::MolToSmiles(m.get()).empty()) throw std::runtime_error("no text");
        writeTimes.push_back(secondsSince(start));
        count = 0;
        for (const auto& atom : m->getAtoms()) count += atom->getElement() > 1;
      }
      heavyAtoms.push_back(count);
      reads.push_back(median(readTimes));
      writes.push_back(median(writeTimes));
    }
  }
  const auto run =
      platform::runCaptured("/usr/bin/python3", {"-c", kRdkitLargeTimer, file.string()});
  std::filesystem::remove_all(folder);
  if (run.exitCode != 0) throw std::runtime_error(run.err);
  std::istringstream lines(run.out);
  std::cout << "heavy atoms\tvorlune read s\tRDKit read s\tRDKit/vorlune\tvorlune write s\t"
               "RDKit write s\tRDKit/vorlune\n";
  for (std::size_t k = 0; k < reads.size(); ++k) {
    std::size_t atoms = 0;
    double read = 0, write = 0;
    lines >> atoms >> read >> write;
    std::cout << heavyAtoms[k] << '\t' << reads[k] << '\t' << read << '\t' << read / reads[k]
              << '\t' << writes[k] << '\t' << write << '\t' << write / writes[k] << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::stol(argv[1]) : 10000;
  const std::vector<std::string> templates = readDrugSmiles();
  if (templates.empty()) {
    std::cerr << "error: no SMILES in " << QV_BENCH_DATA "/drugs.smi\n";
    return 1;
  }
  const std::filesystem::path folder = bench::scratchFolder("qv_conformer_smiles_bench");
  const std::filesystem::path file = folder / "molecules.smi";
  {
    std::ofstream out(file);
    for (long k = 0; k < count; ++k)
      out << templates[static_cast<std::size_t>(k) % templates.size()] << '\n';
  }
  conformer::formats::SmilesParser parser;
  long atoms = 0, read = 0, written = 0;
  double reading = 0, writing = 0;
  // Kept in small batches, so that the writer's time is the writer's and memory stays low.
  constexpr long kBatch = 1000;
  std::vector<std::unique_ptr<conformer::model::Molecule>> batch;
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
      if (m && !conformer::formats::MolToSmiles(m.get()).empty()) ++written;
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
      std::cout << "RDKit " << label << ": " << seconds << " s (" << n << "), RDKit/vorlune "
                << seconds / ours << "\n";
    }
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
  std::filesystem::remove_all(folder);
  try {
    timeLargeMolecules();
  } catch (const std::exception& error) {
    std::cout << "single molecules not timed: " << error.what() << "\n";
  }
  return 0;
}

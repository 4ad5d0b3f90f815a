// Times distance-geometry embedding and refinement on 100 drug-sized molecules and on a few
// chains of 200 to 1,000 atoms, with the share of untangled, stereo-correct results, and
// RDKit's EmbedMolecule (ETKDGv3, no force field) on the same SMILES in the same run.
// Usage: conformer_dg_bench [count] (a timed program: the comparison needs one run).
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
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "conformer/search/distance_geometry.h"
#include "conformer/search/install.h"
#include "conformer/search/structure_checks.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "texts = sys.argv[1:]\n"
    "mols = [Chem.AddHs(Chem.MolFromSmiles(t)) for t in texts]\n"
    "p = AllChem.ETKDGv3(); p.randomSeed = 42\n"
    "start = time.perf_counter()\n"
    "ok = sum(1 for m in mols if AllChem.EmbedMolecule(m, p) == 0)\n"
    "print('%d %d %.4f' % (len(mols), ok, time.perf_counter() - start))\n";

struct Timing {
  int molecules = 0, atoms = 0, good = 0;
  double setUp = 0, embedding = 0, refinement = 0;
};

void run(molecule::DistanceGeometry& dg, const std::string& smiles, Timing& t) {
  molecule::SmilesParser parser;
  std::unique_ptr<molecule::Molecule> m = parser.parseMolecule(smiles);
  if (!m) return;
  auto start = Clock::now();
  if (!dg.setMolecule(m.get())) return;
  t.setUp += secondsSince(start);
  start = Clock::now();
  dg.embed();
  t.embedding += secondsSince(start);
  start = Clock::now();
  dg.refine(4, -1.0, 0.05, 100);
  dg.refine(3, -1.0, 0.05, 100);
  t.refinement += secondsSince(start);
  molecule::correctStereochemistry(m.get());
  ++t.molecules;
  t.atoms += static_cast<int>(m->getNumberOfAtoms());
  t.good +=
      molecule::checkStereochemistry(m.get()) && !molecule::hasTangledGeometry(m.get(), 0.4, 0.6);
}

void report(const std::string& label, const Timing& t) {
  const double total = t.setUp + t.embedding + t.refinement;
  std::cout << label << ": " << t.molecules << " molecules, " << t.atoms << " atoms, "
            << t.molecules / total << " embeddings/s; set-up " << t.setUp << " s, embedding "
            << t.embedding << " s, refinement " << t.refinement << " s; untangled and "
            << "stereo-correct " << t.good << "/" << t.molecules << "\n";
}

void timeRdkit(const std::string& label, const std::vector<std::string>& smiles) {
  try {
    std::vector<std::string> args = {"-c", kRdkitTimer};
    args.insert(args.end(), smiles.begin(), smiles.end());
    const auto out = platform::runCaptured("/usr/bin/python3", args);
    if (out.exitCode != 0) throw std::runtime_error(out.err);
    std::istringstream in(out.out);
    int n = 0, ok = 0;
    double seconds = 0;
    in >> n >> ok >> seconds;
    std::cout << "RDKit " << label << ": " << n / seconds << " embeddings/s, " << ok << "/" << n
              << " embedded\n";
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::stol(argv[1]) : 100;
  molecule::installSearchOperators();
  const std::vector<std::string> templates = readDrugSmiles();
  if (templates.empty()) {
    std::cerr << "error: no SMILES in " << QV_BENCH_DATA "/drugs.smi\n";
    return 1;
  }
  molecule::DistanceGeometry dg;
  dg.setSeed(42);
  std::vector<std::string> drugs;
  for (long k = 0; k < count; ++k) drugs.push_back(templates[k % templates.size()]);
  Timing drugTiming;
  for (const std::string& s : drugs) run(dg, s, drugTiming);
  report("drug-sized", drugTiming);
  timeRdkit("drug-sized", drugs);

  // Alkane chains: n carbons carry 3n + 2 atoms with their hydrogens.
  for (int carbons : {66, 166, 333}) {
    const std::string chain(carbons, 'C');
    Timing t;
    run(dg, chain, t);
    report(std::to_string(3 * carbons + 2) + " atoms", t);
    timeRdkit(std::to_string(3 * carbons + 2) + " atoms", {chain});
  }
  return 0;
}

// Times distance-geometry embedding and refinement on 100 drug-sized molecules and on chains
// of 50 to 1,000 atoms, with the share of untangled, stereo-correct results, and RDKit's
// EmbedMolecule (ETKDGv3, no force field) on the same SMILES in the same run. RDKit's
// embeddings are judged by the same checks, per molecule size; the chains show from which size
// the bound smoothing (set-up) and the eigen-decomposition (embedding) outweigh refinement.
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
#include "conformer/model/atom.h"
#include "conformer/model/coordinate.h"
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

// One line per SMILES: "FAIL", or the atom count and per atom its element, the index of the
// heavy atom a hydrogen sits on (-1 for the others) and x y z.
const char kRdkitEmbeddings[] =
    "import sys\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "p = AllChem.ETKDGv3(); p.randomSeed = 42\n"
    "for t in sys.argv[1:]:\n"
    "    m = Chem.AddHs(Chem.MolFromSmiles(t))\n"
    "    if AllChem.EmbedMolecule(m, p) != 0:\n"
    "        print('FAIL'); continue\n"
    "    c = m.GetConformer(); out = [str(m.GetNumAtoms())]\n"
    "    for a in m.GetAtoms():\n"
    "        q = c.GetAtomPosition(a.GetIdx())\n"
    "        parent = a.GetNeighbors()[0].GetIdx() if a.GetAtomicNum() == 1 and a.GetDegree() == 1 "
    "else -1\n"
    "        out += [str(a.GetAtomicNum()), str(parent), repr(q.x), repr(q.y), repr(q.z)]\n"
    "    print(' '.join(out))\n";

// Untangled, stereo-correct results by molecule size (atoms with hydrogens).
struct Quality {
  static constexpr int kBins = 3;
  static const char* label(int bin) {
    static const char* labels[kBins] = {"up to 30 atoms", "31 to 60 atoms", "over 60 atoms"};
    return labels[bin];
  }
  static int binOf(std::size_t atoms) { return atoms <= 30 ? 0 : atoms <= 60 ? 1 : 2; }
  int good[kBins] = {}, total[kBins] = {};
  void add(std::size_t atoms, bool ok) {
    ++total[binOf(atoms)];
    good[binOf(atoms)] += ok;
  }
};

bool untangledAndStereoCorrect(conformer::model::Molecule* m) {
  return conformer::formats::checkStereochemistry(m) &&
         !conformer::search::hasTangledGeometry(m, 0.4, 0.6);
}

struct Timing {
  int molecules = 0, atoms = 0, good = 0;
  double setUp = 0, embedding = 0, refinement = 0;
};

void run(conformer::search::DistanceGeometry& dg, const std::string& smiles, Timing& t,
         Quality* quality = nullptr) {
  conformer::formats::SmilesParser parser;
  std::unique_ptr<conformer::model::Molecule> m = parser.parseMolecule(smiles);
  if (!m) return;
  auto start = Clock::now();
  if (!dg.setMolecule(m.get())) return;
  t.setUp += secondsSince(start);
  start = Clock::now();
  dg.embed();
  t.embedding += secondsSince(start);
  start = Clock::now();
  // Four dimensions first, then three: in the fourth, atoms can pass one another to undo a wrong
  // handedness before the structure is pressed into space.
  dg.refine(4, -1.0, 0.05, 100);
  dg.refine(3, -1.0, 0.05, 100);
  t.refinement += secondsSince(start);
  conformer::formats::correctStereochemistry(m.get());
  ++t.molecules;
  t.atoms += static_cast<int>(m->getNumberOfAtoms());
  const bool ok = untangledAndStereoCorrect(m.get());
  t.good += ok;
  if (quality) quality->add(m->getNumberOfAtoms(), ok);
}

// RDKit's coordinates onto our parse of the same SMILES: heavy atoms in order, each hydrogen
// onto a free RDKit hydrogen of the same heavy atom. False when the two parses differ.
bool takeCoordinates(conformer::model::Molecule& m, std::istringstream& in) {
  std::size_t n = 0;
  if (!(in >> n) || n != m.getNumberOfAtoms()) return false;
  struct Site {
    int element, parent;
    conformer::model::Coordinate at;
    bool used = false;
  };
  std::vector<Site> sites(n);
  for (Site& site : sites) in >> site.element >> site.parent >> site.at.x >> site.at.y >> site.at.z;
  if (!in) return false;
  std::vector<int> heavyOfRdkit, ourHeavy(n, -1);
  for (std::size_t i = 0; i < n; ++i)
    if (sites[i].parent < 0) heavyOfRdkit.push_back(static_cast<int>(i));
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    conformer::model::Atom* a = m.getAtom(i);
    // Hydrogens wait for the second pass: the two parsers may list the hydrogens of an atom in
    // another order.
    if (a->getElement() == 1 && a->getNeighbours().size() == 1) continue;
    if (next >= heavyOfRdkit.size()) return false;
    Site& site = sites[static_cast<std::size_t>(heavyOfRdkit[next++])];
    if (site.element != a->getElement()) return false;
    site.used = true;
    a->setPosition(site.at);
    ourHeavy[i] = heavyOfRdkit[next - 1];
  }
  if (next != heavyOfRdkit.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    conformer::model::Atom* a = m.getAtom(i);
    if (ourHeavy[i] >= 0) continue;
    const int parent = ourHeavy[a->getNeighbours().front()->getIndex()];
    bool placed = false;
    for (Site& site : sites) {
      if (site.used || site.parent != parent) continue;
      site.used = placed = true;
      a->setPosition(site.at);
      break;
    }
    if (!placed) return false;
  }
  return true;
}

void judgeRdkit(const std::vector<std::string>& smiles, Quality& quality, int& unmatched) {
  std::vector<std::string> args = {"-c", kRdkitEmbeddings};
  args.insert(args.end(), smiles.begin(), smiles.end());
  const auto out = platform::runCaptured("/usr/bin/python3", args);
  if (out.exitCode != 0) throw std::runtime_error(out.err);
  std::istringstream lines(out.out);
  std::string line;
  for (const std::string& text : smiles) {
    if (!std::getline(lines, line)) break;
    conformer::formats::SmilesParser parser;
    std::unique_ptr<conformer::model::Molecule> m = parser.parseMolecule(text);
    if (!m) continue;
    if (line == "FAIL") {
      quality.add(m->getNumberOfAtoms(), false);
      continue;
    }
    std::istringstream in(line);
    if (!takeCoordinates(*m, in)) {
      ++unmatched;
      continue;
    }
    quality.add(m->getNumberOfAtoms(), untangledAndStereoCorrect(m.get()));
  }
}

void reportQuality(const std::string& who, const Quality& q) {
  std::cout << who << " untangled and stereo-correct by size:";
  for (int bin = 0; bin < Quality::kBins; ++bin)
    std::cout << " " << Quality::label(bin) << " " << q.good[bin] << "/" << q.total[bin] << ";";
  std::cout << "\n";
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
  conformer::search::installSearchOperators();
  const std::vector<std::string> templates = readDrugSmiles();
  if (templates.empty()) {
    std::cerr << "error: no SMILES in " << QV_BENCH_DATA "/drugs.smi\n";
    return 1;
  }
  conformer::search::DistanceGeometry dg;
  // A fixed seed, so each run of the benchmark embeds the same way; the number is RDKit's too,
  // though the two generators differ.
  dg.setSeed(42);
  std::vector<std::string> drugs;
  for (long k = 0; k < count; ++k) drugs.push_back(templates[k % templates.size()]);
  Timing drugTiming;
  Quality ours;
  for (const std::string& s : drugs) run(dg, s, drugTiming, &ours);
  report("drug-sized", drugTiming);
  timeRdkit("drug-sized", drugs);
  reportQuality("ours", ours);
  try {
    Quality rdkit;
    int unmatched = 0;
    judgeRdkit(drugs, rdkit, unmatched);
    reportQuality("RDKit", rdkit);
    if (unmatched > 0)
      std::cout << "RDKit: " << unmatched << " parses differ from ours, not judged\n";
  } catch (const std::exception& error) {
    std::cout << "RDKit not judged: " << error.what() << "\n";
  }

  // Alkane chains: n carbons carry 3n + 2 atoms with their hydrogens. The cubic steps (bound
  // smoothing in the set-up, the eigen-decomposition in the embedding) against refinement.
  int cubicFrom = 0;
  for (int carbons : {16, 33, 66, 133, 233, 333}) {
    const std::string chain(carbons, 'C');
    Timing t;
    run(dg, chain, t);
    const int atoms = 3 * carbons + 2;
    report(std::to_string(atoms) + " atoms", t);
    timeRdkit(std::to_string(atoms) + " atoms", {chain});
    if (cubicFrom == 0 && t.setUp + t.embedding > t.refinement) cubicFrom = atoms;
  }
  if (cubicFrom > 0)
    std::cout << "bound smoothing and eigen-decomposition outweigh refinement from " << cubicFrom
              << " atoms\n";
  else
    std::cout << "refinement outweighs bound smoothing and eigen-decomposition up to 1001 atoms\n";
  return 0;
}

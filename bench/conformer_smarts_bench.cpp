// Times vorlune's SMARTS matching: 100 common patterns against 10,000 drug-sized molecules,
// beside RDKit's GetSubstructMatches on the same file in the same run, and the enumeration of
// heavy-atom automorphisms of molecules with several tert-butyl groups, with and without a
// mapping limit. Usage: conformer_smarts_bench [molecules] [repeats] (a timed program, since
// the comparison needs one run over one file).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/drug_templates.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/pattern_matching.h"
#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/view_matching.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

namespace {

using bench::median;
using Clock = std::chrono::steady_clock;

// Seconds of each run of `work`, which returns a count that must not change between runs.
std::vector<double> timeRuns(int repeats, const std::function<long()>& work, long& count) {
  std::vector<double> seconds;
  for (int r = 0; r < repeats; ++r) {
    const auto start = Clock::now();
    count = work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return seconds;
}

// The same patterns in RDKit, with the dialect's any-bond for omitted bonds and a "*" that
// leaves hydrogen out; molecules read with their hydrogens, as vorlune reads them.
// In the timing, uniquify=False counts every mapping, as vorlune does; RDKit's default cap of
// 1000 matches is raised so no molecule is cut short.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "def query(text):\n"
    "    rw = Chem.RWMol(Chem.MolFromSmarts(text))\n"
    "    for b in list(rw.GetBonds()):\n"
    "        if b.GetSmarts() == '': rw.ReplaceBond(b.GetIdx(), Chem.BondFromSmarts('~'))\n"
    "    for a in list(rw.GetAtoms()):\n"
    "        if a.GetSmarts() == '*': rw.ReplaceAtom(a.GetIdx(), Chem.AtomFromSmarts('[!#1]'))\n"
    "    return rw.GetMol()\n"
    "patterns = [query(l.strip()) for l in open(sys.argv[2]) if l.strip() and l[0] != '#']\n"
    "mols = [m for m in Chem.SDMolSupplier(sys.argv[1], removeHs=False) if m is not None]\n"
    "for r in range(int(sys.argv[3])):\n"
    "    start = time.perf_counter()\n"
    "    n = sum(len(m.GetSubstructMatches(p, uniquify=False, maxMatches=1000000))\n"
    "            for m in mols for p in patterns)\n"
    "    print('%d %.3f' % (n, time.perf_counter() - start))\n";

// A carbon with three methyls, bonded to `at`.
void addTertButyl(conformer::model::Molecule& m, conformer::model::Atom* at) {
  conformer::model::Atom* centre = m.addAtom(6);
  m.addBond(at, centre, conformer::model::SINGLEBOND);
  for (int k = 0; k < 3; ++k) m.addBond(centre, m.addAtom(6), conformer::model::SINGLEBOND);
}

std::unique_ptr<conformer::model::Molecule> tertButylBenzene(std::initializer_list<int> positions) {
  auto m = std::make_unique<conformer::model::Molecule>();
  conformer::model::Atom* ring[6];
  for (auto& a : ring) a = m->addAtom(6);
  for (int k = 0; k < 6; ++k)
    m->addBond(ring[k], ring[(k + 1) % 6],
               k % 2 ? conformer::model::SINGLEBOND : conformer::model::DOUBLEBOND);
  for (int p : positions) addTertButyl(*m, ring[p]);
  return m;
}

std::unique_ptr<conformer::model::Molecule> tetraTertButylMethane() {
  auto m = std::make_unique<conformer::model::Molecule>();
  conformer::model::Atom* centre = m->addAtom(6);
  for (int k = 0; k < 4; ++k) addTertButyl(*m, centre);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::stol(argv[1]) : 10000;
  const int repeats = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::string patternFile = QV_BENCH_DATA "/common_smarts.txt";

  std::vector<std::shared_ptr<conformer::formats::SMARTSPattern>> patterns;
  {
    std::ifstream in(patternFile);
    std::string line;
    conformer::formats::SmartsParser parser;
    while (conformer::model::safeGetline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (auto p = parser.parse(line)) {
        patterns.push_back(p);
      } else {
        std::cerr << "error: " << line << ": " << parser.getMessages().front() << "\n";
        return 1;
      }
    }
  }

  // The drug templates, written as many times as asked into one file that both programs read.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "qv_conformer_smarts_bench.sdf";
  {
    const auto templates = readDrugTemplates();
    if (templates.empty()) {
      std::cerr << "error: no template records in " << QV_BENCH_DATA "/drugs.sdf\n";
      return 1;
    }
    std::ofstream out(file, std::ios::binary);
    for (long k = 0; k < count; ++k)
      conformer::formats::MDLFormat::instance().write(
          templates[static_cast<std::size_t>(k) % templates.size()].get(), out);
  }
  std::vector<std::unique_ptr<conformer::model::Molecule>> molecules;
  long atoms = 0;
  {
    std::ifstream in(file, std::ios::binary);
    while (in)
      if (auto m = conformer::formats::MDLFormat::instance().read(in)) {
        atoms += static_cast<long>(m->getNumberOfAtoms());
        molecules.push_back(std::move(m));
      }
  }

  auto matchAll = [&] {
    long found = 0;
    conformer::formats::PatternMatcher matcher;
    for (const auto& m : molecules)
      for (const auto& p : patterns)
        found += static_cast<long>(
            matcher.match(p, m.get(), static_cast<unsigned>(p->getVertices().size()), false, 0)
                .size());
    return found;
  };
  long matches = 0;
  // The first run also perceives rings and aromaticity, which RDKit's reader does up front.
  const std::vector<double> cold = timeRuns(1, matchAll, matches);
  const std::vector<double> warm = timeRuns(repeats, matchAll, matches);
  std::cout << patterns.size() << " patterns, " << molecules.size() << " molecules, " << atoms
            << " atoms\n"
            << "vorlune match: " << median(warm) << " s median of " << repeats << " (first run "
            << cold.front() << " s with perception), " << matches << " induced matches\n";
  try {
    const auto run = platform::runCaptured(
        "/usr/bin/python3",
        {"-c", kRdkitTimer, file.string(), patternFile, std::to_string(repeats)});
    if (run.exitCode != 0) throw std::runtime_error(run.err);
    std::istringstream lines(run.out);
    long rdkitMatches = 0;
    double seconds = 0;
    std::vector<double> times;
    while (lines >> rdkitMatches >> seconds) times.push_back(seconds);
    if (times.empty()) throw std::runtime_error("no timing printed");
    std::cout << "RDKit GetSubstructMatches: " << median(times) << " s median of " << times.size()
              << ", " << rdkitMatches << " matches (not only induced ones)\n"
              << "ratio vorlune/RDKit " << median(warm) / median(times) << "\n";
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
  std::filesystem::remove(file);

  // The automorphisms grow as 6^k k! with k interchangeable tert-butyl groups.
  struct Symmetric {
    const char* name;
    std::unique_ptr<conformer::model::Molecule> molecule;
  };
  Symmetric symmetric[] = {
      {"1,3,5-tri-tert-butylbenzene", tertButylBenzene({0, 2, 4})},
      {"1,2,4,5-tetra-tert-butylbenzene", tertButylBenzene({0, 1, 3, 4})},
      {"tetra-tert-butylmethane", tetraTertButylMethane()},
  };
  for (const Symmetric& s : symmetric)
    // 0 sets no limit: every mapping is enumerated.
    for (unsigned limit : {0u, 100u}) {
      // The molecule against itself, so every match is an automorphism.
      conformer::model::HeavyAtomMolecule a(s.molecule.get()), b(s.molecule.get());
      conformer::formats::ViewGraphMatcher matcher;
      long mappings = 0;
      const auto times = timeRuns(
          repeats, [&] { return static_cast<long>(matcher.match(&a, &b, 0, false, limit).size()); },
          mappings);
      std::cout << s.name << ", limit " << limit << ": " << mappings << " mappings in "
                << median(times) << " s\n";
    }
  return 0;
}

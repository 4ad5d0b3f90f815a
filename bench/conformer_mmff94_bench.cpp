// Times MMFF94: the observer set-up per molecule (typing, parameters, charges) and one energy
// plus gradient per call, at about 25, 100, 400 and 1,500 atoms, with the non-bonded cut-off
// off and on, beside RDKit's MMFFGetMoleculeForceField, CalcEnergy and CalcGrad on the same
// molecules in the same run; then the pairs between two large molecules with and without the
// cut-off. Ratios are RDKit's time over ours: above 1 we are faster. Each side sets up once
// untimed, then times at least 4,000 / atoms set-ups. Usage: conformer_mmff94_bench [repeats]
// (a timed program, since RDKit writes the molecules both sides read).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/rdkit_timer.h"
#include "bench/scratch_folder.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"
#include "conformer/model/molecule.h"

namespace {

// Polyethylene-glycol chains of about 25, 100, 400 and 1,500 atoms: charges, torsions and
// many non-bonded pairs. RDKit embeds them, writes them, and times itself on them.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "out, repeats = sys.argv[1], int(sys.argv[2])\n"
    "w = Chem.SDWriter(out)\n"
    "for n in (3, 14, 57, 214):\n"
    "    m = Chem.AddHs(Chem.MolFromSmiles('CO' + 'CCO' * n))\n"
    "    if AllChem.EmbedMolecule(m, randomSeed=11, useRandomCoords=True, maxAttempts=5) != 0:\n"
    "        AllChem.Compute2DCoords(m)  # the long chains: flat, which costs nothing here\n"
    "    m.SetProp('_Name', 'peg%d' % n)\n"
    "    w.write(m)\n"
    "    for cutoff, thresh in (('off', 1e6), ('on', 9.0)):\n"
    // One untimed set-up first, as on our side: the first of a run pays for loading the tables.
    "        p = AllChem.MMFFGetMoleculeProperties(m)\n"
    "        ff = AllChem.MMFFGetMoleculeForceField(m, p, nonBondedThresh=thresh)\n"
    "        setups = max(repeats, 4000 // m.GetNumAtoms())\n"
    "        start = time.perf_counter()\n"
    "        for r in range(setups):\n"
    "            p = AllChem.MMFFGetMoleculeProperties(m)\n"
    "            ff = AllChem.MMFFGetMoleculeForceField(m, p, nonBondedThresh=thresh)\n"
    "        setup = (time.perf_counter() - start) / setups\n"
    "        calls = max(repeats * 10, 20000 // m.GetNumAtoms())\n"
    "        ff.CalcEnergy(); ff.CalcGrad()\n"
    "        start = time.perf_counter()\n"
    "        for r in range(calls):\n"
    "            ff.CalcEnergy(); ff.CalcGrad()\n"
    "        call = (time.perf_counter() - start) / calls\n"
    "        print('peg%d %d %s %.9f %.9f' % (n, m.GetNumAtoms(), cutoff, setup, call))\n"
    "w.close()\n";

struct Timing {
  double setup = 0.0;
  double call = 0.0;
};

void setCutoff(conformer::forcefield::ForceField& ff, bool on) {
  for (auto* s : {&ff.getVdWSwitching(), &ff.getElectrostaticSwitching()}) {
    s->enabled = on;
    s->onDistance = on ? 8.0 : std::numeric_limits<double>::max();
    s->offDistance = on ? 9.0 : std::numeric_limits<double>::max();
    s->inverseWidth = on ? 1.0 : 0.0;
  }
}

std::shared_ptr<conformer::model::Molecule> lastMolecule(const std::filesystem::path& sdf) {
  std::ifstream in(sdf);
  std::shared_ptr<conformer::model::Molecule> last;
  while (auto read = conformer::formats::MDLFormat::instance().read(in)) last = std::move(read);
  return last;
}

// Two copies of the largest chain 4 Å apart: the non-bonded pairs between the molecules,
// all of them without the cut-off and from the neighbour grid with it.
void betweenMolecules(conformer::forcefield::ForceField& ff, const std::filesystem::path& sdf,
                      int repeats) {
  const auto first = lastMolecule(sdf), second = lastMolecule(sdf);
  if (!first || !second) return;
  for (std::size_t i = 0; i < second->getNumberOfAtoms(); ++i) {
    conformer::model::Atom* atom = second->getAtom(i);
    atom->setPosition(atom->getPosition() + conformer::model::Coordinate{0.0, 0.0, 4.0});
  }
  conformer::forcefield::EnergyObserverList both{ff.createEnergyObserver(first),
                                                 ff.createEnergyObserver(second)};
  std::cout << "\ntwo " << first->getName() << " (" << 2 * first->getNumberOfAtoms()
            << " atoms)  cutoff  vdW+electrostatics ms  between kcal/mol\n";
  for (const bool on : {false, true}) {
    setCutoff(ff, on);
    const auto start = bench::Clock::now();
    for (int r = 0; r < repeats; ++r) {
      static_cast<void>(ff.getVdWEnergy(both, false));
      static_cast<void>(ff.getElectrostaticEnergy(both, false));
    }
    const double pass = bench::secondsSince(start) / repeats;
    const conformer::forcefield::TermEnergies& e = both.front()->getEnergies();
    std::cout << "  " << (on ? "on " : "off") << "  " << pass * 1e3 << "  "
              << e.vdwBetween + e.electrostaticBetween << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int repeats = argc > 1 ? std::max(1, std::stoi(argv[1])) : 5;
    const auto folder = bench::scratchFolder("qv_mmff94_bench");
    const auto sdf = folder / "peg.sdf";
    const std::string measured = bench::runRdkitTimer(kRdkitTimer, sdf, repeats);
    std::map<std::string, Timing> theirs;
    std::istringstream lines(measured);
    std::string name, cutoff;
    int atoms = 0;
    Timing t;
    while (lines >> name >> atoms >> cutoff >> t.setup >> t.call) theirs[name + " " + cutoff] = t;

    const auto ff = conformer::forcefield::MMFF94::create(std::string(QV_MMFF94_FILE));
    if (!ff) throw std::runtime_error(std::string("cannot read ") + QV_MMFF94_FILE);
    std::ifstream in(sdf);
    std::cout << "molecule atoms cutoff  setup ms (RDKit, RDKit/ours)  energy+gradient ms "
                 "(RDKit, RDKit/ours)\n";
    while (auto read = conformer::formats::MDLFormat::instance().read(in)) {
      std::shared_ptr<conformer::model::Molecule> m(std::move(read));
      for (const char* mode : {"off", "on"}) {
        const bool on = std::string(mode) == "on";
        setCutoff(*ff, on);
        // One untimed set-up first, and as many timed ones as RDKit's side runs.
        std::shared_ptr<conformer::forcefield::EnergyObserver> observer =
            ff->createEnergyObserver(m);
        observer->getChargeModel()->assignCharges();
        const int setups = std::max(repeats, 4000 / static_cast<int>(m->getNumberOfAtoms()));
        auto start = bench::Clock::now();
        for (int r = 0; r < setups; ++r) {
          observer = ff->createEnergyObserver(m);
          observer->getChargeModel()->assignCharges();
        }
        const double setup = bench::secondsSince(start) / setups;
        conformer::forcefield::EnergyObserverList list{observer};
        // Enough calls to time a small molecule, the same count as RDKit's, after one untimed
        // call on each side (ours builds its pair list there).
        const int calls = std::max(repeats * 10, 20000 / static_cast<int>(m->getNumberOfAtoms()));
        double sink = ff->getEnergyAndGradient(list, false);
        start = bench::Clock::now();
        for (int r = 0; r < calls; ++r) sink += ff->getEnergyAndGradient(list, false);
        const double call = bench::secondsSince(start) / calls;
        const Timing& other = theirs[m->getName() + " " + mode];
        std::cout << m->getName() << " " << m->getNumberOfAtoms() << " " << mode << "  "
                  << setup * 1e3 << " (" << other.setup * 1e3 << ", " << other.setup / setup
                  << ")  " << call * 1e3 << " (" << other.call * 1e3 << ", " << other.call / call
                  << ")" << (sink == 0.0 ? " zero energy" : "") << "\n";
      }
    }
    betweenMolecules(*ff, sdf, repeats);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

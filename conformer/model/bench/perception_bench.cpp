// Times ring perception, aromaticity, kekulization and symmetry classes on a 10,000-atom
// polystyrene chain and on 10,000 drug-sized molecules; perception_bench_rdkit.py does the
// same work with RDKit for comparison.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "conformer/model/chain.h"
#include "conformer/model/tests/sdf_fixture.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

using Clock = std::chrono::steady_clock;

// (CH2-CH(C6H5))n with explicit hydrogens and Kekulé rings: 16 atoms per unit.
std::shared_ptr<Molecule> polystyrene(int units) {
  auto m = std::make_shared<Molecule>();
  Atom* previous = nullptr;
  for (int u = 0; u < units; ++u) {
    Atom* ch2 = m->addAtom(6);
    Atom* ch = m->addAtom(6);
    if (previous) m->addBond(previous, ch2, SINGLEBOND);
    m->addBond(ch2, ch, SINGLEBOND);
    Atom* ring[6];
    for (auto& r : ring) r = m->addAtom(6);
    for (int i = 0; i < 6; ++i)
      m->addBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? DOUBLEBOND : SINGLEBOND);
    m->addBond(ch, ring[0], SINGLEBOND);
    for (int i = 1; i < 6; ++i) m->addBond(ring[i], m->addAtom(1), SINGLEBOND);
    m->addBond(ch2, m->addAtom(1), SINGLEBOND);
    m->addBond(ch2, m->addAtom(1), SINGLEBOND);
    m->addBond(ch, m->addAtom(1), SINGLEBOND);
    previous = ch;
  }
  return m;
}

double seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds spent in rings, aromaticity, kekulization and symmetry classes.
double g_phase[4] = {0, 0, 0, 0};

// Perceives everything once; returns a checksum so nothing is optimised away.
std::size_t perceive(Molecule& m) {
  std::size_t sum = 0;
  auto t = Clock::now();
  for (const auto& chain : m.getChains()) sum += chain->getRings().size();
  g_phase[0] += seconds(t);
  t = Clock::now();
  for (const auto& chain : m.getChains()) sum += chain->getNumberOfAromaticRings();
  // Collect first: every type change drops the perception that isAromatic reads.
  std::vector<Bond*> aromatic;
  for (const auto& bond : m.getBonds())
    if (bond->isAromatic()) aromatic.push_back(bond.get());
  for (Bond* bond : aromatic) bond->setType(AROMBOND);
  g_phase[1] += seconds(t);
  t = Clock::now();
  m.kekulize();
  g_phase[2] += seconds(t);
  t = Clock::now();
  std::map<Atom*, std::int64_t> classes;
  sum += static_cast<std::size_t>(m.computeSymmetryClasses(classes));
  g_phase[3] += seconds(t);
  return sum;
}

void printPhases() {
  std::cout << "  rings " << g_phase[0] << " aromaticity " << g_phase[1] << " kekulization "
            << g_phase[2] << " symmetry classes " << g_phase[3] << '\n';
  for (double& p : g_phase) p = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: perception_bench rdkit_reference.sdf [polymer units, 625]\n";
    return 2;
  }
  // 625 units of 16 atoms make the 10,000-atom chain.
  const int units = argc > 2 ? std::atoi(argv[2]) : 625;
  auto polymer = polystyrene(units);
  auto start = Clock::now();
  const std::size_t polymerSum = perceive(*polymer);
  std::cout << "polymer atoms " << polymer->getNumberOfAtoms() << " seconds " << seconds(start)
            << " checksum " << polymerSum << '\n';
  printPhases();

  std::ifstream in(argv[1]);
  const auto records = readFixtureSdf(in);
  if (records.empty()) {
    std::cerr << "no records in " << argv[1] << '\n';
    return 1;
  }
  std::vector<std::shared_ptr<Molecule>> molecules;
  std::vector<int> index;
  // The reference records repeat as often as it takes to make 10,000 molecules.
  for (int i = 0; i < 10000; ++i)
    molecules.push_back(fixtureMolecule(records[i % records.size()], true, true, index));
  start = Clock::now();
  std::size_t setSum = 0;
  for (auto& m : molecules) setSum += perceive(*m);
  std::cout << "molecules " << molecules.size() << " seconds " << seconds(start) << " checksum "
            << setSum << '\n';
  printPhases();
  return 0;
}

/*
 * Checks the mutant force field built from the shipped MMFF94 by comparing it with MMFF94 itself.
 * Its energy must be MMFF94's less the electrostatic part, and its gradient must also lack the
 * torsions about the bonds handed to addObserver. Each test creates its observers with MMFF94 and
 * registers one with the mutant before asking the mutant for anything. Both force fields then work
 * on the same observer, so its gradient and torsion list are shared state: a gradient is copied
 * out before the next calculation, and the torsion list must come back unchanged.
 */
#include "conformer/forcefield/mutant_mmff94.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

using testing::referenceMolecules;
using testing::shippedMMFF94;

std::shared_ptr<Molecule> reference(const std::string& name) {
  for (const auto& m : referenceMolecules())
    if (m.name == name) return m.molecule;
  // ADD_FAILURE records the failure without returning, so it can be used in a function with a
  // return value, where the ASSERT macros do not compile.
  ADD_FAILURE() << "no reference molecule " << name;
  return {};
}

// Stands in for the search's torsion trees: the acyclic single bonds between two atoms with
// further neighbours.
Set<Bond*> rotatableBonds(const Molecule& molecule) {
  Set<Bond*> bonds;
  // A bond to an atom with no other bond, such as C-H, has no torsion about it and is left out.
  // The set holds bare pointers, so the molecule must outlive it.
  for (const auto& bond : molecule.getBonds())
    if (bond->getType() == SINGLEBOND && !bond->isInRing() &&
        bond->getFirstAtom()->getBonds().size() > 1 && bond->getSecondAtom()->getBonds().size() > 1)
      bonds.insert(bond.get());
  return bonds;
}

// Isolates one gradient contribution, chosen by member pointer. The add functions accumulate,
// hence the clearing first. Only the front observer is cleared and read, so callers pass a list of
// one.
std::vector<double> gradientOf(ForceField& ff, EnergyObserverList& list,
                               void (ForceField::*add)(EnergyObserverList&, bool)) {
  list.front()->clearGradient();
  (ff.*add)(list, false);
  std::vector<double> g;
  list.front()->getGradient(g);
  return g;
}

// Molecules with charges, rotatable bonds, and (the last) a ring whose torsions stay in the
// gradient.
const char* const kMolecules[] = {"glycine_zwitterion",  "methyl_acetate", "butadiene", "aniline",
                                  "trimethyl_phosphate", "cyclohexene"};

TEST(MutantMMFF94Test, EnergyIsMMFF94sWithoutElectrostatics) {
  const auto ff = shippedMMFF94();
  for (const char* name : kMolecules) {
    SCOPED_TRACE(name);
    auto observer = ff->createEnergyObserver(reference(name));
    EnergyObserverList list{observer};
    const auto mutant = MutantMMFF94::create(*ff);
    mutant->addObserver(observer, rotatableBonds(*observer->getMolecule()));
    const double full = ff->getEnergy(list, false);
    const double electrostatic = ff->getElectrostaticEnergy(list, false);
    // With a zero electrostatic energy the next check could not tell the mutant from MMFF94.
    EXPECT_NE(electrostatic, 0.0);
    // The tree bonds are registered here too, yet the full torsion energy is expected: they affect
    // the gradient only.
    EXPECT_NEAR(mutant->getEnergy(list, false), full - electrostatic, 1e-9 * std::fabs(full));
  }
}

TEST(MutantMMFF94Test, GradientLacksElectrostaticsAndTreeTorsions) {
  const auto ff = shippedMMFF94();
  for (const char* name : kMolecules) {
    SCOPED_TRACE(name);
    auto molecule = reference(name);
    auto observer = ff->createEnergyObserver(molecule);
    EnergyObserverList list{observer};
    const Set<Bond*> treeBonds = rotatableBonds(*molecule);
    const auto mutant = MutantMMFF94::create(*ff);
    mutant->addObserver(observer, treeBonds);
    // A copy, because the observer's own list is emptied and refilled below.
    const auto allTorsions = observer->getTorsionTerms();
    const double torsionEnergy = ff->getTorsionEnergy(list, false);

    std::size_t treeTerms = 0;
    // Adds 1 for a torsion whose bond2 is a tree bond, otherwise 0. In butadiene with its
    // hydrogens, the central C-C bond has two further neighbours at each end, giving 2 x 2 = 4.
    for (const auto& t : allTorsions) treeTerms += treeBonds.count(t->bond2->bond);
    EXPECT_EQ(mutant->gradientTorsionTerms.at(0).size() + treeTerms, allTorsions.size());

    // Expected: MMFF94's gradient less electrostatics and the tree torsions.
    ff->computeGradient(list, false);
    std::vector<double> expected;
    observer->getGradient(expected);
    const auto electrostatic = gradientOf(*ff, list, &ForceField::addElectrostaticGradient);
    // Narrowing the observer's list to the tree torsions makes MMFF94 compute just their share of
    // the gradient.
    observer->getTorsionTerms().clear();
    for (const auto& t : allTorsions)
      if (treeBonds.count(t->bond2->bond)) observer->getTorsionTerms().push_back(t);
    const auto treeTorsions = gradientOf(*ff, list, &ForceField::addTorsionGradient);
    // The full list must be back before the mutant runs, since the checks after it expect all
    // torsions.
    observer->getTorsionTerms() = allTorsions;
    for (std::size_t i = 0; i < expected.size(); ++i)
      expected[i] -= electrostatic[i] + treeTorsions[i];

    mutant->computeGradient(list, false);
    std::vector<double> actual;
    observer->getGradient(actual);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
      EXPECT_NEAR(actual[i], expected[i], 1e-9) << "component " << i;
    EXPECT_EQ(observer->getTorsionTerms(), allTorsions);
    EXPECT_DOUBLE_EQ(ff->getTorsionEnergy(list, false), torsionEnergy);
  }
}

TEST(MutantMMFF94Test, OnePassGivesTheEnergyAndGradientOfTheTwo) {
  const auto ff = shippedMMFF94();
  for (const bool cutOff : {false, true})
    for (const bool withTree : {false, true})
      for (const char* name : kMolecules) {
        SCOPED_TRACE(std::string(name) + (cutOff ? ", cut off" : "") + (withTree ? ", tree" : ""));
        auto observer = ff->createEnergyObserver(reference(name));
        EnergyObserverList list{observer};
        const auto mutant = MutantMMFF94::create(*ff);
        for (ForceField::Switching* s :
             {&mutant->getVdWSwitching(), &mutant->getElectrostaticSwitching()}) {
          s->enabled = cutOff;
          s->onDistance = 2.0;
          s->offDistance = 4.0;
          // Must match the two distances: 1 / (4.0 - 2.0) = 0.5.
          s->inverseWidth = 0.5;
        }
        mutant->addObserver(observer,
                            withTree ? rotatableBonds(*observer->getMolecule()) : Set<Bond*>{});
        const auto torsions = observer->getTorsionTerms();
        const double two = mutant->getEnergy(list, false);
        mutant->computeGradient(list, false);
        std::vector<double> expected, actual;
        // Read out now, because the combined pass writes to the same observer's gradient.
        observer->getGradient(expected);
        const double one = mutant->getEnergyAndGradient(list, false);
        observer->getGradient(actual);
        // Relative above an energy of 1, absolute below it: 50 allows 5e-11, 0.1 allows 1e-12.
        EXPECT_NEAR(one, two, 1e-12 * std::max(1.0, std::fabs(two)));
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
          EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
        EXPECT_EQ(observer->getTorsionTerms(), torsions);
      }
}

TEST(MutantMMFF94Test, ObserversBeyondTheListsKeepTheirFullTorsionGradient) {
  const auto ff = shippedMMFF94();
  auto first = ff->createEnergyObserver(reference("butadiene"));
  auto second = ff->createEnergyObserver(reference("methyl_acetate"));
  const auto mutant = MutantMMFF94::create(*ff);
  // Only the first observer is registered, so the second, at position 1 of the list, has no
  // torsion list in the mutant.
  mutant->addObserver(first, rotatableBonds(*first->getMolecule()));
  EnergyObserverList both{first, second};
  const auto secondTorsions = second->getTorsionTerms();

  EnergyObserverList alone{second};
  const auto full = gradientOf(*ff, alone, &ForceField::addTorsionGradient);
  first->clearGradient();
  // The second observer still holds the result of gradientOf, which would otherwise be counted
  // twice.
  second->clearGradient();
  mutant->addTorsionGradient(both, false);
  std::vector<double> g;
  second->getGradient(g);
  ASSERT_EQ(g.size(), full.size());
  for (std::size_t i = 0; i < g.size(); ++i) EXPECT_NEAR(g[i], full[i], 1e-12);
  EXPECT_EQ(second->getTorsionTerms(), secondTorsions);
  EXPECT_EQ(first->getTorsionTerms(), mutant->savedTorsionTerms.at(0));
}

}  // namespace
}  // namespace conformer::forcefield

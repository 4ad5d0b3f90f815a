/*
 * Checks that a molecule's atoms, bonds and chains stay in step while it is built, joined, split,
 * shuffled, extracted and copied. A chain is a connected part of the graph, so adding a bond can
 * merge two chains and removing one can split a chain. After such edits the tests walk all indices
 * and back pointers with one shared helper, and compare atom order inside chains with another.
 * Further tests cover hydrogen removal, the hybridization cache and perceived rings, where a value
 * has to be read before an edit to show that the edit cleared or kept it.
 */
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/chain.h"
#include "conformer/model/change_signal.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Lists molecule-wide indices in the chain's own order, so a test sees both which atoms a merge or
// split left there and how they are arranged.
std::vector<unsigned> chainAtomIndices(const Chain& chain) {
  std::vector<unsigned> indices;
  for (const Atom* a : chain.getAtoms()) indices.push_back(a->getIndex());
  return indices;
}

// Every index equals its position and every chain is one connected component.
void expectConsistent(const Molecule& m) {
  // A failed ASSERT returns from this helper only; the calling test carries on with its next
  // statement.
  for (std::size_t i = 0; i < m.getNumberOfAtoms(); ++i) ASSERT_EQ(m.getAtom(i)->getIndex(), i);
  for (std::size_t i = 0; i < m.getNumberOfBonds(); ++i) ASSERT_EQ(m.getBond(i)->getIndex(), i);
  std::size_t atoms = 0, bonds = 0;
  for (std::size_t c = 0; c < m.getChains().size(); ++c) {
    const Chain& chain = *m.getChain(c);
    ASSERT_EQ(chain.getIndex(), static_cast<int>(c));
    for (std::size_t i = 0; i < chain.getAtoms().size(); ++i) {
      ASSERT_EQ(chain.getAtoms()[i]->getChainIndex(), i);
      ASSERT_EQ(chain.getAtoms()[i]->getChain(), &chain);
    }
    for (std::size_t i = 0; i < chain.getBonds().size(); ++i) {
      ASSERT_EQ(chain.getBonds()[i]->getChainIndex(), i);
      ASSERT_EQ(chain.getBonds()[i]->getChain(), &chain);
    }
    // The back pointer ties an atom to one chain and its chain index to one slot, so matching
    // totals mean that no atom or bond is missing from the chains or listed twice.
    atoms += chain.getAtoms().size();
    bonds += chain.getBonds().size();
    // Connecting n atoms takes at least n - 1 bonds, and rings only add more. The casts keep the
    // subtraction signed, as an unsigned 0 - 1 would wrap to a huge number.
    ASSERT_GE(static_cast<long>(chain.getBonds().size()),
              static_cast<long>(chain.getAtoms().size()) - 1);
  }
  ASSERT_EQ(atoms, m.getNumberOfAtoms());
  ASSERT_EQ(bonds, m.getNumberOfBonds());
}

}  // namespace

TEST(MoleculeTest, AddsAtomsAndBondsWithChainBookkeeping) {
  Molecule m;
  // An unknown element yields null and leaves neither an atom nor an empty chain behind.
  EXPECT_EQ(m.addAtom(-1), nullptr);
  EXPECT_EQ(m.addAtom("Xx"), nullptr);
  EXPECT_EQ(m.getNumberOfAtoms(), 0u);
  EXPECT_TRUE(m.getChains().empty());
  // Each new atom starts a chain of its own, so four atoms give four chains.
  for (int i = 0; i < 4; ++i) m.addAtom(6);
  EXPECT_EQ(m.getChains().size(), 4u);
  Molecule other;
  Atom* foreign = other.addAtom(8);
  // A bond needs two different atoms of this molecule; a foreign atom, the same atom twice or null
  // is refused with a null result.
  EXPECT_EQ(m.addBond(m.getAtom(0), foreign, SINGLEBOND), nullptr);
  EXPECT_EQ(m.addBond(m.getAtom(0), m.getAtom(0), SINGLEBOND), nullptr);
  EXPECT_EQ(m.addBond(nullptr, m.getAtom(0), SINGLEBOND), nullptr);

  // Joining chains 3 and 1 keeps chain 1 with chain 3's atom after its own.
  m.addBond(m.getAtom(3), m.getAtom(1), SINGLEBOND);
  ASSERT_EQ(m.getChains().size(), 3u);
  EXPECT_EQ(chainAtomIndices(*m.getChain(1)), (std::vector<unsigned>{1, 3}));
  // The lower chain survives again although its atom is named second. Chain {1, 3} keeps index 1,
  // and the absorbed chain {2} disappears from behind it.
  m.addBond(m.getAtom(2), m.getAtom(0), SINGLEBOND);
  ASSERT_EQ(m.getChains().size(), 2u);
  EXPECT_EQ(chainAtomIndices(*m.getChain(0)), (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(m.getChain(1)->getIndex(), 1);
  expectConsistent(m);
  EXPECT_TRUE(m.contains(m.getAtom(2)));
  EXPECT_FALSE(m.contains(foreign));
  EXPECT_FALSE(m.contains(static_cast<const Atom*>(nullptr)));
}

TEST(MoleculeTest, AddsManyBondsAtOnceWithTheSameChains) {
  Molecule m;
  for (int i = 0; i < 7; ++i) m.addAtom(6);
  // Takes bond index 0 and puts atoms 5 and 6 in one chain, so the bulk call below starts from a
  // molecule that is already partly joined.
  m.addBond(m.getAtom(5), m.getAtom(6), SINGLEBOND);
  Molecule other;
  Atom* foreign = other.addAtom(8);
  m.addBonds({{m.getAtom(4), m.getAtom(1), DOUBLEBOND},
              {m.getAtom(6), m.getAtom(2), SINGLEBOND},
              {m.getAtom(0), foreign, SINGLEBOND},
              {m.getAtom(3), m.getAtom(3), SINGLEBOND},
              {m.getAtom(2), m.getAtom(4), TRIPLEBOND}});
  expectConsistent(m);
  // The foreign and self bonds are skipped without using up an index: 1 + 3 bonds remain, and the
  // triple bond is number 3.
  ASSERT_EQ(m.getNumberOfBonds(), 4u);
  EXPECT_EQ(m.getBond(1)->getType(), DOUBLEBOND);
  EXPECT_EQ(m.getBond(3)->getFirstAtom(), m.getAtom(2));
  // Atoms 1, 2, 4, 5 and 6 now form the chain that kept atom 1's place.
  ASSERT_EQ(m.getChains().size(), 3u);
  EXPECT_EQ(chainAtomIndices(*m.getChain(0)), std::vector<unsigned>{0});
  // Bond by bond, appending the absorbed chain would give 1, 4, 2, 5, 6. The bulk call yields the
  // same members in a different order.
  EXPECT_EQ(chainAtomIndices(*m.getChain(1)), (std::vector<unsigned>{1, 2, 4, 5, 6}));
  EXPECT_EQ(chainAtomIndices(*m.getChain(2)), std::vector<unsigned>{3});
  EXPECT_EQ(m.getAtom(4)->getBonds().size(), 2u);
  m.addBonds({});
  EXPECT_EQ(m.getNumberOfBonds(), 4u);
}

namespace {

// The whole layout one bond at a time would leave: chains with their roles, atoms and bonds
// in chain order, and every atom's bonds.
std::string moleculeLayout(const Molecule& m) {
  // For two atoms joined by a bond of type 1, the chain line ends in "atoms 0 1 bonds 0:1", and
  // the lines "atom 0 0" and "atom 1 0" follow. Everything is written in stored order, so equal
  // text also means equal order.
  std::string text;
  for (const auto& chain : m.getChains()) {
    text += "chain " + std::to_string(chain->getIndex()) + " role " +
            std::to_string(chain->getReactionRole()) + " atoms";
    for (const Atom* a : chain->getAtoms()) text += " " + std::to_string(a->getIndex());
    text += " bonds";
    for (const Bond* b : chain->getBonds())
      text += " " + std::to_string(b->getIndex()) + ":" + std::to_string(b->getType());
    text += "\n";
  }
  for (std::size_t i = 0; i < m.getNumberOfAtoms(); ++i) {
    text += "atom " + std::to_string(i);
    for (const Bond* b : m.getAtom(i)->getBonds()) text += " " + std::to_string(b->getIndex());
    text += "\n";
  }
  return text;
}

}  // namespace

TEST(MoleculeTest, AddsBondsInOrderAsOneAfterTheOther) {
  // Random graphs over chains that already hold bonds and roles, with bonds in file order,
  // in reverse (each merge absorbing the larger part), repeated and refused.
  std::mt19937 random(107);
  // The seed is fixed and the trace names the round, so a failing graph comes back when the test
  // is run again.
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int atoms = 1 + static_cast<int>(random() % 40);
    // The first molecule takes its bonds singly and serves as the reference; the second takes them
    // in one call. Both must get the same atoms, earlier bonds and roles, or their layouts would
    // differ for other reasons.
    Molecule one, all;
    for (int i = 0; i < atoms; ++i) {
      one.addAtom(6);
      all.addAtom(6);
    }
    // Two picks may be equal, which produces self bonds that must be refused. With a single atom,
    // every pair is of that kind.
    auto pick = [&] { return static_cast<std::size_t>(random() % static_cast<unsigned>(atoms)); };
    for (int k = static_cast<int>(random() % 5); k > 0; --k) {
      const std::size_t x = pick(), y = pick();
      one.addBond(one.getAtom(x), one.getAtom(y), SINGLEBOND);
      all.addBond(all.getAtom(x), all.getAtom(y), SINGLEBOND);
    }
    // Roles are set after the earlier bonds because a merge can change them, and because the
    // number of chains is known only now.
    for (std::size_t c = 0; c < one.getChains().size(); ++c) {
      const int role = 1 + static_cast<int>(random() % 3);
      one.getChain(c)->setReactionRole(role);
      all.getChain(c)->setReactionRole(role);
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (int k = static_cast<int>(random() % (2 * static_cast<unsigned>(atoms))); k > 0; --k)
      pairs.emplace_back(pick(), pick());
    // Every third round uses a path built from its far end instead: for 5 atoms the pairs are 3-4,
    // 2-3, 1-2 and 0-1, so a single atom's chain keeps absorbing the growing one.
    if (round % 3 == 1) {
      pairs.clear();
      for (int i = atoms - 1; i > 0; --i) pairs.emplace_back(static_cast<std::size_t>(i - 1), i);
    }
    std::vector<Molecule::NewBond> bonds;
    std::vector<Bond*> expected;
    for (const auto& [x, y] : pairs) {
      const int type = 1 + static_cast<int>(random() % 3);
      expected.push_back(one.addBond(one.getAtom(x), one.getAtom(y), type));
      bonds.push_back({all.getAtom(x), all.getAtom(y), type});
    }
    Molecule other;
    // Two bonds that must be refused go last, one to a foreign atom and one to null. The result
    // therefore has two more entries than the reference list.
    bonds.push_back({all.getAtom(0), other.addAtom(8), SINGLEBOND});
    bonds.push_back({nullptr, all.getAtom(0), SINGLEBOND});
    const std::vector<Bond*> made = all.addBondsInOrder(bonds);
    expectConsistent(all);
    EXPECT_EQ(moleculeLayout(all), moleculeLayout(one));
    ASSERT_EQ(made.size(), bonds.size());
    // The bonds belong to different molecules, so their indices are compared, not their pointers.
    // The value -1u stands for a refused bond, which must be refused in both.
    for (std::size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(made[k] ? made[k]->getIndex() : -1u, expected[k] ? expected[k]->getIndex() : -1u);
    EXPECT_EQ(made[made.size() - 2], nullptr);
    EXPECT_EQ(made.back(), nullptr);
  }
}

TEST(MoleculeTest, MergesReactionRoles) {
  // Role 1 gives way to the other role when it is the kept one and changes nothing when it is the
  // absorbed one. Two different roles above 1 cancel to 1, as 4 and 2 do, and equal roles stay.
  struct Case {
    int kept, absorbed, result;
  } cases[] = {{1, 4, 4}, {4, 2, 1}, {2, 1, 2}, {3, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kept) + " <- " + std::to_string(c.absorbed));
    Molecule m;
    m.addAtom(6);
    m.addAtom(6);
    m.getChain(0)->setReactionRole(c.kept);
    m.getChain(1)->setReactionRole(c.absorbed);
    m.addBond(m.getAtom(0), m.getAtom(1), SINGLEBOND);
    EXPECT_EQ(m.getChain(0)->getReactionRole(), c.result);
  }
  Molecule m;
  // Role 1 on its own does not count as having reaction roles; role 2 does.
  m.addAtom(6)->getChain()->setReactionRole(1);
  EXPECT_FALSE(m.hasReactionRoles());
  m.getChain(0)->setReactionRole(2);
  EXPECT_TRUE(m.hasReactionRoles());
}

TEST(MoleculeTest, RemovingBondsAndAtomsSplitsChains) {
  // A path 0-1-2-3 loses its middle bond: the second chain holds 3, 2 (reverse order).
  auto path = build({{6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}});
  path->getChain(0)->setReactionRole(3);
  path->removeBond(path->getBond(1));
  ASSERT_EQ(path->getChains().size(), 2u);
  EXPECT_EQ(chainAtomIndices(*path->getChain(0)), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(chainAtomIndices(*path->getChain(1)), (std::vector<unsigned>{3, 2}));
  // The part that splits off inherits the role its chain had before the cut.
  EXPECT_EQ(path->getChain(1)->getReactionRole(), 3);
  expectConsistent(*path);

  // A ring bond: still one chain, and the caches are cleared (the signal fires).
  auto cycle = ring(6, 6, SINGLEBOND);
  int structureChanges = 0;
  cycle->getChangeSignal().connect(
      0, [&](const Molecule&, signal_type kind) { structureChanges += kind == STRUCTURE_CHANGED; });
  // Asking before the removal makes the ring answer known, so the false below shows that it was
  // worked out afresh and not remembered.
  EXPECT_TRUE(cycle->getAtom(0)->isInRing());
  cycle->removeBond(cycle->getBond(2));
  EXPECT_EQ(cycle->getChains().size(), 1u);
  EXPECT_GE(structureChanges, 1);
  EXPECT_FALSE(cycle->getAtom(0)->isInRing());
  expectConsistent(*cycle);

  // Removing the centre of a star leaves three single-atom chains.
  auto star = build({{6}, {1}, {1}, {1}}, {{0, 1}, {0, 2}, {0, 3}});
  star->removeAtom(star->getAtom(0));
  EXPECT_EQ(star->getChains().size(), 3u);
  EXPECT_EQ(star->getNumberOfBonds(), 0u);
  expectConsistent(*star);

  // The last atom of a chain takes the chain with it; later chains are renumbered.
  auto separate = build({{6}, {7}, {8}}, {});
  separate->removeAtom(separate->getAtom(1));
  ASSERT_EQ(separate->getChains().size(), 2u);
  // The oxygen's chain moves from index 2 to index 1 once the nitrogen's chain is gone.
  EXPECT_EQ(separate->getChain(1)->getAtoms()[0]->getElement(), 8);
  expectConsistent(*separate);

  auto two = build({{6}, {6}, {8}, {8}}, {{0, 1}, {2, 3}});
  // Removing a chain takes its atoms and bonds along, so the first oxygen moves from atom index 2
  // to 0.
  two->removeChain(two->getChain(0));
  EXPECT_EQ(two->getNumberOfAtoms(), 2u);
  EXPECT_EQ(two->getAtom(0)->getElement(), 8);
  expectConsistent(*two);
}

TEST(MoleculeTest, RemovingAnAtomDropsItsSignedVolumes) {
  auto m = build({{6}, {1}, {1}, {1}, {1}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  auto uses = std::make_shared<signed_volume>();
  uses->atoms[0] = m->getAtom(0);
  // One slot naming the removed atom is enough to drop the whole entry, whichever slot it is.
  uses->atoms[3] = m->getAtom(4);
  auto keeps = std::make_shared<signed_volume>();
  keeps->atoms[0] = m->getAtom(0);
  keeps->atoms[1] = m->getAtom(1);
  m->getSignedVolumes() = {uses, keeps};
  m->removeAtom(m->getAtom(4));
  ASSERT_EQ(m->getSignedVolumes().size(), 1u);
  // Compares the shared pointers, so the surviving entry must be the same object and not a rebuilt
  // one.
  EXPECT_EQ(m->getSignedVolumes()[0], keeps);
}

TEST(MoleculeTest, ShufflesReproducibly) {
  auto order = [](unsigned seed) {
    // Each atom's element is its starting index plus one, so the list of elements read back is the
    // permutation itself. The two bonds leave seven chains, which gives the consistency check
    // something to verify after the shuffle.
    auto m = build({{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}, {{0, 1}, {1, 2}});
    m->shuffleAtoms(seed);
    expectConsistent(*m);
    std::vector<int> elements;
    for (const auto& a : m->getAtoms()) elements.push_back(a->getElement());
    return elements;
  };
  EXPECT_EQ(order(17), order(17));
  EXPECT_NE(order(17), order(18));
  auto single = build({{6}}, {});
  // With one atom there is nothing to swap, and its index must stay 0.
  single->shuffleAtoms(3);
  EXPECT_EQ(single->getAtom(0)->getIndex(), 0u);
}

TEST(MoleculeTest, ExtractsSubstructure) {
  auto m = build({{6, 1, 2, 3}, {8, 0, 0, 1, -1}, {7}}, {{0, 1}, {1, 2, DOUBLEBOND}});
  m->getAtom(1)->setAtomMapNumber(5);
  std::vector<Atom*> atomMap;
  std::vector<Bond*> bondMap;
  // A null bond selection keeps the bonds between the selected atoms, here both of them.
  auto all = extractSubstructure(m.get(), {true, true, true}, nullptr, &atomMap, &bondMap);
  ASSERT_EQ(all->getNumberOfAtoms(), 3u);
  ASSERT_EQ(all->getNumberOfBonds(), 2u);
  EXPECT_EQ(all->getAtom(1)->getFormalCharge(), -1);
  EXPECT_EQ(all->getAtom(1)->getAtomMapNumber(), 5);
  EXPECT_EQ(all->getBond(1)->getType(), DOUBLEBOND);
  // Positions are not carried over: the source atom sits at (1, 2, 3), but its counterpart is at
  // the default coordinate. Charge, map number and bond type are carried.
  EXPECT_EQ(all->getAtom(0)->getPosition(), Coordinate());
  EXPECT_EQ(atomMap[2], all->getAtom(2));
  EXPECT_EQ(bondMap[0], all->getBond(0));
  // A short selection counts as unselected past its end.
  const std::vector<bool> noBonds = {false};
  // The maps are indexed by source atom and still hold the first call's entries, so the null at 0
  // shows that they are refilled for the new selection.
  auto part = extractSubstructure(m.get(), {false, true}, &noBonds, &atomMap, &bondMap);
  EXPECT_EQ(part->getNumberOfAtoms(), 1u);
  EXPECT_EQ(atomMap[0], nullptr);
  EXPECT_EQ(extractSubstructure(nullptr, {}), nullptr);
}

TEST(MoleculeTest, RemovesOnlyImpliedHydrogens) {
  auto methane = build({{6}}, {});
  // Carbon has four valence electrons and four bonds, so its hydrogens count as implied and five
  // atoms shrink to one.
  addHydrogens(*methane, 0, 4);
  methane->removeHydrogens();
  EXPECT_EQ(methane->getNumberOfAtoms(), 1u);

  // N and O keep theirs: their valence-electron count differs from their valence.
  for (int element : {7, 8}) {
    auto m = build({{element}}, {});
    addHydrogens(*m, 0, element == 7 ? 3 : 2);
    // Nitrogen has five valence electrons but three bonds, oxygen six but two. Their 4 and 3 atoms
    // must all remain.
    const std::size_t before = m->getNumberOfAtoms();
    m->removeHydrogens();
    EXPECT_EQ(m->getNumberOfAtoms(), before);
  }

  auto mapped = build({{6}}, {});
  addHydrogens(*mapped, 0, 4);
  // In a chain with role 2 the hydrogen carrying a map number stays while the other three go, so
  // five atoms become two.
  mapped->getAtom(1)->setAtomMapNumber(3);
  mapped->getChain(0)->setReactionRole(2);
  mapped->removeHydrogens();
  ASSERT_EQ(mapped->getNumberOfAtoms(), 2u);
  EXPECT_EQ(mapped->getAtom(1)->getAtomMapNumber(), 3);
}

TEST(MoleculeTest, AromaticityModelAndHybridizationCache) {
  Molecule m;
  // Once this model has been handed out, setting another leaves it in place.
  auto held = m.getAromaticityModel();
  m.setAromaticityModel(std::make_shared<AromaticityModel>());
  EXPECT_EQ(m.getAromaticityModel(), held);

  Atom* c = m.addAtom(6, 0, kSp2);
  EXPECT_EQ(m.getCachedHybridization(c), kSp2);
  // Code 9 is refused with 0, and the kSp2 held before is dropped as well. The cached code is
  // checked before getHybridization, which perceives kSp3 for the lone carbon.
  EXPECT_EQ(m.setHybridization(c, 9), 0);
  EXPECT_EQ(m.getCachedHybridization(c), kNotPerceived);
  EXPECT_EQ(c->getHybridization(), kSp3);
  m.addBond(c, m.addAtom(8), DOUBLEBOND);
  // The bond cleared the caches: codes are perceived again.
  EXPECT_EQ(m.getCachedHybridization(c), kNotPerceived);
  EXPECT_EQ(c->getHybridization(), kSp2);
}

TEST(MoleculeTest, CopiesDeeply) {
  auto m = build({{6, 1, 2, 3}, {8, 0, 0, 1, -1}, {7}, {6}}, {{0, 1}, {1, 2, DOUBLEBOND}, {2, 3}});
  m->setName("sample");
  m->getData("energy") = {"-1.5"};
  m->getAtom(1)->setName("O1");
  m->getAtom(1)->setChirality(R);
  m->removeBond(m->getBond(1));  // two chains, the second in reverse order
  auto volume = std::make_shared<signed_volume>();
  volume->atoms[0] = m->getAtom(3);
  m->getSignedVolumes().push_back(volume);
  int calls = 0;
  m->getChangeSignal().connect(0, [&](const Molecule&, signal_type) { ++calls; });

  auto copy = copyMolecule(m.get());
  ASSERT_EQ(copy->getNumberOfAtoms(), 4u);
  EXPECT_EQ(copy->getName(), "sample");
  EXPECT_EQ(copy->getData("energy"), (std::vector<std::string>{"-1.5"}));
  EXPECT_EQ(copy->getAtom(1)->getName(), "O1");
  EXPECT_EQ(copy->getAtom(1)->getStoredChirality(), R);
  EXPECT_EQ(copy->getAtom(0)->getPosition(), Coordinate(1, 2, 3));
  ASSERT_EQ(copy->getChains().size(), 2u);
  // The cut left the second chain as 3, 2. Rebuilding it by adding its bond again would give 2, 3,
  // so the copy has to take over the stored order.
  EXPECT_EQ(chainAtomIndices(*copy->getChain(1)), chainAtomIndices(*m->getChain(1)));
  // The copied volume must point at the copy's own atom with the same index, not at the source's
  // atom.
  EXPECT_EQ(copy->getSignedVolumes()[0]->atoms[0], copy->getAtom(3));
  expectConsistent(*copy);
  // Independent: edits of the copy leave the original and its observers alone.
  const int before = calls;
  // If the copy had taken over the observers, this edit would raise the call count.
  copy->removeAtom(copy->getAtom(0));
  EXPECT_EQ(m->getNumberOfAtoms(), 4u);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(copyMolecule(nullptr), nullptr);
}

TEST(MoleculeTest, CopyKeepsPerceivedRingsAndTheirSharing) {
  // Naphthalene fused to nothing else, its ten ring bonds aromatic.
  auto m = build({{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}}, {{0, 1, AROMBOND},
                                                                      {1, 2, AROMBOND},
                                                                      {2, 3, AROMBOND},
                                                                      {3, 4, AROMBOND},
                                                                      {4, 5, AROMBOND},
                                                                      {5, 0, AROMBOND},
                                                                      {4, 6, AROMBOND},
                                                                      {6, 7, AROMBOND},
                                                                      {7, 8, AROMBOND},
                                                                      {8, 9, AROMBOND},
                                                                      {9, 5, AROMBOND}});
  // Perceives rings and aromaticity in the source first, since the copy is meant to take over
  // finished results.
  ASSERT_EQ(m->getAromaticRings().size(), 2u);
  // The result is dropped; the call makes the source work out its bond distances before it is
  // copied.
  m->getChain(0)->getAtomsAtBondDistance(m->getAtom(0), 2);

  auto copy = copyMolecule(m.get());
  Chain* source = m->getChain(0);
  Chain* chain = copy->getChain(0);
  // Both flags are read before the rings themselves, so that perception started by a later query
  // cannot hide a missing copy.
  EXPECT_TRUE(chain->ringsPerceived());
  EXPECT_TRUE(chain->aromaticityPerceived());
  // Atom pointers differ between the two molecules, so rings are compared as sets of atom indices.
  auto indices = [](const AtomSet& ring) {
    std::set<unsigned> out;
    for (const Atom* a : ring) out.insert(a->getIndex());
    return out;
  };
  ASSERT_EQ(chain->getRings().size(), source->getRings().size());
  for (std::size_t k = 0; k < source->getRings().size(); ++k) {
    EXPECT_EQ(indices(*chain->getRings()[k]), indices(*source->getRings()[k]));
    // The ring must match in content but be a separate object, or the copy would hold the source's
    // atoms.
    EXPECT_NE(chain->getRings()[k], source->getRings()[k]);
  }
  // One ring object in the chain's rings, its aromatic rings and the molecule's cache.
  const RingList& aromatic = copy->getAromaticRingCache();
  ASSERT_EQ(aromatic.size(), 2u);
  EXPECT_EQ(aromatic[0], chain->getRings()[0]);
  EXPECT_EQ(indices(*chain->getRingSystems()[0]), indices(*source->getRingSystems()[0]));
  // Atoms 2, 4 and 9 lie two bonds from atom 0, the last two reached through atom 5; that makes
  // the 3 at element 1.
  EXPECT_EQ(chain->getAtomsAtBondDistance(copy->getAtom(0), 2)[1].size(), 3u);
  EXPECT_TRUE(copy->getAtom(4)->isInRing());
  EXPECT_TRUE(copy->getBond(10)->isAromatic());
}

// The deep copy through a binary archive: every object once, every pointer into the copy.
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <sstream>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/archive_fixture.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::model {
namespace {

using testing::archiveOf;
using testing::build;
using testing::readArchive;

// Naphthalene beside CHFClBr, with the rings, aromaticity, symmetry classes, shells,
// chiralities, dipole and a signed volume perceived or set.
std::shared_ptr<Molecule> perceivedSample() {
  // Atoms 0 to 9 form two six-membered rings that share the bond between atoms 4 and 5, hence
  // eleven bonds for ten atoms.
  auto m = build({{6, 0, 0, 0},
                  {6, 1.4, 0, 0},
                  {6, 2.1, 1.2, 0},
                  {6, 1.4, 2.4, 0},
                  {6, 0, 2.4, 0},
                  {6, -0.7, 1.2, 0},
                  {6, -2.1, 1.2, 0},
                  {6, -2.8, 2.4, 0},
                  {6, -2.1, 3.6, 0},
                  {6, -0.7, 3.6, 0}},
                 {{0, 1, AROMBOND},
                  {1, 2, AROMBOND},
                  {2, 3, AROMBOND},
                  {3, 4, AROMBOND},
                  {4, 5, AROMBOND},
                  {5, 0, AROMBOND},
                  {5, 6, AROMBOND},
                  {6, 7, AROMBOND},
                  {7, 8, AROMBOND},
                  {8, 9, AROMBOND},
                  {9, 4, AROMBOND}});
  auto centre = testing::stereocentre(false);
  // The appended atoms follow the ten carbons: the stereocentre's carbon becomes atom 10, then F,
  // Cl, Br and H are 11 to 14. The indices used below and in the tests depend on this order.
  m->append(*centre);
  m->setName("sample");
  m->getData("note") = {"a", "b"};
  m->getAtom(10)->setName("C11");
  m->getAtom(10)->setPartialCharge(0.25);
  m->getAtom(11)->setAtomMapNumber(3);
  EXPECT_EQ(m->getAromaticRings().size(), 2u);
  // The results of these calls are dropped; they are made so that the molecule holds derived data
  // for the copies to reproduce.
  m->getSymmetryClasses();
  m->getChiralities();
  m->computeDipoleMoment();
  m->getChain(0)->getAtomsAtBondDistance(m->getAtom(0), 2);
  auto volume = std::make_shared<signed_volume>();
  volume->flag = true;
  // The volume refers to atoms of this molecule by pointer, so a copy has to redirect all four to
  // its own atoms.
  for (int i = 0; i < 4; ++i) volume->atoms[i] = m->getAtom(11 + i);
  m->getSignedVolumes().push_back(volume);
  return m;
}

// Two separate ways of copying must agree with each other and with the source. The named fields
// are then read back directly, so the test does not rest on archive comparison alone.
TEST(MoleculeArchiveTest, CloneMatchesTheDirectCopyFieldByField) {
  auto m = perceivedSample();
  auto clone = cloneMolecule(m.get());
  auto copy = copyMolecule(m.get());
  ASSERT_TRUE(clone);
  // The archive lists every member in order with every pointer as a position in the object
  // graph, so equal archives mean equal fields and equal links.
  EXPECT_EQ(archiveOf(clone.get()), archiveOf(copy.get()));
  // Equality with the source as well rules out both copies having lost the same archived field.
  EXPECT_EQ(archiveOf(clone.get()), archiveOf(m.get()));
  EXPECT_EQ(clone->getName(), "sample");
  EXPECT_EQ(clone->getAtom(10)->getPartialCharge(), 0.25);
  EXPECT_EQ(clone->getAtom(11)->getAtomMapNumber(), 3);
  EXPECT_EQ(clone->getAromaticRingCache().size(), 2u);
  EXPECT_EQ(clone->getCachedSmiles(), m->getCachedSmiles());
}

// Comparisons here are by address. A copy with equal contents but a duplicated object, or with a
// link back into the original, must fail.
TEST(MoleculeArchiveTest, EveryObjectIsCopiedOnceAndReferredToInTheCopy) {
  auto m = perceivedSample();
  auto clone = cloneMolecule(m.get());
  ASSERT_EQ(clone->getNumberOfBonds(), m->getNumberOfBonds());
  for (std::size_t i = 0; i < clone->getNumberOfBonds(); ++i) {
    SCOPED_TRACE(i);
    Bond* bond = clone->getBond(i);
    EXPECT_NE(bond, m->getBond(i));
    Atom* first = bond->getFirstAtom();
    EXPECT_EQ(first->getMolecule(), clone.get());
    // Looking the bond up from each end must give this very object; separate copies held by the
    // two atoms would fail one of the checks.
    EXPECT_EQ(first->getBond(bond->getSecondAtom()), bond);
    EXPECT_EQ(bond->getSecondAtom()->getBond(first), bond);
    const auto& chainBonds = first->getChain()->getBonds();
    EXPECT_NE(std::find(chainBonds.begin(), chainBonds.end(), bond), chainBonds.end());
    EXPECT_EQ(first->getChain()->getMolecule(), clone.get());
  }
  // One ring object shared by the chain's lists and the molecule's cache, holding copied atoms.
  const RingList& cached = clone->getAromaticRingCache();
  // Fatal on purpose, because the lines below dereference the first ring.
  ASSERT_FALSE(cached.empty());
  const RingList rings = clone->getChain(0)->getRings();
  // The search compares ring pointers, so a second ring with the same atoms would not count as a
  // match.
  EXPECT_NE(std::find(rings.begin(), rings.end(), cached[0]), rings.end());
  for (Atom* a : *cached[0]) EXPECT_EQ(a->getMolecule(), clone.get());
  // The sample put atom 11, the fluorine, in the first slot; the copy must name its own atom 11.
  EXPECT_EQ(clone->getSignedVolumes()[0]->atoms[0], clone->getAtom(11));
  EXPECT_TRUE(clone->getSignedVolumes()[0]->flag);
  // Moving the copy leaves the original alone.
  const Coordinate before = m->getAtom(0)->getPosition();
  clone->translate({5, 0, 0});
  clone->removeAtom(clone->getAtom(12));
  EXPECT_EQ(m->getAtom(0)->getPosition(), before);
  // The original still has its 10 + 5 atoms after one was removed from the clone.
  EXPECT_EQ(m->getNumberOfAtoms(), 15u);
}

// A null molecule clones to null, so callers have to check the result before using it.
TEST(MoleculeArchiveTest, NullDefaultModelAndSubstructureNames) {
  EXPECT_EQ(cloneMolecule(nullptr), nullptr);
  auto m = perceivedSample();
  m->getAtom(0)->setSubstructureName("LIG");
  auto clone = cloneMolecule(m.get());
  EXPECT_EQ(clone->getAtom(0)->getSubstructureName(), "");
  ASSERT_TRUE(clone->getAromaticityModel());
  // The clone owns a model object of its own and does not share the original's.
  EXPECT_NE(clone->getAromaticityModel(), m->getAromaticityModel());
  const AromaticityModel& model = *clone->getAromaticityModel();
  // The reference makes typeid report the object's run-time type if the class is polymorphic, so a
  // model restored as some derived type would fail.
  EXPECT_EQ(typeid(model), typeid(AromaticityModel));
}

// Truncated input must end in the archive library's own exception and not in a partly filled
// molecule.
TEST(MoleculeArchiveTest, ShortArchivesRaiseTheArchiveError) {
  // The temporary molecule lives until the end of this full expression, so the raw pointer stays
  // valid while the archive is written.
  const std::string bytes = archiveOf(build({{6}, {8, 1, 0, 0}}, {{0, 1}}).get());
  // The cuts fall near the start, halfway through and one byte before the end; the last shows that
  // even a single lost byte is noticed.
  for (std::size_t length : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    EXPECT_THROW(readArchive(bytes.substr(0, length)), boost::archive::archive_exception);
  }
}

}  // namespace
}  // namespace conformer::model

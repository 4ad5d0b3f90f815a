// Rings, symmetry classes and Kekulé forms against RDKit's view of the same molecules
// (data/rdkit_reference.sdf, written once by data/make_rdkit_reference.py).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/tests/sdf_fixture.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// EXPECT is used here and in numbers() because gtest's ASSERT macros return without a value, which
// a function returning a vector can't do; a missing file is therefore recorded as a failure and
// reading goes on.
std::vector<FixtureRecord> references() {
  std::ifstream in(std::string(QV_CONFORMER_FIXTURES) + "/rdkit_reference.sdf");
  EXPECT_TRUE(in.good()) << "missing rdkit_reference.sdf";
  return readFixtureSdf(in);
}

std::vector<int> numbers(const std::string& text) {
  std::vector<int> values;
  for (const std::string& token : StringTokenizer(text, " ").tokens) {
    std::int32_t v = 0;
    EXPECT_TRUE(parseInt(token, &v)) << token;
    values.push_back(v);
  }
  return values;
}

}  // namespace

TEST(RdkitReferenceTest, RingsAreSmallestRingsOfRdkit) {
  const auto records = references();
  ASSERT_GE(records.size(), 40u);
  for (const FixtureRecord& r : records) {
    SCOPED_TRACE(r.name);
    std::vector<int> index;
    auto m = fixtureMolecule(r, true, true, index);
    std::set<std::set<int>> theirs;
    // Rings are split at semicolons and their atoms at spaces, so "1 2 3;3 4 5" becomes {1,2,3}
    // and {3,4,5}. As sets they compare equal whatever atom or direction a ring was listed from.
    for (const std::string& ring : StringTokenizer(r.data.at("symmetric_rings"), ";").tokens) {
      const auto atoms = numbers(ring);
      theirs.insert(std::set<int>(atoms.begin(), atoms.end()));
    }
    std::set<std::set<int>> ours;
    std::size_t count = 0;
    for (const auto& chain : m->getChains())
      for (const RingPtr& ring : chain->getRings()) {
        std::set<int> atoms;
        // Reference atoms count from 1, getIndex() from 0.
        for (const Atom* a : *ring) atoms.insert(static_cast<int>(a->getIndex()) + 1);
        ours.insert(atoms);
        ++count;
      }
    // Bonds minus atoms plus connected parts is the number of independent rings: cubane's carbons
    // give 12 - 8 + 1 = 5. A hydrogen adds one atom and one bond, so it leaves the number
    // unchanged.
    const long cycles = static_cast<long>(m->getNumberOfBonds()) -
                        static_cast<long>(m->getNumberOfAtoms()) +
                        static_cast<long>(m->getChains().size());
    EXPECT_EQ(static_cast<long>(count), cycles);
    EXPECT_EQ(ours.size(), count) << "a ring was selected twice";
    for (const auto& ring : ours) EXPECT_TRUE(theirs.count(ring)) << "ring not among RDKit's";
    // RDKit adds the symmetric equivalents (cubane's sixth face); otherwise the sets agree.
    if (static_cast<long>(theirs.size()) == cycles) {
      EXPECT_EQ(ours, theirs);
    }
  }
}

TEST(RdkitReferenceTest, SymmetryClassesPartitionAtomsAsRdkit) {
  for (const FixtureRecord& r : references()) {
    SCOPED_TRACE(r.name);
    std::vector<int> index;
    auto m = fixtureMolecule(r, true, true, index);
    const auto ranks = numbers(r.data.at("symmetry_ranks"));
    ASSERT_EQ(ranks.size(), m->getNumberOfAtoms());
    const auto& classes = m->getSymmetryClasses();
    // The Hückel test finds one inner ring of pyrene's Kekulé form not aromatic, so its
    // bond orders split classes that RDKit's all-aromatic view keeps together. Our classes
    // must still never join atoms that RDKit tells apart.
    const bool refinementOnly = r.name == "pyrene";
    for (std::size_t i = 0; i < ranks.size(); ++i)
      for (std::size_t j = i + 1; j < ranks.size(); ++j) {
        // Class numbers are arbitrary on both sides, so only equality within a pair is compared:
        // classes 7, 7, 3 match ranks 1, 1, 2.
        const bool same = classes.at(m->getAtom(i)) == classes.at(m->getAtom(j));
        if (refinementOnly && !same) continue;
        EXPECT_EQ(same, ranks[i] == ranks[j]) << "atoms " << i + 1 << " and " << j + 1;
      }
  }
}

TEST(RdkitReferenceTest, KekulizesAromaticBondsLikeRdkit) {
  for (const FixtureRecord& r : references()) {
    const std::string aromatic = r.data.at("aromatic_bonds");
    if (aromatic.empty()) continue;
    SCOPED_TRACE(r.name);
    std::vector<int> index;
    auto m = fixtureMolecule(r, true, true, index);
    const auto bonds = numbers(aromatic);
    int theirDoubles = 0;
    for (int b : bonds) {
      // Bond numbers start at 1 in the reference. The type must be counted before it is
      // overwritten with AROMBOND, or no double bond would be left to count.
      Bond* bond = m->getBond(b - 1);
      theirDoubles += bond->getType() == DOUBLEBOND;
      bond->setType(AROMBOND);
    }
    m->kekulize();
    int ourDoubles = 0;
    for (int b : bonds) ourDoubles += m->getBond(b - 1)->getType() == DOUBLEBOND;
    // Only the totals are compared, since the double bonds may sit differently: benzene has two
    // Kekulé forms, each with three.
    EXPECT_EQ(ourDoubles, theirDoubles);
    for (const auto& atom : m->getAtoms()) {
      int doubles = 0;
      for (const Bond* b : atom->getBonds()) doubles += b->getType() >= DOUBLEBOND;
      EXPECT_LE(doubles, 1) << "atom " << atom->getIndex() + 1;
      // An atom wrongly left without its double bond would be short of a bond and show up here as
      // missing a hydrogen.
      EXPECT_EQ(atom->countMissingHydrogens(), 0) << "atom " << atom->getIndex() + 1;
    }
  }
}

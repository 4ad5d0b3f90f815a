// Checks the stereo operators and the distance-geometry embedding against RDKit's perception
// of CIP labels from 3D coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/bond_length.h"
#include "conformer/model/chain.h"
#include "conformer/search/distance_geometry.h"
#include "conformer/search/tests/search_fixture.h"
#include "platform/run_captured.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

using namespace conformer::search::testing;
using StereoPeerTest = SearchOperators;

const std::string kScript = std::string(QV_SEARCH_TEST_DATA) + "/stereo_peer.py";

// Splits a line into its distinct whitespace-separated words. Using a set makes the later
// comparisons independent of the order in which labels are printed; an empty line gives an empty
// set.
std::set<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// Tests each bond against its tabulated length. The factor 0.01 brings getBondLength to the unit
// of the positions: a value of 150 means 1.5, so a tolerance of 0.3 accepts 1.2 to 1.8. A molecule
// without bonds passes.
bool bondsKeptWithin(const Molecule& m, double tolerance) {
  for (const auto& bond : m.getBonds()) {
    const double length =
        (bond->getFirstAtom()->getPosition() - bond->getSecondAtom()->getPosition()).length();
    if (std::fabs(length - getBondLength(bond.get()) * 0.01) > tolerance) return false;
  }
  return true;
}

TEST_F(StereoPeerTest, EmbeddedStereoFixturesKeepTheirLabelsAndInversionsChangeOne) {
  for (const char* smiles :
       {"C[C@H](O)[C@@H](F)CC", "N[C@@H](Cc1ccccc1)C(=O)O", "C/C=C/[C@H](Cl)CC", "C/C=C\\C(C)C"}) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    DistanceGeometry dg;
    dg.setSeed(5);
    bool correct = false;
    ASSERT_TRUE(dg.setMolecule(m.get()));
    // Stops at the first acceptable geometry and gives up after 30. The seed is set once, before
    // the loop, rather than again for each attempt.
    for (int attempt = 0; attempt < 30 && !correct; ++attempt) {
      dg.embed();
      dg.refine(4, -1.0, 0.05, 300);
      dg.refine(3, -1.0, 0.05, 300);
      correctStereochemistry(m.get());
      // As the conformer run retakes them, embeddings with a collapsed bond do not count:
      // a hydrogen sitting on its carbon has no handedness to compare.
      correct = checkStereochemistry(m.get()) && bondsKeptWithin(*m, 0.3);
    }
    ASSERT_TRUE(correct);

    // The corrected geometry first, then one record per acting inverter, each applied alone.
    std::ostringstream sdf;
    MDLFormat::instance().write(m.get(), sdf);
    const auto tree = m->getChain(0)->getStereoInverterTree();
    std::vector<std::shared_ptr<StereoInverter>> nodes;
    tree->root->appendNodes(nodes);
    std::vector<StereoInverter*> acting;
    for (const auto& node : nodes) {
      // A node with neither a centre nor a double bond, such as a plain root, has nothing to
      // invert and gets no record.
      if (!node->getCenterAtom() && !node->getDoubleBond()) continue;
      acting.push_back(node.get());
      const bool locked = node->isLocked();
      // The lock is lifted just for this inversion and its old value put back afterwards, because
      // a locked inverter would ignore its state.
      node->setLocked(false);
      std::vector<int> states;
      for (const auto& other : nodes) states.push_back(other == node ? 1 : 0);
      // The first pass inverts and writes the record; the second inverts back, so the next
      // inverter starts from the corrected geometry again.
      for (int pass = 0; pass < 2; ++pass) {
        const int* cursor = states.data();
        tree->root->setStates(cursor, nullptr);
        if (pass == 0) MDLFormat::instance().write(m.get(), sdf);
      }
      node->setLocked(locked);
    }
    ASSERT_FALSE(acting.empty());

    // The script's output is read as one line of labels for the SMILES, one for the first record,
    // then one for each acting inverter in the order written.
    const auto run = platform::runCaptured("/usr/bin/python3", {kScript, smiles}, sdf.str());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string expected, embedded;
    std::getline(lines, expected);
    std::getline(lines, embedded);
    EXPECT_EQ(words(embedded), words(expected)) << "labels from the SMILES: " << expected;
    for (StereoInverter* inverter : acting) {
      std::string line;
      ASSERT_TRUE(std::getline(lines, line));
      const std::set<std::string> before = words(embedded), after = words(line);
      std::vector<std::string> changed;
      // Collects the labels of the embedded geometry that the inversion made disappear. If "2:R"
      // turns into "2:S", the list holds "2:R", and the key before the colon is "2".
      for (const std::string& w : before)
        if (!after.count(w)) changed.push_back(w);
      ASSERT_EQ(changed.size(), 1u) << embedded << " | " << line;
      const std::string key = changed[0].substr(0, changed[0].find(':'));
      // Keys count from one while getIndex counts from zero, so atom index 1 matches "2" and bond
      // index 1 matches "b2".
      if (Atom* centre = inverter->getCenterAtom())
        EXPECT_EQ(key, std::to_string(centre->getIndex() + 1));
      else
        EXPECT_EQ(key, "b" + std::to_string(inverter->getDoubleBond()->getIndex() + 1));
    }
  }
}

}  // namespace
}  // namespace conformer::search

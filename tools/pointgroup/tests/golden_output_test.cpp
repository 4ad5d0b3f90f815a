// The result text and trace of the symmetry search, pinned to what the search wrote before
// it was made fast: every byte, the order of the symmetry elements included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/tests/checksum.h"
#include "tools/pointgroup/dastrel_run.h"
#include "tools/pointgroup/tests/clusters.h"

namespace pointgroup {
namespace {

// The result file's text and everything written to the console, in one.
std::string resultAndTrace(const std::vector<testing::TestAtom>& atoms) {
  std::ostringstream out, err;
  DastrelRun run(out, err);
  PointGroupAnalysis& analysis = run.analysis();
  analysis.elements() = testing::testElements();
  for (const auto& atom : atoms)
    analysis.atoms().push_back({atom.position, FindElementIndex(atom.symbol, analysis.elements())});
  analysis.Analyse();
  const std::string text = run.WriteResult();
  return text + "--\n" + out.str() + "--\n" + err.str();
}

TEST(GoldenOutputTest, SmallMoleculesKeepTheirResults) {
  const struct {
    const char* name;
    const char* checksum;
  } expected[] = {
      {"single atom", "4030ecda9a6f7022"},
      {"H2", "eb35bc428380f33b"},
      {"HCl", "b0fe1dfc1be936e0"},
      {"CO2 carbon first", "0b9ffe822a8ced6f"},
      {"HCN on a slanted line", "9266cc1690887c88"},
      {"water", "4f8ec5d41f5ab8de"},
      {"water, hydrogen first", "e60ecf0c84dc5e6f"},
      {"ammonia", "2318d123c742f755"},
      {"methane, carbon first", "73401189a0f08307"},
      {"ethylene", "edb1601d82d6211e"},
      {"benzene", "4b593e7aa5864f38"},
      {"SF6", "47cf659fdbba5117"},
      {"staggered ethane", "fe9cbf8b70f95d4f"},
      {"allene", "13cfacfc3c7117d1"},
      {"trans-dichloroethylene", "4263f70c2a30ac61"},
      {"regular heptagon", "ed86e01ab1d58373"},
      {"BF3", "b57a6265beadc50f"},
      {"boric acid", "2844d69f84625483"},
      {"CHFClBr", "c5a8b3aa4a3788ad"},
      {"HOCl", "2feb978b14a03dda"},
      {"CH2ClBr", "5eb50a70aad31ebe"},
      {"meso-CHFCl dimer, anti", "438e9a526203308f"},
      {"hydrogen peroxide", "d5b3da893e41369f"},
      {"twisted D2 cluster", "f53508561454e105"},
      {"S4 cluster", "fda5fd4454740cd0"},
      {"pyritohedral cluster", "df2d52f6028d0b0c"},
      {"B12H12", "4d8ba1091b7362fb"},
  };
  const std::vector<testing::Molecule> molecules = testing::symmetricMolecules();
  ASSERT_EQ(molecules.size(), std::size(expected));
  for (std::size_t i = 0; i < molecules.size(); ++i) {
    SCOPED_TRACE(molecules[i].name);
    EXPECT_STREQ(expected[i].name, molecules[i].name);
    EXPECT_EQ(platform::testing::checksum(resultAndTrace(molecules[i].atoms)),
              expected[i].checksum);
  }
}

TEST(GoldenOutputTest, LargeClustersKeepTheirResults) {
  const struct {
    const char* label;
    std::vector<testing::TestAtom> atoms;
    const char* checksum;
  } cases[] = {
      {"Td 100", testing::tdCluster(100), "2629b4a5676618ef"},
      {"Td 500", testing::tdCluster(500), "4c1a70e5cdc1e128"},
      {"C60", testing::fullereneCage(false), "7860a63d79e56476"},
      {"C240", testing::fullereneCage(true), "90d589e03e0320f5"},
      // Many mirrors through each axis: the planes found first fix the output frame.
      {"Oh 200", testing::ohCluster(200), "74b2de28939409f8"},
      {"Ih 100", testing::ihCluster(100), "46994f95ade52956"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::testing::checksum(resultAndTrace(c.atoms)), c.checksum);
  }
}

// On this many atoms a turn by a tiny angle moves each atom so little that the mean squared
// mismatch passes; only the rings about the axis show it is no axis.
TEST(GoldenOutputTest, LargeIcosahedralClusterHasNoAxisAboveFiveFold) {
  PointGroupAnalysis analysis;
  analysis.elements() = testing::testElements();
  for (const auto& atom : testing::ihCluster(1000))
    analysis.atoms().push_back({atom.position, FindElementIndex(atom.symbol, analysis.elements())});
  analysis.Analyse();
  EXPECT_EQ(analysis.NamePointGroup(), "Ih");
  EXPECT_EQ(analysis.maxProperOrder(), 5);
  for (int order : analysis.properOrders()) EXPECT_LE(order, 5);
}

}  // namespace
}  // namespace pointgroup

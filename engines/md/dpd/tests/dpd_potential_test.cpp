#include "engines/md/dpd/dpd_potential.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/messages.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace dpd {
namespace {

namespace fs = std::filesystem;

class DPDPotentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_handler =
        model::messageHandlers().add([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override { model::messageHandlers().remove(m_handler); }
  void write(const std::string& name, const std::string& text) { m_dir.write(name, text); }
  bool has(const std::string& name) const { return fs::exists(m_dir.file(name)); }

  model::testing::TempDir m_dir;
  std::vector<std::string> messages;

 private:
  int m_handler = 0;
};

DPDPotential twoSpecies() {
  DPDPotential p = defaultPotential({"CGA", "CGB"});
  p.Mass = {1.0, singlePrecision(1.1)};
  p.Nonbond[0][1] = {25.5, 1.0};
  p.Bond = {4.0, 0.5};
  return p;
}

TEST_F(DPDPotentialTest, TwoSpeciesFileAndReadBack) {
  const std::string text = DPDPotentialText(twoSpecies());
  EXPECT_EQ(text,
            "Number of species:\r\n2\r\nSpecies:\r\nCGA\r\nCGB\r\nMass:\r\n[0]\r\n1\r\n[1]\r\n"
            "1.10000002384186\r\nBond(R0):\r\n0.5\r\nBond(K):\r\n4\r\nNonbond(Aij):\r\n[0,0]\r\n"
            "15\r\n[0,1]\r\n25.5\r\n[1,1]\r\n15\r\nNonbond(Rcut):\r\n[0,0]\r\n1\r\n[0,1]\r\n1\r\n"
            "[1,1]\r\n1\r\n");
  const DPDPotential back = parseDPDPotential(text, "p.dpdpot");
  EXPECT_EQ(back.slSpecies, (std::vector<std::string>{"CGA", "CGB"}));
  EXPECT_DOUBLE_EQ(back.Mass[1], 1.10000002384186);
  EXPECT_EQ(back.Nonbond[0][1].Aij, 25.5);
  EXPECT_EQ(back.Bond.K, 4.0);
  EXPECT_EQ(back.Bond.R0, 0.5);
}

TEST_F(DPDPotentialTest, ReaderTakesValuesByPositionAndRefusesShortFiles) {
  std::string text = DPDPotentialText(twoSpecies());
  const DPDPotential p = parseDPDPotential(
      "Number of species:\n1\nSpecies:\nCGA\nMass:\n[0]\nheavy\nBond(R0):\n1\nBond(K):\n2\n"
      "Nonbond(Aij):\n[0,0]\n3\nNonbond(Rcut):\n[0,0]\n4\n",
      "one.dpdpot");
  EXPECT_EQ(p.Mass[0], -1.0);
  EXPECT_EQ(p.Nonbond[0][0].Rcut, 4.0);
  text.erase(text.rfind("1\r\n"));
  try {
    (void)parseDPDPotential(text, "short.dpdpot");
    ADD_FAILURE() << "accepted";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              "short.dpdpot:27: expected 28 lines for 2 species, found 27 lines");
  }
}

TEST_F(DPDPotentialTest, NewNamesFollowFilesAndDeletionMarks) {
  const struct {
    const char* label;
    std::vector<const char*> files;
    const char* proposed;
  } cases[] = {
      {"empty folder", {}, "new"},
      {"new exists", {"new.dpdpot"}, "new1"},
      {"new staged only", {"new.dpdpot.tmp"}, "new1"},
      {"new deleted", {"new.dpdpot", "new.dpdpot.del"}, "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    model::testing::TempDir dir;
    for (const char* f : c.files) dir.write(f, "x");
    EXPECT_EQ(ProposeNewPotentialName(dir.path()), c.proposed);
  }
}

TEST_F(DPDPotentialTest, CommitAppliesStagedEditsAndDeletions) {
  write("a.dpdpot", "old a");
  write("a.dpdpot.tmp", "new a");
  write("b.dpdpot", "old b");
  write("b.dpdpot.tmp", "edited b");
  write("b.dpdpot.del", "delete file");
  write("c.dpdpot.tmp", "created c");
  EXPECT_TRUE(HasStagedChanges(m_dir.path()));
  ASSERT_TRUE(CommitStaged(m_dir.path()));
  EXPECT_EQ(model::testing::TempDir::read(m_dir.file("a.dpdpot")), "new a");
  EXPECT_EQ(model::testing::TempDir::read(m_dir.file("c.dpdpot")), "created c");
  for (const char* gone :
       {"b.dpdpot", "b.dpdpot.tmp", "b.dpdpot.del", "a.dpdpot.tmp", "a.dpdpot.bak"}) {
    SCOPED_TRACE(gone);
    EXPECT_FALSE(has(gone));
  }
  EXPECT_FALSE(HasStagedChanges(m_dir.path()));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DPDPotentialTest, DiscardLeavesTheFilesAsTheyWere) {
  write("a.dpdpot", "old a");
  write("a.dpdpot.tmp", "new a");
  write("a.dpdpot.del", "delete file");
  DiscardStaged(m_dir.path());
  EXPECT_EQ(model::testing::TempDir::read(m_dir.file("a.dpdpot")), "old a");
  EXPECT_FALSE(HasStagedChanges(m_dir.path()));
  EXPECT_EQ(ListDPDPotentialFiles(m_dir.path()), std::vector<std::string>{"a.dpdpot"});
}

TEST_F(DPDPotentialTest, CoefficientsForTheDataFile) {
  write("p.dpdpot", DPDPotentialText(twoSpecies()));
  DPDPotentialHolder holder;
  holder.LoadPotFile(m_dir.path(), "p.dpdpot");
  EXPECT_DOUBLE_EQ(holder.GetMass("CGB"), 1.10000002384186);
  const std::string pair =
      "       25.500000000000000         6.734500000000000         "
      "1.000000000000000";
  EXPECT_EQ(holder.GetPairCoeff("CGB", "CGA"), pair);
  EXPECT_EQ(holder.GetBondCoeff(), "        4.000000000000000         0.500000000000000");
  EXPECT_TRUE(messages.empty());
}

// Each failure is reported, as a thrown error or a warning the work goes on after, and no box
// is shown.
TEST_F(DPDPotentialTest, FailuresAreReportedNotShown) {
  std::vector<std::string> warnings;
  const auto warn = [&warnings](const std::string& text) { warnings.push_back(text); };
  write("p.dpdpot", DPDPotentialText(twoSpecies()));
  DPDPotentialHolder holder;
  holder.LoadPotFile(m_dir.path(), "p.dpdpot", warn);
  // An unknown label answers for species 0 and says so.
  EXPECT_EQ(holder.GetPairCoeff("CGQ", "CGA", warn), holder.GetPairCoeff("CGA", "CGA"));
  EXPECT_DOUBLE_EQ(holder.GetMass("CGQ", warn), 1.0);
  const std::string unknown = "ERROR: failed to find atom type CGQ in " + m_dir.file("p.dpdpot");
  EXPECT_EQ(warnings, (std::vector<std::string>{unknown, unknown}));

  // A file that cannot be read keeps what was loaded.
  warnings.clear();
  holder.LoadPotFile(m_dir.path(), "gone.dpdpot", warn);
  write("short.dpdpot", "Species:\n3\n");
  holder.LoadPotFile(m_dir.path(), "short.dpdpot", warn);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "ERROR: failed to read " + m_dir.file("gone.dpdpot"));
  EXPECT_EQ(warnings[1].rfind("ERROR: failed to read " + m_dir.file("short.dpdpot") + "\r\n", 0),
            0u)
      << warnings[1];
  EXPECT_EQ(holder.potential.slSpecies, twoSpecies().slSpecies);

  // A staged copy whose old file cannot be set aside stays staged; the others are committed.
  warnings.clear();
  write("a.dpdpot", "old a");
  write("a.dpdpot.tmp", "new a");
  fs::create_directories(m_dir.file("a.dpdpot.bak/in the way"));
  write("b.dpdpot.tmp", "new b");
  const StagedCommit commit = CommitStaged(m_dir.path(), warn);
  EXPECT_FALSE(commit);
  EXPECT_EQ(commit.failure, "ERROR: failed to reflect changes.");
  EXPECT_EQ(warnings, std::vector<std::string>{"ERROR: failed to rename a.dpdpot to a.dpdpot.bak"});
  EXPECT_EQ(model::testing::TempDir::read(m_dir.file("a.dpdpot")), "old a");
  EXPECT_EQ(model::testing::TempDir::read(m_dir.file("b.dpdpot")), "new b");

  // A folder that cannot be made has no list.
  EXPECT_THROW(
      {
        try {
          (void)ListDPDPotentialFiles(m_dir.file("p.dpdpot") + "/inside");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "ERROR: failed to obtain list for dpd pot file");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

}  // namespace
}  // namespace dpd

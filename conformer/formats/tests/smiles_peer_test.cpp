// Checks the SMILES reader and writer against RDKit: RDKit's stored answers for the fixture
// are still what RDKit says, RDKit reads our canonical text to the molecule it reads from the
// fixture, and it reads our MDL record of each molecule to that molecule too (constitution,
// charges and isotopes: a record without coordinates carries no stereo RDKit reads).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/formats/tests/smiles_fixture.h"
#include "conformer/model/molecule.h"
#include "platform/run_captured.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

namespace fs = std::filesystem;

const std::string kSmilesScript = std::string(QV_TEST_DATA_DIR) + "/smiles_peer.py";

// Centres the model does not see: the bridgeheads of decalin have two neighbours of one
// symmetry class, so their cis or trans relation is not written.
const char* const kKnownDifferences[] = {"decalin"};

bool isKnownDifference(const std::string& name) {
  for (const char* known : kKnownDifferences)
    if (name == known) return true;
  return false;
}

std::vector<std::string> rdkit(const std::string& command, const fs::path& file) {
  const auto run =
      platform::runCaptured("/usr/bin/python3", {kSmilesScript, command, file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  std::string line;
  while (safeGetline(in, line)) lines.push_back(line);
  return lines;
}

class SmilesPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("qv_smiles_peer_" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
    m_entries = loadSmilesFixture();
    ASSERT_GE(m_entries.size(), 50u);
    SmilesParser parser;
    for (const auto& e : m_entries) {
      m_molecules.emplace_back(parser.parse(e.smiles));
      ASSERT_TRUE(m_molecules.back()) << e.smiles;
    }
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
  std::vector<SmilesFixtureEntry> m_entries;
  std::vector<std::unique_ptr<Molecule>> m_molecules;
};

TEST_F(SmilesPeerTest, StoredAnswersAreRdkitsAnswers) {
  const auto answers = rdkit("answers", kSmilesFixture);
  std::ifstream stored(kSmilesAnswers);
  std::string line;
  for (const std::string& answer : answers) {
    ASSERT_TRUE(safeGetline(stored, line));
    EXPECT_EQ(line, answer) << "regenerate with: smiles_peer.py answers smiles_fixture.smi";
  }
  EXPECT_FALSE(safeGetline(stored, line));
}

TEST_F(SmilesPeerTest, RdkitReadsOurCanonicalText) {
  const fs::path file = m_folder / "ours.smi";
  {
    std::ofstream out(file);
    for (const auto& m : m_molecules) out << MolToSmiles(m.get()) << '\n';
  }
  const auto read = rdkit("text", file);
  ASSERT_EQ(read.size(), m_entries.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    SCOPED_TRACE(m_entries[k].line + " -> " + MolToSmiles(m_molecules[k].get()));
    if (isKnownDifference(m_entries[k].name))
      EXPECT_NE(read[k], m_entries[k].full) << "no longer differs: drop it from the list";
    else
      EXPECT_EQ(read[k], m_entries[k].full);
  }
}

TEST_F(SmilesPeerTest, RdkitReadsOurMdlRecords) {
  const fs::path file = m_folder / "ours.sdf";
  {
    std::ofstream out(file);
    for (const auto& m : m_molecules) MDLFormat::instance().write(m.get(), out);
  }
  const auto read = rdkit("records", file);
  ASSERT_EQ(read.size(), m_entries.size());
  for (std::size_t k = 0; k < read.size(); ++k)
    EXPECT_EQ(read[k], m_entries[k].flat) << m_entries[k].line;
}

}  // namespace
}  // namespace conformer::formats

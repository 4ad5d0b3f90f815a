// Aromaticity of charged rings against RDKit's: every heavy atom's aromatic flag and hydrogen
// count, for a table of charged aromatic and antiaromatic rings and for every molecule with a
// charged ring atom in the SMILES corpora the tests and benchmarks read and in the MMFF94
// validation suite (both of its forms). Read from SMILES, a ring's double bonds are placed by
// the kekulization; a wrong placement shows as a ring that is not aromatic and as a hydrogen
// added to the atom the double bonds passed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cmake/test_paths.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

namespace fs = std::filesystem;

const std::string kAromaticityScript = std::string(QV_TEST_DATA_DIR) + "/aromaticity_peer.py";

// Charged rings, with the Kekulé form beside the aromatic one where the double bonds are the
// kekulization's to place.
const char* const kChargedRings[][2] = {
    {"[cH+]1cccccc1", "tropylium"},
    {"C1=CC=CC=C[CH+]1", "tropylium_kekule"},
    {"c1ccc2c(c1)ccc[cH+]c2", "benzotropylium"},
    {"[cH-]1cccc1", "cyclopentadienide"},
    {"C1=CC=C[CH-]1", "cyclopentadienide_kekule"},
    {"[cH-]1cccc1.[cH-]1cccc1.[Fe+2]", "ferrocene_ions"},
    {"[cH-]1ccc2ccccc12", "indenide"},
    {"[cH-]1c2ccccc2c2ccccc12", "fluorenide"},
    {"[cH+]1cc1", "cyclopropenylium"},
    {"C1=C[CH+]1", "cyclopropenylium_kekule"},
    {"C1=CC=C[CH+]1", "cyclopentadienylium"},
    {"[CH-]1C=CC=CC=C1", "cycloheptatrienide"},
    {"c1ccc2cccc2cc1", "azulene"},
    {"C1=CC2=CC=CC2=CC=C1", "azulene_kekule"},
    {"c1cc[o+]cc1", "pyrylium"},
    {"Cc1cc(C)[o+]c(C)c1", "trimethylpyrylium"},
    {"c1cc[s+]cc1", "thiopyrylium"},
    {"c1c[nH+]c[nH]1", "imidazolium"},
    {"CC[n+]1ccn(C)c1", "ethylmethylimidazolium"},
    {"c1cc[nH+]cc1", "pyridinium"},
    {"C[n+]1ccccc1", "methylpyridinium"},
    {"NC(=O)c1ccc[n+](C)c1", "methylnicotinamide"},
    {"[O-][n+]1ccccc1", "pyridine_oxide"},
    {"c1ccc2cccc[n+]2c1", "quinolizinium"},
    {"Cc1ncc(C[n+]2csc(CCO)c2C)c(N)n1", "thiamine"},
    {"c1cc[n-]c1", "pyrrolide"},
    {"c1nn[n-]n1", "tetrazolide"},
    {"c1cc[cH-]cc1", "benzenide_impossible"},
};

// Where the default model's own rules part from RDKit's. It takes rings of 5 to 16 atoms with
// 6 to 22 pi electrons, so the cyclopropenyl cation's two electrons in a three-ring are
// outside it; and a double bond from a ring atom out of the ring takes one electron off the
// count when it leads into a fused ring that is not aromatic either, as a carbonyl's does.
const std::map<std::string, std::string> kModelDifferences = {
    {"cyclopropenylium", "rings of fewer than five atoms are not aromatic in the model"},
    {"cyclopropenylium_kekule", "rings of fewer than five atoms are not aromatic in the model"},
    {"MMFF94_dative.sdf:KATNAU",
     "the pyrazoline ring's C=N into the fused thiadiazine counts as exocyclic: 6 electrons"},
    {"MMFF94_hypervalent.sdf:JIFYUS",
     "the sulfonyl sulfur's two S=O count as exocyclic, as a carbonyl's C=O: 6 electrons"},
};

struct AromaticityCase {
  std::string name;
  std::string ours;
};

// The same description as the script's, of our molecule.
std::string describeAromaticity(const Molecule& m) {
  std::string text;
  for (const auto& atom : m.getAtoms()) {
    if (atom->getElement() == 1) continue;
    int hydrogens = 0;
    for (const Atom* n : atom->getNeighbours()) hydrogens += n->getElement() == 1 ? 1 : 0;
    if (!text.empty()) text += ' ';
    text += (atom->isAromatic() ? "a" : "-") + std::to_string(hydrogens);
  }
  return text;
}

bool hasChargedRingAtom(const Molecule& m) {
  for (const auto& atom : m.getAtoms())
    if (atom->getFormalCharge() != 0 && atom->isInRing()) return true;
  return false;
}

std::vector<std::string> rdkitAromaticity(const std::string& command, const fs::path& file) {
  const auto run =
      platform::runCaptured("/usr/bin/python3", {kAromaticityScript, command, file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; safeGetline(in, line);) lines.push_back(line);
  return lines;
}

class AromaticityPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("qv_aromaticity_peer_" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // Compares our view of every case with RDKit's, line by line.
  void compare(const std::vector<AromaticityCase>& cases, const std::vector<std::string>& theirs) {
    ASSERT_EQ(theirs.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(cases[k].name);
      const auto known = kModelDifferences.find(cases[k].name);
      if (known != kModelDifferences.end()) {
        EXPECT_NE(cases[k].ours, theirs[k]) << "no longer differs: " << known->second;
        continue;
      }
      // A text RDKit refuses (a benzene ring with a CH- cannot hold three double bonds) says
      // nothing of aromaticity.
      if (theirs[k] == "unread") continue;
      EXPECT_EQ(cases[k].ours, theirs[k]);
    }
  }

  fs::path m_folder;
};

TEST_F(AromaticityPeerTest, ChargedRingsOfSmilesAreRdkits) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& ring : kChargedRings) texts.emplace_back(ring[0], ring[1]);
  // Every charged ring of the corpora, so that a molecule added to one is swept too.
  const fs::path corpora[] = {fs::path(QV_TEST_DATA_DIR) / "smiles_fixture.smi",
                              fs::path(QV_TEST_DATA_DIR) / "perception_peer.smi",
                              qvSourcePath("bench/data/drugs.smi"),
                              qvSourcePath("examples/molecules.smi")};
  SmilesParser parser;
  std::vector<AromaticityCase> cases;
  std::ofstream list(m_folder / "rings.smi");
  const auto take = [&](const std::string& smiles, const std::string& name, bool always) {
    parser.clear();
    parser.messages.clear();
    const std::unique_ptr<Molecule> m = parser.parseMolecule(smiles);
    ASSERT_TRUE(m || !always) << smiles;
    if (!m || (!always && !hasChargedRingAtom(*m))) return;
    cases.push_back({name, describeAromaticity(*m)});
    list << smiles << ' ' << name << '\n';
  };
  for (const auto& [smiles, name] : texts) take(smiles, name, true);
  for (const fs::path& corpus : corpora) {
    std::ifstream in(corpus);
    ASSERT_TRUE(in) << corpus;
    for (std::string line; safeGetline(in, line);) {
      std::istringstream words(line);
      std::string smiles, name;
      // Reactions are no molecules.
      if (words >> smiles && smiles.find('>') == std::string::npos)
        take(smiles, corpus.filename().string() + ":" + (words >> name ? name : smiles), false);
    }
  }
  list.close();
  compare(cases, rdkitAromaticity("smiles", m_folder / "rings.smi"));
}

TEST_F(AromaticityPeerTest, ChargedRingsOfTheMmff94SuiteAreRdkits) {
  std::vector<AromaticityCase> cases;
  std::ofstream records(m_folder / "rings.sdf");
  for (const char* form : {"MMFF94_dative.sdf", "MMFF94_hypervalent.sdf"}) {
    std::ifstream in(qvSourcePath((std::string("../shared/mmff94-validation/") + form).c_str()));
    ASSERT_TRUE(in) << form;
    std::string record;
    for (std::string line; safeGetline(in, line);) {
      record += line + "\n";
      if (line != "$$$$") continue;
      std::istringstream text(record);
      const std::unique_ptr<Molecule> m = MDLFormat::instance().read(text);
      if (m && hasChargedRingAtom(*m)) {
        cases.push_back({std::string(form) + ":" + m->getName(), describeAromaticity(*m)});
        records << record;
      }
      record.clear();
    }
  }
  records.close();
  EXPECT_GT(cases.size(), 20u) << "the suite holds charged rings";
  compare(cases, rdkitAromaticity("records", m_folder / "rings.sdf"));
}

}  // namespace

}  // namespace conformer::formats

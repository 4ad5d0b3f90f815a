#include "engines/md/gromacs/chain_links.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/md/gromacs/tests/keyword_samples.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "model/tests/thrown_by.h"
#include "registry/registry.h"

namespace gromacs {
namespace {

namespace fs = std::filesystem;

// The disulfide the force fields of GROMACS make, as their specbond.dat gives it.
const std::vector<SpecialBond> kDisulfide = {{"CYS", "SG", "CYS", "SG", 0.2}};

class ChainLinksTest : public md::testing::CellTest {
 public:
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    // Sulfur is not in the store fixture's small table.
    fileio::loadParam(qvSourcePath("fileio/data/atoms.xjx"), fileio::LoadElementTable);
    m_pdb = std::string(QV_TEST_DATA_DIR) + "/disulfide_chains.pdb";
    ASSERT_TRUE(fileio::readFile(m_pdb));
    m_molecule = fileio::moleculeFromStore();
  }
  // The atom of the residue number and name.
  fileio::MoleculeAtom& atom(const std::string& residue, const std::string& name) {
    for (fileio::MoleculeAtom& a : m_molecule.atoms)
      if (model::Trim(a.residueNumber) == residue && model::Trim(a.atomName) == name) return a;
    throw std::runtime_error("no atom " + residue + " " + name);
  }
  int index(const std::string& residue, const std::string& name) {
    return static_cast<int>(&atom(residue, name) - m_molecule.atoms.data()) + 1;
  }
  // Moves chain C's sulfur 1.5 Å away; the bond a reader perceived between the two sulfurs
  // goes with the distance, as a file with them that far apart reads.
  void pullSulfursApart() {
    atom("197", "SG").x += 1.5;
    const int a = index("185", "SG"), b = index("197", "SG");
    std::erase_if(m_molecule.bonds, [&](const fileio::MoleculeBond& bond) {
      return (bond.atom1 == a && bond.atom2 == b) || (bond.atom1 == b && bond.atom2 == a);
    });
  }
  std::string m_pdb;
  fileio::MoleculeData m_molecule;
};

TEST_F(ChainLinksTest, ReadsTheSpecialBondsOfAForceField) {
  const std::string installed = SpecialBondFile("/usr/share/gromacs/top", "amber99sb-ildn");
  if (!installed.empty()) {
    const std::vector<SpecialBond> bonds = ReadSpecialBonds(installed);
    ASSERT_FALSE(bonds.empty());
    EXPECT_EQ(bonds.front().residue1, "CYS");
    EXPECT_EQ(bonds.front().atom2, "SG");
    EXPECT_DOUBLE_EQ(bonds.front().length, 0.2);
  }
  m_dir.write("specbond.dat", "2\nCYS SG 1 CYS SG 1 0.2 CYS2 CYS2\nCYS SG one\n");
  EXPECT_EQ(
      model::testing::thrownBy([&] { (void)ReadSpecialBonds(m_dir.file("specbond.dat")); }),
      m_dir.file("specbond.dat") + ":3: expected a special bond (9 fields), found CYS SG one");
}

// The links between chains as pdb2gmx finds them, the bonds it cannot make, and the SSBOND
// records the structure does not bear out.
TEST_F(ChainLinksTest, LinksBetweenChains) {
  struct Case {
    const char* label;
    void (*edit)(ChainLinksTest&);
    std::vector<std::string> ssbond;
    std::size_t links;
    const char* refusal;  // the start of it; empty: none
  };
  const Case cases[] = {
      {"a disulfide between chains A and C",
       [](ChainLinksTest&) {},
       {"CYS A 185|CYS C 197"},
       1,
       ""},
      {"the same disulfide inside one chain",
       [](ChainLinksTest& t) {
         for (fileio::MoleculeAtom& a : t.m_molecule.atoms) a.chain = "A";
       },
       {},
       0,
       ""},
      {"the sulfurs pulled apart, no record",
       [](ChainLinksTest& t) { t.pullSulfursApart(); },
       {},
       0,
       ""},
      {"the sulfurs pulled apart under an SSBOND record",
       [](ChainLinksTest& t) { t.pullSulfursApart(); },
       {"CYS A 185|CYS C 197"},
       0,
       "ERROR: The SSBOND record of CYS A 185 and CYS C 197 names a disulfide"},
      {"a bond the force field cannot make",
       [](ChainLinksTest& t) {
         t.m_molecule.bonds.push_back({t.index("186", "CD1"), t.index("198", "CB"), 1});
       },
       {},
       1,
       "ERROR: LEU A 186 CD1 and ALA C 198 CB join chains A and C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_molecule = fileio::moleculeFromStore();
    c.edit(*this);
    const ChainLinks links = FindChainLinks(m_molecule, kDisulfide, c.ssbond);
    EXPECT_EQ(links.refusal.rfind(c.refusal, 0), 0u) << links.refusal;
    EXPECT_EQ(links.refusal.empty(), *c.refusal == 0);
    if (!links.refusal.empty()) continue;
    EXPECT_EQ(links.links.size(), c.links);
    EXPECT_EQ(links.merge(), c.links > 0);
  }
  EXPECT_EQ(FindChainLinks(fileio::moleculeFromStore(), kDisulfide).links,
            std::vector<std::string>{"CYS A 185 SG - CYS C 197 SG (2.02 Å)"});
  EXPECT_EQ(ReadSsbondRecords(m_pdb), std::vector<std::string>{"CYS A 185|CYS C 197"});
}

// The script is written for the molecule it is handed, with the store empty: the chains its
// disulfide links are merged, and none are when its sulfurs are apart.
TEST_F(ChainLinksTest, TheScriptMergesTheChainsOfTheMoleculeItIsGiven) {
  if (SpecialBondFile(GromacsTopFolder(), "amber99sb-ildn").empty())
    GTEST_SKIP() << "GROMACS's topology folder is not installed: " << GromacsTopFolder();
  model::ResetStore();
  const GromacsKeywords k = testing::pdb2gmxGenion();
  const std::string script = m_dir.file("given.sh");
  TGromacs::MakeScript(m_molecule, k, script, m_dir.file("given.pdb"), 0, model::AppPath, "");
  EXPECT_NE(m_dir.read(script).find(" -water tip3p -merge all\r\n"), std::string::npos);
  pullSulfursApart();
  TGromacs::MakeScript(m_molecule, k, script, m_dir.file("given.pdb"), 0, model::AppPath, "");
  EXPECT_NE(m_dir.read(script).find(" -water tip3p\r\n"), std::string::npos);
  EXPECT_EQ(m_dir.read(script).find("-merge"), std::string::npos);
  EXPECT_EQ(model::Store().AtomCount, 0);
}

// The run's door: pdb2gmx is told to merge the linked chains; a link it cannot make stops the
// start before anything is written.
TEST_F(ChainLinksTest, StartMergesLinkedChainsAndRefusesALinkPdb2gmxCannotMake) {
  if (SpecialBondFile(GromacsTopFolder(), "amber99sb-ildn").empty())
    GTEST_SKIP() << "GROMACS's topology folder is not installed: " << GromacsTopFolder();
  const GromacsKeywords k = testing::pdb2gmxGenion();
  TGromacs::MakeScript(fileio::moleculeFromStore(), k, m_dir.file("ss.sh"), m_dir.file("ss.pdb"), 0,
                       model::AppPath, "");
  EXPECT_NE(m_dir.read(m_dir.file("ss.sh")).find(" -water tip3p -merge all\r\n"),
            std::string::npos);

  // One sulfur moved away in the file, whose SSBOND record still names the disulfide.
  std::string text = m_dir.read(m_pdb);
  const std::size_t at = text.find(" SG  CYS C 197    ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 18, 8, "  99.000");
  m_dir.write("moved.pdb", text);
  ASSERT_TRUE(fileio::readFile(m_dir.file("moved.pdb")));
  StartHooks& h = startHooks();
  const StartHooks saved = h;
  h = StartHooks{};
  // A queue with a free place, so that the link is what refuses the start.
  md::RunContext context = md::runContextFromWindow(true);
  context.queueFolder = m_dir.file("queue");
  fs::create_directories(context.queueFolder);
  const std::string refusal =
      model::testing::thrownBy([&] { TGromacs::Start(m_dir.file("moved.pdb"), k, context); });
  h = saved;
  EXPECT_EQ(refusal.rfind("ERROR: The SSBOND record of CYS A 185 and CYS C 197", 0), 0u) << refusal;
  EXPECT_FALSE(fs::exists(m_dir.file("moved.sh")));
  EXPECT_FALSE(fs::exists(m_dir.file("moved_gmx_tmp")));
}

}  // namespace
}  // namespace gromacs

// The topology and structure writers judged by GROMACS itself: grompp accepts the pair and a
// short minimisation ends normally. acpype is not in Debian; a stand-in on bash's PATH hands
// out include topologies that GROMACS ships for urea and ethanol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/residue_types.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/forcefield/topology_writer.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/tests/gromacs_peer_fixture.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/view_frame.h"

namespace forcefield {
namespace {

using forcefield::testing::thrownTexts;

// It keeps the MOL2 it was given (B.given.mol2) and, where the folder QV_ACPYPE_ITPS holds
// <atom count>.itp, hands that out instead.
constexpr const char* kAcpypeStandIn = R"(#!/usr/bin/env python3
import os, re, shutil, sys
args = sys.argv[1:]
mol2 = args[args.index('-i') + 1]
base = os.path.splitext(os.path.basename(mol2))[0]
open(base + '.acpype.args', 'w').write(' '.join(args))
shutil.copy(mol2, base + '.given.mol2')
atoms = open(mol2).read().split('@<TRIPOS>ATOM')[1].split('@<TRIPOS>')[0].split('\n')
atoms = [l for l in atoms if l.strip()]
open(base + '.charges', 'w').write('\n'.join(l.split()[-1] for l in atoms))
os.makedirs(base + '.acpype', exist_ok=True)
def itp(source, name):
    text = open('/usr/share/gromacs/top/' + source).read().replace('\t', '    ')
    # acpype names the molecule MOL and indents its lines.
    return '\n'.join(' ' + re.sub(r'\b%s\b' % name, 'MOL', l) for l in text.split('\n'))
gaff, opls = itp('amber03.ff/urea.itp', 'URE'), itp('oplsaa.ff/ethanol.itp', 'ETH')
given = os.path.join(os.environ.get('QV_ACPYPE_ITPS', '/nonexistent'), '%d.itp' % len(atoms))
if os.path.exists(given):
    gaff = opls = open(given).read()
open(base + '.acpype/' + base + '_GMX.itp', 'w').write(gaff)
open(base + '.acpype/' + base + '_GMX_OPLS.itp', 'w').write(opls)
open(base + '.acpype/' + base + '_GMX.gro', 'w').write('stand-in\n')
)";

class TopologyPeerTest : public gromacs::testing::GromacsPeerTest,
                         public testing::MoleculeBuilders {
 protected:
  void SetUp() override {
    GromacsPeerTest::SetUp();
    model::ResetViewFrame();
    addElements();
    for (const char* name : {"GMXDATA", "HOME", "QV_ACPYPE_ITPS"}) {
      const char* old = std::getenv(name);
      m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::unsetenv("GMXDATA");
    resetResidueCaches();
    // bash runs the scripts as a login shell, which sets PATH afresh from the profiles.
    std::filesystem::create_directories(m_dir.file("home"));
    std::filesystem::create_directories(m_dir.file("bin"));
    m_dir.write("bin/acpype.py", kAcpypeStandIn);
    std::filesystem::permissions(m_dir.file("bin/acpype.py"), std::filesystem::perms::owner_all);
    m_dir.write("home/.bash_profile", "export PATH=" + m_dir.file("bin") + ":$PATH\n");
    ::setenv("HOME", m_dir.file("home").c_str(), 1);
    m_dir.write("min.mdp",
                "integrator=steep\nnsteps=20\ncutoff-scheme=Verlet\nrvdw=1.0\nrcoulomb=1.0\n"
                "coulombtype=PME\n");
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    resetResidueCaches();
    GromacsPeerTest::TearDown();
  }
  // A grid of waters (3.1 Å apart) from the corner at x0.
  static void addWaterGrid(int perEdge, double x0) {
    for (int i = 0; i < perEdge * perEdge * perEdge; ++i) {
      const double x = x0 + 3.1 * (i / (perEdge * perEdge)), y = 3.1 * (i / perEdge % perEdge),
                   z = 3.1 * (i % perEdge);
      const int o = atom("O", 8, x, y, z);
      model::addBond(o, atom("H", 1, x + 0.76, y + 0.59, z), 1);
      model::addBond(o, atom("H", 1, x - 0.76, y + 0.59, z), 1);
    }
  }
  // The stand-in hands out the GAFF include topologies of tests/data by atom count.
  void useGaffTopologies(const std::string& chloroformC3 = "3.39967e-01") {
    std::filesystem::create_directories(m_dir.file("itps"));
    std::string chloroform = m_dir.read(std::string(QV_TEST_DATA_DIR) + "/gaff_chloroform.itp");
    chloroform.replace(chloroform.find("3.39967e-01"), 11, chloroformC3);
    m_dir.write("itps/5.itp", chloroform);
    m_dir.write("itps/6.itp", m_dir.read(std::string(QV_TEST_DATA_DIR) + "/gaff_methanol.itp"));
    ::setenv("QV_ACPYPE_ITPS", m_dir.file("itps").c_str(), 1);
  }
  // Both files written, then grompp at its strictest and a short minimisation on them.
  void writeAndRun(const TRFFSetting& setting) {
    anchorAtom1();
    bool written = false;
    ASSERT_EQ(thrownTexts([&] {
                written = WriteTopFile(m_dir.file("sys.top"), setting) &&
                          WriteGroFile(m_dir.file("sys.gro"), setting, m_dir.file("sys.top"));
              }),
              std::vector<std::string>{});
    ASSERT_TRUE(written);
    gmx("gmx", {"grompp", "-f", "min.mdp", "-c", "sys.gro", "-p", "sys.top", "-o", "sys.tpr",
                "-maxwarn", "0"});
    gmx("gmx", {"mdrun", "-deffnm", "sys", "-nt", "2"}, {}, true);
    if (!m_mdrunRefusal.empty()) return;
    EXPECT_NE(m_dir.read(m_dir.file("sys.log")).find("Finished mdrun"), std::string::npos);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(TopologyPeerTest, ReadsGromacsResidueTableInPlace) {
  EXPECT_TRUE(IsProteinResidue("ALAA"));
  EXPECT_TRUE(IsIonResidue("NA"));
  EXPECT_FALSE(IsProteinResidue("NA"));
  EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(TopologyPeerTest, WaterWithIonsRuns) {
  addWaterGrid(6, 0);
  for (int i = 0; i < 4; ++i)
    atom(i < 2 ? "Na" : "Cl", i < 2 ? 11 : 17, 3.1 * i + 1.5, 1.5, 20, i < 2 ? "NA" : "CL", "1");
  writeAndRun(TRFFSetting());
  const std::string top = m_dir.read(m_dir.file("sys.top"));
  EXPECT_NE(top.find("SOL 216\r\nNA 2\r\nCL 2\r\n"), std::string::npos) << top;
  QV_SKIP_IF_MDRUN_REFUSED();
}

TEST_F(TopologyPeerTest, GeneralMoleculeThroughAcpypeRuns) {
  const struct {
    const char* label;
    const char* forceField;
    void (*build)(double);
    const char* include;
  } cases[] = {{"urea with GAFF", "GAFF", addUrea, "#include \"amber03.ff/forcefield.itp\""},
               {"ethanol with OPLS", "OPLS-AA/L + GAFF", addEthanol,
                "#include \"oplsaa.ff/forcefield.itp\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    freshStore();
    c.build(20);
    addWaterGrid(5, 26);
    TRFFSetting setting;
    setting.sFF = c.forceField;
    setting.bAssignCharge = false;
    writeAndRun(setting);
    const std::string top = m_dir.read(m_dir.file("sys.top"));
    EXPECT_EQ(top.rfind(c.include, 0), 0u) << top;
    EXPECT_NE(top.find("MOL01 1\r\nSOL 125\r\n"), std::string::npos) << top;
    const std::string work = m_dir.file("sys_top_temp/");
    EXPECT_NE(m_dir.read(work + "MOL01.acpype.args").find("-c user"), std::string::npos);
    // Without charges on the molecule every MOL2 atom gets 0, written to six decimals.
    const std::string charges = m_dir.read(work + "MOL01.charges");
    EXPECT_EQ(charges.find_first_not_of("0.\n"), std::string::npos) << charges;
    EXPECT_EQ(charges.rfind("0.000000\n", 0), 0u) << charges;
    EXPECT_FALSE(charges.empty());
  }
  QV_SKIP_IF_MDRUN_REFUSED();
}

// The molecule's own charges of seven decimals (ethanol's, in the order addEthanol gives its
// atoms) reach acpype rewritten to six: each rounded on its own they would sum to 2e-6, which
// every copy of the molecule in a cell adds to its net charge; they sum to 0 exactly.
TEST_F(TopologyPeerTest, TheChargesAcpypeIsGivenSumToTheMoleculesWholeCharge) {
  freshStore();
  addEthanol(20);
  addWaterGrid(5, 26);
  const double charges[] = {-0.0941667, 0.0345333, 0.0345333, 0.0345333,
                            0.1318667,  0.0420333, 0.0420333, -0.5997667};
  model::MoleculeStore& s = model::Store();
  s.UserChargeCount = 9;
  double sum = 0;
  for (int i = 1; i <= 8; ++i) sum += s.UserCharge[i] = charges[i - 1];
  // The hydroxyl hydrogen makes the molecule neutral.
  s.UserCharge[9] = -sum;
  TRFFSetting setting;
  setting.sFF = "OPLS-AA/L + GAFF";
  setting.bAssignCharge = false;
  writeAndRun(setting);
  std::istringstream given(m_dir.read(m_dir.file("sys_top_temp/MOL01.charges")));
  long long units = 0;
  int count = 0;
  for (std::string text; std::getline(given, text); ++count) {
    ASSERT_EQ(text.size() - text.find('.') - 1, 6u) << text;
    units += std::llround(std::stod(text) * 1e6);
  }
  EXPECT_EQ(count, 9);
  EXPECT_EQ(units, 0);
  QV_SKIP_IF_MDRUN_REFUSED();
}

// Chloroform with a sodium and a chloride ion read without residue names: acpype gets a MOL2
// whose chlorines are chlorines, and the ions take the force field's own parameters.
TEST_F(TopologyPeerTest, AcpypeGetsTheElementsAndLoneIonsTheForceField) {
  useGaffTopologies();
  addChloroform(20);
  atom("Na", 11, 26, 0, 0);
  atom("Cl", 17, 29, 0, 0);
  addWaterGrid(5, 34);
  TRFFSetting setting;
  setting.bAssignCharge = false;
  writeAndRun(setting);
  const std::string top = m_dir.read(m_dir.file("sys.top"));
  EXPECT_NE(top.find("#include \"amber03.ff/ions.itp\""), std::string::npos) << top;
  EXPECT_NE(top.find("MOL01 1\r\nNA 1\r\nCL 1\r\nSOL 125\r\n"), std::string::npos) << top;
  const std::string work = m_dir.file("sys_top_temp/");
  EXPECT_FALSE(std::filesystem::exists(work + "MOL02.acpype.args")) << "acpype ran for an ion";
  // The SYBYL type of each atom of the MOL2 acpype read: its element, never C.3 for Cl.
  const std::string mol2 = m_dir.read(work + "MOL01.given.mol2");
  const std::string atoms = mol2.substr(mol2.find("@<TRIPOS>ATOM"));
  std::istringstream lines(atoms.substr(0, atoms.find("@<TRIPOS>BOND")));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> types;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, name, x, y, z, type;
    if (fields >> number >> name >> x >> y >> z >> type) types.push_back(type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"C.3", "H", "Cl", "Cl", "Cl"})) << mol2;
  QV_SKIP_IF_MDRUN_REFUSED();
}

// Two GAFF molecules sharing the type c3: the .top defines each type once and grompp accepts
// it at -maxwarn 0; a type defined two ways is refused, naming both files.
TEST_F(TopologyPeerTest, AtomTypesOfTwoGaffMoleculesAreMerged) {
  useGaffTopologies();
  addChloroform(20);
  addMethanol(26);
  addWaterGrid(5, 32);
  TRFFSetting setting;
  setting.bAssignCharge = false;
  writeAndRun(setting);
  const std::string top = m_dir.read(m_dir.file("sys.top"));
  EXPECT_NE(top.find("MOL01 1\r\nMOL02 1\r\nSOL 125\r\n"), std::string::npos) << top;
  const auto count = [&top](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = top.find(text); at != std::string::npos; at = top.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[ atomtypes ]"), 1u) << top;
  EXPECT_EQ(count("\r\nc3 c3 "), 1u) << top;
  for (const char* type : {"\r\nh3 h3 ", "\r\ncl cl ", "\r\nh1 h1 ", "\r\noh oh ", "\r\nho ho "})
    EXPECT_EQ(count(type), 1u) << type;

  freshStore();
  useGaffTopologies("3.5e-01");
  addChloroform(20);
  addMethanol(26);
  anchorAtom1();
  const std::vector<std::string> shown =
      thrownTexts([&] { (void)WriteTopFile(m_dir.file("conflict.top"), setting); });
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "ERROR: atom type c3 is defined differently in MOL01.itp and MOL02.itp.");
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("conflict.top")));
  QV_SKIP_IF_MDRUN_REFUSED();
}

TEST_F(TopologyPeerTest, ProteinChainThroughPdb2gmxRuns) {
  // A dipeptide as pdb2gmx wrote it, hydrogens and AMBER names included, with the bonds the
  // reader finds by distance and without its box, so the writer makes the cell.
  const std::string dipeptide = std::string(QV_TEST_DATA_DIR) + "/dipeptide.gro";
  // The molecule keeps the atom names it was read with (O1 and O2 at the C terminus, and
  // AMBER's hydrogen names); the .gro takes the topology's, or grompp would warn.
  const struct {
    const char* forceField;
    const char* include;
  } cases[] = {{"AMBER03", "#include \"amber03.ff/forcefield.itp\""},
               {"CHARMM27", "#include \"charmm27.ff/forcefield.itp\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forceField);
    freshStore();
    fileio::storeReadResult(gromacs::groReadResult(dipeptide));
    model::ResetViewFrame();
    model::MoleculeStore& s = model::Store();
    // The atom names as a PDB reader keeps them.
    const gromacs::TGro read = gromacs::readGroFile(dipeptide);
    for (int i = 1; i <= s.AtomCount; ++i)
      s.AtomFlagText[3][i] = read.GroAtom[static_cast<std::size_t>(i - 1)].AtomName;
    md::CellExists = false;
    double x = 20;
    for (int i = 0; i < 27; ++i, x += 3.1) addWater(x);
    TRFFSetting setting;
    setting.sFFProtein = c.forceField;
    writeAndRun(setting);
    const std::string top = m_dir.read(m_dir.file("sys.top"));
    EXPECT_EQ(top.rfind(c.include, 0), 0u) << top;
    EXPECT_NE(top.find("#ifdef POSRES\r\n"), std::string::npos);
    EXPECT_NE(top.find("Protein01 1\r\nSOL 27\r\n"), std::string::npos) << top;
  }
  QV_SKIP_IF_MDRUN_REFUSED();
}

}  // namespace
}  // namespace forcefield

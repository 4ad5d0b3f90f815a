// The topology and structure writers judged by GROMACS itself: grompp accepts the pair and a
// short minimisation ends normally. acpype is not in Debian; a stand-in on bash's PATH hands
// out include topologies that GROMACS ships for urea and ethanol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engines/md/forcefield/residue_types.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/forcefield/topology_writer.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/tests/gromacs_peer_fixture.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/view_frame.h"

namespace forcefield {
namespace {

constexpr const char* kAcpypeStandIn = R"(#!/usr/bin/env python3
import os, re, sys
args = sys.argv[1:]
mol2 = args[args.index('-i') + 1]
base = os.path.splitext(os.path.basename(mol2))[0]
open(base + '.acpype.args', 'w').write(' '.join(args))
atoms = open(mol2).read().split('@<TRIPOS>ATOM')[1].split('@<TRIPOS>')[0].split('\n')
open(base + '.charges', 'w').write('\n'.join(l.split()[-1] for l in atoms if l.strip()))
os.makedirs(base + '.acpype', exist_ok=True)
def itp(source, name):
    text = open('/usr/share/gromacs/top/' + source).read().replace('\t', '    ')
    # acpype names the molecule MOL and indents its lines.
    return '\n'.join(' ' + re.sub(r'\b%s\b' % name, 'MOL', l) for l in text.split('\n'))
open(base + '.acpype/' + base + '_GMX.itp', 'w').write(itp('amber03.ff/urea.itp', 'URE'))
open(base + '.acpype/' + base + '_GMX_OPLS.itp', 'w').write(itp('oplsaa.ff/ethanol.itp', 'ETH'))
open(base + '.acpype/' + base + '_GMX.gro', 'w').write('stand-in\n')
)";

class TopologyPeerTest : public gromacs::testing::GromacsPeerTest,
                         public testing::MoleculeBuilders {
 protected:
  void SetUp() override {
    GromacsPeerTest::SetUp();
    model::ResetViewFrame();
    addElements();
    for (const char* name : {"GMXDATA", "HOME"}) {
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
  // Both files written, then grompp and a short minimisation on them.
  // allowedWarnings: grompp warnings the case expects.
  void writeAndRun(const TRFFSetting& setting, int allowedWarnings = 0) {
    anchorAtom1();
    ASSERT_TRUE(WriteTopFile(m_dir.file("sys.top"), setting)) << ::testing::PrintToString(messages);
    ASSERT_TRUE(WriteGroFile(m_dir.file("sys.gro"), setting, m_dir.file("sys.top")))
        << ::testing::PrintToString(messages);
    gmx("gmx", {"grompp", "-f", "min.mdp", "-c", "sys.gro", "-p", "sys.top", "-o", "sys.tpr",
                "-maxwarn", std::to_string(allowedWarnings)});
    gmx("gmx", {"mdrun", "-deffnm", "sys", "-nt", "2"}, {}, true);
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
    // Without charges on the molecule every MOL2 atom gets 0.
    const std::string charges = m_dir.read(work + "MOL01.charges");
    EXPECT_EQ(charges.find_first_not_of("0\n"), std::string::npos) << charges;
    EXPECT_FALSE(charges.empty());
  }
}

TEST_F(TopologyPeerTest, ProteinChainThroughPdb2gmxRuns) {
  // A dipeptide as pdb2gmx wrote it, hydrogens and AMBER names included, with the bonds the
  // reader finds by distance and without its box, so the writer makes the cell.
  const std::string dipeptide = std::string(QV_TEST_DATA_DIR) + "/dipeptide.gro";
  // The .gro keeps the atom names the molecule was read with (O1 and O2 at the C terminus,
  // and AMBER's hydrogen names); grompp warns once that it takes the topology's names instead.
  const struct {
    const char* forceField;
    const char* include;
    int warnings;
  } cases[] = {{"AMBER03", "#include \"amber03.ff/forcefield.itp\"", 1},
               {"CHARMM27", "#include \"charmm27.ff/forcefield.itp\"", 1}};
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
    writeAndRun(setting, c.warnings);
    const std::string top = m_dir.read(m_dir.file("sys.top"));
    EXPECT_EQ(top.rfind(c.include, 0), 0u) << top;
    EXPECT_NE(top.find("#ifdef POSRES\r\n"), std::string::npos);
    EXPECT_NE(top.find("Protein01 1\r\nSOL 27\r\n"), std::string::npos) << top;
  }
}

}  // namespace
}  // namespace forcefield

// The generated run scripts run by bash with Debian's GROMACS, from an empty folder to the
// run's last frame as PDB.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_script.h"
#include "engines/md/gromacs/tests/gromacs_peer_fixture.h"
#include "engines/md/gromacs/tests/keyword_samples.h"
#include "engines/md/gromacs/tests/topology_bonds.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_settings.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/store_residues.h"

namespace gromacs {
namespace {

namespace fs = std::filesystem;

// Hand-built geometries (nm) of the two library solvents; their molecule types are the ones
// amber03.ff/urea.itp and oplsaa.ff/methanol.itp define.
constexpr const char* kUreaGro =
    "urea\n    8\n"
    "    1URE      C    1   0.000   0.000   0.000\n"
    "    1URE      O    2   0.000   0.123   0.000\n"
    "    1URE     N1    3   0.116  -0.068   0.000\n"
    "    1URE    H11    4   0.203  -0.017   0.000\n"
    "    1URE    H12    5   0.116  -0.169   0.000\n"
    "    1URE     N2    6  -0.116  -0.068   0.000\n"
    "    1URE    H21    7  -0.203  -0.017   0.000\n"
    "    1URE    H22    8  -0.116  -0.169   0.000\n"
    "   1.00000   1.00000   1.00000\n";
constexpr const char* kMethanolGro =
    "methanol\n    6\n"
    "    1MET      C    1   0.000   0.000   0.000\n"
    "    1MET      H    2  -0.036   0.103   0.000\n"
    "    1MET      H    3  -0.036  -0.051   0.089\n"
    "    1MET      H    4  -0.036  -0.051  -0.089\n"
    "    1MET     OA    5   0.143   0.000   0.000\n"
    "    1MET     HO    6   0.175  -0.090   0.000\n"
    "   1.00000   1.00000   1.00000\n";

class GromacsRunPeerTest : public testing::GromacsPeerTest {
 protected:
  void SetUp() override {
    GromacsPeerTest::SetUp();
    // Real proteins and ligands hold elements (sulfur, metals) the store fixture's small table
    // lacks.
    fileio::loadParam(qvSourcePath("fileio/data/atoms.xjx"), fileio::LoadElementTable);
    fs::create_directories(m_dir.file("bin"));
    fs::create_directories(m_dir.file("prog/gmx_solvent"));
    // The failure branches and the end wait five seconds for a console to be read; not here.
    m_dir.write("bin/sleep", "#!/bin/sh\n");
    fs::permissions(m_dir.file("bin/sleep"), fs::perms::owner_all);
  }
  // A library solvent from a force field's molecule type; the file of the other side is a
  // copy, as one run uses one force field.
  void addSolvent(const std::string& name, const char* gro, const std::string& itp) {
    const std::string library = m_dir.file("prog/gmx_solvent/");
    std::ofstream(library + name + ".gro", std::ios::binary) << gro;
    for (const std::string& target : {name + ".itp", name + "_OPLS.itp"})
      fs::copy_file("/usr/share/gromacs/top/" + itp, library + target,
                    fs::copy_options::overwrite_existing);
  }
  // Writes <base>.sh for the input and runs it as Start's command does, in the input's folder.
  // grompp runs at its strictest here; the user's own runs keep their -maxwarn.
  platform::CapturedRun run(const GromacsKeywords& keywords, const std::string& input) {
    GromacsKeywords k = keywords;
    k.settings.strMaxwarn = "0";
    std::string text;
    for (const std::string& line : MakeScriptLines(k, m_dir.file(input), 0, m_dir.file("prog"), ""))
      text += line + "\n";
    const std::string script = model::GetBaseName(input) + ".sh";
    m_dir.write(script, text);
    std::vector<std::string> words = {"GMX_MAXBACKUP=-1",
                                      "PATH=" + m_dir.file("bin") + ":/usr/bin:/bin"};
    if (!shim().empty()) words.push_back("LD_PRELOAD=" + shim());
    words.insert(words.end(), {"bash", script});
    return platform::runCaptured("/usr/bin/env", words, {}, m_dir.path());
  }
  // Accepted: exit 0 and the run's files, with a PDB beside every structure. Where mdrun
  // refuses the processor, everything before it must have run (its .tpr made by grompp at
  // -maxwarn 0) and the test ends as skipped with mdrun's reason (QV_EXPECT_RUN).
  void expectRun(const platform::CapturedRun& r, const std::string& base) {
    const fs::path work = m_dir.path() / (base + "_gmx_tmp");
    if (r.exitCode == 11) m_mdrunRefusal = mdrunRefusal(r);
    if (!m_mdrunRefusal.empty()) {
      EXPECT_TRUE(fs::exists(work / "gmx_tmp_mdrun.tpr"));
      return;
    }
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 6000 ? r.out.size() - 6000 : 0)
                             << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    for (const char* ext : {".tpr", ".trr", ".edr", ".gro", ".ndx", ".pdb"})
      EXPECT_TRUE(fs::exists(work / (std::string("gmx_tmp_mdrun") + ext))) << ext;
    for (const auto& entry : fs::directory_iterator(work)) {
      const fs::path p = entry.path();
      if (p.extension() == ".gro" && p.filename().string().rfind("gmx_tmp_", 0) == 0) {
        EXPECT_TRUE(fs::exists(fs::path(p).replace_extension(".pdb"))) << p;
      }
    }
  }
  // acpype's stand-in on the scripts' PATH.
  void addAcpype() {
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/acpype_stand_in.py",
                  m_dir.file("bin/acpype.py"), fs::copy_options::overwrite_existing);
    fs::permissions(m_dir.file("bin/acpype.py"), fs::perms::owner_all);
  }
  // The run copy Start writes: the file read into the main molecule and written back by our
  // own writer under the run's name.
  std::string runCopy(const std::string& source, const std::string& name) {
    if (name.ends_with(".pdb")) {
      fileio::readpdb(source);
      fileio::savepdb(m_dir.file(name));
    } else {
      fileio::readMOL2(source);
      fileio::SaveMol2(m_dir.file(name));
    }
    return name;
  }
  // A protein through pdb2gmx in a close box of water, neutralised, and minimised a few steps.
  static GromacsKeywords proteinInWater() {
    GromacsKeywords k = testing::pdb2gmxGenion();
    k.settings.strDistance = "0.5";
    k.settings.strNsteps = "10";
    return k;
  }
  // Atoms in the [ atoms ] section of an acpype MOL2 input, and whether any is a water oxygen.
  static std::size_t mol2AtomCount(const std::string& text) {
    const std::size_t begin = text.find("@<TRIPOS>ATOM"), end = text.find("@<TRIPOS>BOND");
    if (begin == std::string::npos || end == std::string::npos) return 0;
    const std::string atoms = text.substr(begin, end - begin);
    return static_cast<std::size_t>(std::count(atoms.begin(), atoms.end(), '\n')) - 1;
  }
  std::string work(const std::string& base, const std::string& file) {
    return m_dir.file(base + "_gmx_tmp/" + file);
  }
  // The 3 nm box filled with all the water it holds. Given a count, gmx solvate drops the
  // molecules past it at random, so each run would start from another box, and now and then
  // one of those made mdrun's steepest descent crash after water failed to settle.
  static GromacsKeywords waterBox() {
    GromacsKeywords k = testing::noSoluteWater();
    k.settings.strNmol[0].clear();
    return k;
  }
  // A minimised water box under <base>_gmx_tmp, then the settings of a short md run that
  // extends it with new velocities: md straight from solvate's contacts can fail to settle,
  // and after only 50 minimisation steps it now and then still did under pressure coupling.
  GromacsKeywords minimisedWaterBox(const std::string& base) {
    GromacsKeywords k = waterBox();
    k.settings.strNsteps = "300";
    m_dir.write(base + ".mol2", "");
    expectRun(run(k, base + ".mol2"), base);
    if (!m_mdrunRefusal.empty()) return k;
    k.settings.bExtend = true;
    k.settings.strIntegrator = "md";
    k.settings.strNsteps = "20";
    k.settings.strNstvout = "10";
    k.settings.strNstenergy = "10";
    k.settings.strTauT = "0.1";
    // grompp warns about Berendsen coupling; fixed seeds make the same run every time.
    k.settings.strTcoupl = "v-rescale";
    k.settings.strOtherSettings = "ld-seed = 7\r\ngen-seed = 7\r\n";
    return k;
  }
};

TEST_F(GromacsRunPeerTest, DefaultSettingsFillABoxWithWater) {
  m_dir.write("water.mol2", "");
  const platform::CapturedRun r = run(waterBox(), "water.mol2");
  expectRun(r, "water");
  QV_SKIP_IF_MDRUN_REFUSED();
  // Every water solvate put in (as many as its line in the topology says) is in the last frame.
  const std::string top = model::testing::TempDir::read(work("water", "gmx_tmp.top"));
  std::smatch waters;
  ASSERT_TRUE(std::regex_search(top, waters, std::regex("\nSOL +([0-9]+)\n"))) << top;
  const std::size_t molecules = std::stoul(waters[1]);
  EXPECT_GT(molecules, 800u) << "a 3 nm box holds about 880";
  EXPECT_EQ(readGroFile(work("water", "gmx_tmp_mdrun.gro")).GroAtom.size(), 3 * molecules);
  EXPECT_NE(r.out.find("GROMACS END"), std::string::npos);
}

TEST_F(GromacsRunPeerTest, Pdb2gmxSolvatesAndNeutralisesADipeptide) {
  fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/dipeptide.pdb", m_dir.file("ala2.pdb"));
  GromacsKeywords k = testing::pdb2gmxGenion();
  k.settings.strNsteps = "50";
  const platform::CapturedRun r = run(k, "ala2.pdb");
  expectRun(r, "ala2");
  QV_SKIP_IF_MDRUN_REFUSED();
  const std::string top = model::testing::TempDir::read(work("ala2", "gmx_tmp.top"));
  EXPECT_NE(top.find("\nNA "), std::string::npos) << top;
  EXPECT_NE(top.find("\nCL "), std::string::npos);
}

TEST_F(GromacsRunPeerTest, InsertsLibrarySolventsUnderEitherForceField) {
  struct Case {
    const char* label;
    const char* forceField;
    const char* name;
    const char* gro;
    const char* itp;
  };
  const Case cases[] = {
      {"urea under amber03", "GAFF", "URE", kUreaGro, "amber03.ff/urea.itp"},
      {"methanol under OPLS", "OPLS-AA/L", "MET", kMethanolGro, "oplsaa.ff/methanol.itp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    addSolvent(c.name, c.gro, c.itp);
    GromacsKeywords k = waterBox();
    k.settings.strForceField = c.forceField;
    k.settings.strSolvent = {c.name, "WATER", "", ""};
    k.settings.strNmol = {"5", "", "", ""};
    k.settings.strNsteps = "50";
    const std::string base = std::string("mix_") + c.name;
    m_dir.write(base + ".mol2", "");
    const platform::CapturedRun r = run(k, base + ".mol2");
    expectRun(r, base);
    QV_SKIP_IF_MDRUN_REFUSED();
    const std::string top = model::testing::TempDir::read(work(base, "gmx_tmp.top"));
    EXPECT_NE(top.find(std::string("\n") + c.name + " 5\n"), std::string::npos) << top;
  }
}

TEST_F(GromacsRunPeerTest, ContinuesARunAndRescalesVelocities) {
  GromacsKeywords k = minimisedWaterBox("w");
  QV_SKIP_IF_MDRUN_REFUSED();
  expectRun(run(k, "w.mol2"), "w");
  QV_SKIP_IF_MDRUN_REFUSED();

  // From the checkpoint, joined to the run before.
  k.settings.bConcat = true;
  k.settings.strGenVel = "no";
  k.settings.strContinuation = "yes";
  platform::CapturedRun r = run(k, "w.mol2");
  expectRun(r, "w");
  QV_SKIP_IF_MDRUN_REFUSED();
  EXPECT_TRUE(fs::exists(work("w", "gmx_tmp_mdrun_novel.tpr")));
  const platform::CapturedRun check = gmx("gmx", {"check", "-f", work("w", "gmx_tmp_mdrun.trr")});
  EXPECT_NE(check.err.find("Last frame          4 time    0.080"), std::string::npos)
      << "three frames, then two more going on from the last step\n"
      << check.err;

  k.settings.bConcat = false;
  k.controls.rescaleVelocities = true;
  k.controls.tempRescale = "310";
  r = run(k, "w.mol2");
  expectRun(r, "w");
  QV_SKIP_IF_MDRUN_REFUSED();
  EXPECT_NE(r.out.find("Scaling factor for velocity:"), std::string::npos);
  EXPECT_TRUE(fs::exists(work("w", "gmx_tmp_mdrun.gro.bak"))) << "the structure was rescaled";
}

TEST_F(GromacsRunPeerTest, RescalesTheBoxToItsAverageUnderPressureCoupling) {
  GromacsKeywords k = minimisedWaterBox("p");
  QV_SKIP_IF_MDRUN_REFUSED();
  // grompp warns about Berendsen coupling, and about Parrinello-Rahman with new velocities;
  // C-rescale, which the option text takes as typed, draws no warning.
  k.settings.strPcoupl = "C-rescale";
  expectRun(run(k, "p.mol2"), "p");
  QV_SKIP_IF_MDRUN_REFUSED();
  k.settings.strGenVel = "no";
  k.controls.rescaleBox = true;
  const platform::CapturedRun r = run(k, "p.mol2");
  expectRun(r, "p");
  QV_SKIP_IF_MDRUN_REFUSED();
  EXPECT_NE(r.out.find("Scaling factor for x:"), std::string::npos) << r.out;
  const TGro before = readGroFile(work("p", "gmx_tmp_mdrun.gro.bak"));
  EXPECT_GT(before.Cell[0].x, 0.0);
}

TEST_F(GromacsRunPeerTest, AFailedMdrunEndsTheScript) {
  // With a count of waters: mdrun never starts, so which ones solvate left out cannot matter.
  GromacsKeywords k = testing::noSoluteWater();
  k.settings.strThreads = "none";
  m_dir.write("f.mol2", "");
  const platform::CapturedRun r = run(k, "f.mol2");
  EXPECT_EQ(r.exitCode, 11);
  EXPECT_EQ(readGroFile(work("f", "gmx_tmp_grompp.gro")).GroAtom.size(), 1500u)
      << "solvate stops at the 500 waters asked for";
  EXPECT_NE(r.out.find("Error : Failed to run Gromacs with mdrun."), std::string::npos);
  EXPECT_EQ(r.out.find("GROMACS END"), std::string::npos);
}

// HIV protease (1hpv): two chains of 99 residues, its inhibitor (residue 478) and 80 crystal
// waters, as Debian's pymol-data ships it.
constexpr const char* kProtease = "/usr/share/pymol/data/tut/1hpv.pdb";

// Read into the main molecule and written back by our own writer, both chains keep their
// identifiers and their TER records, so pdb2gmx finds each terminus and makes a molecule type
// for each chain; the crystal waters go with them.
TEST_F(GromacsRunPeerTest, TwoChainProteinKeepsItsChainsThroughPdb2gmx) {
  if (!fs::exists(kProtease)) GTEST_SKIP() << "pymol-data is not installed: " << kProtease;
  fileio::readpdb(kProtease);
  // The inhibitor deleted, as the user would.
  model::MoleculeStore& s = model::Store();
  std::vector<int> keep(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int kept = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (model::ResidueNameOf(s.AtomFlagText[2][i]) != "478")
      keep[static_cast<std::size_t>(i)] = ++kept;
  model::compactAtoms(keep);
  fileio::savepdb(m_dir.file("hpv.pdb"));
  const std::string pdb = m_dir.read(m_dir.file("hpv.pdb"));
  EXPECT_NE(pdb.find("ATOM    758  OXT PHE A  99"), std::string::npos) << pdb.substr(0, 2000);
  EXPECT_NE(pdb.find("ATOM    759  N   PRO B   1"), std::string::npos);
  const auto ters = [&pdb] {
    std::size_t count = 0;
    for (std::size_t at = pdb.find("\nTER"); at != std::string::npos;
         at = pdb.find("\nTER", at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(ters(), 3u) << "after chain A, chain B and the waters";

  const platform::CapturedRun r = run(proteinInWater(), "hpv.pdb");
  expectRun(r, "hpv");
  const std::string top = m_dir.read(work("hpv", "gmx_tmp.top"));
  for (const char* line :
       {"\nProtein_chain_A     1\n", "\nProtein_chain_B     1\n", "\nSOL                80\n"})
    EXPECT_NE(top.find(line), std::string::npos) << line << top;
  EXPECT_NE(top.find("\nNA "), std::string::npos) << top;
  QV_SKIP_IF_MDRUN_REFUSED();
}

// Two chains joined by a disulfide, through the script every door writes (TGromacs::MakeScript,
// the main molecule read from the file as Start reads it): pdb2gmx merges them and links the
// sulfurs, so both cysteines lose their thiol hydrogen and the S–S bond is in the topology; the
// system is neutral and passes grompp at -maxwarn 0.
TEST_F(GromacsRunPeerTest, ChainsJoinedByADisulfideKeepTheirSulfurBond) {
  const std::string input =
      runCopy(std::string(QV_TEST_DATA_DIR) + "/disulfide_chains.pdb", "ss.pdb");
  GromacsKeywords k = proteinInWater();
  k.settings.strMaxwarn = "0";
  TGromacs::MakeScript(fileio::moleculeFromStore(), k, m_dir.file("ss.sh"), m_dir.file(input), 0,
                       model::AppPath, "");
  const std::string script = m_dir.read(m_dir.file("ss.sh"));
  EXPECT_NE(script.find(" -merge all"), std::string::npos);
  std::string lf;
  for (char c : script)
    if (c != '\r') lf += c;
  m_dir.write("ss.sh", lf);
  std::vector<std::string> words = {"GMX_MAXBACKUP=-1",
                                    "PATH=" + m_dir.file("bin") + ":/usr/bin:/bin"};
  if (!shim().empty()) words.push_back("LD_PRELOAD=" + shim());
  words.insert(words.end(), {"bash", "ss.sh"});
  const platform::CapturedRun r = platform::runCaptured("/usr/bin/env", words, {}, m_dir.path());
  expectRun(r, "ss");
  EXPECT_NE((r.out + r.err).find("Linking CYS-185 SG"), std::string::npos)
      << m_dir.read(m_dir.file("ss.pdb"));
  EXPECT_EQ(r.out.find("non-zero total charge"), std::string::npos);

  const std::string top = m_dir.read(work("ss", "gmx_tmp.top"));
  // The sulfurs' numbers in [ atoms ], and a bond between them in [ bonds ].
  std::vector<std::string> sulfurs;
  const std::regex atomLine("\n +([0-9]+) +\\S+ +(185|197) +CYS +SG ");
  for (auto it = std::sregex_iterator(top.begin(), top.end(), atomLine);
       it != std::sregex_iterator(); ++it)
    sulfurs.push_back((*it)[1]);
  ASSERT_EQ(sulfurs.size(), 2u) << top.substr(0, 6000);
  const std::regex bond("\n +(" + sulfurs[0] + " +" + sulfurs[1] + "|" + sulfurs[1] + " +" +
                        sulfurs[0] + ") +1 *\n");
  EXPECT_TRUE(std::regex_search(top, bond)) << "no S-S bond " << sulfurs[0] << "-" << sulfurs[1];
  for (const char* residue : {"185", "197"}) {
    EXPECT_NE(top.find("; residue " + std::string(residue) + " CYS rtp CYX "), std::string::npos)
        << "the disulfide form of cysteine";
    EXPECT_FALSE(std::regex_search(
        top, std::regex("\n +[0-9]+ +\\S+ +" + std::string(residue) + " +CYS +HG ")))
        << "no thiol hydrogen";
  }
  EXPECT_NE(top.find("\nProtein_chain_A     1\n"), std::string::npos) << "one molecule type";
  EXPECT_EQ(top.find("Protein_chain_C"), std::string::npos);
  // Merged, each chain still ends where it did: no bond joins the residues across the TER but
  // the disulfide.
  int between = 0;
  EXPECT_EQ(testing::bondsAcrossEnds(testing::moleculeTypes(m_dir.path() / "ss_gmx_tmp"),
                                     testing::polymerChains(fileio::moleculeFromStore()), between,
                                     {{185, 197}}),
            "");
  EXPECT_EQ(between, 4 + 4 + 1) << "the peptide bonds of each chain and the disulfide";
  // pdb2gmx's running charge at the last atom of the molecule.
  const std::size_t last = top.rfind("; qtot ");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(std::stod(top.substr(last + 7, 10)), 0.0);
  QV_SKIP_IF_MDRUN_REFUSED();
}

// The ligand is the hetero residue that is neither water nor ion: acpype is given the inhibitor
// alone with its hydrogens, pdb2gmx the two chains with their crystal waters, and the joined
// system passes grompp at -maxwarn 0 after genion.
TEST_F(GromacsRunPeerTest, ProteinWithItsLigandAndCrystalWaters) {
  if (!fs::exists(kProtease)) GTEST_SKIP() << "pymol-data is not installed: " << kProtease;
  addAcpype();
  GromacsKeywords k = proteinInWater();
  k.settings.bLigand = true;
  const platform::CapturedRun r = run(k, runCopy(kProtease, "complex.pdb"));
  expectRun(r, "complex");
  EXPECT_EQ(mol2AtomCount(m_dir.read(work("complex", "gmx_tmp.mol2"))), 70u)
      << "C25H35N3O6S with every hydrogen, no water";
  const std::string top = m_dir.read(work("complex", "gmx_tmp.top"));
  EXPECT_NE(top.find("#include \"gmx_tmp_ligand_1.itp\""), std::string::npos) << top;
  EXPECT_NE(top.find("#include \"posre_gmx_tmp_ligand.itp\""), std::string::npos) << top;
  EXPECT_NE(top.find("\ngmx_tmp             1\nProtein_chain_A     1\nProtein_chain_B     1\n"
                     "SOL                80\n"),
            std::string::npos)
      << top;
  QV_SKIP_IF_MDRUN_REFUSED();
}

// Each step that fails stops the script with its own message, and no earlier step's file
// stands in for the one it did not make: with the waters picked as the ligand, the inhibitor
// is left to pdb2gmx, which has no topology for it.
TEST_F(GromacsRunPeerTest, AFailedStepOfTheLigandPathStopsTheScript) {
  if (!fs::exists(kProtease)) GTEST_SKIP() << "pymol-data is not installed: " << kProtease;
  addAcpype();
  GromacsKeywords k = proteinInWater();
  k.settings.bLigand = true;
  const struct {
    const char* label;
    const char* residue;
    int code;
    const char* message;
  } cases[] = {
      {"pdb2gmx", "HOH", 3, "Error : Failed to make the gro file with pdb2gmx."},
      {"no such residue", "XYZ", 13, "Error : No ligand residue found."},
  };
  const std::string input = runCopy(kProtease, "bad.pdb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    k.settings.strLigandResidue = c.residue;
    const platform::CapturedRun r = run(k, input);
    EXPECT_EQ(r.exitCode, c.code) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_NE(r.out.find(c.message), std::string::npos);
    EXPECT_FALSE(fs::exists(work("bad", "gmx_tmp.gro")));
    EXPECT_FALSE(fs::exists(work("bad", "gmx_tmp_box.gro")));
  }
}

// An anion through acpype: the net charge it is given is the molecule's, genion adds the one
// sodium ion that neutralises the box, and the final grompp passes at -maxwarn 0, which it
// would not with a net charge left under PME.
TEST_F(GromacsRunPeerTest, ChargedLigandGetsItsCounterIon) {
  addAcpype();
  const std::string input =
      runCopy(std::string(QV_TEST_DATA_DIR) + "/ibuprofenate.mol2", "ibu.mol2");
  ASSERT_EQ(model::Store().MolCharge, -1);
  GromacsKeywords k;
  k.controls.chargeText = std::to_string(model::Store().MolCharge);
  k.settings.strDistance = "1.0";
  k.settings.strSolvent[0] = "WATER";
  k.settings.bAddions = true;
  k.settings.strConcentration = "0";
  k.settings.strNsteps = "10";
  const platform::CapturedRun r = run(k, input);
  expectRun(r, "ibu");
  const std::string top = m_dir.read(work("ibu", "gmx_tmp.top"));
  EXPECT_TRUE(std::regex_search(top, std::regex("\nNA +1\r?\n"))) << top;
  EXPECT_EQ(top.find("\nCL "), std::string::npos) << top;
  QV_SKIP_IF_MDRUN_REFUSED();
}

// Before genion only the net-charge warning may pass: another one (Berendsen's thermostat
// here) stops the script at that grompp, whatever the user's own limit for the last one.
TEST_F(GromacsRunPeerTest, GromppBeforeGenionPassesOnlyTheNetChargeWarning) {
  GromacsKeywords k = testing::noSoluteWater();
  k.settings.bAddions = true;
  k.settings.strIntegrator = "md";
  k.settings.strTcoupl = "berendsen";
  m_dir.write("b.mol2", "");
  const platform::CapturedRun r = run(k, "b.mol2");
  EXPECT_EQ(r.exitCode, 8);
  EXPECT_NE(r.out.find("Error : grompp warned of more than the net charge genion is to remove."),
            std::string::npos)
      << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
  EXPECT_FALSE(fs::exists(work("b", "gmx_tmp.tpr")));
  EXPECT_FALSE(fs::exists(work("b", "gmx_tmp_ion.gro")));
}

}  // namespace
}  // namespace gromacs

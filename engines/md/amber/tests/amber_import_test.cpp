#include "engines/md/amber/amber_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engines/md/amber/amber_run.h"
#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_import.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/amber/tests/amber_fixtures.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "fileio/animation_source.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "molfile/pdb_format.h"
#include "registry/registry.h"

namespace amber {
namespace {

namespace fs = std::filesystem;
using model::TVector3;
using testing::data;
using testing::numbers;
using testing::topology;
using testing::writeStandIn;

// The open dialogs answered from a script and recorded; Amber's programs are stand-ins.
class AmberImportTest : public md::testing::CellTest {
 protected:
  struct Dialog {
    std::string folder, fileName, filter;
  };
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    m_savedHooks = model::hooks();
    m_savedCwd = fs::current_path();
    m_savedHome = model::AmberHome;
    model::AmberHome = m_dir.file("amber");
    amberKeywords() = AmberKeywords{};
    model::hooks().chooseOpenFile = [this](const std::string& folder, const std::string& name,
                                           const std::string& filter) {
      dialogs.push_back({folder, name, filter});
      if (answers.empty()) return std::string();
      std::string answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    structure = m_dir.write("dip.pdb", "");
  }
  void TearDown() override {
    model::hooks() = m_savedHooks;
    fs::current_path(m_savedCwd);
    model::AmberHome = m_savedHome;
    amberKeywords() = AmberKeywords{};
    CellTest::TearDown();
  }
  std::string copy(const std::string& fixture, const std::string& name) {
    fs::copy_file(data(fixture), m_dir.file(name), fs::copy_options::overwrite_existing);
    return m_dir.file(name);
  }
  std::string text(const std::string& name) const { return m_dir.read(m_dir.file(name)); }
  std::vector<Dialog> dialogs;
  std::vector<std::string> answers;
  std::string structure;  // the main window's file

  fs::path m_savedCwd;

 private:
  model::Hooks m_savedHooks;
  std::string m_savedHome;
};

TEST_F(AmberImportTest, CoordinatesWithTopologyGiveResiduesAndCell) {
  const std::string crd = copy("dipeptide.rst7", "dip.crd");
  const std::string top = copy("dipeptide.prmtop", "dip.prmtop");
  answers = {crd, top};
  EXPECT_EQ(TAmberImport::ImportAmberCrd(structure, amberKeywords()), crd);
  ASSERT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].fileName, "dip.crd");
  EXPECT_EQ(dialogs[0].filter, "Amber Coordinate File(*.crd)|*.crd|All(*.*)|*.*");
  EXPECT_EQ(dialogs[1].fileName, "dip.prmtop");
  EXPECT_EQ(dialogs[1].filter, "Amber Topology File(*.prmtop)|*.prmtop|All(*.*)|*.*");
  EXPECT_EQ(amberKeywords().EditTopology, top);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 38);
  EXPECT_TRUE(s.PdbMode);
  EXPECT_EQ(s.AtomSymbol[1], "N");
  EXPECT_EQ(s.AtomFlagText[1][12], "1");
  EXPECT_EQ(s.AtomFlagText[1][13], "2");
  EXPECT_EQ(s.AtomFlagText[2][13], "ALA");
  EXPECT_EQ(s.AtomFlagText[3][22], "OC1");
  EXPECT_EQ(s.AtomFlagText[2][24], "SOL");
  EXPECT_EQ(s.AtomFlagText[1][38], "7");
  EXPECT_GT(s.BondCount, 30);
  EXPECT_EQ(s.MoleculeChanged, 0);
  EXPECT_TRUE(md::CellExists);
  EXPECT_NEAR(md::CellA().x, 20, 1e-9);
  EXPECT_NEAR(md::CellB().y, 20, 1e-9);
  EXPECT_NEAR(md::CellC().z, 20, 1e-9);
  EXPECT_NEAR(md::CellB().x, 0, 1e-9);
}

// The coordinate file does not become the window's file while the old molecule is shown: a
// save would put that molecule under the .crd's name.
TEST_F(AmberImportTest, CancelledTopologyKeepsTheMoleculeAndItsFile) {
  model::addAtom("C", 6, 0, 0, 0);
  const std::string crd = copy("dipeptide.rst7", "dip.crd");
  answers = {crd};
  EXPECT_EQ(TAmberImport::ImportAmberCrd(structure, amberKeywords()), std::nullopt);
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(AmberImportTest, CoordinatesAndTopologyMustAgreeReadAloneOrShown) {
  const std::string two = "two\n2\n" + numbers({0, 0, 0, 0.96, 0, 0});
  const std::string box = numbers({10, 11, 12, 90, 90, 90});
  const struct {
    const char* label;
    std::string crd, top;
    std::string message;  // empty: loads
  } cases[] = {
      {"atom counts", "one\n1\n" + numbers({0, 0, 0}),
       topology("       1", "       8       1", true),
       "ERROR: numbers of atoms are not match between crd and prmtop files."},
      {"no cell anywhere", two, topology("       0", "       8       1", false),
       "ERROR: cell information was not found in both crd and prmtop files."},
      {"octahedron without crd box", two, topology("       2", "       8       1", true),
       "ERROR: Only orthorombic cell is supported."},
      {"octahedron with crd box", two + box, topology("       2", "       8       1", true), ""},
      {"orthorhombic topology box", two, topology("       1", "       8       1", true), ""},
      // A bad file is its reader's summary, then its file and first line at fault.
      {"bad crd", "x\n", topology("       1", "       8       1", true),
       "ERROR: invalid crd format (too short)\r\n" + m_dir.file("c.crd") + ":1: "},
      {"bad prmtop", two, "%FLAG TITLE\n",
       "ERROR: invalid prmtop format (pointer)\r\n" + m_dir.file("c.prmtop") + ":1: "},
  };
  // The refusal is the caller's to show; the molecule shown stays.
  const auto refusal = [&](const std::string& crd) -> std::string {
    try {
      TAmberImport::LoadAmberStructure(crd, amberKeywords().EditTopology);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  };
  // The headless reading refuses alike, and a pair it takes is a molecule with the residues
  // and the box, the store untouched.
  const auto headlessRefusal = [&](const std::string& crd) -> std::string {
    try {
      const fileio::MoleculeData m = amberCrdMolecule(crd, amberKeywords().EditTopology);
      EXPECT_EQ(m.atoms.size(), 2u);
      EXPECT_TRUE(m.hasResidues);
      EXPECT_EQ(m.atoms.back().residueName, "WAT");
      EXPECT_TRUE(m.cell.set);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    model::ResetStore();
    model::addAtom("C", 6, 0, 0, 0);
    const std::string crd = m_dir.write("c.crd", c.crd);
    amberKeywords().EditTopology = m_dir.write("c.prmtop", c.top);
    const std::string headless = headlessRefusal(crd);
    EXPECT_EQ(headless.substr(0, c.message.size()), c.message);
    EXPECT_EQ(model::Store().AtomCount, 1);
    const std::string said = refusal(crd);
    if (c.message.empty()) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(model::Store().AtomCount, 2);
      EXPECT_EQ(model::Store().AtomFlagText[2][2], "WAT");
    } else {
      EXPECT_EQ(said.substr(0, c.message.size()), c.message);
      EXPECT_EQ(model::Store().AtomCount, 1);
    }
  }
  amberKeywords().EditTopology = m_dir.file("none.prmtop");
  EXPECT_EQ(refusal(m_dir.file("c.crd")),
            "ERROR: Topology file for Amber is not properly specified. Select from "
            "\"MD>Amber>sander Keywords Setup.\"");
  EXPECT_TRUE(messages.empty());
}

TEST_F(AmberImportTest, TrajectoryThroughCpptrajGivesFramesWithTheirOwnBoxes) {
  fs::create_directories(m_dir.file("dip_amb_tmp"));
  const std::string trajectory = m_dir.write("dip_amb_tmp/amb_tmp_output.crd", "frames");
  const std::string top = copy("dipeptide.prmtop", "dip_amb_tmp/amb_tmp.prmtop");
  m_dir.write("dip_amb_tmp/mdcrd.pdb.1", "stale");
  writeStandIn(model::AmberHome, "cpptraj", "cp '" + data("dipeptide_traj.pdb") + "' mdcrd.pdb");
  answers = {trajectory, top};
  const std::string folder = TAmberImport::ImportAmberMdcrd(structure);
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(dialogs[0].folder, m_dir.file("dip_amb_tmp"));
  EXPECT_EQ(dialogs[0].fileName, "amb_tmp_output.crd");
  EXPECT_EQ(dialogs[1].fileName, "amb_tmp.prmtop");
  EXPECT_EQ(text("dip_amb_tmp/ptrajin"), "trajin amb_tmp_output.crd\ntrajout mdcrd.pdb pdb\n");
  EXPECT_EQ(text("dip_amb_tmp/cpptraj.argv"), top + "\n");
  EXPECT_EQ(text("dip_amb_tmp/cpptraj.stdin"), text("dip_amb_tmp/ptrajin"));
  EXPECT_EQ(text("dip_amb_tmp/cpptraj.env"), model::AmberHome + "\n");
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelProg, "Amber");
  EXPECT_EQ(source.LabelFile, m_dir.file("dip_amb_tmp/mdcrd.pdb.1"));
  EXPECT_EQ(source.List1, (std::vector<std::string>{"frame : 0", "frame : 1", "frame : 2"}));
  EXPECT_EQ(source.iTitleLine, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(model::Store().AtomCount, 38);
  ASSERT_EQ(md::TrajFrameCount(), 3);
  EXPECT_NEAR(md::TrajCell[0][0].x, 20.0, 1e-9);
  EXPECT_NEAR(md::TrajCell[1][0].x, 23.753, 1e-9);
  EXPECT_NEAR(md::TrajCell[2][2].z, 13.337, 1e-9);
  EXPECT_EQ(md::TrajPeriodic[2][1], "p");
  EXPECT_NE(md::TrajCoord[1][1], md::TrajCoord[2][1]);
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  // The window is given the run's folder to work in; the import leaves the working directory.
  EXPECT_EQ(fs::path(folder), fs::path(m_dir.file("dip_amb_tmp")));
  EXPECT_EQ(fs::current_path(), m_savedCwd);
}

// cpptraj writing one PDB per frame: the files become mdcrd1.pdb ... and frames 1 ... of the
// player, each with its own box; files of an earlier import are gone before the run.
TEST_F(AmberImportTest, TrajectoryAsOnePdbPerFrame) {
  const std::string trajectory = m_dir.write("run.crd", "frames");
  const std::string top = copy("dipeptide.prmtop", "run.prmtop");
  fs::create_directories(m_dir.file("frames"));
  const std::string all = model::ReadFileBytes(data("dipeptide_traj.pdb"));
  std::string script;
  // Each file from the end of the model before it (a CRYST1 line included) to its ENDMDL.
  std::size_t from = 0;
  for (int h = 1; all.find("ENDMDL", from) != std::string::npos; ++h) {
    const std::size_t next = all.find('\n', all.find("ENDMDL", from)) + 1;
    const std::string model = all.substr(from, next - from);
    const std::string kept = m_dir.write("frames/" + std::to_string(h) + ".pdb", model);
    script += "cp '" + kept + "' mdcrd.pdb." + std::to_string(h) + "\n";
    from = next;
  }
  m_dir.write("mdcrd4.pdb", "stale");
  m_dir.write("mdcrd.pdb.4", "stale");
  writeStandIn(model::AmberHome, "cpptraj", script);
  answers = {trajectory, top};
  (void)TAmberImport::ImportAmberMdcrd(structure);
  ASSERT_TRUE(messages.empty()) << messages[0];
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelFile, m_dir.file("mdcrd*.pdb"));
  EXPECT_EQ(source.List1, (std::vector<std::string>{"frame : 1", "frame : 2", "frame : 3"}));
  EXPECT_EQ(source.iTitleLine, (std::vector<int>{0, 1, 2}));
  for (const char* moved : {"mdcrd1.pdb", "mdcrd2.pdb", "mdcrd3.pdb"})
    EXPECT_TRUE(fs::exists(m_dir.file(moved))) << moved;
  for (const char* gone : {"mdcrd4.pdb", "mdcrd.pdb.1", "mdcrd.pdb.4"})
    EXPECT_FALSE(fs::exists(m_dir.file(gone))) << gone;
  EXPECT_EQ(model::Store().AtomCount, 38);
  ASSERT_EQ(md::TrajFrameCount(), 3);
  EXPECT_NEAR(md::TrajCell[1][0].x, 23.753, 1e-9);
  EXPECT_NEAR(md::TrajCell[2][2].z, 13.337, 1e-9);
  EXPECT_NE(md::TrajCoord[1][1], md::TrajCoord[2][1]);

  // A frame file of another atom count is refused with its name.
  m_dir.write("frames/2.pdb",
              "MODEL 1\nATOM      1  N   ALA     1       0.000   0.000   0.000\n"
              "ENDMDL\n");
  answers = {trajectory, top};
  EXPECT_THAT([&] { (void)TAmberImport::ImportAmberMdcrd(structure); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::AllOf(
                  ::testing::HasSubstr("mdcrd2.pdb"),
                  ::testing::EndsWith("\r\nFailed to convert the crd file to PDB."))));
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(AmberImportTest, TrajectoryFailuresLeaveNoStaleFrames) {
  const std::string trajectory = m_dir.write("run.crd", "frames");
  const std::string top = copy("dipeptide.prmtop", "run.prmtop");
  m_dir.write("mdcrd.pdb.1", "MODEL 1\nATOM\nENDMDL\n");
  writeStandIn(model::AmberHome, "cpptraj", "exit 1");
  const auto refusal = [&](const std::vector<std::string>& chosen) {
    answers = chosen;
    try {
      (void)TAmberImport::ImportAmberMdcrd(structure);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no refusal");
  };
  EXPECT_EQ(refusal({trajectory, top}), "Failed to convert the crd file to PDB.");
  EXPECT_FALSE(fs::exists(m_dir.file("mdcrd.pdb.1")));
  m_dir.write("my run.crd", "");
  EXPECT_NE(refusal({m_dir.file("my run.crd"), top}).find("rename it"), std::string::npos);
  EXPECT_EQ(refusal({m_dir.file("gone.crd"), top}), "The trajectory file not found.");
  EXPECT_EQ(refusal({trajectory, m_dir.file("gone.prmtop")}), "The topology file not found.");
  model::AmberHome = m_dir.file("no amber");
  EXPECT_EQ(refusal({trajectory, top}), "Set path to Amber (AMBERHOME) appropriately");
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(AmberImportTest, RestartThroughAmbpdbIsCentredInTheTopologyBox) {
  fs::create_directories(m_dir.file("amb_tmp"));
  copy("dipeptide.prmtop", "amb_tmp/prmtop");
  m_dir.write("amb_tmp/restrt", "restart text\n");
  m_dir.write("amb_tmp/restrt.pdb", "stale");
  // ambpdb writes the structure to its standard output.
  std::string pdb;
  for (const molfile::PdbFrame& m :
       molfile::readPdbFrames(m_dir.read(data("dipeptide_traj.pdb")), "t.pdb"))
    if (pdb.empty()) pdb = m.atomLines;
  structure = m_dir.write("structure.pdb", pdb);
  writeStandIn(model::AmberHome, "ambpdb", "cat '" + structure + "'");
  EXPECT_TRUE(fs::equivalent(TAmberImport::ImportAmberRestart(structure), m_dir.path()));
  ASSERT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(text("amb_tmp/ambpdb.argv"), "-p\nprmtop\n");
  EXPECT_EQ(text("amb_tmp/ambpdb.stdin"), "restart text\n");
  EXPECT_EQ(model::Store().AtomCount, 38);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_TRUE(md::CellExists);
  EXPECT_EQ(md::CellOrigin(), (TVector3{-10, -10, -10}));
  EXPECT_EQ(md::CellA(), (TVector3{20, 0, 0}));

  const auto refusal = [&] {
    try {
      (void)TAmberImport::ImportAmberRestart(structure);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no refusal");
  };
  // A PDB the reader refuses comes back with its error, which names the file; the molecule
  // stays the one shown.
  writeStandIn(model::AmberHome, "ambpdb",
               "printf 'ATOM      1  N   ALA     1       x.yz0   0.000   0.000\\n'");
  EXPECT_NE(refusal().find(m_dir.file("amb_tmp/restrt.pdb")), std::string::npos) << refusal();
  EXPECT_EQ(model::Store().AtomCount, 38);
  writeStandIn(model::AmberHome, "ambpdb", "exit 2");
  EXPECT_EQ(refusal(), "Failed to convert the restart file to PDB.");
  fs::remove(m_dir.file("amb_tmp/prmtop"));
  EXPECT_EQ(refusal(), "No available topology file.");
  fs::remove(m_dir.file("amb_tmp/restrt"));
  EXPECT_EQ(refusal(), "No available restart file.");
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(AmberImportTest, TrajectoryModelsAreChecked) {
  const std::string atom = "ATOM      1  O   SOL     1       1.000   2.000   3.000\n";
  const struct {
    const char* label;
    std::string text;
    int line;
  } cases[] = {
      {"fewer atoms in model 2",
       "MODEL 1\n" + atom + atom + "ENDMDL\nMODEL 2\n" + atom + "ENDMDL\n", 7},
      {"bad coordinate", "MODEL 1\nATOM      1  O   SOL     1       x.000   2.000   3.000\n", 2},
      {"short atom line", "MODEL 1\nATOM      1  O   SOL     1       1.000\n", 2},
      {"bad box", "CRYST1   20.000   abc\nMODEL 1\n" + atom, 1},
      {"no atoms", "MODEL 1\nENDMDL\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)molfile::readPdbFrames(c.text, "m.pdb");
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.path(), "m.pdb");
      EXPECT_EQ(e.line(), c.line);
    }
  }
  const std::vector<molfile::PdbFrame> one = molfile::readPdbFrames(
      "CRYST1   10.000   11.000   12.000  90.00  "
      "90.00  90.00 P 1\n" +
          atom + "END\n",
      "one.pdb");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].hasBox);
  EXPECT_EQ(one[0].lengths, (TVector3{10, 11, 12}));
  EXPECT_EQ(one[0].positions[0], (TVector3{1, 2, 3}));
}

}  // namespace
}  // namespace amber

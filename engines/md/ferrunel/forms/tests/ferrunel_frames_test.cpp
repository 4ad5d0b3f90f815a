/*
 * Checks the Ferrunel frame loaders through the shared molecule store, using trajectories and
 * hand-written text frames that the fixture puts on disk. A test usually sets the animation
 * source's file and frame list, calls a loader with an index into that list, and reads atoms,
 * bonds and cell back from the globals. A frame with a cell adds eight corner atoms, so three
 * atoms count as eleven. The store, the cell, the undo stack and the animation source belong to
 * the whole process, so some tests end by clearing or restoring them.
 */
#include "engines/md/ferrunel/forms/ferrunel_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/md/ferrunel/forms/ferrunel_state.h"
#include "engines/md/ferrunel/tests/ferrunel_run_fixture.h"
#include "fileio/animation_source.h"
#include "fileio/forms/shown_file_io.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/store_main_molecule.h"
#include "model/undo_redo.h"

namespace ferrunel {
namespace {

namespace fs = std::filesystem;

using FerrunelFramesTest = testing::FerrunelRunFixture;

// Undo back to a molecule from before a reading with a cell: its last eight atoms are its own,
// not the reading's corners, so Save As .cfg keeps them; Redo brings the reading's corners back.
TEST_F(FerrunelFramesTest, AnUndoAcrossAReadingWithACellTakesItsCornersBackWithIt) {
  model::MoleculeStore& s = model::Store();
  const std::string undoFolder = s.UndoFolder;
  s.UndoFolder = m_files.file("undo");
  fs::create_directories(s.UndoFolder);
  // Emptied first, so that the undo below can only reach the snapshot pushed in this test.
  model::ClearUndoRedo();
  model::EnableUndo();
  // Both molecules stored below are the same ten atoms, so neither the count nor the positions can
  // tell them apart; only the arrival can.
  auto atoms = [](int n) {
    model::MoleculeData m;
    for (int i = 0; i < n; ++i) {
      model::MoleculeAtom a;
      a.symbol = "Si";
      a.element = 14;
      a.x = 2.0 * i;
      m.atoms.push_back(a);
    }
    return m;
  };
  model::storeMolecule(atoms(10));
  EXPECT_FALSE(mainMoleculeHasFerrunelCorners());
  model::PushUndo(0);
  // A reading of two atoms in a cell, its eight corners appended.
  model::storeMolecule(atoms(10));
  // This has to follow storeMolecule: it ties the cell to the molecule on show at the moment of
  // the call. Called earlier, it would mark the undone molecule as the one with corners.
  storeFerrunelCell({TVector3{5, 0, 0}, TVector3{0, 5, 0}, TVector3{0, 0, 5}}, 3);
  EXPECT_TRUE(mainMoleculeHasFerrunelCorners());
  ASSERT_TRUE(model::UndoOrRedo(0));
  EXPECT_FALSE(mainMoleculeHasFerrunelCorners());
  // Redo must give the molecule the very arrival it had when its cell was stored; a fresh number
  // would make its corners count as atoms.
  ASSERT_TRUE(model::UndoOrRedo(1));
  EXPECT_TRUE(mainMoleculeHasFerrunelCorners());
  model::ClearUndoRedo();
  // A cell count of 0 makes mainMoleculeHasFerrunelCorners false whatever molecule comes next.
  storeFerrunelCell({}, 0);
  s.UndoFolder = undoFolder;
}

TEST_F(FerrunelFramesTest, OpeningATrajectoryShowsItsFirstFrameAndFrameCount) {
  const std::string path = trajectory();
  ASSERT_TRUE(fileio::readFile(path)) << (messages.empty() ? "" : messages[0]);
  // The control text is mode 0, start 1, end 1, step 1, then the trajectory's name without its
  // folder.
  EXPECT_EQ(m_files.read(m_files.file("seen.nano")), "0 1 1 1\nrun.out\n");
  EXPECT_EQ(opened, path);
  EXPECT_EQ(openedFrames, 3);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3 + 8);
  EXPECT_EQ(s.AtomSymbol[1], "Si");
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_EQ(FerrunelCellCount, 3);

  fileio::AnimationSource& src = fileio::animationSource();
  src.LabelFile = path;
  // Start 1, end 3 and step 2 list frames 1 and 3, so list index 1 means frame 3.
  src.List1 = FerrunelFrameList("1", "3", "2", 3);
  loadFerrunelBinaryFrame(1);  // frame 3
  EXPECT_EQ(s.AtomCount, 11);
  EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], 0, 1e-9);
  EXPECT_NEAR(FerrunelCell[2].z, 14, 1e-6);
  // Frame 9 of a run of three: the loader must throw before it touches the molecule, so the count
  // stays at 11.
  src.List1 = {"*FRAME00001*       9       3"};
  EXPECT_THROW(loadFerrunelBinaryFrame(0), model::ParseError);
  EXPECT_EQ(s.AtomCount, 11);
}

// A binary frame is the molecule on show moved: what a save of it carries besides the
// positions and the cell (the title, charge and multiplicity, partial and formal charges,
// residues and chains) stays as it was.
TEST_F(FerrunelFramesTest, ABinaryFrameKeepsWhatTheMoleculeOnShowCarries) {
  const std::string path = trajectory();
  ASSERT_TRUE(fileio::readFile(path)) << (messages.empty() ? "" : messages[0]);
  model::MoleculeStore& s = model::Store();
  s.MolTitle = "silicon chain, charged";
  s.MolCharge = -1;
  model::MolMultiplicity = 2;
  s.PdbMode = true;
  // Only the three real atoms are filled, each differently (charges -0.5, -0.25 and 0), so values
  // that slip to a neighbour would show.
  for (int i = 1; i <= 3; ++i) {
    s.UserCharge[i] = 0.25 * i - 0.75;
    s.AtomFormalCharge[i] = i == 2 ? -1 : 0;
    s.AtomFlagText[1][i] = std::to_string(i);
    s.AtomFlagText[2][i] = "SIL";
    s.AtomFlagText[3][i] = "SI" + std::to_string(i);
    s.AtomPdbTag[i].chain = i == 3 ? "B" : "A";
    s.AtomPdbTag[i].occupancy = "0.50";
  }
  s.UserChargeCount = 3;
  // Everything but where the atoms are and the cell they are in.
  const auto carried = [] {
    model::MoleculeData m = model::moleculeFromStore();
    for (model::MoleculeAtom& a : m.atoms) a.x = a.y = a.z = 0;
    m.cell = {};
    return m;
  };
  const model::MoleculeData before = carried();
  fileio::AnimationSource& src = fileio::animationSource();
  src.LabelFile = path;
  src.List1 = FerrunelFrameList("1", "3", "2", 3);
  loadFerrunelBinaryFrame(1);  // frame 3
  ASSERT_EQ(s.AtomCount, 11);
  EXPECT_NEAR(FerrunelCell[2].z, 14, 1e-6) << "the frame's own cell";
  EXPECT_EQ(model::MolMultiplicity, 2);
  const model::MoleculeData after = carried();
  EXPECT_EQ(after.title, before.title);
  EXPECT_EQ(after.charge, before.charge);
  ASSERT_EQ(after.atoms.size(), before.atoms.size());
  // The atoms past the third are corners of the cell, which the frame replaces, so only the first
  // three are compared one by one.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after.atoms[i], before.atoms[i]);
  }
  EXPECT_EQ(after.bonds, before.bonds);
}

// The converter's text frames: a header, a frame with a cell and one without.
constexpr const char* kTextFrames =
    "$ATOM-SYMBOLS 2\nSi O\n$ATOM-TYPES 3\n1 2\n2\n$CONNECTIVITY 2\n1 2\n"
    "*FRAME* 1\n$COORDINATES 9\n0 0 0 1.6 0 0\n0 1.6 0\n$CELL-VECTORS 9\n5 0 0 0 6 0 0 0 7\n"
    "*END-FRAME*\n"
    "*FRAME* 2\n$COORDINATES 9\n0 0 1, 1.5 0 1, 0 1.5 1\n*END-FRAME*\n";

// The types 1 2 2 make the atoms Si, O, O, and their nine coordinates may be split over lines or
// separated by commas. Frame 1 has a cell and gives 3 + 8 atoms; frame 2 has none and must drop
// the corners again.
TEST_F(FerrunelFramesTest, TextFramesPlayForwardAndBack) {
  const std::string path = m_files.write("run.out", "");
  m_files.write("quorva_tmp.cfg_an", kTextFrames);
  fileio::AnimationSource& src = fileio::animationSource();
  src.List1 = openFerrunelTextFrames(path);
  EXPECT_EQ(src.List1, (std::vector<std::string>{"*FRAME* 1", "*FRAME* 2"}));
  EXPECT_EQ(FerrunelSpeciesCount, 2);
  const model::MoleculeStore& s = model::Store();
  struct Step {
    int frame, atoms;
    double dz;  // atom 2 above atom 1
  };
  // Forward, forward again (nothing re-read past the end), and back to the first.
  for (const Step& c : {Step{0, 11, 0}, Step{1, 3, 0}, Step{0, 11, 0}}) {
    SCOPED_TRACE(c.frame);
    loadFerrunelTextFrame(c.frame);
    ASSERT_EQ(s.AtomCount, c.atoms);
    EXPECT_EQ(s.AtomSymbol[1], "Si");
    EXPECT_EQ(s.AtomSymbol[2], "O");
    EXPECT_EQ(s.BondCount, 1);
    // A difference is compared because the loader centres the molecule, which shifts the absolute
    // coordinates.
    EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], c.dz, 1e-9);
  }
  EXPECT_EQ(FerrunelCellCount, 3);
  // The corners are atoms 4 to 11. The last lies at (5, 6, 7) from the first, hence 6 in y.
  EXPECT_NEAR(s.AtomY[11] - s.AtomY[4], 6, 1e-9);  // corner a + b + c over corner 0
  EXPECT_EQ(s.AtomFlagText[1][11], "1");
  // The reader stays open on this test's file until it is dropped.
  src.fr_read.reset();
}

TEST_F(FerrunelFramesTest, TextFrameErrorsNameTheFileLine) {
  const std::string path = m_files.write("run.out", "");
  struct Case {
    std::string text;
    int frame;
    std::string where;
  };
  const std::string head = "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 2\n1 1\n";
  for (const Case& c : {
           Case{head + "*FRAME* 1\n$COORDINATES 6\n0 0 0 1 x 0\n*END-FRAME*\n", 0, ":7:"},
           Case{head + "*FRAME* 1\n$COORDINATES 9\n0 0 0 1 0 0\n*END-FRAME*\n", 0, ":6:"},
           Case{head + "*FRAME* 1\n$COORDINATES 6\n0 0 0\n\n", 0, ":7:"},
           Case{head + "*FRAME* 1\n*END-FRAME*\n", 0, ":6:"},
           Case{"$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 2\n1 3\n*FRAME* 1\n", -1, ":4:"},
       }) {
    SCOPED_TRACE(c.text);
    m_files.write("quorva_tmp.cfg_an", c.text);
    fileio::AnimationSource& src = fileio::animationSource();
    try {
      src.List1 = openFerrunelTextFrames(path);
      // Frame -1 marks a header that must already throw on opening; reaching this line is then the
      // failure.
      ASSERT_GE(c.frame, 0);
      loadFerrunelTextFrame(c.frame);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("quorva_tmp.cfg_an" + c.where), std::string::npos)
          << e.what();
    }
    src.fr_read.reset();
  }
  fs::remove(m_files.file("quorva_tmp.cfg_an"));
  EXPECT_THROW(openFerrunelTextFrames(path), model::FileError);
}

TEST_F(FerrunelFramesTest, TextFramesMakeOneSceneFrameEach) {
  const std::string path = m_files.write("run.out", "");
  m_files.write("quorva_tmp.cfg_an", kTextFrames);
  std::vector<std::string> shown;
  const std::string scene =
      writeFerrunelTextScene(path, [&shown](const std::string& l) { shown.push_back(l); });
  EXPECT_EQ(scene, m_files.file("quorva_temp.gld"));
  EXPECT_EQ(shown, (std::vector<std::string>{"*FRAME* 1", "*FRAME* 2"}));
  const std::string gld = m_files.read(scene);
  // A search by rfind from position 0 can only match at the very start, so the scene must begin
  // with this line.
  EXPECT_EQ(gld.rfind("@com " + path + "\n", 0), 0u);
  // Each frame is titled by the trajectory's name.
  EXPECT_NE(gld.find("@frame *FRAME* 1\n\"run.out\"\n"), std::string::npos) << gld;
  EXPECT_NE(gld.find("@frame *FRAME* 1\n"), std::string::npos);
  EXPECT_NE(gld.find("@frame *FRAME* 2\n"), std::string::npos);
  std::size_t ends = 0;
  for (std::size_t at = gld.find("@end\n"); at != std::string::npos;
       at = gld.find("@end\n", at + 1))
    ++ends;
  EXPECT_EQ(ends, 2u);
  // The last frame has no cell, so the corners of the first must be gone from the store.
  EXPECT_EQ(model::Store().AtomCount, 3);
}

}  // namespace
}  // namespace ferrunel

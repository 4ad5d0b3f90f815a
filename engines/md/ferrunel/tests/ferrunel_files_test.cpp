/*
 * Checks the reading and writing of .cfg structure files in their sectioned and plain layouts.
 * Most tests write a text to a temporary folder, open it into the molecule store, save it again
 * and read the result back with readFerrunelCfgText, which does not need the store. The element
 * table, the count of cell vectors and the layout flag are shared by the whole process, so the
 * fixture sets them before each test. Atoms count from 1 in the store and in bonds, but from 0 in
 * the vectors of a FerrunelStructure.
 */
#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/forms/ferrunel_state.h"

#include <gtest/gtest.h>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/molecule_data.h"
#include "model/dipole_arrow.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/molecule_values.h"
#include "model/tests/store_fixture.h"
#include "model/tests/temp_dir.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace ferrunel {
namespace {

// A store, the registry, and an element table whose labels the readers may change.
class FerrunelFilesTest : public model::testing::StoreTest {
 protected:
  // With atomCount at 110 the corner atoms of a cell get element 109, one below the count, which
  // the tests compare with. The labels of entries 14 and 8 are what let the species Si and O find
  // their elements.
  void SetUp() override {
    StoreTest::SetUp();
    registry::installRegistry();
    registry::installOutputCommits();
    m_savedLabels = model::ElementTypeName;
    m_savedNelatoms = model::nelatoms;
    model::ElementEntries.atomCount = 110;
    model::ElementEntries.symbol[109] = "Mt";
    model::ElementEntries.symbol[14] = "Si";
    model::ElementEntries.typeName[14] = "Si";
    model::ElementEntries.typeName[8] = "O";
    FerrunelCellCount = 0;
    SavePlainCfg = false;
  }
  // The cell count and the layout flag are cleared here as well as in SetUp, so that a cell read
  // by the last test does not reach the tests of another fixture.
  void TearDown() override {
    model::ElementEntries.typeName = m_savedLabels;
    model::ElementEntries.atomCount = m_savedNelatoms;
    FerrunelCellCount = 0;
    SavePlainCfg = false;
    StoreTest::TearDown();
  }
  // Takes the same way as a file the user opens: the molecule lands in the store, and a refused
  // file gives false instead of an exception.
  bool open(const std::string& name, const std::string& text) {
    return fileio::readFile(m_files.write(name, text));
  }
  model::testing::TempDir m_files;
  model::ElementTexts m_savedLabels;
  int m_savedNelatoms = 0;
};

// The number after a section's name counts values, not rows: CONNECTIVITY 4 is two bonds of two
// atoms, COORDINATES 9 is three atoms of x, y and z.
const char* const kSectioned =
    "$ATOM-SYMBOLS 2\nSi O\n$ATOM-TYPES 3\n1 2 2\n$CONNECTIVITY 4\n1 2, 1 3\n"
    "$COORDINATES 9\n0.0 0.0 0.0\n1.6 0.0 0.0\n-1.6 0.0 0.0\n";

TEST_F(FerrunelFilesTest, SectionedFileRoundTrips) {
  ASSERT_TRUE(open("sio2.cfg", kSectioned));
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomSymbol[1], "Si");
  EXPECT_EQ(s.AtomElement[2], 8);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_EQ(FerrunelSpeciesCount, 2);
  EXPECT_EQ(FerrunelSpecies[2], "O");
  // Lines are written with CRLF although the file read had plain newlines, with names padded to 10
  // characters and species indices to 3. Searching with rfind from position 0 tests the start of
  // the text alone.
  const std::string written = WriteFerrunelCfgText(fileio::moleculeFromStore());
  EXPECT_EQ(written.rfind(
                "$ATOM-SYMBOLS  2\r\nSi        O         \r\n$ATOM-TYPES  3\r\n  1  2  2\r\n", 0),
            0u)
      << written;
  EXPECT_NE(written.find("$CONNECTIVITY  4\r\n       1      2       1      3\r\n"),
            std::string::npos);
  const FerrunelStructure again = readFerrunelCfgText(written, "again.cfg");
  EXPECT_EQ(again.species, (std::vector<std::string>{"Si", "O"}));
  EXPECT_EQ(again.atomSpecies, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(again.bonds.size(), 2u);
  // Index 1 here and index 2 in the store are the same atom, the oxygen at x = 1.6.
  EXPECT_NEAR(again.positions[1].x, s.AtomX[2], 1e-6);
}

TEST_F(FerrunelFilesTest, PlainFileRoundTrips) {
  ASSERT_TRUE(open("sio2.cfg", kSectioned));
  // The first line gives species, atoms and bonds. The bond count is 2 here, where the sectioned
  // layout gives 4 for the same bonds because it counts the atom numbers. Names take 5 characters
  // in this layout.
  const std::string plain = WriteFerrunelCfgPlainText(fileio::moleculeFromStore());
  EXPECT_EQ(plain.rfind("2 3 2\r\nSi   O    \r\n  1  2  2\r\n    1    2    1    3\r\n", 0), 0u)
      << plain;
  ASSERT_TRUE(open("plain.cfg", plain));
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_EQ(s.AtomSymbol[3], "O");
  // One reader takes both layouts and tells them apart by the text itself; the result records
  // which one it found.
  EXPECT_EQ(readFerrunelCfgText(plain, "p.cfg").plain, true);
}

TEST_F(FerrunelFilesTest, CellAddsCornersThatAreNotWrittenBack) {
  ASSERT_TRUE(open(
      "cell.cfg", std::string(kSectioned) + "$CELL-VECTORS 9\n5 0 0\n0 6 0\n0 0 7\n*END-FRAME*\n"));
  const model::MoleculeStore& s = model::Store();
  // Three atoms read and eight corners make 11. The corners start at atom 4 with the origin, atom
  // 5 is the end of the first vector, and atom 11 is the sum of all three, 5, 6, 7.
  ASSERT_EQ(s.AtomCount, 11);
  EXPECT_EQ(FerrunelCellCount, 3);
  EXPECT_EQ(s.AtomElement[4], 109);
  EXPECT_EQ(s.AtomFlagText[1][4], "1");
  EXPECT_EQ((TVector3{s.AtomX[5], s.AtomY[5], s.AtomZ[5]}), (TVector3{5, 0, 0}));
  EXPECT_EQ((TVector3{s.AtomX[11], s.AtomY[11], s.AtomZ[11]}), (TVector3{5, 6, 7}));
  const std::string saved = m_files.file("saved.cfg");
  // Saving must drop the eight corners again; otherwise they would come back as real atoms when
  // the file is next read.
  fileio::saveMolecule(saved);
  const FerrunelStructure again = readFerrunelCfgText(m_files.read(saved), saved);
  EXPECT_EQ(again.atomSpecies.size(), 3u);
}

// The corners belong to the molecule read with the cell they draw: once another molecule
// replaced it (another file, a builder), Save As .cfg writes every atom of it; a file that
// fails to read keeps both the molecule and its cell.
TEST_F(FerrunelFilesTest, ACellReadEarlierCostsALaterMoleculeNoAtoms) {
  const std::string withCell =
      std::string(kSectioned) + "$CELL-VECTORS 9\n5 0 0\n0 6 0\n0 0 7\n*END-FRAME*\n";
  // Both later molecules have more than eight atoms on purpose. If the old cell still counted,
  // saving would cut off eight and leave 2 of these ten, or 1 of the nine built below, and the
  // counts would show it.
  std::string tenAtoms = "10\nten\n";
  for (int i = 0; i < 10; ++i) tenAtoms += "C " + std::to_string(1.5 * i) + " 0 0\n";
  const std::string saved = m_files.file("saved.cfg");
  // Counts the atoms by reading the saved file back, so it tells what was written and not what the
  // store holds.
  const auto savedAtoms = [&] {
    fileio::saveMolecule(saved);
    return readFerrunelCfgText(m_files.read(saved), saved).atomSpecies.size();
  };
  ASSERT_TRUE(open("cell.cfg", withCell));
  ASSERT_TRUE(open("ten.xyz", tenAtoms));
  ASSERT_EQ(model::Store().AtomCount, 10);
  EXPECT_EQ(savedAtoms(), 10u);
  ASSERT_TRUE(open("cell.cfg", withCell));
  fileio::MoleculeData built;
  for (int i = 0; i < 9; ++i) {
    fileio::MoleculeAtom a;
    a.symbol = "C";
    a.element = 6;
    a.x = 1.5 * i;
    built.atoms.push_back(a);
  }
  // This molecule enters the store without any file being read, so the old cell has to be
  // forgotten on this way too.
  fileio::storeMolecule(built);
  EXPECT_EQ(savedAtoms(), 9u);
  ASSERT_TRUE(open("cell.cfg", withCell));
  // The text stops after the species names and is refused. The 11 atoms stay, and so must the
  // cell: without it the save below would write 11 atoms instead of 3.
  EXPECT_FALSE(open("bad.cfg", "$ATOM-SYMBOLS 2\nSi O\n"));
  ASSERT_EQ(model::Store().AtomCount, 11);
  EXPECT_EQ(savedAtoms(), 3u);
}

// A molecule built here, the store empty: both layouts write it, without the corner atoms of
// a read cell, and read back as the same species, bonds and positions.
TEST_F(FerrunelFilesTest, BothLayoutsWriteTheMoleculeGivenWithoutTheCellsCorners) {
  fileio::MoleculeData sio2 = model::testing::moleculeOf(
      {{"Si", 14, 0, 0.25, -0.5}, {"O", 8, 1.6, 0.25, -0.5}, {"O", 8, -1.6, 0.25, -0.5}});
  sio2.bonds = {{1, 2, 1}, {1, 3, 1}};
  fileio::MoleculeData withCorners = sio2;
  // Eight atoms of the corner element follow the three real ones, the same arrangement that
  // reading a cell leaves in the store.
  for (int k = 0; k < 8; ++k) {
    fileio::MoleculeAtom corner;
    corner.symbol = "Mt";
    corner.element = 109;
    corner.x = k;
    withCorners.atoms.push_back(corner);
  }
  const struct {
    const char* label;
    bool plain;
    int cellCount;
    const fileio::MoleculeData* molecule;
  } cases[] = {{"sectioned", false, 0, &sio2},
               {"plain", true, 0, &sio2},
               {"sectioned, a cell read", false, 3, &withCorners},
               {"plain, a cell read", true, 3, &withCorners}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The window's state says otherwise: the values given decide.
    FerrunelCellCount = 3 - c.cellCount;
    SavePlainCfg = !c.plain;
    const bool corners = c.cellCount > 0;
    const std::string path = m_files.file("written.cfg");
    saveFerrunelCfg(*c.molecule, path, {c.plain, corners});
    // Saving works from the molecule passed in and must not load it into the store on the way.
    EXPECT_EQ(model::Store().AtomCount, 0);
    const std::string text = model::testing::TempDir::read(path);
    EXPECT_EQ(text, c.plain ? WriteFerrunelCfgPlainText(*c.molecule, corners)
                            : WriteFerrunelCfgText(*c.molecule, corners));
    // The corner element must not be listed as a third species, as no written atom would use it.
    EXPECT_EQ(ferrunelWrittenSpecies(*c.molecule, corners), (std::vector<std::string>{"Si", "O"}));
    const FerrunelStructure back = readFerrunelCfgText(text, path);
    EXPECT_EQ(back.plain, c.plain);
    EXPECT_EQ(back.species, (std::vector<std::string>{"Si", "O"}));
    EXPECT_EQ(back.atomSpecies, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(back.bonds, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
    ASSERT_EQ(back.positions.size(), 3u);
    // Coordinates pass through decimal text, so they are compared within a tolerance and not for
    // equality.
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(back.positions[i].x, sio2.atoms[i].x, 1e-5);
      EXPECT_NEAR(back.positions[i].y, 0.25, 1e-5);
      EXPECT_NEAR(back.positions[i].z, -0.5, 1e-5);
    }
  }
}

// Save As writes the molecule without the atoms only the view has: the dipole arrow's two
// atoms, and with a read cell also its corners.
TEST_F(FerrunelFilesTest, SaveAsLeavesOutTheDipoleArrow) {
  for (const std::string& cell :
       {std::string(), std::string("$CELL-VECTORS 9\n5 0 0\n0 6 0\n0 0 7\n*END-FRAME*\n")}) {
    SCOPED_TRACE(cell.empty() ? "no cell" : "a cell");
    ASSERT_TRUE(open("arrow.cfg", kSectioned + cell));
    model::MoleculeStore& s = model::Store();
    // The arrow is switched on in the store, and UpdateDipoleArrow then adds its two atoms, giving
    // 5 atoms without a cell and 13 with one.
    s.DipoleArrowShown = 1;
    s.DipoleRef[2] = 1;
    model::UpdateDipoleArrow();
    ASSERT_EQ(s.AtomCount, (cell.empty() ? 3 : 11) + 2);
    const std::string saved = m_files.file("saved.cfg");
    fileio::saveMolecule(saved);
    // Of the 13 atoms, 2 belong to the arrow and 8 to the cell, so either way the same three atoms
    // must be left.
    const FerrunelStructure back = readFerrunelCfgText(m_files.read(saved), saved);
    EXPECT_EQ(back.species, (std::vector<std::string>{"Si", "O"}));
    EXPECT_EQ(back.atomSpecies, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(back.bonds.size(), 2u);
    // The flag is part of the store that both passes use; clearing it lets the second pass count
    // from a molecule without an arrow.
    s.DipoleArrowShown = 0;
  }
}

TEST_F(FerrunelFilesTest, UnknownSpeciesBySizeOfTheTable) {
  const std::string text =
      "$ATOM-SYMBOLS 2\nXq Si\n$ATOM-TYPES 3\n1 2 1\n$CONNECTIVITY 0\n"
      "$COORDINATES 9\n0 0 0 1 0 0 2 0 0\n";
  // Xq is neither a label nor a symbol in the table. With 150 entries there is room for entry 130,
  // so atoms 1 and 3, both of species 1, become element 130 and the entry takes the name.
  model::ElementEntries.count = 150;
  ASSERT_TRUE(open("x.cfg", text));
  EXPECT_EQ(model::Store().AtomElement[1], 130);
  EXPECT_EQ(model::Store().AtomElement[3], 130);
  EXPECT_EQ(model::Store().AtomElement[2], 14);
  EXPECT_EQ(model::ElementTypeName[130], "Xq");
  // The file opened above has set this label. It is cleared so that the check after the next read
  // can tell whether that read touched the table.
  model::ElementEntries.typeName[130].clear();
  // The read itself only names the label: the window's commit of it sets the table's entry.
  const fileio::FormatReadResult read = ferrunelCfgReadResult(m_files.write("r.cfg", text));
  EXPECT_EQ(read.settings.elementTypeNames,
            (std::vector<std::pair<int, std::string>>{{130, "Xq"}}));
  EXPECT_EQ(model::ElementTypeName[130], "");
  // Entry 130 does not exist in a table of 120, so the unknown species falls back to element 1.
  model::ElementEntries.count = 120;
  ASSERT_TRUE(open("y.cfg", text));
  EXPECT_EQ(model::Store().AtomElement[1], 1);
  EXPECT_EQ(model::Store().AtomElement[3], 1);
}

// The files written here name a species whose element has no type label by its symbol: read
// back, whatever the table's size, those are their elements again.
TEST_F(FerrunelFilesTest, SpeciesNamedByAnElementsSymbolAreThatElement) {
  const std::string text =
      "$ATOM-SYMBOLS 3\nC N H\n$ATOM-TYPES 3\n1 2 3\n$CONNECTIVITY 0\n"
      "$COORDINATES 9\n0 0 0 1.4 0 0 -1.1 0 0\n";
  // The two sizes are the ones that treat unknown species differently, as in the test before; a
  // species found by its symbol must not depend on that.
  for (const int count : {120, 150}) {
    SCOPED_TRACE(count);
    model::ElementEntries.count = count;
    ASSERT_TRUE(open("cnh.cfg", text));
    EXPECT_EQ(model::Store().AtomElement[1], 6);
    EXPECT_EQ(model::Store().AtomElement[2], 7);
    EXPECT_EQ(model::Store().AtomElement[3], 1);
    // An empty list means that the read asks for no new label, since each species already has its
    // element.
    EXPECT_EQ(ferrunelCfgReadResult(m_files.write("r.cfg", text)).settings.elementTypeNames,
              (std::vector<std::pair<int, std::string>>{}));
  }
}

TEST_F(FerrunelFilesTest, BrokenFilesNameTheLineAndKeepTheMolecule) {
  const struct {
    const char* label;
    std::string text;
    int line;
  } cases[] = {
      {"no coordinates", "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 1\n1\n$CONNECTIVITY 0\n", 5},
      {"species index", "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 2\n1 3\n", 4},
      {"too few coordinates",
       "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 1\n1\n$CONNECTIVITY 0\n$COORDINATES 3\n0 0\n", 7},
      {"bond outside", "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 1\n1\n$CONNECTIVITY 2\n1 5\n", 6},
      {"plain letters", "1 1 0\nSi   \n  1\n   abc       0.0       0.0\n", 4},
      {"plain truncated", "1 2 0\nSi   \n  1  1\n       0.0\n", 4},
  };
  // This atom is in the store before any broken text is read, and the last check expects it to be
  // the only one there.
  model::addAtom("C", 6, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)readFerrunelCfgText(c.text, "bad.cfg");
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.path(), "bad.cfg");
      EXPECT_EQ(e.line(), c.line) << e.what();
    }
  }
  // The cases above call the parser directly. This one opens the file as a user would, where the
  // error turns into false and the store must stay as it was.
  EXPECT_FALSE(open("bad.cfg", cases[0].text));
  EXPECT_EQ(model::Store().AtomCount, 1);
}

}  // namespace
}  // namespace ferrunel

/*
 * These tests feed small hand-written decks through nwchemInputResult and compare the molecule, or
 * the ParseError, with tables of expected values. The Save As tests go the long way round:
 * storeReadResult puts a read deck into the shared model store and KeywordText, SaveGJF writes
 * that state to a file, and the file is read again. The store therefore has to be filled before
 * SaveGJF is called. Other tests call writeNwchemInput directly with a molecule and a head text,
 * which leaves the store out of it. The decks and the files they load are written into the
 * fixture's directory, m_dir.
 */
#include "engines/qm/nwchem/nwchem_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/nwchem/nwchem_input.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "model/tests/molecule_values.h"

namespace qm::nwchem {
namespace {

// Ångströms in one bohr. Expected positions are typed in bohr as in the decks and multiplied by
// this, so 3.414358 bohr stands for about 1.80680 Å. The value has to agree closely with the
// reader's own factor: at a few ångströms a relative difference of one part in a million already
// exceeds the 2e-6 Å allowed below.
constexpr double kBohr = 0.529177249;

struct Position {
  double x, y, z;  // Å
};

using NWChemGeometryTest = fileio::testing::FileioTest;

using model::testing::moleculeOf;

// Each case's atom count, and positions that must be among its atoms. The positions of the
// cases with NOCENTER and NOAUTOSYM are those NWChem 7.0.2 printed for the same block.
TEST_F(NWChemGeometryTest, BlocksReadAsNWChemReadsThem) {
  // Two frames with different hydrogens, so a case can tell which one was loaded: x = 0.96 occurs
  // only in the first and 1.5 only in the second. A LOAD line without FRAME is expected to give
  // the first.
  m_dir.write("w.xyz",
              "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n"
              "3\nwater 2\nO 0 0 0\nH 1.5 0 0\nH 0 1.5 0\n");
  // The residue name and number split the three atoms differently: HOH is residue 1 with two
  // atoms, NA is residue 2 with one. The columns matter in this format, so keep the spacing when
  // editing; the sodium's element, 11, is expected from the last column.
  m_dir.write("w.pdb",
              "ATOM      1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n"
              "ATOM      2  H1  HOH A   1       0.960   0.000   0.000  1.00  0.00           H\n"
              "HETATM    3 NA    NA A   2       5.000   0.000   0.000  1.00  0.00          NA\n"
              "END\n");
  const struct {
    const char* label;
    // Only the GEOMETRY block; the loop puts "start" before it and "task scf" after it. Lengths
    // come out in Å whatever the unit: 0.1d0 nm, with Fortran's d exponent, and 100 pm both give
    // 1.0.
    const char* block;
    // The count after the symmetry images are added, with coinciding images counted once. In the
    // D3h case the iron stays single, the axial C and O give 2 each and the equatorial ones 3
    // each: 1 + 2 + 2 + 3 + 3 = 11. A generic point of Td gives 24, the order of the group, while
    // a point on a mirror of Ih gives half of 120, which is 60.
    std::size_t atoms;
    // Cells have b along y and a in the xy plane. With a = 5, b = 6 and gamma = 120, a is (4.3301,
    // -2.5, 0), so the fractions 0.1 0.2 0.3 give y = -0.25 + 1.2 = 0.95 bohr. The P-1 image -0.1
    // -0.2 -0.3 is moved to 0.9 0.8 0.7, while 0.5 0.5 0.5 maps onto itself, hence 3 atoms. In the
    // triclinic case the fraction -0.1 likewise counts as 0.9.
    std::vector<Position> positions;
    // Atomic numbers in the order of the atoms, left empty where a case does not check them. The
    // list must not be longer than the atom count, because the loop indexes the molecule by it.
    std::vector<int> elements = {};
  } cases[] = {
      {"comments and blank lines",
       "geometry # the molecule\n # a comment line\n O 0 0 0   # oxygen\n\n H 0.96 0 0\n"
       " H -0.24 0.93 0\nend\n",
       3,
       {{0.96, 0, 0}}},
      {"symmetry after the unique atoms, in bohr",
       "geometry units au\n fe 0.0 0.0 0.0\n\n c 0.0 0.0 3.414358\n o 0.0 0.0 5.591323\n"
       " c 2.4417087 2.4417087 0.0\n o 3.9810552 3.9810552 0.0\n symmetry group d3h\nend\n",
       11,
       {{0, 0, -3.414358 * kBohr},
        {-3.33543611 * kBohr, 0.89372741 * kBohr, 0},
        {1.45716734 * kBohr, -5.43822254 * kBohr, 0}}},
      {"one atom on a mirror of Ih", "geometry\n C 1.2 0 3.4\n symmetry ih\nend\n", 60, {}},
      {"a generic point of Td, tag after the group",
       "geometry\n symmetry td\n He 0.3 0.7 1.1\nend\n",
       24,
       {{0.7, 0.3, 1.1}, {-0.3, -0.7, 1.1}}},
      {"nanometres, directives split by ';', atom options",
       "geometry three units nm noautosym nocenter\n He 0 0 0 charge 1.5; He 0 0 0.1d0 charge "
       "1.5 mass 4 nucleus finite\nend\n",
       2,
       {{0, 0, 1.0}}},
      {"picometres and a velocity",
       "geometry units pm\n He 0 0 0 0.1 0.2 0.3\n He 0 0 100\nend\n",
       2,
       {{0, 0, 1.0}}},
      {"a crystal of P-1, its images put into the cell",
       "geometry units au noautosym nocenter\n system crystal\n  lat_a 5.0 lat_b 6.0\n  lat_c "
       "7.0\n  alpha 90 beta 90 gamma 120\n end\n symmetry p-1\n He 0.1 0.2 0.3\n He 0.5 0.5 "
       "0.5\nend\n",
       3,
       {{0.43301270 * kBohr, 0.95 * kBohr, 2.1 * kBohr},
        {3.89711432 * kBohr, 2.55 * kBohr, 4.9 * kBohr},
        {2.16506351 * kBohr, 1.75 * kBohr, 3.5 * kBohr}}},
      {"a triclinic cell, a negative fraction",
       "geometry units au\n system crystal\n  lat_a 5.0 lat_b 6.0 lat_c 7.0\n  alpha 80 beta 70 "
       "gamma 100\n end\n He -0.1 0.2 0.3\n He 0.5 0.5 0.5\nend\n",
       2,
       {{5.22525684 * kBohr, 0.78324437 * kBohr, 1.90976083 * kBohr},
        {3.78472263 * kBohr, 3.17364818 * kBohr, 3.18293472 * kBohr}}},
      {"lattice vectors",
       "geometry\n system crystal\n  lattice_vectors\n   4 0 0\n   0 4 0\n   0 0 4\n end\n"
       " He 0.5 0.5 0.5\nend\n",
       1,
       {{2, 2, 2}}},
      {"a Z-matrix with second angles on either side",
       "geometry noautosym nocenter\n zmatrix\n  C\n  H 1 1.0\n  H 1 1.1 2 100.0\n"
       "  H 1 1.2 2 110.0 3 120.0 1\n  F 1 1.3 2 115.0 3 105.0 -1\n end\nend\n",
       5,
       {{0, 0, 1},
        {1.08328853, 0, -0.19101300},
        {-0.68162482, 0.89829817, -0.41042417},
        {-0.43852997, -1.09354789, -0.54940374}}},
      {"a Z-matrix expanded by its group in NWChem's Z-matrix frame",
       "geometry\n zmatrix\n  O\n  H 1 0.96\n  H 1 0.96 2 104.5\n end\n symmetry c2v\nend\n",
       4,
       {{0, 0, 0.96}, {-0.92942173, 0, -0.24036480}}},
      {"a Z-matrix with variables and constants",
       "geometry\n zmat\n  O\n  H 1 r\n  H 1 r 2 a\n variables\n  r 0.95\n constants\n  a = "
       "104.5\n zend\nend\n",
       3,
       {{0, 0, 0.95}}},
      {"a file loaded: its second frame without the oxygen",
       "geometry\n load frame 2 w.xyz select not name O\n He 0 0 5\nend\n",
       3,
       {{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 5}}},
      {"a file loaded in a block in bohr keeps its angstroms",
       "geometry units bohr\n load w.xyz select id 2:3\nend\n",
       2,
       {{0.96, 0, 0}}},
      {"a PDB file loaded by residue name, its elements by their column",
       "geometry\n load w.pdb select rname HOH\nend\n",
       2,
       {{0.96, 0, 0}},
       {8, 1}},
      {"a PDB file loaded by residue number",
       "geometry\n load format pdb w.pdb select resid 2\nend\n",
       1,
       {{5, 0, 0}},
       {11}},
      {"a ZCOORD block holds no atoms",
       "geometry\n O 0 0 0\n H 0.96 0 0\n H -0.24 0.93 0\n zcoord\n  bond 1 2 0.96 r constant\n"
       " end\nend\n",
       3,
       {}},
      {"tags: ghosts, dummies, names with more letters",
       "geometry\n Hw 0 0 0\n OW 1 0 0\n bqH 2 0 0\n X1 3 0 0\n CA 4 0 0\n Xe 5 0 0\n carbon1 6 0 "
       "0\n"
       "end\n",
       7,
       {},
       {1, 8, model::kFirstDummyElement, 111, 20, 54, 6}},
      {"a GEOMETRY line that goes on in the next",
       "geometry noautosym \\\n units au\n He 0 0 1\nend\n",
       1,
       {{0, 0, kBohr}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The deck goes into the same directory as w.xyz and w.pdb, which is where the LOAD lines look
    // for them by bare name. Each case overwrites the deck of the one before.
    const fileio::MoleculeData m =
        nwchemInputResult(m_dir.write("w.nw", std::string("start\n") + c.block + "task scf\n"))
            .molecule;
    // A wrong count ends the whole test here, which also keeps the element check below from
    // indexing past the last atom.
    ASSERT_EQ(m.atoms.size(), c.atoms);
    // Positions are looked for anywhere in the molecule, so the order in which images are
    // generated is free. The tolerance covers the rounding of the typed values: the Z-matrix
    // hydrogen at 1.1 Å and 100 degrees is written as x = 1.1 sin 100 = 1.08328853 and z = 1.1 cos
    // 100 = -0.19101300.
    for (const Position& p : c.positions) {
      bool found = false;
      for (const fileio::MoleculeAtom& a : m.atoms)
        found = found || std::hypot(a.x - p.x, a.y - p.y, a.z - p.z) < 2e-6;
      EXPECT_TRUE(found) << "no atom at " << p.x << " " << p.y << " " << p.z;
    }
    for (std::size_t i = 0; i < c.elements.size(); ++i)
      EXPECT_EQ(m.atoms[i].element, c.elements[i]);
  }
}

TEST_F(NWChemGeometryTest, WhatNWChemWouldRefuseNamesTheFileAndLine) {
  // A name that exists beside the deck but is no file, to keep that refusal apart from the one for
  // a name that is not there at all.
  std::filesystem::create_directories(m_dir.path() / "folder");
  m_dir.write("one.xyz", "1\none\nHe 0 0 0\n");
  const struct {
    const char* label;
    const char* deck;
    const char* where;
    // A part of the message is enough, so the wording around it may change, but these words may
    // not.
    const char* what;
  } cases[] = {
      {"a group NWChem has not", "geometry\n symmetry group q7\n He 0 0 1\nend\n",
       ":2:", "a point group NWChem knows"},
      {"a space group for a molecule", "geometry\n symmetry 225\n He 0 0 1\nend\n",
       ":2:", "space group"},
      {"a space group not followed",
       "geometry\n system crystal\n  lat_a 4 lat_b 4 lat_c 4\n end\n symmetry Fm-3m\n He 0 0 "
       "0\nend\n",
       ":5:", "P1 or P-1"},
      {"two coordinates", "geometry\n He 0 0\nend\n", ":2:", "an atom tag and 3 coordinates"},
      {"an option NWChem has not", "geometry\n He 0 0 0 spin 2\nend\n",
       ":2:", "CHARGE, MASS or NUCLEUS"},
      {"an unknown unit", "geometry units furlongs\n He 0 0 0\nend\n", ":1:", "the units"},
      {"a second-angle flag of 2",
       "geometry\n zmatrix\n  C\n  H 1 1.0\n  H 1 1.0 2 100\n  H 1 1.0 2 110 3 120 2\n end\nend\n",
       ":6:", "second-angle flag"},
      {"an undefined variable", "geometry\n zmatrix\n  O\n  H 1 r\n end\nend\n",
       ":4:", "a defined variable"},
      {"a folder loaded", "geometry\n load folder\nend\n", ":2:", "\"folder\" (not a file)"},
      {"a file not there", "geometry\n load gone.xyz\nend\n",
       ":2:", "\"gone.xyz\" (not beside the deck)"},
      {"a frame the file has not", "geometry\n load frame 2 one.xyz\nend\n",
       "one.xyz:3:", "frame 2"},
      {"a block without its END", "geometry\n He 0 0 0\ntask scf\n",
       ":3:", "an atom tag and 3 coordinates"},
      {"a file cut in the block", "geometry\n He 0 0 0\n", ":1:", "the END of the geometry"},
      {"a crystal block without its END", "geometry\n system crystal\n  lat_a 4\n",
       ":2:", "the END of the SYSTEM block"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_dir.write("w.nw", c.deck);
    try {
      (void)nwchemInputResult(path);
      // Reached only when the deck was read without an error. The failure is recorded and the loop
      // goes on to the remaining cases; an exception of another type is not caught here and ends
      // the test.
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.where), std::string::npos) << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
  }
}

// The geometry the first task runs on is the molecule; Save As puts the atoms back into that
// block, in angstroms whatever unit the deck read named.
TEST_F(NWChemGeometryTest, SaveAsWritesTheTasksGeometryInAngstroms) {
  // Two named blocks with different atom counts and units: the SET line makes the second, with two
  // atoms in bohr, the one the task runs on.
  const std::string deck = m_dir.write(
      "w.nw",
      "start\ngeometry first\n He 0 0 0\nend\ngeometry second units bohr\n He 0 0 0\n He 0 0 "
      "2\nend\nset geometry \"second\"\ntask scf\n");
  fileio::storeReadResult(nwchemInputResult(deck));
  ASSERT_EQ(model::Store().AtomCount, 2);
  // The text kept beside the atoms has lost the atom lines of the task's block only; its GEOMETRY
  // and END lines stay to mark where the atoms go back. The other block keeps its atom, since the
  // store does not hold it.
  EXPECT_EQ(KeywordText,
            "start\r\ngeometry first\r\n He 0 0 0\r\nend\r\ngeometry second units bohr\r\nEND\r\n"
            "set geometry \"second\"\r\ntask scf\r\n");
  const std::string saved = m_dir.file("saved.nw");
  SaveGJF(saved, 1);
  const fileio::FormatReadResult again = nwchemInputResult(saved);
  ASSERT_EQ(again.molecule.atoms.size(), 2u);
  // The deck's 2 bohr must come back as 1.058354498 Å. Only the separation is compared, so a
  // common shift of both atoms would not matter. Converted numbers left under the old "units bohr"
  // would be scaled a second time and fail here.
  EXPECT_NEAR(again.molecule.atoms[1].z - again.molecule.atoms[0].z, 2 * kBohr, 1e-7);
  const std::vector<std::string> lines = keywordTextLines(m_dir.read(m_dir.file("saved.nw")));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "geometry second units angstroms"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " He 0 0 0"), lines.end())
      << "the first block keeps its own atom";
}

// A block's name is the first word of its GEOMETRY line that is no option nor an option's
// value, wherever it stands: SET GEOMETRY finds it after the options too.
TEST_F(NWChemGeometryTest, TheBlocksNameMayFollowItsOptions) {
  // The options differ in what follows them: NOCENTER and NOAUTOZ stand alone, UNITS takes a word,
  // AUTOSYM a number and PRINT may take XYZ. Taking "bohr", "0.01" or "xyz" for the name would
  // leave SET GEOMETRY without its block.
  for (const char* head :
       {"geometry second", "geometry print nocenter noautoz second", "geometry units bohr second",
        "geometry autosym 0.01 second", "geometry print xyz \"second\" noautosym"}) {
    SCOPED_TRACE(head);
    // The first block holds one atom and the second two, so the count alone tells which block was
    // chosen.
    const std::string deck =
        m_dir.write("w.nw", std::string("start\ngeometry noprint first\n He 0 0 0\nend\n") + head +
                                "\n He 0 0 0\n He 0 0 2\nend\nset geometry second\ntask scf\n");
    EXPECT_EQ(nwchemInputResult(deck).molecule.atoms.size(), 2u);
  }
}

// The block's group goes back with the atoms while they still have it, and goes when an edit
// has broken it (NWChem would add the images of the moved atom).
TEST_F(NWChemGeometryTest, SaveAsKeepsTheGroupTheAtomsStillHave) {
  // The oxygen lies on the twofold axis and the hydrogen on a mirror, so C2v adds a single atom,
  // the hydrogen at x = -0.76, and makes three of the two written.
  const std::string deck = m_dir.write(
      "w.nw", "start\ngeometry\n O 0 0 0.1\n H 0.76 0 -0.47\n symmetry c2v\nend\ntask scf\n");
  fileio::storeReadResult(nwchemInputResult(deck));
  ASSERT_EQ(model::Store().AtomCount, 3);
  // Saves the store as it is at the moment of the call and tells whether the SYMMETRY line was
  // written. Each call overwrites saved.nw, so the reads below see the latest save.
  const auto saved = [&] {
    SaveGJF(m_dir.file("saved.nw"), 1);
    const std::vector<std::string> lines = keywordTextLines(m_dir.read(m_dir.file("saved.nw")));
    return std::find(lines.begin(), lines.end(), " symmetry c2v") != lines.end();
  };
  EXPECT_TRUE(saved());
  // With the group back in the block the images are generated again on reading, and the count must
  // still be 3: none doubled, none lost.
  EXPECT_EQ(nwchemInputResult(m_dir.file("saved.nw")).molecule.atoms.size(), 3u);
  // A shift of 0.1 Å along x is far more than rounding, and the atoms no longer match under C2v.
  // The store is edited directly, as the next save takes its coordinates from there.
  model::Store().AtomX[2] += 0.1;
  EXPECT_FALSE(saved());
  // Without the group line nothing is generated on reading, so all three atoms must have been
  // written out.
  EXPECT_EQ(nwchemInputResult(m_dir.file("saved.nw")).molecule.atoms.size(), 3u);
}

// A crystal goes back as a crystal: its cell as lattice vectors and its atoms as fractions of
// them, which read back as the same atoms in the same cell.
TEST_F(NWChemGeometryTest, SaveAsWritesACrystalAsACrystal) {
  // P-1 makes three atoms of the two written, and the oblique angles give the cell vectors
  // components off the axes, which a mix-up of rows and columns would not survive.
  const std::string deck = m_dir.write(
      "w.nw",
      "start\ngeometry units au\n system crystal\n  lat_a 5.0 lat_b 6.0 lat_c 7.0\n  alpha 80 "
      "beta 70 gamma 100\n end\n symmetry p-1\n He 0.1 0.2 0.3\n He 0.5 0.5 0.5\nend\n"
      "task band energy\n");
  // The deck is read twice: this copy is kept as the reference, and the next line hands a fresh
  // result to the store.
  const fileio::MoleculeData read = nwchemInputResult(deck).molecule;
  fileio::storeReadResult(nwchemInputResult(deck));
  SaveGJF(m_dir.file("saved.nw"), 1);
  const std::string saved = m_dir.read(m_dir.file("saved.nw"));
  EXPECT_NE(saved.find("lattice_vectors"), std::string::npos) << saved;
  const fileio::MoleculeData again = nwchemInputResult(m_dir.file("saved.nw")).molecule;
  // Checked before the vectors are compared, since a deck saved as a plain molecule could still
  // hold the right atoms.
  ASSERT_TRUE(again.cell.set) << saved;
  expectSameAtoms(read, again, 1e-6);
  for (std::size_t axis = 0; axis < 3; ++axis)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(again.cell.vectors[axis][k], read.cell.vectors[axis][k], 1e-7);
}

// Coordinates wider than their field stay apart, in every engine's deck written from them.
TEST_F(NWChemGeometryTest, CoordinatesOfThousandsOfAngstromsKeepTheirFieldsApart) {
  // Each large value fills or nearly fills a field of 14 with 8 decimals. All three are exact
  // binary fractions with few decimals, so they can be compared as doubles after the round trip
  // through text.
  const fileio::MoleculeData far =
      moleculeOf({{"He", 2, -1000.5, 2000.25, -3000.125}, {"He", 2, 0, 0, 0}});
  QmInputSettings s;
  // An empty GEOMETRY block is enough: writeNwchemInput puts the atoms between its two lines.
  s.head = "start\r\ngeometry\r\nend\r\ntask scf\r\n";
  const std::string path = m_dir.file("far.nw");
  writeNwchemInput(far, s, path);
  const fileio::MoleculeData m = nwchemInputResult(path).molecule;
  ASSERT_EQ(m.atoms.size(), 2u);
  EXPECT_DOUBLE_EQ(m.atoms[0].x, -1000.5);
  EXPECT_DOUBLE_EQ(m.atoms[0].y, 2000.25);
  EXPECT_DOUBLE_EQ(m.atoms[0].z, -3000.125);
  // "-1000.50000000" is exactly 14 characters, so a plain field would touch the one before it and
  // the two would read as one word. The spaced field grows to 15 to keep a blank in front.
  EXPECT_EQ(fileio::spacedField(-1000.5, 14, 8), " -1000.50000000");
  // "-100.50000000" has 13 characters and already leaves a blank, so nothing is added and ordinary
  // decks keep their columns.
  EXPECT_EQ(fileio::spacedField(-100.5, 14, 8), fileio::fixedField(-100.5, 14, 8));
}

// Each task runs with the CHARGE and multiplicity given before it: a later task's do not make
// the first one's impossible, and an impossible task is refused whichever it is.
TEST_F(NWChemGeometryTest, EachTaskIsCheckedWithItsOwnChargeAndMultiplicity) {
  // Water has 10 electrons, so charge 0 allows a singlet, while charge 1 leaves 9 and needs an
  // even multiplicity such as 2.
  const char* water = "geometry\n O 0 0 0\n H 0.96 0 0\n H -0.24 0.93 0\nend\n";
  // The settings carry on from task to task: "mult 2" is still in force at the last one, where OH
  // with charge 0 has 9 electrons and so fits a doublet. Checked against the water's 10 electrons,
  // the same settings would be refused.
  const std::string possible =
      m_dir.write("tasks.nw", std::string("start\ncharge 0\n") + water +
                                  "task scf\ncharge 1\ndft\n mult 2\nend\ntask dft\n"
                                  // A plot of the cation's density runs on its state.
                                  "dplot\n vectors tasks.movecs\nend\ntask dplot\n"
                                  // A radical of another geometry is no state of the water.
                                  "geometry oh\n O 0 0 0\n H 0.97 0 0\nend\nset geometry oh\n"
                                  "charge 0\ntask dft\n");
  fileio::storeReadResult(nwchemInputResult(possible));
  // The store takes the charge in force at the first task, not the 1 set further down.
  EXPECT_EQ(model::Store().MolCharge, 0);
  EXPECT_NO_THROW(SaveGJF(m_dir.file("saved.nw"), 1));
  EXPECT_EQ(inputSpinStateRefusal(possible), "");
  // The first task is possible and only the second is not: the cation's 9 electrons cannot form a
  // singlet. A check that stopped after the first task would let this deck pass.
  const std::string impossible =
      m_dir.write("bad.nw", std::string("start\ncharge 0\n") + water +
                                "task scf\ncharge 1\ndft\n mult 1\nend\ntask dft\n");
  EXPECT_NE(inputSpinStateRefusal(impossible), "");
}

}  // namespace
}  // namespace qm::nwchem

namespace qm::nwchem {
namespace {

// A deck whose BASIS block takes a library set made for a core potential (def2 past krypton,
// LANL2DZ ECP) is written with the ECP block NWChem needs for those atoms, by their tags; the
// setup's deck, built before the atoms, names none. The library is the test's own, cut to the
// lines that count.
TEST_F(NWChemGeometryTest, ALibrarySetForACorePotentialGetsItsEcpBlock) {
  // The value is copied into a string because the pointer from getenv may not outlive the setenv
  // below. The optional keeps a variable that was not set apart from one set to nothing, so the
  // end of the test can restore either.
  const std::optional<std::string> saved = [] {
    const char* named = std::getenv("NWCHEM_BASIS_LIBRARY");
    return named ? std::optional<std::string>(named) : std::nullopt;
  }();
  std::filesystem::create_directories(m_dir.path() / "libraries");
  // The ASSOCIATED_ECP line is the link from this set to its potential. Files are named in lower
  // case with an underscore for a blank, whatever spelling the deck uses for the set.
  m_dir.write("libraries/def2-svp",
              "basis \"Ag_def2-SVP\" SPHERICAL\nAg S\n 1.0 1.0\nEND\n"
              "ASSOCIATED_ECP \"def2-ecp\"\n");
  m_dir.write("libraries/def2-ecp",
              "ecp \"Ag_Def2-ECP\"\nAg nelec 28\nEND\nI nelec 28\n"
              "Pt nelec 60\n");
  // This set is itself a potential, with no ASSOCIATED_ECP line needed. Its name contains a blank,
  // so the ECP line must carry it in quotes.
  m_dir.write("libraries/lanl2dz_ecp", "ecp \"Ag_LANL2DZ ECP\"\nAg nelec 28\nEND\n");
  // No potential is named here, so atoms using this set get no ECP line. There is no file for
  // sto-3g, which the second case names: a set absent from the library must not stop the deck from
  // being written.
  m_dir.write("libraries/3-21g", "basis \"Ag_3-21G\"\nAg S\n 1.0 1.0\nEND\n");
  // Must come before the first writeNwchemInput, so that the sets are looked up in this library
  // and not in one installed on the machine.
  setenv("NWCHEM_BASIS_LIBRARY", (m_dir.path() / "libraries").c_str(), 1);
  const fileio::MoleculeData metals = moleculeOf({{"Ag", 47, 0, 0, 0},
                                                  {"I", 53, 0, 0, 2.54},
                                                  {"Pt", 78, 0, 0, -2.6},
                                                  {"H", 1, 0, 0, -4.2},
                                                  {"H", 1, 0, 0, -4.9}});
  const std::string tail = "geometry\nend\ntask scf energy\n";
  const struct {
    const char* label;
    std::string basis;
    std::vector<std::string> ecp;  // the lines of the ECP block written, none for no block
    int blocks;                    // the deck's ECP blocks
  } cases[] = {
      {"def2 for every atom",
       "basis spherical\n * library def2-SVP\nend\n",
       {"ECP", "  Ag library Def2-ECP", "  I library Def2-ECP", "  Pt library Def2-ECP", "END"},
       1},
      {"a set named in quotes, for one element",
       "basis\n Ag library \"LANL2DZ ECP\"\n * library sto-3g except Ag\nend\n",
       {"ECP", "  Ag library \"LANL2DZ ECP\"", "END"},
       1},
      {"the library's tag before the set",
       "basis\n Ag library Ag def2-svp\n * library 3-21G\nend\n",
       {"ECP", "  Ag library Def2-ECP", "END"},
       1},
      {"a set taking every electron", "basis\n * library 3-21G\nend\n", {}, 0},
      {"a deck with its own ECP block",
       "basis\n * library def2-svp\nend\necp\n Ag library Def2-ECP\nend\n",
       {},
       1},
  };
  // The checks in this loop are EXPECTs on purpose of order: a failed ASSERT would leave the test
  // before the environment variable is put back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QmInputSettings s;
    s.head = c.basis + tail;
    const std::string path = m_dir.file("ecp.nw");
    writeNwchemInput(metals, s, path);
    const std::vector<std::string> lines = keywordTextLines(m_dir.read(path));
    // The search is for capitals, as the written block has them. The last case's own block is in
    // lower case and is not found, so its expected lines are empty, while the count below ignores
    // case and still sees that one block.
    const auto ecp = std::find(lines.begin(), lines.end(), "ECP");
    std::vector<std::string> written;
    // When no block was found the iterator starts at the end, the loop does not run and the list
    // stays empty, which is what those cases expect.
    for (auto l = ecp; l != lines.end(); ++l) {
      written.push_back(*l);
      if (*l == "END") break;
    }
    EXPECT_EQ(written, c.ecp) << m_dir.read(path);
    // A deck's own block stays the only one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return model::SameText(l, "ecp"); }),
              c.blocks);
  }
  // The environment belongs to the whole process, so tests that run after this one would otherwise
  // look for their sets in this test's directory.
  if (saved)
    setenv("NWCHEM_BASIS_LIBRARY", saved->c_str(), 1);
  else
    unsetenv("NWCHEM_BASIS_LIBRARY");
}

}  // namespace
}  // namespace qm::nwchem

/*
 * Writes molecules out in the MOL2, SDF, MDL mol, PDB, XYZ and scene formats, reads them back and
 * compares; other tests hand the readers texts made up on the spot. Data takes one of two paths:
 * through the global store (storeIon or storeWater, a save routine, a read routine, then
 * moleculeFromStore), or as a plain MoleculeData value passed to a writer and returned by a
 * reader. The store and the cell and backbone globals are shared state, so a test clears what it
 * wants to see restored. Store arrays and bond ends count atoms from 1, while the vectors of
 * MoleculeData count from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/xyz_format.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "viewer/scene_reader.h"

namespace fileio {
namespace {

using model::testing::TempDir;

// Adds a bond comparison and a small charged molecule to the fixture, whose SetUp gives every test
// an empty store and its own temporary folder.
class FormatsTest : public testing::FileioTest {
 protected:
  // Bonds must agree in list order and in the order of their two ends, so a reader that swaps ends
  // or sorts differently fails here. Titles and charges are not compared; tests check those
  // themselves. A failed ASSERT ends only the function it stands in: after an atom count mismatch
  // the bonds are still compared and the calling test goes on.
  static void expectSameMolecule(const MoleculeData& a, const MoleculeData& b, double tolerance) {
    expectSameAtoms(a, b, tolerance);
    ASSERT_EQ(a.bonds.size(), b.bonds.size());
    for (std::size_t i = 0; i < a.bonds.size(); ++i) {
      EXPECT_EQ(a.bonds[i].atom1, b.bonds[i].atom1);
      EXPECT_EQ(a.bonds[i].atom2, b.bonds[i].atom2);
      EXPECT_EQ(a.bonds[i].type, b.bonds[i].type);
    }
  }
  // Acetate-like ion with a double bond and charges.
  static void storeIon() {
    // Atoms are numbered from 1 in the order they are added, and the bonds and charge arrays below
    // use those numbers. Atom 3, the singly bonded oxygen, carries the charge and comes back as
    // atoms[2] in a MoleculeData.
    model::addAtom("C", 6, 0, 0, 0);
    model::addAtom("O", 8, 1.25, 0, 0);
    model::addAtom("O", 8, -0.6, 1.1, 0);
    model::addAtom("H", 1, -0.5, -0.9, 0.1);
    model::addBond(1, 2, 2);
    model::addBond(1, 3, 1);
    model::addBond(1, 4, 1);
    // The count covers all four atoms although only the entry of atom 3 is set here. The charge is
    // given both as a user charge and as a formal charge, because formats differ in which of the
    // two they carry.
    model::Store().UserChargeCount = 4;
    model::Store().UserCharge[3] = -1;
    model::Store().AtomFormalCharge[3] = -1;
    model::Store().MolTitle = "ion";
  }
};

// Molecule, cell and backbone travel in one file. The cell and the backbone live in globals
// outside the molecule, so they have to be set, cleared and checked separately from the before and
// after values.
TEST_F(FormatsTest, Mol2KeepsAtomsBondsChargesCellAndBackbone) {
  storeIon();
  model::MDCellSet = true;
  model::MDCellOrigin = {0.5, -1, 0};
  // The 0.5 in the third vector makes the matrix unsymmetric, so swapped rows and columns would
  // show. The first box row is then expected to end in 10 0 0; a transposed one would end in 10 0
  // 0.5.
  model::MDCellVectors = {{{10, 0, 0}, {0, 11, 0}, {0.5, 0, 12.25}}};
  model::MDCellPeriodic = {"p", "f", "n"};
  model::MonomerBackbone = {1, 3};
  const MoleculeData before = moleculeFromStore();
  const std::string path = m_dir.file("ion.mol2");
  SaveMol2(path);
  const std::string text = TempDir::read(path);
  // The backbone record gives the number of atoms first and then one atom number per line, counted
  // from 1 as in the store.
  EXPECT_NE(text.find("\n XJ_BACKBONE         2\n        1\n        3\n"), std::string::npos);
  // Each box row holds the periodicity flag, one component of the origin and one cell vector; this
  // is the row for x.
  EXPECT_NE(text.find("\nXJ_BOX\np 0.500000 10.000000 0.000000 0.000000\n"), std::string::npos);
  // Cleared between saving and reading, so that the values checked below can only come from the
  // file and not from what the test set itself.
  model::MDCellSet = false;
  model::MonomerBackbone.clear();
  readMOL2(path);
  const MoleculeData after = moleculeFromStore();
  expectSameMolecule(before, after, 1e-4);
  EXPECT_EQ(after.atoms[2].charge, -1);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_EQ(model::MDCellPeriodic[1], "f");
  // The exact comparison holds because 12.25, like the 0.5 of the origin, is a binary fraction and
  // survives the six decimals of the file unchanged.
  EXPECT_DOUBLE_EQ(model::MDCellVectors[2][2], 12.25);
  EXPECT_DOUBLE_EQ(model::MDCellOrigin[0], 0.5);
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 3}));
  // A file without the record leaves the backbone list as it was.
  model::MonomerBackbone = {4, 2, 1};
  model::MDCellSet = false;
  SaveMol2(path);
  readMOL2(path);
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{4, 2, 1}));
  // A list of a single atom is not written as a backbone record, whereas the list of two above
  // was.
  model::MonomerBackbone = {2};
  SaveMol2(path);
  EXPECT_EQ(TempDir::read(path).find("XJ_BACKBONE"), std::string::npos);
}

// MOL2 files as Open Babel writes them (atoms, then UNITY_ATOM_ATTR, then bonds; hydrogens
// cut where they change nothing) and as older writers do, without the attribute section.
TEST_F(FormatsTest, Mol2FormalChargesComeFromAttributesOrTypesAndBonds) {
  // Puts a MOL2 text together. The counts are passed in and not derived, so they must match the
  // tables. The atoms text may carry an attribute section behind the atom lines, and it has to end
  // in a line break because the bond section follows directly.
  const auto mol2 = [](const std::string& chargeType, const std::string& atoms,
                       const std::string& bonds, int atomCount, int bondCount) {
    return "@<TRIPOS>MOLECULE\nm\n " + std::to_string(atomCount) + " " + std::to_string(bondCount) +
           " 0 0 0\nSMALL\n" + chargeType + "\n\n@<TRIPOS>ATOM\n" + atoms + bonds;
  };
  // Both oxygens have the same type and the same partial charge, and both their bonds are
  // aromatic. Nothing in these lines tells which oxygen is the charged one, so the reader needs
  // the attributes or a rule of its own.
  const std::string glycineAtoms =
      "1 N 0 0 0 N.4 1 GLY1 0.2227\n2 CA 1 0 0 C.3 1 GLY1 0.0051\n"
      "3 C 2 0 0 C.2 1 GLY1 0.0862\n4 O 3 0 0 O.co2 1 GLY1 -0.5444\n"
      "5 OXT 2 1 0 O.co2 1 GLY1 -0.5444\n";
  const std::string glycineBonds = "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 1\n3 3 4 ar\n4 3 5 ar\n";
  // What one text must give: partial charges and formal charges per atom, bond types after
  // aromatic bonds are resolved, and the total charge. The lists charges and formal must have the
  // same length, since one loop indexes both.
  struct Case {
    const char* label;
    std::string text;
    std::vector<double> charges;
    std::vector<int> formal;
    std::vector<int> bondTypes;
    int total;
  };
  // The first two cases differ only in the attribute section. With it atom 4 has -1, so bond 3-4
  // becomes single and 3-5 double; without it the first aromatic bond becomes double and atom 5
  // takes the -1. Types and bonds give the rest: S.3 with three single bonds is +1, N.pl3 with
  // bond orders 1+2+1 is +1, N.4 is +1 even with one bond listed, but O.3 with one bond stays 0,
  // since its hydrogen may have been cut.
  const Case cases[] = {
      {"zwitterion with attributes: the charged oxygen keeps the single bond",
       mol2("GASTEIGER", glycineAtoms + "@<TRIPOS>UNITY_ATOM_ATTR\n1 1\ncharge 1\n4 1\ncharge -1\n",
            glycineBonds, 5, 4),
       {0.2227, 0.0051, 0.0862, -0.5444, -0.5444},
       {1, 0, 0, -1, 0},
       {1, 1, 1, 2},
       0},
      {"zwitterion from its types",
       mol2("GASTEIGER", glycineAtoms, glycineBonds, 5, 4),
       {0.2227, 0.0051, 0.0862, -0.5444, -0.5444},
       {1, 0, 0, 0, -1},
       {1, 1, 2, 1},
       0},
      {"sulfonium",
       mol2("NO_CHARGES", "1 C 0 0 0 C.3\n2 S 1 0 0 S.3\n3 C 2 0 0 C.3\n4 C 1 1 0 C.3\n",
            "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 1\n3 2 4 1\n", 4, 3),
       {0, 0, 0, 0},
       {0, 1, 0, 0},
       {1, 1, 1},
       1},
      {"nitro group",
       mol2("GASTEIGER",
            "1 C 0 0 0 C.3 1 M 0.19\n2 N 1 0 0 N.pl3 1 M 0.03\n3 O 2 0 0 O.2 1 M 0.03\n"
            "4 O 1 1 0 O.co2 1 M -0.58\n",
            "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 2\n3 2 4 1\n", 4, 3),
       {0.19, 0.03, 0.03, -0.58},
       {0, 1, 0, -1},
       {1, 2, 1},
       0},
      {"acetate and sodium with partial charges: the charges stay, the total is formal",
       mol2("GASTEIGER",
            "1 C1 0 0 0 C.3 1 M -0.0252\n2 C2 1.5 0 0 C.2 1 M 0.0387\n"
            "3 O1 2 1 0 O.co2 1 M -0.5501\n4 O2 2 -1 0 O.co2 1 M -0.5501\n"
            "5 Na 9 0 0 Na 2 NA 1.0000\n",
            "@<TRIPOS>UNITY_ATOM_ATTR\n4 1\ncharge -1\n5 1\ncharge 1\n"
            "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 ar\n3 2 4 ar\n",
            5, 3),
       {-0.0252, 0.0387, -0.5501, -0.5501, 1.0},
       {0, 0, 0, -1, 1},
       {1, 2, 1},
       0},
      {"charges all 0: the formal charges beside them",
       mol2("GASTEIGER", "1 C 0 0 0 C.3 1 M 0.0\n2 N 1 0 0 N.4 1 M 0.0\n",
            "@<TRIPOS>BOND\n1 1 2 1\n", 2, 1),
       {0, 0},
       {0, 1},
       {1},
       1},
      {"the user's own charges stay",
       mol2("USER_CHARGES", "1 N 0 0 0 N.4 1 M 0.25\n2 C 1 0 0 C.3 1 M 0.75\n",
            "@<TRIPOS>BOND\n1 1 2 1\n", 2, 1),
       {0.25, 0.75},
       {1, 0},
       {1},
       1},
      {"an alcohol without hydrogens stays neutral",
       mol2("GASTEIGER", "1 C 0 0 0 C.3 1 M 0.1\n2 O 1 0 0 O.3 1 M -0.1\n",
            "@<TRIPOS>BOND\n1 1 2 1\n", 2, 1),
       {0.1, -0.1},
       {0, 0},
       {1},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const MoleculeData m = readMol2File(m_dir.write("charged.mol2", c.text));
    ASSERT_EQ(m.atoms.size(), c.charges.size());
    for (std::size_t i = 0; i < c.charges.size(); ++i) {
      // Compared exactly: the text 0.2227 and the literal 0.2227 must give the same double, so a
      // reader that passed the value through a float would fail.
      EXPECT_EQ(m.atoms[i].charge, c.charges[i]) << "atom " << i + 1;
      EXPECT_EQ(m.atoms[i].formalCharge, c.formal[i]) << "atom " << i + 1;
    }
    ASSERT_EQ(m.bonds.size(), c.bondTypes.size());
    for (std::size_t i = 0; i < c.bondTypes.size(); ++i)
      EXPECT_EQ(m.bonds[i].type, c.bondTypes[i]) << "bond " << i + 1;
    // The total is the sum of the formal charges, not of the partial ones. For the sulfonium ion
    // the partial charges add up to 0 while the total is 1.
    EXPECT_EQ(m.charge, c.total);
  }
}

// One coordinate too wide for its column, then one atom too many for a three-digit count. Each
// format must either hold the value, change to a table that can, or refuse to write.
TEST_F(FormatsTest, WidthsOfFixedColumnsAreNeverOverrun) {
  MoleculeData m = water();
  // Written with three decimals this takes 11 characters where a PDB coordinate column has 8, and
  // with four decimals it takes 12 where a V2000 column has 10.
  m.atoms[1].x = -123456.789;
  // MOL2 fields are blank-separated: a wide number still reads back.
  const std::string mol2 = m_dir.file("wide.mol2");
  writeMol2File(m, mol2);
  EXPECT_NEAR(readMol2File(mol2).atoms[1].x, -123456.789, 1e-4);
  // Fixed columns cannot take it: the write fails instead of shifting the columns.
  EXPECT_THROW(writePdbFile(m, m_dir.file("wide.pdb")), std::runtime_error);
  // The refused write must not leave a file behind, neither empty nor half written.
  EXPECT_FALSE(model::FileExists(m_dir.file("wide.pdb")));
  // An MDL file takes the V3000 table then, as the conformer tools write it, and reads back.
  std::string header;
  const std::string wide = m_dir.write("wide.mol", sdfRecordText(m, false));
  EXPECT_NE(m_dir.read(wide).find(" V3000\n"), std::string::npos);
  const MoleculeData wideRead = readMdlMolFile(wide, header);
  ASSERT_EQ(wideRead.atoms.size(), 3u);
  EXPECT_NEAR(wideRead.atoms[1].x, -123456.789, 1e-4);
  EXPECT_EQ(wideRead.bonds.size(), 2u);
  // The header handed back is the first line of the file, which the writer filled with the title
  // of the molecule.
  EXPECT_EQ(header, "water");
  // Back to a width that fits, so that from here on the number of atoms alone forces the V3000
  // table.
  m.atoms[1].x = 0.9572;
  // Three atoms of water and 997 more make 1000, the first count that does not fit the three
  // digits of a V2000 counts line.
  for (int i = 0; i < 997; ++i) {
    MoleculeAtom& h = m.atoms.emplace_back();
    h.symbol = "H";
    h.element = 1;
    h.x = i;
    h.z = 5;
  }
  const std::string big = m_dir.file("big.sdf");
  {
    std::ofstream out(big, std::ios::binary);
    WriteSDFRecord(out, m);
    // The same record twice: the reader must find the end of a long V3000 record and start the
    // next one there.
    WriteSDFRecord(out, m);
  }
  const std::vector<MoleculeData> records = readSdfFile(big);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].atoms.size(), 1000u);
  EXPECT_EQ(records[1].atoms[999].element, 1);
  // The last atom was added with i = 996, so its x also shows that no atom was lost or moved on
  // the way.
  EXPECT_NEAR(records[1].atoms[999].x, 996, 1e-9);
  // The table counts its atoms and bonds itself; a program without the registry writes it too.
  EXPECT_NE(m_dir.read(big).find("M  V30 COUNTS 1000 2 0 0 0\n"), std::string::npos);
}

// V3000 records as the conformer tools write them (a stereocentre, a charge) read into the
// main molecule; a damaged one names the file and the line at fault.
TEST_F(FormatsTest, ReadsV3000Records) {
  const std::string table =
      "chfclbr\n  vorlune\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 6 5 0 0 1\nM  V30 BEGIN ATOM\n"
      "M  V30 1 C 0 0 0 0 CFG=1\nM  V30 2 H 0 0 1.09 0\nM  V30 3 F 1.3 0 -0.4 0\n"
      "M  V30 4 Cl -0.8 1.4 -0.5 0\nM  V30 5 Br -0.9 -1.6 -0.6 0\n"
      "M  V30 6 N 5 5 5 0 CHG=1\nM  V30 END ATOM\nM  V30 BEGIN BOND\n"
      "M  V30 1 1 1 2\nM  V30 2 1 1 3\nM  V30 3 1 1 4\nM  V30 4 1 1 5\n";
  // The data field between M  END and $$$$ has to be skipped before the second record can be
  // found.
  const std::string end = "M  V30 END BOND\nM  V30 END CTAB\nM  END\n> <E>\n1.5\n\n$$$$\n";
  const std::string good =
      m_dir.write("v3.sdf", table + "M  V30 5 2 2 3\n" + end + table + "M  V30 5 1 6 2\n" + end);
  const std::vector<MoleculeData> records = readSdfFile(good);
  ASSERT_EQ(records.size(), 2u);
  const MoleculeData& m = records[0];
  EXPECT_EQ(m.title, "chfclbr");
  ASSERT_EQ(m.atoms.size(), 6u);
  EXPECT_EQ(m.atoms[4].symbol, "Br");
  EXPECT_EQ(m.atoms[4].element, 35);
  EXPECT_DOUBLE_EQ(m.atoms[3].y, 1.4);
  EXPECT_EQ(m.atoms[5].formalCharge, 1);
  // The only charge is the CHG=1 on the nitrogen, so the total of the molecule is 1 as well.
  EXPECT_EQ(m.charge, 1);
  ASSERT_EQ(m.bonds.size(), 5u);
  EXPECT_EQ(m.bonds[4].type, 2);
  // The second record writes this bond as 6 2, and the ends keep that order.
  EXPECT_EQ(records[1].bonds[4].atom1, 6);

  const std::string bad = m_dir.write("bad_v3.sdf", table + "M  V30 5 9 1 6\n" + end);
  try {
    (void)readSdfFile(bad);
    // Without this line a reader that accepted the bad bond would let the test pass, because the
    // catch block would simply not run.
    ADD_FAILURE() << "a bond of type 9 was read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()), bad +
                                         ":20: expected a V3000 connection table, found "
                                         "chfclbr: Invalid bond type indicator value.");
  }
  // A table that gives fewer atoms than its counts line announces is cut, not a smaller
  // molecule.
  const std::string cut =
      m_dir.write("cut_v3.sdf",
                  "five\n\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\nM  V30 BEGIN CTAB\n"
                  "M  V30 COUNTS 5 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\n"
                  "M  V30 END ATOM\nM  V30 END CTAB\nM  END\n");
  try {
    (void)readSdfFile(cut);
    ADD_FAILURE() << "a cut table was read";
  } catch (const model::ParseError& e) {
    EXPECT_NE(
        std::string(e.what()).find(cut + ":11: expected a V3000 connection table, found five: "
                                         "the counts line announces 5 atoms and 0 bonds, the "
                                         "table gives 1 and 0"),
        std::string::npos)
        << e.what();
  }
}

// Two records go from the store into one stream, and a single molecule goes into a mol file. Both
// ways back must give the same atoms and bonds.
TEST_F(FormatsTest, SdfRecordsAndMolFilesRoundTrip) {
  storeIon();
  const MoleculeData before = moleculeFromStore();
  std::ostringstream sd;
  WriteSDFRecord(sd);
  // Only the title changes between the two writes, which is what tells the records apart after
  // reading.
  model::Store().MolTitle = "second";
  WriteSDFRecord(sd);
  const std::string sdf = m_dir.write("two.sdf", sd.str());
  const std::vector<MoleculeData> records = readSdfFile(sdf);
  ASSERT_EQ(records.size(), 2u);
  expectSameMolecule(before, records[0], 1e-4);
  EXPECT_EQ(records[0].atoms[2].formalCharge, -1);
  EXPECT_EQ(records[0].charge, -1);
  EXPECT_EQ(records[1].title, "second");
  // One charge entry follows: atom 3 with -1. Atoms without a charge are not listed.
  EXPECT_NE(sd.str().find("M  CHG  1   3  -1\n"), std::string::npos);
  const std::string mol = m_dir.file("ion.mol");
  SaveMDLMol(mol);
  // The store is emptied first, so the comparison below sees only what the mol file brought back.
  // Its header is "second" because the title was changed before saving.
  model::ResetStore();
  // Through the central reader, as File > Open reads it: the header goes with the molecule.
  ASSERT_TRUE(readMolecule(mol));
  EXPECT_EQ(model::Store().SdfRecordHeader, "second");
  expectSameMolecule(before, moleculeFromStore(), 1e-4);
}

// A round trip through the store first, then hand-written entries for the two things a PDB file
// leaves to the reader: which element an atom name means, and where the letter of an alternate
// location goes.
TEST_F(FormatsTest, PdbKeepsResiduesAndBondOrders) {
  storeIon();
  const MoleculeData before = moleculeFromStore();
  const std::string path = m_dir.file("ion.pdb");
  savepdb(path);
  readpdb(path);
  const model::MoleculeStore& s = model::Store();
  EXPECT_TRUE(s.PdbMode);
  // Atoms saved without residue data get the residue name UNL and a name made of the element and a
  // running number: atom 3 is the second oxygen, hence O2.
  EXPECT_EQ(s.AtomFlagText[2][1], "UNL");
  EXPECT_EQ(s.AtomFlagText[3][2], "O2");
  // PDB coordinates have three decimals, so the tolerance is wider than for the other formats.
  expectSameMolecule(before, moleculeFromStore(), 1e-3);
  // A residue of a real entry: names decide the element where columns 77-78 are empty.
  const std::string entry =
      m_dir.write("ala.pdb",
                  "ATOM      1  N   ALA A   1      -0.966   0.493   1.500  1.00  0.00\n"
                  "ATOM      2  CA  ALA A   1       0.257   0.418   0.692  1.00  0.00\n"
                  "HETATM    3 CA   CA  B   2       5.000   5.000   5.000  1.00  0.00\n"
                  "CONECT    1    2\n"
                  "END\n");
  const MoleculeData ala = readPdbFile(entry);
  ASSERT_EQ(ala.atoms.size(), 3u);
  // The same two letters mean different elements. In atom 2 the name CA starts in column 14 and
  // the residue is ALA, which gives carbon; in atom 3 it starts in column 13 and the residue is
  // CA, which gives calcium.
  EXPECT_EQ(ala.atoms[1].symbol, "C");
  EXPECT_EQ(ala.atoms[2].symbol, "Ca");
  EXPECT_EQ(ala.atoms[0].residueName, "ALA");
  EXPECT_EQ(ala.atoms[0].residueNumber, "1");
  // A CONECT record at one end of the pair is enough to make the bond.
  ASSERT_EQ(ala.bonds.size(), 1u);
  // Alternate locations A and B lead the residue field, and go back to their column.
  const std::string alternates = m_dir.write(
      "alt.pdb",
      "ATOM      1  CB ASER A   1      -4.650  -2.577   4.573  0.50  0.00           C\n"
      "ATOM      2  CB BSER A   1      -4.560  -2.677   4.473  0.50  0.00           C\n"
      "ATOM      3  CB CSER A   1      -4.460  -2.777   4.373  0.50  0.00           C\n");
  const MoleculeData ser = readPdbFile(alternates);
  ASSERT_EQ(ser.atoms.size(), 3u);
  EXPECT_EQ(ser.atoms[0].residueName, "A_SER");
  EXPECT_EQ(ser.atoms[1].residueName, "B_SER");
  // Location C gets no prefix, unlike A and B, so the residue name stays plain.
  EXPECT_EQ(ser.atoms[2].residueName, "SER");
  const std::string written = pdbText(ser);
  EXPECT_NE(written.find("  CB ASER A   1"), std::string::npos) << written;
  EXPECT_NE(written.find("  CB BSER A   1"), std::string::npos) << written;
}

// Chains, insertion codes, alternate locations beyond A and B, and the record the file gave
// (a nucleotide is ATOM, a modified residue HETATM) survive the store and a save, and TER
// closes each chain where its polymer ends, before the chain's waters and ligands.
TEST_F(FormatsTest, PdbKeepsChainsAndRecordsThroughTheStore) {
  const std::string entry =
      m_dir.write("two.pdb",
                  "ATOM      1  N   ALA A   1      -0.966   0.493   1.500  1.00  0.00           N\n"
                  "ATOM      2  CA  ALA A   1A      0.257   0.418   0.692  1.00  0.00           C\n"
                  "ATOM      3  CB CSER A   2      -4.460  -2.777   4.373  0.50  0.00           C\n"
                  "HETATM    4  C1  LIG A 101       2.000   2.000   2.000  1.00  0.00           C\n"
                  "TER\n"
                  "ATOM      5  P    DA B   1       5.000   0.000   0.000  1.00  0.00           P\n"
                  "HETATM    6  N   MSE B   2       6.000   0.000   0.000  1.00  0.00           N\n"
                  "ATOM      7  CA  GLY B   3       7.000   0.000   0.000  1.00  0.00           C\n"
                  "TER\n"
                  "HETATM    8  O   HOH     1       9.000   0.000   0.000  1.00  0.00           O\n"
                  "END\n");
  readpdb(entry);
  savepdb(m_dir.file("back.pdb"));
  const std::string back = m_dir.read(m_dir.file("back.pdb"));
  std::vector<std::string> records;
  std::istringstream lines(back);
  // Keeps the record name and columns 13 to 27: atom name, alternate location, residue, chain,
  // residue number and insertion code. Serials and coordinates are left out, so the comparison
  // does not depend on them.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0)
      records.push_back(line.substr(0, 6) + line.substr(12, 15));
    else if (line.rfind("TER", 0) == 0)
      records.push_back("TER");
  // The input has two TER lines and the output four. Chain A gets one after residue 2, where its
  // polymer ends, and one after its ligand; the water gets its own. The HETATM residue MSE gets
  // none before or after it, since the chain goes on with GLY.
  const std::vector<std::string> expected = {"ATOM   N   ALA A   1 ", "ATOM   CA  ALA A   1A",
                                             "ATOM   CB CSER A   2 ", "TER",
                                             "HETATM C1  LIG A 101 ", "TER",
                                             "ATOM   P    DA B   1 ", "HETATM N   MSE B   2 ",
                                             "ATOM   CA  GLY B   3 ", "TER",
                                             "HETATM O   HOH     1 ", "TER"};
  EXPECT_EQ(records, expected) << back;
}

// Each atom's CONECT record lists its neighbours, a multiple bond's as often as its order; a
// writer that lists a bond from one end only still means that order (RDKit and Open Babel
// read it so).
TEST_F(FormatsTest, PdbBondOrderIsEachEndsCountOfThePair) {
  const std::string atoms =
      "HETATM    1  C1  UNL     1       0.000   0.000   0.000  1.00  0.00           C\n"
      "HETATM    2  O1  UNL     1       1.220   0.000   0.000  1.00  0.00           O\n";
  // The order is the larger of the two ends' counts. Adding them would turn the double bond listed
  // from both ends into 4, and taking the smaller would lose the bonds listed from one end only.
  const struct {
    const char* label;
    const char* conect;
    int type;
  } cases[] = {
      {"single from both ends", "CONECT    1    2\nCONECT    2    1\n", 1},
      {"double from both ends", "CONECT    1    2    2\nCONECT    2    1    1\n", 2},
      {"triple from both ends", "CONECT    1    2    2    2\nCONECT    2    1    1    1\n", 3},
      {"single from one end", "CONECT    2    1\n", 1},
      {"double from one end", "CONECT    1    2    2\n", 2},
      {"triple from one end", "CONECT    2    1    1    1\n", 3},
      {"the ends disagreeing", "CONECT    1    2    2\nCONECT    2    1\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const MoleculeData m =
        readPdbFile(m_dir.write("co.pdb", atoms + std::string(c.conect) + "END\n"));
    ASSERT_EQ(m.bonds.size(), 1u);
    // The lower atom number comes first even where only atom 2 lists the bond.
    EXPECT_EQ(m.bonds[0].atom1, 1);
    EXPECT_EQ(m.bonds[0].atom2, 2);
    EXPECT_EQ(m.bonds[0].type, c.type);
  }
}

// Serials find the atoms of CONECT records wherever they lie (the last atom of a serial wins),
// pairs repeated at each end make multiple bonds, and bonds come in the order of their
// atoms; coordinates in other spellings than the usual one read as numbers too.
TEST_F(FormatsTest, PdbFindsBondsBySerialAndReadsEveryNumberSpelling) {
  // Serial 7 occurs twice, so CONECT 7 means the fourth atom and not the second. The record for -5
  // has no blanks between its fields: cut by columns it reads -5, 99999, -5, 12, which is a bond
  // to the third atom, a bond to itself and a serial no atom has. The last two make no bond.
  const std::string path = m_dir.write(
      "serials.pdb",
      "HETATM   -5  O   HOH     1       1.5e1    +2.0   -0.0   1.00  0.00           O\n"
      "HETATM    7  H1  HOH     1      15.957   2.000   0.000  1.00  0.00           H\n"
      "HETATM99999  H2  HOH     1      14.760   2.927   000.5  1.00  0.00           H\n"
      "HETATM    7  C   MET     2       3.000   3.000    -.25  1.00  0.00           C1-\n"
      "HETATM    8  N   MET     2       4.000   3.000   3.000  1.00  0.00           N1+\n"
      "CONECT    8    7    7    7    7\n"
      "CONECT   -599999   -5   12\n"
      "CONECT    7    8    8    8    8\n"
      "END\n");
  const MoleculeData m = readPdbFile(path);
  ASSERT_EQ(m.atoms.size(), 5u);
  EXPECT_EQ(m.atoms[0].x, 15.0);
  EXPECT_EQ(m.atoms[0].y, 2.0);
  // A plain comparison cannot tell -0.0 from 0.0, so the sign bit is checked itself.
  EXPECT_TRUE(std::signbit(m.atoms[0].z));
  EXPECT_EQ(m.atoms[2].z, 0.5);
  EXPECT_EQ(m.atoms[3].z, -0.25);
  EXPECT_EQ(m.charge, 0);
  // Columns 79-80 are formal charges; a PDB file has no partial ones.
  EXPECT_EQ(m.atoms[3].formalCharge, -1);
  EXPECT_EQ(m.atoms[4].formalCharge, 1);
  EXPECT_FALSE(m.hasCharges);
  // Four mentions of the pair 7 and 8 from each end still give a triple bond, the highest order.
  // The bond of atom 1 comes first although its CONECT record is the second one.
  const struct { int atom1, atom2, type; } expected[] = {{1, 3, 1}, {4, 5, 3}};
  ASSERT_EQ(m.bonds.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.bonds[k].atom1, expected[k].atom1);
    EXPECT_EQ(m.bonds[k].atom2, expected[k].atom2);
    EXPECT_EQ(m.bonds[k].type, expected[k].type);
  }

  // A number parser that stops at the first character it cannot use would take 0.2 from this
  // field. The whole field has to be a number, and the error quotes it with its columns.
  const std::string bad =
      m_dir.write("bad.pdb",
                  "ATOM      1  N   ALA A   1      -0.966   0.493   1.500  1.00  0.00\n"
                  "ATOM      2  CA  ALA A   1       0.2-7   0.418   0.692  1.00  0.00\n");
  try {
    (void)readPdbFile(bad);
    ADD_FAILURE() << "a broken coordinate was read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              bad + ":2: expected an x coordinate in columns 31-38, found \"0.2-7\"");
  }
}

// Coordinates of any width and any number of decimals (leading zeros, a bare point, a minus
// zero, more digits than a double holds) come out bit for bit as from_chars reads them.
TEST_F(FormatsTest, PdbReadsCoordinatesBitForBitAsFromChars) {
  std::vector<std::string> texts = {"-0.000",   ".5",       "-.5",      "5.",       "0012.500",
                                    "99999999", "-9999999", "0.000001", "1.234567", "-1.23456",
                                    "7",        "00000000", "9007.199", "-0.10000", "123.4567"};
  // Every decimals count, with digits that need rounding (0.1 and the like).
  unsigned seed = 12345;
  for (int k = 0; k < 400; ++k) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves a value that fits an int without turning negative, so the remainder is 0 to
    // 6 decimals.
    const int decimals = static_cast<int>(seed >> 8) % 7;
    // The upper 20 bits divided by 2^20 give 0 up to but not including 1, which becomes a value
    // from -100 up to but not including 100.
    const double value = (static_cast<double>(seed >> 12) / (1u << 20) - 0.5) * 200.0;
    std::string text = fixed(value, decimals);
    // A coordinate column has 8 characters; longer texts, such as -50.1234 with one more decimal,
    // are left out.
    if (text.size() <= 8) texts.push_back(text);
  }
  std::string file;
  // Each text is put into both x and y. Texts of 8 characters leave no blank between the two, so
  // the reader must cut by columns; splitting at blanks would join them.
  for (std::size_t k = 0; k < texts.size(); ++k)
    file += "HETATM" + intField(static_cast<int>(k + 1), 5) + "  C   UNL     1    " +
            padLeft(texts[k], 8) + padLeft(texts[k], 8) + "   1.000  1.00  0.00           C\n";
  const MoleculeData m = readPdbFile(m_dir.write("numbers.pdb", file));
  ASSERT_EQ(m.atoms.size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(texts[k]);
    double expected = 0.0;
    std::from_chars(texts[k].data(), texts[k].data() + texts[k].size(), expected);
    // Comparing the bytes catches a difference in the last bit and also a lost minus sign on zero,
    // which == would accept.
    EXPECT_EQ(std::memcmp(&m.atoms[k].x, &expected, sizeof expected), 0) << m.atoms[k].x;
    EXPECT_EQ(std::memcmp(&m.atoms[k].y, &expected, sizeof expected), 0) << m.atoms[k].y;
  }
}

// Aromatic bonds go out as a Kekulé form: every atom that needs a double bond gets exactly
// one, whatever the bond order, and atoms that need none (pyrrole's NH) get none.
TEST_F(FormatsTest, PdbWritesAromaticRingsInAKekuleForm) {
  struct Case {
    const char* label;
    std::string ring;                     // elements of the ring atoms
    std::vector<std::pair<int, int>> ar;  // aromatic bonds, in the order of the bond list
    std::string hydrogens;                // 'H' where a ring atom carries one
    int chargedAtom;                      // ring atom with charge +1, 0 for none
    std::string doubled;                  // '1' where a ring atom has a double bond
  };
  // In naphthalene the order of the bonds is the point. Giving out double bonds as they come would
  // take 5-10 and then 2-3, which leaves atoms 1 and 4 with no free neighbour. The writer has to
  // revise such a choice. Nitrogen with a hydrogen needs no double bond in pyrrole, but needs one
  // in pyridinium, where it carries +1.
  const Case cases[] = {
      {"benzene",
       "CCCCCC",
       {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}},
       "HHHHHH",
       0,
       "111111"},
      {"naphthalene, fused bond first",
       "CCCCCCCCCC",
       {{5, 10}, {2, 3}, {7, 8}, {1, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 10}, {10, 1}},
       "HHHH HHHH ",
       0,
       "1111111111"},
      {"pyrrole", "NCCCC", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, "HHHHH", 0, "01111"},
      {"pyridinium",
       "NCCCCC",
       {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}},
       "HHHHHH",
       1,
       "111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MoleculeData m;
    for (std::size_t i = 0; i < c.ring.size(); ++i) {
      MoleculeAtom a;
      a.element = c.ring[i] == 'N' ? 7 : 6;
      a.symbol = c.ring.substr(i, 1);
      a.x = static_cast<double>(i);
      a.formalCharge = static_cast<int>(i) + 1 == c.chargedAtom ? 1 : 0;
      m.atoms.push_back(a);
    }
    // Bond type 4 stands for an aromatic bond in the model.
    for (const auto& [a, b] : c.ar) m.bonds.push_back(MoleculeBond{a, b, 4});
    // Hydrogens are added after all ring atoms, so the ring keeps the numbers 1 to n that the
    // table uses. The first hydrogen of benzene is atom 7.
    for (std::size_t i = 0; i < c.ring.size(); ++i) {
      if (c.hydrogens[i] != 'H') continue;
      MoleculeAtom h;
      h.element = 1;
      h.symbol = "H";
      h.y = 1;
      m.atoms.push_back(h);
      m.bonds.push_back(MoleculeBond{static_cast<int>(i) + 1, static_cast<int>(m.atoms.size()), 1});
    }
    const MoleculeData back = readPdbFile(m_dir.write("ring.pdb", pdbText(m)));
    // Counted by atom number from 1, so entry 0 stays unused.
    std::vector<int> doublesOf(m.atoms.size() + 1, 0);
    int doubles = 0;
    for (const MoleculeBond& b : back.bonds) {
      if (b.type != 2) continue;
      ++doubles;
      ++doublesOf[static_cast<std::size_t>(b.atom1)];
      ++doublesOf[static_cast<std::size_t>(b.atom2)];
    }
    // Each double bond serves two atoms: 6 marked atoms of benzene make 3 bonds, 4 of pyrrole make
    // 2. Together with the count per ring atom below, this also rules out a double bond to a
    // hydrogen.
    EXPECT_EQ(doubles, std::count(c.doubled.begin(), c.doubled.end(), '1') / 2);
    for (std::size_t i = 1; i <= c.ring.size(); ++i)
      EXPECT_EQ(doublesOf[i], c.doubled[i - 1] - '0') << "atom " << i;
  }
}

TEST_F(FormatsTest, XyzRoundTripsAndReadsAtomicNumbers) {
  const MoleculeData before = water();
  const std::string path = m_dir.file("water.xyz");
  writeXyzFile(before, path);
  MoleculeData after = readXyzFile(path);
  // An XYZ file holds no bonds, so they are copied over to let the shared comparison check the
  // atoms.
  after.bonds = before.bonds;
  expectSameMolecule(before, after, 1e-6);
  EXPECT_EQ(after.title, "water");
  // An atomic number in place of the symbol is accepted: 8 becomes O. The title line may be empty.
  const MoleculeData numbered = readXyzFile(m_dir.write("n.xyz", "1\n\n8 0 0 0\n"));
  EXPECT_EQ(numbered.atoms[0].symbol, "O");
}

// The crystal builder's coordinate list has neither count nor title.
TEST_F(FormatsTest, ReadsACoordinateListWithoutCount) {
  // The first line starts with a symbol and not with a count, so it is already an atom. Windows
  // line ends and the blank line at the end must not add atoms or spoil the last number.
  const MoleculeData m =
      readXyzFile(m_dir.write("list.xyz",
                              "   Na  0.000000  0.000000  0.000000\r\n   Cl  2.820000  2.820000  "
                              "2.820000\r\n\r\n"));
  ASSERT_EQ(m.atoms.size(), 2u);
  EXPECT_EQ(m.atoms[1].symbol, "Cl");
  EXPECT_DOUBLE_EQ(m.atoms[1].z, 2.82);
  EXPECT_TRUE(m.title.empty());
}

// Every reader must report bad input with the file and the line, and must leave the main molecule
// alone.
TEST_F(FormatsTest, ReadersNameFileAndLineOfBadInput) {
  const struct {
    const char* label;
    const char* name;
    const char* text;
    int line;
  } cases[] = {
      {"mol2 truncated atoms", "a.mol2",
       "@<TRIPOS>MOLECULE\nm\n2 0\nSMALL\n\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n", 7},
      {"mol2 bad coordinate", "b.mol2", "@<TRIPOS>MOLECULE\nm\n1 0\n@<TRIPOS>ATOM\n1 C1 0 x 0 C\n",
       5},
      {"mol2 bond to atom 9", "c.mol2",
       "@<TRIPOS>MOLECULE\nm\n1 1\n@<TRIPOS>ATOM\n1 C1 0 0 0 C\n@<TRIPOS>BOND\n1 1 9 1\n", 7},
      {"mol2 backbone atom 5", "d.mol2",
       "@<TRIPOS>MOLECULE\nm\n1 0\n@<TRIPOS>ATOM\n1 C1 0 0 0 C\n@<TRIPOS>COMMENT\n"
       "XJ_BACKBONE 1\n5\n",
       8},
      {"mol2 short box", "e.mol2",
       "@<TRIPOS>MOLECULE\nm\n0 0\n@<TRIPOS>COMMENT\nXJ_BOX\np 0 1 0 0\n", 6},
      {"sdf atom count", "a.sdf", "t\np\n\nxx  0  0  0  0  0  0  0  0999 V2000\n", 4},
      {"sdf truncated bonds", "b.sdf",
       "t\np\n\n  1  1  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n",
       5},
      {"sdf V3000", "c.sdf", "t\np\n\n  0  0  0     0  0            999 V3000\n", 4},
      {"sdf charge of atom 3", "d.sdf",
       "t\np\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
       "M  CHG  1   3   1\n",
       6},
      {"pdb short atom line", "a.pdb", "ATOM      1  N   ALA A   1      -0.966\n", 1},
      {"pdb bad coordinate", "b.pdb",
       "ATOM      1  N   ALA A   1      -0.966   0.4x3   1.500  1.00  0.00\n", 1},
      {"pdb empty", "c.pdb", "", 0},
      {"pdb without atom records", "d.pdb", "COMPND    water\nAUTHOR    x\nEND\n", 3},
      {"pdb random bytes", "e.pdb", "\x7f\x45\x4c\x46\x02\x01\x01\n\xff\xfe", 2},
      {"xyz truncated", "a.xyz", "3\nwater\nO 0 0 0\n", 3},
      {"xyz bad number", "b.xyz", "1\n\nO 0 0 zero\n", 3},
      {"xyz list bad number", "c.xyz", "O 0 0 0\nH 0 zero 0\n", 2},
      {"gaussian undefined variable", "a.gjf", "# hf\n\nt\n\n0 1\nO\nH 1 r\n\nq 1.0\n\n", 7},
      {"gaussian forward reference", "b.gjf", "# hf\n\nt\n\n0 1\nO\nH 2 0.96\n\n", 7},
      {"gaussian no route", "c.gjf", "%chk=a\n\nt\n", 2},
      {"gaussian separators only", "d.gjf", "# hf\n\nt\n\n0 1\nO\n=\n\n", 7},
      {"mopac bad reference", "a.mop", "PM7\nt\n\nO 0 0 0 0 0 0 0 0 0\nH 0.96 1 0 0 0 0 7 0 0\n\n",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Puts a known molecule into the store before each case, so that a reader which empties or
    // half fills the store before it fails is noticed below.
    storeWater();
    const std::string path = m_dir.write(c.name, c.text);
    try {
      // The extension of the case's file name picks the reader. Some readers fill the store
      // themselves; the XYZ, Gaussian and MOPAC ones return a value that is stored in a second
      // step.
      const std::string ext = model::GetExtension(path);
      std::string keywords;
      if (ext == "mol2") readMOL2(path);
      if (ext == "sdf") (void)readMolecule(path);
      if (ext == "pdb") readpdb(path);
      if (ext == "xyz") storeMolecule(readXyzFile(path));
      if (ext == "gjf") storeReadResult(qm::gaussianInputResult(path));
      if (ext == "mop") storeReadResult(qm::mopacInputResult(path));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      // rfind with position 0 tests whether the message begins with the path, the line and a
      // colon.
      EXPECT_EQ(std::string(e.what()).rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u)
          << e.what();
    }
    // The store still holds the molecule of before.
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(model::Store().MolTitle, "water");
    // Without the reset the next storeWater would add its atoms to these three, and the count
    // check would find six.
    model::ResetStore();
  }
}

// The scene file links two programs' worth of code: fileio writes it from the store and the
// viewer's own reader loads it into a ViewerModel.
TEST_F(FormatsTest, SceneFileReadsBackInTheViewer) {
  storeWater();
  const std::string path = m_dir.file("quorva_temp.gld");
  SaveMLD(path, "water one.mol2");
  viewer::ViewerModel m;
  m.path = path;
  viewer::ReadSceneFile(m);
  // The counts are checked first with ASSERT, since the lines below index the arrays. The viewer
  // numbers atoms and bonds from 1: element[1] is the oxygen, x[2] belongs to the first hydrogen,
  // and bonds[2] is the bond from the oxygen to the second.
  ASSERT_EQ(m.atomCount, 3);
  EXPECT_EQ(m.element[1], 8);
  EXPECT_NEAR(m.x[2], 0.9572, 1e-5);
  ASSERT_EQ(m.bondCount, 2);
  EXPECT_EQ(m.bonds[2].first, 1);
  EXPECT_EQ(m.bonds[2].second, 3);
}

}  // namespace
}  // namespace fileio

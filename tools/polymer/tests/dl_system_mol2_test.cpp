/*
 * Checks that WriteMol2 turns a TDLSystem into fixed MOL2 text and that ReadMol2 takes such text,
 * and looser forms of it, back into a system. Files go into a scratch folder and console output is
 * captured, so both the stored bytes and the messages can be compared. Failures come in two kinds:
 * a path that cannot be opened or a malformed file gives false and a message on the error stream,
 * while an atom or bond type without a code throws FatalError. After a failed read the system must
 * be as it was, and after a failed write the target file must be.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::CapturedConsole;
using testing::dataPath;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// Supplies the round-trip, box and write-failure tests with one filled system. Atom 2 hangs off
// the backbone, and residue names repeat without being adjacent. The backbone has four atoms
// because ReadMol2 refuses a backbone record of fewer than three. Tests that need a defect change
// their own copy.
TDLSystem sampleSystem() {
  TDLSystem system;
  system.name = "Sample chain";
  system.molType = "SMALL";
  system.chargeType = "USER_CHARGES";
  const int types[] = {5, 10, 23, 0, 15};
  const char* residues[] = {"B", "A", "B", "POLYMER", "A"};
  for (int i = 0; i < 5; ++i) {
    TDLAtom atom;
    atom.type = types[i];
    // For i = 1 the z value is 0.0333..., which no finite decimal holds, so the round trip also
    // covers the rounding to the 15 decimals of the file.
    atom.pos = {1.5 + i, -2.25 * i, 0.1 * i / 3.0};
    // The step has 16 decimals, one more than the file keeps. Atom 1 gets -0.1076543210987655, so
    // its last digit has to be rounded on writing.
    atom.charge = -0.12 + 0.0123456789012345 * i;
    atom.residue = residues[i];
    system.atoms.push_back(atom);
  }
  // A bond is two zero-based atom indices and a type code, which is not the MOL2 type itself: code
  // 1 is written as 2 and code 4 as ar.
  system.bonds = {{0, 1, 0}, {1, 2, 1}, {1, 3, 0}, {3, 4, 4}};
  system.backbone = {0, 1, 3, 4};
  system.origin = {-1, 0.5, 2};
  system.boundary = {2, 1, 2};
  // The second edge leans by 1.25 along x, so a writer or reader that kept only the edge lengths
  // would fail the cell comparison.
  system.SetCell({20, 0, 0}, {1.25, 18, 0}, {0, 0, 30});
  return system;
}

TEST(DLSystemMol2Test, RoundTripKeepsWhatTheSystemHolds) {
  ScratchFolder folder;
  CapturedConsole log;
  const TDLSystem written = sampleSystem();
  ASSERT_TRUE(written.WriteMol2(folder / "chain.mol2", log.console));
  // The whole output is compared, including the blank before the line end, so another message on
  // this stream would fail the test.
  EXPECT_EQ(log.out.str(), "Writing file " + (folder / "chain.mol2") + " ... \n");

  TDLSystem read;
  ASSERT_TRUE(read.ReadMol2(folder / "chain.mol2", log.console));
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.molType, written.molType);
  EXPECT_EQ(read.chargeType, written.chargeType);
  // The sizes must agree before the loop starts, since it indexes both atom lists and the five
  // entries of readBack.
  ASSERT_EQ(read.atoms.size(), written.atoms.size());
  const int readBack[] = {7, 10, 23, 0, 15};  // code 5 is written as C.3, which reads as 7
  for (std::size_t i = 0; i < read.atoms.size(); ++i) {
    SCOPED_TRACE(i);
    // Fifteen decimals leave a rounding error of at most 5e-16, which fits the 1e-15 bound. The
    // bound for y is wider because y reaches -9, where neighbouring doubles lie about 1.8e-15
    // apart.
    EXPECT_NEAR(read.atoms[i].pos.x, written.atoms[i].pos.x, 1e-15);
    EXPECT_NEAR(read.atoms[i].pos.y, written.atoms[i].pos.y, 1e-14);
    EXPECT_NEAR(read.atoms[i].pos.z, written.atoms[i].pos.z, 1e-15);
    EXPECT_NEAR(read.atoms[i].charge, written.atoms[i].charge, 1e-15);
    EXPECT_EQ(read.atoms[i].residue, written.atoms[i].residue);
    EXPECT_EQ(read.atoms[i].type, readBack[i]);
  }
  EXPECT_EQ(read.atoms[0].triposType, "C.3");
  EXPECT_EQ(read.bonds, written.bonds);
  EXPECT_EQ(read.backbone, written.backbone);
  EXPECT_EQ(read.boundary, written.boundary);
  EXPECT_EQ(read.origin, written.origin);
  EXPECT_EQ(read.cell, written.cell);
  // Shows that reading the cell also prepares the inverse that CartToFrac uses. Less the origin
  // the point is (10, 9, 15), and 9 along y over the edge's 18 gives 0.5.
  EXPECT_NEAR(read.CartToFrac({9, 9.5, 17}).y, 0.5, 1e-12);
}

// Compares whole files byte for byte, so column widths, trailing blanks and CR LF line ends are
// all part of what is fixed here. A deliberate change of the layout has to be made in the expected
// text too.
TEST(DLSystemMol2Test, WritesTheFixedLayout) {
  ScratchFolder folder;
  CapturedConsole log;
  TDLSystem system;
  system.name = "one";
  TDLAtom atom;
  atom.type = 5;
  atom.pos = {1.5, -2.25, 0};
  atom.charge = -0.12;
  atom.residue = "POLYMER";
  system.atoms = {atom, atom};
  // The two atoms differ only in the residue, so the numbering of the residues shows up in
  // otherwise equal lines.
  system.atoms[1].residue = "A";
  system.bonds = {{0, 1, 4}};
  ASSERT_TRUE(system.WriteMol2(folder / "one.mol2", log.console));
  // The counts line starts with 2 atoms, 1 bond and 2 residues. Residues are numbered by sorted
  // name, not by first use: A gets 1 and POLYMER 2, though atom 1 is in POLYMER. A SUBSTRUCTURE
  // line ends with the first atom of its residue, 2 for A and 1 for POLYMER. Empty type strings
  // keep their lines. Without a cell there is no XJ_BOX record, but XJ_BACKBONE is written even
  // for a count of 0.
  EXPECT_EQ(readText(folder / "one.mol2"),
            "@<TRIPOS>MOLECULE\r\none\r\n2 1 2 0 0\r\n\r\n\r\n\r\n\r\n@<TRIPOS>ATOM\r\n"
            "        1 C                 1.500000000000000        -2.250000000000000 "
            "        0.000000000000000 C.3      2 POLYMER        -0.120000000000000\r\n"
            "        2 C                 1.500000000000000        -2.250000000000000 "
            "        0.000000000000000 C.3      1 A              -0.120000000000000\r\n"
            "@<TRIPOS>BOND\r\n        1         1         2 ar \r\n"
            "@<TRIPOS>SUBSTRUCTURE\r\n   1          A         2\r\n   2    POLYMER         1\r\n"
            "@<TRIPOS>COMMENT\r\n XJ_BACKBONE         0\r\n");

  // A system without atoms keeps every section's header.
  ASSERT_TRUE(TDLSystem{}.WriteMol2(folder / "none.mol2", log.console));
  EXPECT_EQ(readText(folder / "none.mol2"),
            "@<TRIPOS>MOLECULE\r\n\r\n0 0 0 0 0\r\n\r\n\r\n\r\n\r\n@<TRIPOS>ATOM\r\n"
            "@<TRIPOS>BOND\r\n@<TRIPOS>SUBSTRUCTURE\r\n@<TRIPOS>COMMENT\r\n"
            " XJ_BACKBONE         0\r\n");
}

// The box record with its three boundary flags, C's signed zeros ("-0.000000000000000" for
// -0.0 and for a tiny negative value), a coordinate wider than its column, an amide bond, the
// residue without a name and a backbone in its own order.
TEST(DLSystemMol2Test, WritesTheBoxAndTheNumbersAsCWritesThem) {
  ScratchFolder folder;
  CapturedConsole log;
  TDLSystem system;
  system.name = "box";
  system.molType = "POLYMER";
  system.chargeType = "USER_CHARGES";
  const int types[] = {7, 20, 23};
  const char* residues[] = {"HEAD", "", "HEAD"};
  // The second value is not zero, but at 15 decimals its digits all round away and only the sign
  // is left. The third takes 22 characters.
  const double xs[] = {-0.0, -1e-17, 123456.5};
  const double charges[] = {0.1, -0.05, -0.05};
  for (int i = 0; i < 3; ++i) {
    TDLAtom atom;
    atom.type = types[i];
    // For i = 0 the product -2.25 * 0 is -0.0 in floating point, which is why the first atom's y
    // is expected with a minus sign.
    atom.pos = {xs[i], -2.25 * i, 1.0 / 3.0};
    atom.charge = charges[i];
    atom.residue = residues[i];
    system.atoms.push_back(atom);
  }
  // Bond code 3 is written as am and code 1 as 2, the latter padded to two characters like the
  // others.
  system.bonds = {{0, 1, 3}, {0, 2, 1}};
  // Written with one added to each index and in the order held, so 2, 0, 1 becomes 3, 1, 2.
  // Sorting the entries would change which atoms are the chain's ends.
  system.backbone = {2, 0, 1};
  system.origin = {-1, -0.0, 2};
  // The three codes are written as the letters p for 2, f for 1 and n for 0. Each box line joins
  // one letter, one origin component and one whole edge: the second reads f, -0.0 and then 1.25,
  // 18, 0.
  system.boundary = {2, 1, 0};
  system.SetCell({20, 0, 0}, {1.25, 18, 0}, {0, 0, 30});
  ASSERT_TRUE(system.WriteMol2(folder / "box.mol2", log.console));
  EXPECT_EQ(
      readText(folder / "box.mol2"),
      "@<TRIPOS>MOLECULE\r\nbox\r\n3 2 2 0 "
      "0\r\nPOLYMER\r\nUSER_CHARGES\r\n\r\n\r\n@<TRIPOS>ATOM\r\n"
      "        1 C                -0.000000000000000        -0.000000000000000 "
      "        0.333333333333333 C.3      2 HEAD         0.100000000000000\r\n"
      "        2 N                -0.000000000000000        -2.250000000000000 "
      "        0.333333333333333 N.am     1 ****        -0.050000000000000\r\n"
      "        3 O            123456.500000000000000        -4.500000000000000 "
      "        0.333333333333333 O.2      2 HEAD        -0.050000000000000\r\n"
      "@<TRIPOS>BOND\r\n        1         1         2 am \r\n        2         1         3 2  \r\n"
      "@<TRIPOS>SUBSTRUCTURE\r\n   1       ****         2\r\n   2       HEAD         1\r\n"
      "@<TRIPOS>COMMENT\r\n XJ_BOX\r\n"
      "        p        -1.000000000000000        20.000000000000000 "
      "        0.000000000000000         0.000000000000000\r\n"
      "        f        -0.000000000000000         1.250000000000000 "
      "       18.000000000000000         0.000000000000000\r\n"
      "        n         2.000000000000000         0.000000000000000 "
      "        0.000000000000000        30.000000000000000\r\n"
      " XJ_BACKBONE         3\r\n        3\r\n        1\r\n        2\r\n");
}

// Covers when the box record is left out and what a read then does to the cell, and how an atom
// without a residue name comes back. The same two systems are reused, so later steps start from
// what the earlier ones left.
TEST(DLSystemMol2Test, BoxAndResidueCases) {
  ScratchFolder folder;
  CapturedConsole log;
  TDLSystem system = sampleSystem();
  // A zero first edge counts as having no box, even though the other two edges are set, so no
  // XJ_BOX record is written.
  system.SetCell({}, {0, 5, 0}, {0, 0, 5});
  system.boundary = {0, 0, 0};
  system.atoms[4].residue.clear();
  ASSERT_TRUE(system.WriteMol2(folder / "nobox.mol2", log.console));
  const std::string text = readText(folder / "nobox.mol2");
  EXPECT_EQ(text.find("XJ_BOX"), std::string::npos);
  TDLSystem read;
  // The origin is set beforehand to prove that a successful read of a file without a box resets it
  // to zero and does not keep the old value.
  read.origin = {4, 4, 4};
  ASSERT_TRUE(read.ReadMol2(folder / "nobox.mol2", log.console));
  EXPECT_EQ(read.origin, (TDLVector{}));
  EXPECT_EQ(read.cell[1], (TDLVector{}));
  // A residue without a name is written as Tripos's empty text, so that the charge stays in
  // its column for every reader, and reads back empty.
  EXPECT_EQ(read.atoms[4].residue, "");
  EXPECT_NEAR(read.atoms[4].charge, system.atoms[4].charge, 1e-15);

  // With a first edge the box is written although its three boundary codes are all 0. Those come
  // out as the letter n and must read back as 0, not as a missing box.
  system.SetCell({20, 0, 0}, {0, 5, 0}, {0, 0, 5});
  ASSERT_TRUE(system.WriteMol2(folder / "n.mol2", log.console));
  EXPECT_NE(readText(folder / "n.mol2").find("        n "), std::string::npos);
  ASSERT_TRUE(read.ReadMol2(folder / "n.mol2", log.console));
  EXPECT_EQ(read.boundary, (std::vector<int32_t>{0, 0, 0}));
}

TEST(DLSystemMol2Test, ReadsRealFilesAndItsCommentRecords) {
  CapturedConsole log;
  TDLSystem water;
  ASSERT_TRUE(water.ReadMol2(dataPath("water.mol2"), log.console));
  // The path is printed as it was passed in, and the counts follow only after the opening line.
  EXPECT_EQ(log.out.str(), "Reading file " + dataPath("water.mol2") +
                               " ... \nNumber of Atoms : 3\nNumber of Bonds : 2\n\n");
  EXPECT_EQ(water.atoms[0].type, 22);
  EXPECT_EQ(water.atoms[1].residue, "HOH0");
  EXPECT_DOUBLE_EQ(water.atoms[0].charge, -0.4105);
  // The stored name is taken literally: a name made of asterisks is not turned into an empty one,
  // unlike the mark for a residue without a name.
  EXPECT_EQ(water.name, "*****");

  TDLSystem box;
  ASSERT_TRUE(box.ReadMol2(dataPath("acrylate_box.mol2"), log.console));
  EXPECT_EQ(box.atoms.size(), 32u);
  // The letters of the box lines become codes, 2 for p and 1 for f, in the order of the cell's
  // edges.
  EXPECT_EQ(box.boundary, (std::vector<int32_t>{2, 2, 1}));
  EXPECT_EQ(box.origin, (TDLVector{0, -2.5, -4}));
  EXPECT_EQ(box.cell[2], (TDLVector{0, 0, 20}));
  // The file numbers atoms from 1 and the system from 0, so this backbone stands in the file as 1,
  // 2, 3, 8, 9, 10.
  EXPECT_EQ(box.backbone, (std::vector<int32_t>{0, 1, 2, 7, 8, 9}));
}

// Every stored file the tools read (Open Babel's MOL2, the monomer files with their backbone,
// the box) written back and read again gives the same system, and writing that gives the same
// bytes. A system without a backbone of three is written, but its file is not read (the chain
// builders join units through the backbone's first and last three atoms).
TEST(DLSystemMol2Test, EveryStoredFileWrittenBackReadsAlike) {
  ScratchFolder folder;
  int files = 0;
  // An empty name gives the data folder itself, so a file added there with one of the two
  // extensions is tested without a change here.
  for (const auto& entry : std::filesystem::directory_iterator(dataPath(""))) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".mol2" && extension != ".xjo") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    CapturedConsole log;
    TDLSystem original;
    ASSERT_TRUE(original.ReadMol2(entry.path().string(), log.console)) << log.err.str();
    ASSERT_TRUE(original.WriteMol2(folder / "first.mol2", log.console));
    TDLSystem back;
    // The original could be read because a file may lack the XJ_BACKBONE record altogether.
    // WriteMol2 adds the record even for a count of 0, and ReadMol2 refuses a record that counts
    // fewer than three atoms.
    if (original.backbone.size() < 3) {
      EXPECT_FALSE(back.ReadMol2(folder / "first.mol2", log.console));
      EXPECT_NE(log.err.str().find("expected at least 3 backbone atoms, found " +
                                   std::to_string(original.backbone.size())),
                std::string::npos)
          << log.err.str();
      continue;
    }
    ASSERT_TRUE(back.ReadMol2(folder / "first.mol2", log.console)) << log.err.str();
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.molType, original.molType);
    EXPECT_EQ(back.chargeType, original.chargeType);
    ASSERT_EQ(back.atoms.size(), original.atoms.size());
    for (std::size_t i = 0; i < back.atoms.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(back.atoms[i].pos, original.atoms[i].pos);
      EXPECT_EQ(back.atoms[i].type, original.atoms[i].type);
      EXPECT_EQ(back.atoms[i].residue, original.atoms[i].residue);
      // Each molecule's charges are written to sum to its whole charge.
      EXPECT_NEAR(back.atoms[i].charge, original.atoms[i].charge, 1e-4);
    }
    EXPECT_EQ(back.bonds, original.bonds);
    EXPECT_EQ(back.backbone, original.backbone);
    EXPECT_EQ(back.boundary, original.boundary);
    EXPECT_EQ(back.origin, original.origin);
    EXPECT_EQ(back.cell, original.cell);
    ASSERT_TRUE(back.WriteMol2(folder / "second.mol2", log.console));
    // The second file is compared with the first and not with the stored one, whose spacing and
    // charges may differ from what the writer produces. Once written by WriteMol2, a system must
    // no longer change.
    EXPECT_EQ(readText(folder / "second.mol2"), readText(folder / "first.mol2"));
  }
  // Without this check an empty data folder would let the loop run zero times and the test pass.
  EXPECT_GT(files, 0);
}

// Covers the order and repetition of sections, several molecules in one file, atom lines without
// their last fields, and reading into a system that already holds atoms.
TEST(DLSystemMol2Test, SectionRules) {
  ScratchFolder folder;
  CapturedConsole log;
  const std::string head =
      "@<TRIPOS>MOLECULE\nfirst\n2 1\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
      "1 A 0 0 0 C.3 1 R 0.5\n2 B 1.5 0 0 H 1 R -0.5\n"
      "@<TRIPOS>SUBSTRUCTURE\n1 X 1\n@<TRIPOS>BOND\n1 1 2 1\n";
  // A second atom section after the comment would give the molecule atoms past its count: the
  // file is refused, and the system keeps what it held.
  writeText(folder / "late.mol2",
            head + "@<TRIPOS>COMMENT\nignored\n@<TRIPOS>ATOM\n1 A 9 9 9 O.3 1 Q 0\n");
  TDLSystem late;
  EXPECT_FALSE(late.ReadMol2(folder / "late.mol2", log.console));
  EXPECT_EQ(log.err.str(), "Error : " + (folder / "late.mol2") +
                               ":15: expected one @<TRIPOS>ATOM section in a molecule, found a "
                               "second one\n");
  EXPECT_TRUE(late.atoms.empty());

  // With two molecules in a file the last one is kept. The bond of the first must not survive into
  // the second, which counts none.
  writeText(folder / "second.mol2",
            head + "@<TRIPOS>MOLECULE\nsecond\n1 0\nX\nY\n@<TRIPOS>ATOM\n1 A 7 7 7 O.3 1 Q 0\n");
  TDLSystem second;
  ASSERT_TRUE(second.ReadMol2(folder / "second.mol2", log.console));
  EXPECT_EQ(second.name, "second");
  ASSERT_EQ(second.atoms.size(), 1u);
  EXPECT_EQ(second.atoms[0].type, 22);
  EXPECT_TRUE(second.bonds.empty());

  // Six fields are enough for an atom line. A missing residue reads as empty and a missing charge
  // as 0. A type without a code is no error while reading: it gives -1, and its text is kept in
  // triposType.
  writeText(folder / "short.mol2",
            "@<TRIPOS>MOLECULE\nm\n1 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 A 1 2 3 Du\n");
  TDLSystem shortLines;
  ASSERT_TRUE(shortLines.ReadMol2(folder / "short.mol2", log.console));
  EXPECT_EQ(shortLines.atoms[0].type, -1);
  EXPECT_EQ(shortLines.atoms[0].triposType, "Du");
  EXPECT_EQ(shortLines.atoms[0].residue, "");
  EXPECT_EQ(shortLines.atoms[0].charge, 0.0);

  // Read over atoms the system holds, their removed marks, which the file has no field for,
  // stay; the atoms past them are not removed.
  writeText(folder / "two.mol2", head);
  TDLSystem marked;
  // One atom is held and the file has two, so the first tests a kept mark and the second a newly
  // added atom.
  marked.atoms.resize(1);
  marked.atoms[0].removed = true;
  ASSERT_TRUE(marked.ReadMol2(folder / "two.mol2", log.console));
  ASSERT_EQ(marked.atoms.size(), 2u);
  EXPECT_TRUE(marked.atoms[0].removed);
  EXPECT_FALSE(marked.atoms[1].removed);
  EXPECT_EQ(marked.atoms[1].pos, (TDLVector{1.5, 0, 0}));
  EXPECT_EQ(marked.atoms[1].triposType, "H");
}

// What the MOL2 format allows beyond what the tools write: fields separated by tabs, a counts
// line without the bond count, blank lines between the atom lines, CR LF and lone CR line ends,
// the type lines left out.
TEST(DLSystemMol2Test, ReadsWhatTheFormatAllows) {
  ScratchFolder folder;
  // Atom 2 is the one the loop below checks in detail; its 1.5 and -0.5 are exact in binary, so
  // plain equality will do.
  const std::string atoms =
      "@<TRIPOS>ATOM\n1 C 0 0 0 C.3 1 R 0.5\n2 O 1.5 0 0 O.3 1 R -0.5\n3 H 0 1 0 H 1 R 0\n";
  // The letters p, f, p stand for the codes 2, 1, 2, and the backbone 3, 1, 2 for the indices 2,
  // 0, 1. The order must not be sorted.
  const std::string box =
      "@<TRIPOS>COMMENT\n XJ_BOX\n p 0 20 0 0\n f 0 0 20 0\n p 0 0 0 30\n"
      " XJ_BACKBONE 3\n3\n1\n2\n";
  const std::string plain =
      "@<TRIPOS>MOLECULE\nm\n3 1\nSMALL\nUSER_CHARGES\n" + atoms + "@<TRIPOS>BOND\n1 1 2 1\n" + box;
  // The search goes on behind the inserted text. Starting again at the match would never end when
  // the new text contains the old, as with LF replaced by CR LF.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  // Holds one spelling of the same molecule. Only the bond count and the molecule type may differ
  // between the cases; the loop checks the other values against fixed ones.
  struct Case {
    const char* label;
    std::string text;
    std::size_t bonds;
    const char* molType;
  } cases[] = {
      {"as written", plain, 1, "SMALL"},
      {"tab separated", replaced(plain, " ", "\t"), 1, "SMALL"},
      {"no bond count", "@<TRIPOS>MOLECULE\nm\n3\nSMALL\nUSER_CHARGES\n" + atoms + box, 0, "SMALL"},
      {"blank lines between atoms", replaced(plain, "0.5\n", "0.5\n\n"), 1, "SMALL"},
      {"CR LF line ends", replaced(plain, "\n", "\r\n"), 1, "SMALL"},
      {"lone CR line ends", replaced(plain, "\n", "\r"), 1, "SMALL"},
      {"no type lines", "@<TRIPOS>MOLECULE\nm\n3 1\n" + atoms + "@<TRIPOS>BOND\n1 1 2 1\n" + box, 1,
       ""},
  };
  // The blank-line case matches both 0.5 and -0.5 at a line end, so it puts an empty line after
  // atom 1 and after atom 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CapturedConsole log;
    writeText(folder / "in.mol2", c.text);
    TDLSystem system;
    ASSERT_TRUE(system.ReadMol2(folder / "in.mol2", log.console)) << log.err.str();
    EXPECT_EQ(system.name, "m");
    EXPECT_EQ(system.molType, c.molType);
    ASSERT_EQ(system.atoms.size(), 3u);
    EXPECT_EQ(system.atoms[1].pos, (TDLVector{1.5, 0, 0}));
    EXPECT_EQ(system.atoms[1].type, 22);
    EXPECT_EQ(system.atoms[1].residue, "R");
    EXPECT_EQ(system.atoms[1].charge, -0.5);
    EXPECT_EQ(system.bonds.size(), c.bonds);
    EXPECT_EQ(system.boundary, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(system.cell[2], (TDLVector{0, 0, 30}));
    EXPECT_EQ(system.backbone, (std::vector<int32_t>{2, 0, 1}));
  }
}

// Checks the exact message and line number for each kind of malformed text, then a path that
// cannot be read and a bond type without a code.
TEST(DLSystemMol2Test, RefusesMalformedFiles) {
  ScratchFolder folder;
  const std::string head =
      "@<TRIPOS>MOLECULE\nm\n3 2\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
      "1 A 0 0 0 C.3 1 R 0\n2 B 1 0 0 C.3 1 R 0\n3 C 2 0 0 C.3 1 R 0\n";
  const std::string bonds = "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 1\n";
  struct Case {
    const char* label;
    std::string text;
    const char* message;  // what follows "Error : " and the path
  } cases[] = {
      {"box line of four fields", head + bonds + "@<TRIPOS>COMMENT\nXJ_BOX\np 0 1 0 0\np 0 0 1\n",
       ":16: expected boundary, origin and three edge components, found \"p 0 0 1\""},
      {"box cut short", head + bonds + "@<TRIPOS>COMMENT\nXJ_BOX\np 0 1 0 0\n",
       ":15: expected a cell axis line, found the end of the file"},
      // Tabs separate the fields as blanks do; the box still needs its three axes.
      {"tab separated box of one axis", head + bonds + "@<TRIPOS>COMMENT\nXJ_BOX\np\t0\t1\t0\t0\n",
       ":15: expected a cell axis line, found the end of the file"},
      {"backbone of two", head + bonds + "@<TRIPOS>COMMENT\nXJ_BACKBONE 2\n1\n2\n",
       ":14: expected at least 3 backbone atoms, found 2"},
      {"empty backbone", head + bonds + "@<TRIPOS>COMMENT\n XJ_BACKBONE         0\n",
       ":14: expected at least 3 backbone atoms, found 0"},
      {"backbone entry 0", head + bonds + "@<TRIPOS>COMMENT\nXJ_BACKBONE 3\n1\n0\n3\n",
       ":16: expected an atom number from 1 to 3, found \"0\""},
      {"backbone entry past the atoms", head + bonds + "@<TRIPOS>COMMENT\nXJ_BACKBONE 3\n1\n2\n4\n",
       ":17: expected an atom number from 1 to 3, found \"4\""},
      {"backbone longer than the atoms",
       head + bonds + "@<TRIPOS>COMMENT\nXJ_BACKBONE 4\n1\n2\n3\n1\n",
       ":14: expected a backbone count within the atom count, found 4"},
      {"bond to a missing atom", head + "@<TRIPOS>BOND\n1 1 4 1\n2 2 3 1\n",
       ":11: expected an atom number from 1 to 3, found \"4\""},
      {"file ends inside atoms", head.substr(0, head.size() - 20),
       ":8: expected an atom line, found the end of the file"},
      {"atom line too short", "@<TRIPOS>MOLECULE\nm\n1 0\nS\nN\n@<TRIPOS>ATOM\n1 A 0 0\n",
       ":7: expected number, name, x, y, z and type, found \"1 A 0 0\""},
      {"coordinate is no number", "@<TRIPOS>MOLECULE\nm\n1 0\nS\nN\n@<TRIPOS>ATOM\n1 A 0 x 0 H\n",
       ":7: expected a y coordinate, found \"x\""},
      {"cell edge is no number",
       head + bonds + "@<TRIPOS>COMMENT\nXJ_BOX\np 0 1 a 0\np 0 0 1 0\np 0 0 0 1\n",
       ":15: expected a cell edge component, found \"a\""},
      {"no counts", "@<TRIPOS>MOLECULE\nm\nlots\nS\nN\n",
       ":3: expected the atom count, found \"lots\""},
      {"count with a tail", "@<TRIPOS>MOLECULE\nm\n3x 2\nS\nN\n",
       ":3: expected the atom count, found \"3x\""},
      {"negative count", "@<TRIPOS>MOLECULE\nm\n-1 0\nS\nN\n",
       ":3: expected counts of 0 or more, found \"-1 0\""},
      // A count beyond the file allocates nothing: the atoms it names are missing.
      {"count beyond the file", "@<TRIPOS>MOLECULE\nm\n900000 0\nS\nN\n",
       ":5: expected a @<TRIPOS>ATOM section, found the end of the molecule"},
      // Past what a run may hold, refused at the header whatever the file's size.
      {"atoms past the budget", "@<TRIPOS>MOLECULE\nm\n1000001 0\nS\nN\n",
       ":3: the header declares 1000001 atoms, more than the 1000000 a run may take"},
      {"the largest count", "@<TRIPOS>MOLECULE\nm\n2147483647 0\nS\nN\n",
       ":3: the header declares 2147483647 atoms, more than the 1000000 a run may take"},
      {"bonds counted, no bond section", head,
       ":9: expected a @<TRIPOS>BOND section, found the end of the molecule"},
      {"atoms counted, no atom section", "@<TRIPOS>MOLECULE\nm\n2 0\nS\nN\n",
       ":5: expected a @<TRIPOS>ATOM section, found the end of the molecule"},
      {"a later molecule without its sections", head + bonds + "@<TRIPOS>MOLECULE\nn\n3 2\nS\nN\n",
       ":17: expected a @<TRIPOS>ATOM section, found the end of the molecule"},
      {"substructure without its root atom", head + bonds + "@<TRIPOS>SUBSTRUCTURE\n1 R\n",
       ":14: expected id, name and root atom of a substructure, found \"1 R\""},
      // The file's own fault is told before a bond type the tools have no code for.
      {"a bond type the tools lack, then a fault",
       head + "@<TRIPOS>BOND\n1 1 2 du\n2 2 3 1\n@<TRIPOS>COMMENT\nXJ_BACKBONE 2\n1\n2\n",
       ":14: expected at least 3 backbone atoms, found 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CapturedConsole log;
    writeText(folder / "bad.mol2", c.text);
    TDLSystem system;
    // A value other than the default shows whether a refused file has touched the cell, which a
    // fresh system could not reveal.
    system.origin = {1.0, 2.0, 3.0};
    EXPECT_FALSE(system.ReadMol2(folder / "bad.mol2", log.console));
    EXPECT_EQ(log.err.str(), "Error : " + (folder / "bad.mol2") + c.message + "\n");
    // Nothing of a refused file is kept, and the system's own cell stays.
    EXPECT_TRUE(system.atoms.empty());
    EXPECT_TRUE(system.backbone.empty());
    EXPECT_EQ(system.origin.x, 1.0);
    EXPECT_EQ(system.origin.z, 3.0);
  }

  CapturedConsole log;
  TDLSystem system;
  system.name = "kept";
  EXPECT_FALSE(system.ReadMol2(folder / "missing.mol2", log.console));
  EXPECT_EQ(log.err.str(), "Failed to open " + (folder / "missing.mol2") + ".\n");
  EXPECT_EQ(system.name, "kept");
  // A folder is no readable file either and must give false.
  EXPECT_FALSE(system.ReadMol2(folder.path().string(), log.console));

  // The text is well formed, but du has no bond code. That is thrown and not returned as false,
  // and only when the rest of the file has no fault of its own.
  writeText(folder / "badbond.mol2", head + "@<TRIPOS>BOND\n1 1 2 du\n2 2 3 1\n");
  EXPECT_THROW((void)system.ReadMol2(folder / "badbond.mol2", log.console), FatalError);
  // Refused so, the file leaves the system as it was too.
  EXPECT_EQ(system.name, "kept");
  EXPECT_TRUE(system.atoms.empty());
  EXPECT_TRUE(system.bonds.empty());
}

// A write can fail because the path cannot be opened, which returns false, or because an atom has
// no supported type, which throws.
TEST(DLSystemMol2Test, WriteFailuresLeaveTheTargetAlone) {
  ScratchFolder folder;
  CapturedConsole log;
  TDLSystem system = sampleSystem();
  EXPECT_FALSE(system.WriteMol2(folder / "no/such/folder.mol2", log.console));
  // The second line carries the operating system's own error text after the path.
  EXPECT_EQ(log.err.str(), "Failed to open output file.\n" + (folder / "no/such/folder.mol2") +
                               ": No such file or directory\n");

  writeText(folder / "old.mol2", "previous contents");
  // A code of -1 makes the writer depend on triposType, which it quotes in the message. Atoms are
  // counted from 1 there, so index 3 is reported as Atom 4.
  system.atoms[3].type = -1;
  system.atoms[3].triposType = "O.co2";
  // The exception is caught by hand because its text is checked too; reaching the line after the
  // call means that nothing was thrown.
  try {
    (void)system.WriteMol2(folder / "old.mol2", log.console);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(),
                 "Error : Atom 4 has the atom type O.co2, which is not one of the supported "
                 "Tripos types.");
  }
  EXPECT_EQ(readText(folder / "old.mol2"), "previous contents");
  // The one entry is old.mol2. Neither failed write may leave a partly written file or a newly
  // made folder next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace polymer

#include "engines/md/amber/amber_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engines/md/amber/tests/amber_fixtures.h"
#include "engines/md/cell/tests/cell_fixture.h"

namespace amber {
namespace {

using AmberFilesTest = md::testing::CellTest;
using testing::data;
using testing::numbers;
using testing::topology;

const std::string kThreeAtoms =
    "three atoms\n    3\n" + numbers({1, 2, 3, 4, 5, 6}) + numbers({7, 8, 9});
const std::string kBox = numbers({30, 31, 32, 90, 100, 90});

TEST_F(AmberFilesTest, ReadsCoordinatesWithAndWithoutBox) {
  TAmberCrd crd;
  crd.sFilename = "three.crd";
  crd.parse(kThreeAtoms);
  ASSERT_TRUE(crd.IsValid());
  EXPECT_EQ(crd.sComment, "three atoms");
  ASSERT_EQ(crd.GetNatom(), 3);
  EXPECT_EQ(crd.Atom[1].Pos, (TVector3{4, 5, 6}));
  EXPECT_EQ(crd.Atom[2].Pos, (TVector3{7, 8, 9}));
  EXPECT_FALSE(crd.bHasCellParam);

  crd.parse(kThreeAtoms + kBox);
  ASSERT_TRUE(crd.IsValid());
  EXPECT_TRUE(crd.bHasCellParam);
  EXPECT_EQ(crd.Cell, (TVector3{30, 31, 32}));
  EXPECT_EQ(crd.CellAng, (TVector3{90, 100, 90}));

  // The odd atom's line may run on past its 36 characters.
  crd.parse("t\n3\n" + numbers({1, 2, 3, 4, 5, 6}) + numbers({7, 8, 9}).substr(0, 36) + "abcd\n");
  ASSERT_TRUE(crd.IsValid());
  EXPECT_EQ(crd.Atom[2].Pos, (TVector3{7, 8, 9}));
}

TEST_F(AmberFilesTest, ReadsParmEdRestarts) {
  const TAmberCrd plain = TAmberCrd::Create(data("dipeptide.rst7"));
  ASSERT_TRUE(plain.IsValid()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(plain.GetNatom(), 38);
  EXPECT_EQ(plain.Atom[0].Pos, (TVector3{7.59, 8.35, 9.57}));
  EXPECT_EQ(plain.Atom[0].Vel, TVector3{});
  EXPECT_TRUE(plain.bHasCellParam);
  EXPECT_EQ(plain.Cell, (TVector3{20, 20, 20}));

  const TAmberCrd moved = TAmberCrd::Create(data("dipeptide_vel.rst7"));
  ASSERT_TRUE(moved.IsValid()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(moved.GetNatom(), 38);
  EXPECT_NE(moved.Atom[37].Vel, TVector3{});
  EXPECT_TRUE(moved.bHasCellParam);
  EXPECT_TRUE(messages.empty());
}

TEST_F(AmberFilesTest, RefusesBrokenCoordinateFiles) {
  const struct {
    const char* label;
    std::string text;
    std::string summary;
    int line;
  } cases[] = {
      {"one line", "title\n", "ERROR: invalid crd format (too short)", 1},
      {"no count", "title\n  x\n", "ERROR: failed to obtain number of atoms", 2},
      {"zero atoms", "title\n  0\n", "ERROR: failed to obtain number of atoms", 2},
      {"trailing empty line",
       "five\n5\n" + numbers({1, 2, 3, 4, 5, 6}) + numbers({1, 2, 3, 4, 5, 6}) +
           numbers({7, 8, 9}) + kBox + "\n",
       "ERROR: invalid crd format (Nline)", 7},
      {"short odd atom", "t\n3\n" + numbers({1, 2, 3, 4, 5, 6}) + numbers({7, 8}),
       "ERROR: invalid crd format (pos Ncol)", 4},
      {"letters", "t\n3\n" + numbers({1, 2, 3, 4, 5, 6}) + "       abc" + numbers({7, 8, 9}),
       "ERROR: invalid crd format (pos)", 4},
      {"marker value", "t\n1\n" + numbers({-9876543.21, 0, 0}), "ERROR: invalid crd format (pos)",
       3},
      {"short velocities",
       "t\n3\n" + numbers({1, 2, 3, 4, 5, 6}) + numbers({7, 8, 9}) + numbers({1, 2, 3, 4, 5, 6}) +
           numbers({7}) + kBox,
       "ERROR: invalid crd format (vel Ncol)", 6},
      {"bad box", kThreeAtoms + numbers({30, 31, 32, 90}), "ERROR: invalid crd format (cell)", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TAmberCrd crd;
    crd.sFilename = "bad.crd";
    try {
      crd.parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const AmberParseError& e) {
      EXPECT_EQ(e.summary(), c.summary);
      EXPECT_EQ(e.path(), "bad.crd");
      EXPECT_EQ(e.line(), c.line);
    }
    EXPECT_FALSE(crd.IsValid());
  }
}

// The failure is the caller's to show, in the words the window shows: what() of the error.
TEST_F(AmberFilesTest, CreateThrowsTheFailure) {
  const std::string path = m_dir.write("bad.crd", "title\n");
  const struct {
    std::function<void()> create;
    std::string said;
  } cases[] = {
      {[&] { (void)TAmberCrd::Create(m_dir.file("none.crd")); },
       "ERROR: " + m_dir.file("none.crd") + " was not found."},
      {[&] { (void)TAmberCrd::Create(path); },
       "ERROR: invalid crd format (too short)\r\n" + path +
           ":1: expected a title and an atom count line, found the end of the file"},
      {[&] { (void)TAmberPrmtop::Create(m_dir.file("none.prmtop")); },
       "ERROR: " + m_dir.file("none.prmtop") + " was not found."},
  };
  for (const auto& c : cases) {
    try {
      c.create();
      ADD_FAILURE() << c.said;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.said);
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(AmberFilesTest, OneAtomFourLinesTellsBoxFromVelocities) {
  TAmberCrd crd;
  crd.parse("t\n1\n" + numbers({1, 2, 3}) + numbers({20, 21, 22, 90, 90, 90}));
  ASSERT_TRUE(crd.IsValid());
  EXPECT_TRUE(crd.bHasCellParam);
  EXPECT_EQ(crd.Atom[0].Vel, TVector3{});
  crd.parse("t\n1\n" + numbers({1, 2, 3}) + numbers({0.5, -0.25, 0.125}));
  ASSERT_TRUE(crd.IsValid());
  EXPECT_FALSE(crd.bHasCellParam);
  EXPECT_EQ(crd.Atom[0].Vel, (TVector3{0.5, -0.25, 0.125}));
}

TEST_F(AmberFilesTest, ReadsParmEdTopology) {
  const TAmberPrmtop top = TAmberPrmtop::Create(data("dipeptide.prmtop"));
  ASSERT_TRUE(top.IsValid()) << (messages.empty() ? "" : messages[0]);
  ASSERT_EQ(top.GetNatom(), 38);
  ASSERT_EQ(top.GetNres(), 7);
  EXPECT_EQ(top.Atom[0].AtomicNumber, 7);
  EXPECT_EQ(top.Atom[0].AtomName, "N");
  EXPECT_EQ(top.Atom[22].AtomName, "OC2");
  EXPECT_EQ(top.Atom[37].AtomicNumber, 1);
  EXPECT_EQ(top.Res[0].ResidueLabel, "ALA");
  EXPECT_EQ(top.Res[2].ResidueLabel, "SOL");
  EXPECT_EQ(top.Res[1].ResiduePointer, 13);
  EXPECT_EQ(top.Res[6].ResiduePointer, 36);
  EXPECT_EQ(top.AmbBoxType, AmbBoxTypeOrthorombic);
  EXPECT_TRUE(top.HasCell());
  EXPECT_EQ(top.OldBeta, 90);
  EXPECT_EQ(top.Cell, (TVector3{20, 20, 20}));
}

TEST_F(AmberFilesTest, TopologyBoxTypesAndLastPointers) {
  TAmberPrmtop top;
  top.parse(topology("       1", "       8       1", true));
  ASSERT_TRUE(top.IsValid());
  EXPECT_EQ(top.Cell, (TVector3{10, 11, 12}));
  top.parse(topology("       2", "       8       1", true));
  EXPECT_EQ(top.AmbBoxType, AmbBoxTypeTruncatedOctahedral);
  top.parse(topology("       3", "       8       1", false));
  ASSERT_TRUE(top.IsValid());
  EXPECT_FALSE(top.HasCell());

  // A second POINTERS section (of one atom) wins over the first.
  const std::string second =
      "%FLAG POINTERS\n%FORMAT(10I8)\n       1       1\n"
      "       3       1\n       0       0       0       0       0"
      "       0       0       0\n       0\n";
  top.parse(topology("       0", "       8       1", false) + second);
  ASSERT_TRUE(top.IsValid());
  EXPECT_EQ(top.GetNatom(), 1);
}

TEST_F(AmberFilesTest, RefusesBrokenTopologies) {
  const struct {
    const char* label;
    std::string text;
    std::string summary;
  } cases[] = {
      {"no pointers", "%FLAG TITLE\n", "ERROR: invalid prmtop format (pointer)"},
      {"short pointers", "%FLAG POINTERS\n%FORMAT(10I8)\n  2\n",
       "ERROR: invalid prmtop format (pointer, nline)"},
      {"zero atomic number", topology("       0", "       8       0", false),
       "ERROR: invalid prmtop format (atomic_number each)"},
      {"negative atomic number", topology("       0", "       8      -1", false),
       "ERROR: invalid prmtop format (atomic_number each)"},
      {"short atomic numbers", topology("       0", "       8", false),
       "ERROR: invalid prmtop format (ncol, atomic_num)"},
      {"box without section", topology("       1", "       8       1", false),
       "ERROR: invalid prmtop format (ibox, boxdim)"},
      {"section without box", topology("       0", "       8       1", true),
       "ERROR: invalid prmtop format (ibox, boxdim)"},
      {"ibox below -1", topology("      -2", "       8       1", false),
       "ERROR: invalid prmtop format (ibox)"},
      {"box line missing",
       topology("       1", "       8       1", false) + "%FLAG BOX_DIMENSIONS\n%FORMAT\n",
       "ERROR: invalid prmtop format (boxdim, nline)"},
      {"too many atoms for the file",
       "%FLAG POINTERS\n%FORMAT(10I8)\n 2000000000\n 0 1\n 0 0 0 0 0 0 0 0\n"
       "%FLAG ATOMIC_NUMBER\n%FORMAT(10I8)\n       1\n",
       "ERROR: invalid prmtop format (atomic_number)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TAmberPrmtop top;
    top.sFilename = "bad.prmtop";
    try {
      top.parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const AmberParseError& e) {
      EXPECT_EQ(e.summary(), c.summary);
      EXPECT_EQ(e.path(), "bad.prmtop");
      EXPECT_GE(e.line(), 1);
    }
    EXPECT_FALSE(top.IsValid());
  }
}

TEST_F(AmberFilesTest, BoxDimensionsReadLeniently) {
  EXPECT_EQ(ReadPrmtopBoxDimensions(data("dipeptide.prmtop")), (TVector3{20, 20, 20}));
  EXPECT_TRUE(messages.empty());
  const std::string tilted =
      m_dir.write("t.prmtop", "%FLAG BOX_DIMENSIONS\n%FORMAT(5E16.8)\n  109.47 30 x\n");
  std::vector<std::string> warnings;
  EXPECT_EQ(ReadPrmtopBoxDimensions(
                tilted, [&warnings](const std::string& text) { warnings.push_back(text); }),
            (TVector3{30, 0, 0}));
  EXPECT_EQ(warnings,
            std::vector<std::string>{"WARNING: Only orthogonal simulation box is supported."});
  EXPECT_EQ(ReadPrmtopBoxDimensions(tilted), (TVector3{30, 0, 0})) << "no one to warn";
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(ReadPrmtopBoxDimensions(m_dir.write("n.prmtop", "%FLAG TITLE\n")), TVector3{});
}

}  // namespace
}  // namespace amber

/*
 * Writes LAMMPS data files from the fixture molecules and checks the text section by section. The
 * writer takes its coefficients from the shared parameter library, so the fixture loads the
 * shipped one before each test and unloads it afterwards. Writing also changes the system it is
 * given: it can fill in a cell that is missing. The lines end in CR LF, which the searches below
 * have to include.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

using testing::CapturedConsole;
using testing::dataPath;
using testing::readText;
using testing::ScratchFolder;

class DLSystemLammpsTest : public ::testing::Test {
 protected:
  // Reloading before each test matters because one test replaces the library with a text that
  // lacks oxygen.
  void SetUp() override { ASSERT_TRUE(TDLDreidingLib::loadFromFile(testing::shippedLibrary())); }
  void TearDown() override { TDLDreidingLib::unload(); }

  TDLSystem readFixture(const std::string& name) {
    TDLSystem system;
    EXPECT_TRUE(system.ReadMol2(dataPath(name), m_log.console));
    return system;
  }
  std::string write(TDLSystem& system, bool hbond = false, bool rigid = false,
                    bool tiltAlways = false) {
    EXPECT_TRUE(
        system.WriteLammpsData(m_folder / "out.data", hbond, rigid, tiltAlways, m_log.console));
    return readText(m_folder / "out.data");
  }
  // Returns the lines under a heading up to the next blank line, or nothing if the heading is
  // absent. The heading is matched together with the line ends around it, so "Atoms" is not found
  // inside other text.
  static std::vector<std::string> section(const std::string& text, const std::string& title) {
    std::vector<std::string> lines;
    const std::size_t start = text.find("\r\n" + title + "\r\n\r\n");
    if (start == std::string::npos) return lines;
    // Skips the heading and the six characters matched around it: one CR LF before and two after.
    std::size_t at = start + title.size() + 6;
    for (;;) {
      const std::size_t end = text.find("\r\n", at);
      if (end == at || end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  ScratchFolder m_folder;
  CapturedConsole m_log;
};

TEST_F(DLSystemLammpsTest, WritesWaterExactly) {
  TDLSystem water = readFixture("water.mol2");
  EXPECT_EQ(write(water), readText(dataPath("water.data")));
  for (const char* absent : {"dihedrals", "impropers", "Dihedral", "Improper"})
    EXPECT_EQ(readText(m_folder / "out.data").find(absent), std::string::npos) << absent;
}

TEST_F(DLSystemLammpsTest, RigidModeLeavesOutBondedTerms) {
  TDLSystem chain = readFixture("acrylate_box.mol2");
  const std::string text = write(chain, false, true);
  // The blank line directly after the atom count shows that no other counts follow in the header.
  EXPECT_NE(text.find("        32 atoms    \r\n\r\n"), std::string::npos);
  for (const char* absent : {"bond", "angle", "dihedral", "improper", "Bond", "Angle"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  EXPECT_EQ(section(text, "Atoms").size(), 32u);
  EXPECT_FALSE(chain.dihedrals.empty());  // the lists themselves stay
}

TEST_F(DLSystemLammpsTest, HydrogenBondModeWritesEveryPair) {
  // The flag only selects the pair form; retyping the hydrogens is a separate step not done here.
  // Methanol therefore has three types, H_, C_3 and O_3, which give 3·4/2 = 6 pairs with each
  // counted once.
  TDLSystem methanol = readFixture("methanol.mol2");
  const std::vector<std::string> pairs = section(write(methanol, true), "PairIJ Coeffs");
  ASSERT_EQ(pairs.size(), 6u);
  const char* prefixes[] = {"    1     1 lj/cut/coul/cut ", "    1     2 lj/cut/coul/cut ",
                            "    1     3 lj/cut/coul/cut ", "    2     2 lj/cut/coul/cut ",
                            "    2     3 lj/cut/coul/cut ", "    3     3 lj/cut/coul/cut "};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(pairs[i].rfind(prefixes[i], 0), 0u) << pairs[i];
  EXPECT_EQ(pairs[1].substr(pairs[1].find('#')), "# H_    C_3  ");
  const auto& atoms = TDLDreidingLib::atoms();
  // Unlike types mix by the geometric mean of their epsilons. The third row is types 1 and 3, that
  // is H_ with O_3.
  const double epsilon = std::sqrt(atoms[TDLDreidingLib::FindAtom(0)].epsilon *
                                   atoms[TDLDreidingLib::FindAtom(22)].epsilon);
  EXPECT_NE(pairs[2].find(FormatString("%25.15f", epsilon)), std::string::npos);
}

TEST_F(DLSystemLammpsTest, DihedralsAndImpropersInTheChargesForm) {
  TDLSystem chain = readFixture("styrene_dimer.mol2");
  const std::string text = write(chain);
  const std::vector<std::string> dihedrals = section(text, "Dihedral Coeffs");
  ASSERT_EQ(dihedrals.size(), 3u);
  // The library stores the multiplicity as -3, and the file gets 3. The 0.0 is the weight of the
  // charmm style's own 1-4 term, which adds nothing at that value. The K of 1/9 is a barrier of 2
  // spread over nine torsions.
  EXPECT_EQ(
      dihedrals[0],
      "    1         0.111111111111111 3    0 0.0 # X     C_3   C_3   X     ( BOND:single   ) ");
  // One sp2 and one sp3 centre have six torsions about their bond, and the K printed here is 0.5 /
  // 6.
  EXPECT_EQ(
      dihedrals[1],
      "    2         0.083333333333333 6  180 0.0 # X     C_R   C_3   X     ( BOND:single   ) ");
  EXPECT_EQ(
      dihedrals[2],
      "    3         3.125000000000000 2  180 0.0 # X     C_R   C_R   X     ( BOND:resonant ) ");
  EXPECT_EQ(section(text, "Improper Coeffs"),
            (std::vector<std::string>{"    1        20.000000000000000         0.000000000000000 "
                                      "# C_R   X     X     X    "}));
  EXPECT_EQ(section(text, "Dihedrals").size(), chain.dihedrals.size());
  EXPECT_EQ(section(text, "Impropers").size(), 12u);  // six ring carbons of each ring
  EXPECT_NE(text.find(FormatString("%10d dihedrals\r\n", chain.dihedrals.size())),
            std::string::npos);
}

TEST_F(DLSystemLammpsTest, BoxLines) {
  TDLSystem chain = readFixture("acrylate_box.mol2");
  std::string text = write(chain);
  // Each upper bound is the origin plus the edge of 20, for example -2.5 + 20 = 17.5 along y.
  EXPECT_NE(text.find("\r\n        0.000000000000000        20.000000000000000 xlo xhi\r\n"
                      "       -2.500000000000000        17.500000000000000 ylo yhi\r\n"
                      "       -4.000000000000000        16.000000000000000 zlo zhi\r\n\r\n"),
            std::string::npos);
  // Tilt factors are left out of an upright box unless the last argument asks for them, and then
  // they are zeros.
  text = write(chain, false, false, true);
  EXPECT_NE(text.find(" zlo zhi\r\n        0.000000000000000         0.000000000000000 "
                      "        0.000000000000000 xy xz yz\r\n"),
            std::string::npos);
  // A second vector leaning by 0.5 along x makes the box triclinic, so the tilt line appears
  // without being asked for and carries that value as xy.
  chain.SetCell({20, 0, 0}, {0.5, 20, 0}, {0, 0, 20});
  text = write(chain);
  EXPECT_NE(text.find(" zlo zhi\r\n        0.500000000000000         0.000000000000000 "
                      "        0.000000000000000 xy xz yz\r\n"),
            std::string::npos);

  // Without a cell the box encloses the atoms with room to spare, also across a flat
  // molecule, so that no atom lies on a face.
  TDLSystem water = readFixture("water.mol2");
  // With z the same for all atoms the molecule has no thickness, and the box gets its depth from
  // the margin alone: 0.25 - 1 = -0.75 and 0.25 + 1 = 1.25.
  for (TDLAtom& atom : water.atoms) atom.pos.z = 0.25;
  const auto box = water.GetBoundingBox();
  text = write(water);
  EXPECT_NE(text.find(FormatString("%25.15f %25.15f xlo xhi", box[0] - 1.0, box[3] + 1.0)),
            std::string::npos);
  EXPECT_NE(text.find(FormatString("%25.15f %25.15f zlo zhi", -0.75, 1.25)), std::string::npos);
  // The cell found for the box is also stored in the system, here with the depth of 2.
  EXPECT_DOUBLE_EQ(water.cell[2].z, 2.0);
}

TEST_F(DLSystemLammpsTest, NumbersMoleculesAndSharesTypes) {
  TDLSystem two = readFixture("water.mol2");
  // The copy is made before the join, so the second water has the same atoms and is only moved
  // aside.
  TDLSystem second = two;
  second.Translate({5, 0, 0});
  ASSERT_TRUE(TDLSystem::Join(two, second, m_log.console));
  const std::vector<std::string> atoms = section(write(two), "Atoms");
  ASSERT_EQ(atoms.size(), 6u);
  // The columns are 8, 6 and 6 wide and hold the atom number, the molecule and the type. Atom 4
  // opens the second molecule but reuses type 2 of the first water's oxygen, so equal atoms share
  // a type across molecules.
  EXPECT_EQ(atoms[2].substr(0, 20), "       3     1     1");
  EXPECT_EQ(atoms[3].substr(0, 20), "       4     2     2");
}

TEST_F(DLSystemLammpsTest, FailuresLeaveNoDataFile) {
  TDLSystem water = readFixture("water.mol2");
  // A folder that does not exist is an ordinary failure, returned as false, while the missing
  // parameter further down is thrown as a FatalError.
  EXPECT_FALSE(
      water.WriteLammpsData(m_folder / "none/out.data", false, false, false, m_log.console));
  EXPECT_NE(m_log.err.str().find("Failed to open output file.\n"), std::string::npos);

  std::istringstream noOxygen("element\nmass H_ 1.008\n");
  TDLDreidingLib::loadFromStream(noOxygen);
  // Clears the progress text of the earlier calls, so that the comparison at the end sees only
  // this write.
  m_log.out.str("");
  try {
    (void)water.WriteLammpsData(m_folder / "out.data", false, false, false, m_log.console);
    // Reached only if the write returned, since a thrown error jumps straight to the handler.
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(), "Error : atom mass O_3 not found in dreiding.lib.txt .");
  }
  EXPECT_EQ(m_log.out.str(), "Writing file " + (m_folder / "out.data") + " ... \n");
  EXPECT_FALSE(std::filesystem::exists(m_folder / "out.data"));
  // The folder must be entirely empty, so a temporary file left behind by the aborted write would
  // also fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(m_folder.path()));
}

}  // namespace
}  // namespace polymer

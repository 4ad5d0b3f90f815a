/*
 * Checks how the molecule in the store is split into two fragments, and how two fragment inputs
 * become dorrick.pio. The first test sets marks and arrow flags in the store by hand; the others
 * write a and b inputs to a temporary folder and compare the resulting text. Both inputs pass
 * through the one global store, A first, so the expected texts also show that A's data is taken
 * out before B replaces it.
 */
#include "analysis/paired_orbitals/forms/pio_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"

namespace pio {
namespace {

using model::testing::TempDir;

// The last line gets its CRLF as well, so a missing final line end fails the comparison.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class PioStoreTest : public fileio::testing::FileioTest {};

TEST_F(PioStoreTest, TheMoleculeIsSplitByItsMarksWithoutTheDipoleArrow) {
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 1.5, 0, 0);
  model::addAtom("X", 0, 0, 0, 1);
  model::addAtom("X", 0, 0, 0, 2);
  auto& s = model::Store();
  // Store arrays count from 1, the returned vector from 0. Any non-zero mark, here 2, puts the
  // atom in B.
  s.AtomWork[1] = 2;
  s.AtomWork[2] = 0;
  // Both flags must be set for the last two atoms to be dropped: 4 - 2 leaves O and H.
  s.DipoleArrowShown = 1;
  s.dipoleArrowAppended = true;
  std::vector<PioAtom> atoms = pioAtomsFromStore();
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0].symbol, "O");
  EXPECT_EQ(atoms[0].element, 8);
  EXPECT_TRUE(atoms[0].inB);
  EXPECT_FALSE(atoms[1].inB);
  EXPECT_DOUBLE_EQ(atoms[1].x, 1.5);
  // An arrow shown but not appended leaves every atom in.
  s.dipoleArrowAppended = false;
  EXPECT_EQ(pioAtomsFromStore().size(), 4u);
}

TEST_F(PioStoreTest, DorrickFileFromTheTwoGaussianInputs) {
  const std::string folder = m_dir.path().string();
  // Must run before a.com is written: the missing file returns false before anything is read or
  // created.
  EXPECT_FALSE(WritePIOFragmentFile(folder, "com"));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("dorrick.pio")));
  m_dir.write("a.com",
              "#p rhf/sto-3g\r\n\r\nwater dimer\r\n\r\n-1 1\r\nO  0.000000  0.000000 0.000000 \r\n"
              "H  0.957200  0.000000 0.000000 \r\nH  -0.24000 0.926600  0.000000 \r\n\r\n");
  m_dir.write("b.com",
              "#p rhf/sto-3g\r\n\r\nB\r\n\r\n0 1\r\nNa 5.000000  0.000000 0.000000 \r\n\r\n");
  ASSERT_TRUE(WritePIOFragmentFile(folder, "com"));
  EXPECT_EQ(TempDir::read(m_dir.file("dorrick.pio")),
            crlfLines({"//title",
                       "water dimer",
                       "//molecule A",
                       "///title A",
                       "///charge -1",
                       "///coordinate",
                       "O    0.000    0.000    0.000",
                       "H    0.957    0.000    0.000",
                       "H   -0.240    0.927    0.000",
                       "///connection",
                       "1 3 2",
                       "//molecule B",
                       "///title B",
                       "///charge 0",
                       "///coordinate",
                       "Na   5.000    0.000    0.000",
                       "///connection",
                       "//option weighted Hij",
                       "//parameter",
                       "Ti 4 4 1.075 -8.970 4 0.675 -5.440 3 4.553 -10.81 0.42061 1.400 0.78391",
                       "Cl 7 3 2.033 -30.00 3 2.033 -15.00"}));
}

TEST_F(PioStoreTest, GamessInputsTakeTheChargeFromTheirControlGroup) {
  const std::string folder = m_dir.path().string();
  m_dir.write("a.inp",
              " $CONTRL ICHARG=1 MULT=1 $END\r\n $DATA\r\nAmmonium\r\nC1\r\n"
              "N    7.0    0.000000    0.000000    0.000000\r\n"
              "H    1.0    1.020000    0.000000    0.000000\r\n $END\r\n");
  m_dir.write("b.inp",
              " $CONTRL MULT=1 $END\r\n $DATA\r\nB\r\nC1\r\n"
              "He   2.0    4.000000    0.000000    0.000000\r\n $END\r\n");
  // For A, the ten characters from ICHARG are "ICHARG=1 M"; cutting at the equals sign and taking
  // the next token leaves 1.
  ASSERT_TRUE(WritePIOFragmentFile(folder, "inp"));
  const std::vector<std::string> lines = TextLines(TempDir::read(m_dir.file("dorrick.pio")));
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[1], "Ammonium");
  EXPECT_EQ(lines[4], "///charge 1");
  EXPECT_EQ(lines[8], "///connection");
  EXPECT_EQ(lines[9], "1 2");
  // No ICHARG: the charge text stays empty.
  EXPECT_EQ(lines[12], "///charge ");
}

}  // namespace
}  // namespace pio

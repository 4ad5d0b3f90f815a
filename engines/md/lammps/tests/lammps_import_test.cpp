/*
 * Checks that a LAMMPS data file becomes the main molecule and cell. The work has two steps:
 * lammpsDataReadResult reads the file and throws if it is refused, and storeReadResult then puts
 * the result into the shared store and cell. Since reading comes first, a refused file leaves the
 * molecule as it was.
 */
#include <gtest/gtest.h>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/lammps/lammps.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace lammps {
namespace {

// Supplies the folder the data files are written to and the list of shown messages.
class LammpsImportTest : public md::testing::CellTest {};

TEST_F(LammpsImportTest, DataFileBecomesTheMainMoleculeAndCell) {
  m_dir.write("q.data",
              "3 atoms\n2 bonds\n2 atom types\n0 20 xlo xhi\n-5 5 ylo yhi\n0 10 zlo zhi\n\n"
              "Masses\n\n1 12.011\n2 15.999\n\nAtoms # charge\n\n1 1 0.25 1 1 1\n"
              "2 2 -0.5 2 1 1\n3 1 0.25 3 1 1\n\nBonds\n\n1 1 1 2\n2 1 2 3\n");
  fileio::storeReadResult(lammpsDataReadResult(m_dir.file("q.data")));
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomSymbol[2], "O");
  EXPECT_EQ(s.AtomElement[2], 8);
  // Shifted with the box, whose ylo is -5: y = 1 + 5 = 6, which is why the cell's origin below is
  // zero.
  EXPECT_DOUBLE_EQ(s.AtomY[1], 6.0);
  EXPECT_EQ(s.UserChargeCount, 3);
  EXPECT_DOUBLE_EQ(s.UserCharge[2], -0.5);
  ASSERT_EQ(s.BondCount, 2);
  // The store counts both bonds and atoms from 1, as the file does, so bond 2 joins atoms 2 and 3.
  EXPECT_EQ(s.BondAtom1[2], 2);
  EXPECT_EQ(s.BondAtom2[2], 3);
  EXPECT_TRUE(md::CellExists);
  EXPECT_EQ(md::CellB(), (model::TVector3{0, 10, 0}));
  EXPECT_EQ(md::CellOrigin(), (model::TVector3{}));
  // PDB mode with the residue texts a .gro needs: molecule number, "UNK", element symbol.
  EXPECT_TRUE(s.PdbMode);
  // The first index picks the text and the second the atom. Atom 3 is in molecule 1 because the
  // bonds 1-2 and 2-3 join all three atoms.
  EXPECT_EQ(s.AtomFlagText[1][3], "1");
  EXPECT_EQ(s.AtomFlagText[2][3], "UNK");
  EXPECT_EQ(s.AtomFlagText[3][2], "O");
  EXPECT_TRUE(messages.empty());
}

// The file ends after its atom count, so reading throws and nothing reaches the store.
TEST_F(LammpsImportTest, RefusedFileLeavesTheMoleculeAlone) {
  model::addAtom("C", 6, 0, 0, 0);
  m_dir.write("bad.data", "3 atoms\n");
  EXPECT_THROW(lammpsDataReadResult(m_dir.file("bad.data")), model::ParseError);
  EXPECT_EQ(model::Store().AtomCount, 1);
}

}  // namespace
}  // namespace lammps

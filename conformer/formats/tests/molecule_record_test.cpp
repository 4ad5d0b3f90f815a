#include "conformer/formats/molecule_record.h"

#include <gtest/gtest.h>

#include "molfile/element_names.h"

namespace conformer::formats {
namespace {

// The record a reader of the one stack gives comes back whole from the generator's molecule:
// title, elements, positions, formal charges and bonds; a dummy stays a dummy and a bond of no
// order (5) a single one going in.
TEST(MoleculeRecordTest, TheRecordRoundTripsThroughTheGeneratorsMolecule) {
  ::model::MoleculeData record;
  record.title = "acetate";
  const struct {
    int element;
    double x;
    int formal;
  } atoms[] = {{6, 0.0, 0}, {6, 1.5, 0}, {8, 2.2, 0}, {8, 2.1, -1}, {0, 5.0, 0}};
  for (const auto& a : atoms) {
    ::model::MoleculeAtom atom;
    atom.element = a.element;
    atom.symbol = a.element == 6 ? "C" : a.element == 8 ? "O" : "Du";
    atom.x = a.x;
    atom.y = 0.25;
    atom.formalCharge = a.formal;
    record.atoms.push_back(atom);
  }
  record.bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 5}};
  const std::unique_ptr<Molecule> molecule = fromRecord(record);
  ASSERT_EQ(molecule->getNumberOfAtoms(), 5u);
  const ::model::MoleculeData back = toRecord(*molecule, molfile::builtInElementNames());
  EXPECT_EQ(back.title, "acetate");
  EXPECT_EQ(back.charge, -1);
  ASSERT_EQ(back.atoms.size(), record.atoms.size());
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.atoms[i].element, record.atoms[i].element);
    EXPECT_EQ(back.atoms[i].symbol, record.atoms[i].symbol);
    EXPECT_DOUBLE_EQ(back.atoms[i].x, record.atoms[i].x);
    EXPECT_DOUBLE_EQ(back.atoms[i].y, 0.25);
    EXPECT_EQ(back.atoms[i].formalCharge, record.atoms[i].formalCharge);
  }
  EXPECT_EQ(back.atoms[4].element, 0);
  const std::vector<::model::MoleculeBond> bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}};
  EXPECT_EQ(back.bonds, bonds);
}

}  // namespace
}  // namespace conformer::formats

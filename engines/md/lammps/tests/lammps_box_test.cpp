#include "engines/md/lammps/lammps_box.h"

#include <gtest/gtest.h>

#include "model/molecule_store.h"

namespace lammps {
namespace {

model::MoleculeCell tiltCell(const model::TVector3& a, const model::TVector3& b,
                             const model::TVector3& c, const model::TVector3& origin) {
  model::MoleculeCell cell;
  cell.set = true;
  cell.vectors[0] = a;
  cell.vectors[1] = b;
  cell.vectors[2] = c;
  cell.origin = origin;
  return cell;
}

// The box is read from and made into a cell value; the store stays empty throughout.
TEST(LammpsBoxValues, TextsAutoBoxAndEditedCell) {
  ASSERT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(boxTexts(model::MoleculeCell{}), BoxTexts{});
  // A cell that is not LAMMPS's restricted triclinic (a off the x axis) has no box to show.
  EXPECT_EQ(boxTexts(tiltCell({5, 1, 0}, {0, 5, 0}, {0, 0, 5}, {})), BoxTexts{});

  const BoxTexts automatic = autoBoxTexts({{0, 0, 0}, {1, 0, 0}, {-2, -2, 1}}, "1.5");
  EXPECT_EQ(automatic, (BoxTexts{"-3.5000", "-3.5000", "-1.5000", "2.5000", "1.5000", "2.5000",
                                 "0.0000", "0.0000", "0.0000"}));
  // A margin that does not read gives the tight box.
  EXPECT_EQ(autoBoxTexts({{1, 2, 3}}, "abc")[3], "1.0000");

  EXPECT_FALSE(editedBox(BoxTexts{}, {"p", "p", "p"}, model::MoleculeCell{}));
  const std::optional<model::MoleculeCell> made =
      editedBox(automatic, {"p", "f", "s"}, model::MoleculeCell{});
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->set);
  EXPECT_EQ(made->vectors[0].x, 6.0);
  EXPECT_EQ(made->vectors[1].y, 5.0);
  EXPECT_EQ(made->vectors[2].z, 4.0);
  EXPECT_EQ(made->origin.z, -1.5);
  EXPECT_EQ(made->periodic, (std::array<std::string, 3>{"p", "f", "f"}));

  const model::MoleculeCell current = tiltCell({10, 0, 0}, {1, 10, 0}, {2, 0, 10}, {1, 1, 1});
  BoxTexts shown = boxTexts(current);
  EXPECT_EQ(shown, (BoxTexts{"1.0000", "1.0000", "1.0000", "11.0000", "11.0000", "11.0000",
                             "1.0000", "2.0000", "0.0000"}));
  // The texts shown unchanged are no edit.
  EXPECT_FALSE(editedBox(shown, {"p", "p", "p"}, current));
  shown[3] = "12.0000";
  const std::optional<model::MoleculeCell> widened = editedBox(shown, {"p", "p", "p"}, current);
  ASSERT_TRUE(widened);
  EXPECT_EQ(widened->vectors[0].x, 11.0);
  EXPECT_EQ(widened->vectors[1].x, 1.0);
  EXPECT_EQ(widened->vectors[2].x, 2.0);
  shown[8] = "abc";
  EXPECT_FALSE(editedBox(shown, {"p", "p", "p"}, current));
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST(LammpsBoxValues, ChargeRowsAndEditedCharges) {
  ChargeAtoms atoms{{"O", "H", "o"}, {}, 0};
  // Labels are one type whatever their case.
  EXPECT_EQ(chargeRows(atoms), (ChargeRows{{"O", ""}, {"H", ""}}));
  atoms.userCharges = {-0.8, 0.4, -0.7};
  atoms.userChargeCount = 3;
  // The two oxygens differ, so O shows nothing and the rows wait for a number.
  const ChargeRows rows = chargeRows(atoms);
  EXPECT_EQ(rows, (ChargeRows{{"O", ""}, {"H", "0.4000"}}));
  EXPECT_FALSE(editedCharges(rows, atoms));
  const auto charges = editedCharges({{"O", "-0.8"}, {"H", "0.4"}}, atoms);
  ASSERT_TRUE(charges);
  EXPECT_EQ(*charges, (std::vector<double>{-0.8, 0.4, -0.8}));
  atoms.userCharges = *charges;
  EXPECT_FALSE(editedCharges(chargeRows(atoms), atoms));
  // A label without a row gets no charge; charges on only some atoms are always an edit.
  const ChargeAtoms partly{{"O", "N"}, {0.5}, 1};
  EXPECT_EQ(chargeRows(partly), (ChargeRows{{"O", "0.5000"}, {"N", ""}}));
  EXPECT_EQ(editedCharges({{"O", "0.5"}}, partly), (std::vector<double>{0.5, 0.0}));
}

}  // namespace
}  // namespace lammps

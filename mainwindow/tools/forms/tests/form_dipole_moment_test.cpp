/*
 * Fills the store by hand with one atom, a static dipole and three transition dipoles, then drives
 * the dipole form through its list and unit button. Both the list rows and the arrow in the store
 * are checked after each step.
 */
#include "mainwindow/tools/forms/form_dipole_moment.h"

#include <gtest/gtest.h>

#include "model/molecule_store.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace {

using mainwindow::tools::TFormDipoleMoment;

class FormDipoleMomentTest : public ui::testing::FormFixture {};

TEST_F(FormDipoleMomentTest, UnitSwitchKeepsTheLineAndAClickMovesTheArrow) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("O", 8, 0, 0, 0);
  model::MoleculeStore& s = model::Store();
  s.DipoleX = 1.0;
  s.DipoleTotal = 1.0;
  s.TransDipoleCount = 3;
  for (int k = 1; k <= 3; ++k) {
    s.TransDipole[1][k] = k;
    s.TransDipole[3][k] = k;
  }
  auto& form = app->CreateForm<TFormDipoleMoment>();
  int redraws = 0;
  form.RedrawMainView = [&] { ++redraws; };
  form.Show();
  ASSERT_EQ(form.ListBox1->Items().Count(), 4);

  EXPECT_TRUE(form.ListBox1->userSelect(3));
  EXPECT_EQ(s.DipoleRef[1], 3.0);
  EXPECT_EQ(s.DipoleArrowShown, 1);
  EXPECT_EQ(s.AtomCount, 3);  // the arrow's two atoms behind the molecule
  EXPECT_EQ(redraws, 1);

  EXPECT_TRUE(form.unit_2->userClick());
  EXPECT_EQ(form.ListBox1->ItemIndex(), 3);
  // The stored 3.0 is now listed as 1.1803, so the row was rebuilt in the other unit while the
  // selection stayed on it.
  EXPECT_EQ(form.ListBox1->Items()[3].substr(0, 22), " 3   0.0000    1.1803 ");

  EXPECT_TRUE(form.ListBox1->userSelect(0));
  EXPECT_EQ(s.DipoleRef[0], 1.0);
  EXPECT_EQ(s.DipoleRef[1], 0.0);
  // Still 3, not 5: the new arrow replaces the two atoms of the last one.
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(redraws, 2);
}

}  // namespace

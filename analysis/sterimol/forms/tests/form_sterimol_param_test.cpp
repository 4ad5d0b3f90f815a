/*
 * Drives the Sterimol window without a user and checks its messages, its result fields and the
 * pixels of its two images. The fixture empties the molecule store, fixes the carbon and chlorine
 * radii and creates the form with host callbacks that lead back to the fixture's own members. A
 * test then builds atoms and bonds, queues the dialog answers it expects to need, calls Setup and
 * clicks the calculate button.
 */
#include "analysis/sterimol/forms/form_sterimol_param.h"

#include <gtest/gtest.h>

#include <set>

#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace sterimol {
namespace {

class SterimolFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    model::ResetStore();
    model::ElementEntries.radius[6] = 1.7;
    model::ElementEntries.radius[17] = 1.75;
    // Entry 17 becomes a plain green, which the drawing test looks for in the images as RGB(0,
    // 200, 0).
    model::ElementEntries.rgb[1][17] = 0;
    model::ElementEntries.rgb[2][17] = 200;
    model::ElementEntries.rgb[3][17] = 0;
    form = &app->CreateForm<TFormSterimolParam>();
    // The callbacks read the members when they are called, so a test may set start and stop after
    // the form exists.
    form->host.StartAtom = [this] { return start; };
    form->host.StopAtom = [this] { return stop; };
    form->host.SetMark2Draw = [this](bool on) { mark2Draw = on; };
    form->host.RedrawMainView = [this] { ++redraws; };
  }
  void TearDown() override { model::ResetStore(); }
  // Chloromethane's C-Cl bond: the chlorine is the group.
  void chloromethane() {
    stop = model::addAtom("C", 6, 0, 0, 0);
    start = model::addAtom("Cl", 17, 1.77, 0, 0);
    model::addBond(stop, start, 1);
  }
  static std::set<ui::TColor> colours(const ui::Image& image) {
    const auto& pixels = image.Picture().pixels();
    return {pixels.begin(), pixels.end()};
  }

  TFormSterimolParam* form = nullptr;
  int start = 0, stop = 0, redraws = 0;
  bool mark2Draw = false;
};

TEST_F(SterimolFormTest, SetupWarnsOfAGroupWithoutOneBondOutAndIgnoreShowsTheWindow) {
  ui::testing::ExpectWellFormed(*form);
  // Two chlorines on one carbon, both marked: two bonds leave the group.
  stop = model::addAtom("C", 6, 0, 0, 0);
  start = model::addAtom("Cl", 17, 1.77, 0, 0);
  const int other = model::addAtom("Cl", 17, -1.77, 0, 0);
  model::addBond(stop, start, 1);
  model::addBond(stop, other, 1);
  model::Store().AtomMark[start] = 1;
  model::Store().AtomMark[other] = 1;
  // Cancel comes first, while the window is still hidden; Ignore leaves it visible. Each pass
  // takes two answers, so the two passes ask four messages.
  for (const int answer : {ui::mrCancel, ui::mrIgnore}) {
    SCOPED_TRACE(answer);
    dialogs.answerMessage(ui::mrOk);
    dialogs.answerMessage(answer);
    form->Setup();
    EXPECT_EQ(form->Visible(), answer == ui::mrIgnore);
  }
  ASSERT_EQ(dialogs.asked().size(), 4u);
  EXPECT_EQ(dialogs.asked()[0].message.text,
            "ERROR: Atom group selected may have some unconnected points.");
  EXPECT_EQ(dialogs.asked()[1].message.text, "Select target atoms by CTRL+click");
  // Calculate refuses the same way and computes nothing.
  dialogs.answerMessage(ui::mrOk);
  // The second answer is not Ignore, so the calculation stops: the length field stays empty and
  // the drawing flag stays off.
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonCalc->userClick());
  EXPECT_EQ(form->EditL->Text(), "");
  EXPECT_FALSE(mark2Draw);
}

TEST_F(SterimolFormTest, CalculateShowsTheParametersAndDrawsBothViews) {
  chloromethane();
  form->Setup();
  ASSERT_TRUE(form->Visible());
  // Before a calculation the images are laid out but left blank.
  form->ShowResults();
  EXPECT_EQ(colours(*form->ImageGraph0), std::set<ui::TColor>{ui::clWhite});
  ASSERT_TRUE(form->ButtonCalc->userClick());
  EXPECT_TRUE(mark2Draw);
  EXPECT_GE(redraws, 1);
  // The chlorine's centre is 1.77 along the bond and its radius is 1.75, so L = 1.77 + 1.75 =
  // 3.52.
  EXPECT_EQ(form->EditL->Text(), " 3.5200");
  // A lone circle centred on the axis reaches equally far in each direction, so the five widths
  // equal its radius.
  for (ui::Edit* edit : {form->EditB1, form->EditB2, form->EditB3, form->EditB4, form->EditB5})
    EXPECT_EQ(edit->Text(), " 1.7500");
  EXPECT_EQ(form->EditNatom->Text(), "1");
  // Grey ground, white grid, the chlorine's colour, the blue B vectors and the red box.
  for (const ui::Image* image : {form->ImageGraph0, form->ImageGraph1}) {
    const auto seen = colours(*image);
    for (ui::TColor c : {ui::TColor{0x00AAAAAA}, ui::clWhite, ui::RGB(0, 200, 0), ui::clRed})
      EXPECT_TRUE(seen.count(c)) << std::hex << c;
  }
  EXPECT_TRUE(colours(*form->ImageGraph0).count(ui::clBlue));
  EXPECT_FALSE(colours(*form->ImageGraph1).count(ui::clBlue));
  // Square views side by side that follow the window's size.
  form->SetClientSize(600, 300);
  EXPECT_EQ(form->ImageGraph1->Width(), form->ImageGraph1->Height());
  EXPECT_EQ(form->ImageGraph0->Left(), form->ImageGraph1->Left() + form->ImageGraph1->Width() + 8);
  EXPECT_EQ(form->ImageGraph0->Picture().Width(), form->ImageGraph0->Width());
  // Leaving the window has to clear the flag that the calculation set.
  form->FormDeactivate();
  EXPECT_FALSE(mark2Draw);
}

}  // namespace
}  // namespace sterimol

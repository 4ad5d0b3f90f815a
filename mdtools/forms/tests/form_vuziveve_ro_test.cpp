/*
 * Checks how the window reads a ligand from a solution PDB file, shows it and lets its atoms be
 * picked, and tests the zoom step function on its own. The chosen file passes through the Browse
 * button into `m_Model`, which the list box, the buttons and the three-part view reflect. A mouse
 * press handed to the view controller changes the selection in the model, and the picture is then
 * searched for the blue mark. The fixture sets up the global store and element table before it
 * creates the window.
 */
#include "mdtools/forms/form_vuziveve_ro.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/strings.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

class VuziveveROFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedApp = model::AppPath;
    m_savedNel = model::nel;
    model::ElementEntries.count = 113;
    // Each symbol is stored under its atomic number, 11 for sodium.
    for (const auto& [i, symbol] : {std::pair{1, "H"}, {6, "C"}, {7, "N"}, {8, "O"}, {11, "Na"}})
      model::ElementEntries.symbol[i] = symbol;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormVuziveveRO>();
  }
  // The application path and the element count are global, so they are put back for the tests that
  // follow.
  void TearDown() override {
    model::AppPath = m_savedApp;
    model::ElementEntries.count = m_savedNel;
  }
  // Loads a file from the test data through the same dialog a user would see; the answer is queued
  // before the click that asks for it.
  void open(const std::string& fixture) {
    dialogs.answerFile(std::string(QV_TEST_DATA_DIR) + "/" + fixture, 1);
    EXPECT_TRUE(window->find<ui::Button>("ButtonSolutionRef").userClick());
  }
  // Blue pixels on the ring of the given radius round the pixel.
  int blueOnRing(const ui::Bitmap& b, crystal::views::TPixel c, int r) const {
    int blue = 0;
    // Counts over the whole square reaching r + 2 pixels each way from the centre, 25 x 25 pixels
    // for r = 10, so blue inside the ring would count too.
    for (int dy = -r - 2; dy <= r + 2; ++dy)
      for (int dx = -r - 2; dx <= r + 2; ++dx) {
        const int x = c.x + dx, y = c.y + dy;
        // Near an edge the square sticks out of the picture, and those pixels are passed over.
        if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) continue;
        if (b.pixel(x, y) == ui::RGB(0, 0, 255)) ++blue;
      }
    return blue;
  }
  TFormVuziveveRO* window = nullptr;
  std::string m_savedApp;
  int m_savedNel = 0;
};

TEST_F(VuziveveROFormTest, TheLigandKeepsOnlyItsBondedAtoms) {
  ui::testing::ExpectWellFormed(*window);
  window->Show();
  open("solution.pdb");
  // A reference, so the checks read the window's live model and not a copy.
  const TFERModel& m = window->m_Model;
  ASSERT_EQ(m.m_Atoms.GetCount(), 3);
  EXPECT_EQ(m.m_name, "LIG");
  EXPECT_EQ(m.m_Atoms.Item(2).m_name, "O1");
  EXPECT_EQ(m.m_Atoms.Item(0).m_residueSeq, 2);
  ASSERT_EQ(m.m_Bonds.GetCount(), 2);
  // Bonds refer to atoms by their zero-based place in the model: the second bond joins atom 1 to
  // atom 2, which is O1.
  EXPECT_EQ(m.m_Bonds.Item(1).m_iAtom1, 1);
  EXPECT_EQ(m.m_Bonds.Item(1).m_iAtom2, 2);
  EXPECT_EQ(window->EditSolution->Text(), std::string(QV_TEST_DATA_DIR) + "/solution.pdb");
  EXPECT_EQ(window->ListBoxInitialLigand->Items()[0], "LIG");
  EXPECT_EQ(window->ListBoxInitialLigand->ItemIndex(), 0);
  EXPECT_FALSE(window->ListBoxCore->Enabled());
  EXPECT_EQ(window->m_ViewParam.m_message, "Select fragment atoms and press \"Set Core\".");
  // Loading a ligand alone enables none of these buttons.
  for (const char* idle :
       {"ButtonSetCore", "ButtonCheck", "ButtonDelete", "ButtonAdd", "ButtonSave", "ButtonLoad"})
    EXPECT_FALSE(window->find<ui::Button>(idle).Enabled()) << idle;

  // Protein and water only: the message, and the ligand shown stays.
  dialogs.answerFile(std::string(QV_TEST_DATA_DIR) + "/protein_water.pdb", 1);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->find<ui::Button>("ButtonSolutionRef").userClick());
  EXPECT_EQ(dialogs.messages().back(), "Ligand Not Found.");
  // The model is still the earlier ligand, so the failed search must not have emptied it.
  EXPECT_EQ(window->m_Model.m_name, "LIG");
}

// Clicking an atom draws a blue circle round it; clicking it again takes the mark away.
TEST_F(VuziveveROFormTest, APickedAtomGetsABlueCircle) {
  window->Show();
  open("solution.pdb");
  crystal::views::TFrameView* frame = window->m_FrameThreeView->GetFrameView(0);
  ASSERT_NE(frame, nullptr);
  crystal::views::TView& view = *frame->m_View;
  ASSERT_EQ(view.m_vXYZ.size(), 3u);
  // The click position comes from the view's own projection of atom 2, so it does not depend on
  // fixed pixel numbers.
  const crystal::views::TPixel at = view.ToPixel(view.Perspective(view.m_vXYZ[2]));
  // Index 8 is oxygen, the element of atom 2, and the cast drops the fraction to give whole
  // pixels.
  const int r =
      static_cast<int>(window->m_AtomParam.m_radius[8] * window->m_ViewParam.m_dFactorAtom * 1.3 *
                       34 * window->m_ViewParam.m_dFactorZoom);
  // No blue before the click, so any found later comes from the mark.
  EXPECT_EQ(blueOnRing(frame->Image->Picture(), at, r), 0);
  // The controller is called directly with frame 0 and the pixel; no mouse event passes through
  // the form.
  window->m_ViewController.OnFrameViewPictureMouseDown(0, at);
  ASSERT_EQ(window->m_Model.m_iGroupSelect.GetCount(), 1);
  EXPECT_EQ(window->m_Model.m_iGroupSelect.Item(0), 2);
  // A lower bound is enough, because the exact count depends on how the circle is rasterised.
  EXPECT_GT(blueOnRing(frame->Image->Picture(), at, r), 10);
  window->m_ViewController.OnFrameViewPictureMouseDown(0, at);
  EXPECT_EQ(window->m_Model.m_iGroupSelect.GetCount(), 0);
  EXPECT_EQ(blueOnRing(frame->Image->Picture(), at, r), 0);
  // Empty space picks nothing.
  window->m_ViewController.OnFrameViewPictureMouseDown(0, {2, 380});
  EXPECT_EQ(window->m_Model.m_iGroupSelect.GetCount(), 0);
}

TEST(FERZoomStepTest, StepsOfOneHundredthUpToFifteenHundredths) {
  // The step is 0.01 at small zooms and 0.05 above: 0.15 goes down to 0.14, but 0.20 down to 0.15.
  // Going below 0.05 is stopped, so 0.06 with three steps down ends at 0.05, and 3.05 does not
  // rise.
  const struct {
    double from;
    int n;
    double to;
  } cases[] = {{0.15, -1, 0.14}, {0.20, -1, 0.15}, {0.10, +1, 0.11}, {0.20, +1, 0.25},
               {0.05, -1, 0.05}, {3.05, +1, 3.05}, {1.0, -3, 0.85},  {0.06, -3, 0.05}};
  // The tolerance allows for binary rounding of the decimal steps; the starting zoom is printed to
  // tell which case failed.
  for (const auto& c : cases) EXPECT_NEAR(FERZoomStep(c.from, c.n), c.to, 1e-12) << c.from;
}

}  // namespace
}  // namespace mdtools

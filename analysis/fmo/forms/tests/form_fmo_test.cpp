/*
 * Drives the FMO chart and its pair map as a user would, by clicks, scroll positions and mouse
 * releases, then checks texts, tick states and painted pixels. The fixture loads a four-fragment
 * result into process-wide data, and showResult on the chart reads it, fills the controls and
 * brings up the map. Pixel checks go through the forms' own unit-to-pixel conversions, so they
 * hold only while the scale used here matches the one on the form.
 */
#include "analysis/fmo/forms/form_fmo.h"

#include <gtest/gtest.h>

#include "analysis/fmo/forms/form_fmo2d.h"
#include "analysis/fmo/tests/fmo_data.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace fmo {
namespace {

class FMOFormTest : public ui::testing::FormFixture {
 protected:
  // The order matters: the store and the FMO data are set before any form exists, and the chart
  // comes before the map, whose constructor takes a reference to it.
  void SetUp() override {
    model::ResetStore();
    qm::gamess::FormFMOData() = testing::fourFragments();
    app->CreateForm<ui::Form>("FormMain");
    chart = &app->CreateForm<TFormFMO>();
    map = &app->CreateForm<TFormFMO2D>(*chart);
  }
  // The FMO data outlives the fixture, so it is emptied here to keep one test's fragments out of
  // the next.
  void TearDown() override { qm::gamess::FormFMOData() = {}; }
  // Rebuilds the chart's scale from the box height and the defaults 8 and 1 that showResult puts
  // in widthtext and highttext; a test that changed those edits would compute wrong pixels.
  FmoChartAxes axes() const {
    FmoChartAxes a;
    a.height = chart->PaintBox1->Height();
    a.w = 8;
    a.h = 1;
    return a;
  }
  TFormFMO* chart = nullptr;
  TFormFMO2D* map = nullptr;
};

TEST_F(FMOFormTest, ShowingFillsTheChoicesAndOpensTheMap) {
  ui::testing::ExpectWellFormed(*chart);
  ui::testing::ExpectWellFormed(*map);
  chart->showResult();
  ASSERT_TRUE(chart->Visible());
  EXPECT_EQ(chart->Caption(), "PIEDA protein.log");
  EXPECT_EQ(chart->fragCombo1->Items().Count(), 4);
  EXPECT_EQ(chart->frange2->Text(), "4");
  EXPECT_EQ(chart->highttext->Text(), "1");
  EXPECT_EQ(chart->widthtext->Text(), "8");
  EXPECT_TRUE(chart->Check2D->Checked());
  ASSERT_TRUE(map->Visible());
  EXPECT_EQ(map->Caption(), "PIEDA protein.log 3D Map");
  EXPECT_EQ(map->zmax->Text(), "10.5");
  EXPECT_EQ(map->zmin->Text(), "-10.5");
  EXPECT_EQ(chart->fragname1->Text(), "GLY1");
  EXPECT_EQ(chart->valueEdits[0]->Text(), "0");
  // Closing the chart closes the map and unticks its box.
  chart->Close();
  EXPECT_FALSE(map->Visible());
  EXPECT_FALSE(chart->Check2D->Checked());
}

TEST_F(FMOFormTest, NoFragmentsShowsAnEmptyFrame) {
  // Replaces the fragments after the forms were built, which works because the chart takes its
  // data at showResult.
  qm::gamess::FormFMOData() = {};
  qm::gamess::FormFMOData().resize(0);
  chart->showResult();
  EXPECT_TRUE(chart->Visible());
  EXPECT_EQ(chart->fragCombo1->Items().Count(), 0);
  EXPECT_EQ(chart->rowIndex(), 0);
  EXPECT_TRUE(map->Visible());
}

TEST_F(FMOFormTest, ConnectedPairDrawsNoBarUnlessAsked) {
  chart->showResult();
  chart->ScrollBar1->SetPosition(1);  // row fragment 2
  EXPECT_EQ(chart->fragCombo1->Text(), "2");
  const FmoChartAxes a = axes();
  const ui::Bitmap& b = chart->PaintBox1->bitmap();
  // The first column's bar would run from 0 to -4.5, so a point at -2 lies inside it: white while
  // the bar is left out, blue once drawn.
  const int x = a.ipx(0.8), y = a.ipy(-2);
  EXPECT_EQ(b.pixel(x, y), ui::clWhite);
  // The edits still show the connected pair's values.
  EXPECT_EQ(chart->valueEdits[0]->Text(), "-4.5");
  ASSERT_TRUE(chart->condimer->userClick());
  EXPECT_EQ(b.pixel(x, y), ui::clBlue);
  // A click on the third bar selects its column.
  ASSERT_TRUE(chart->PaintBox1->userMouseUp(ui::MouseButton::Left, 0, a.ipx(2.9), y));
  EXPECT_EQ(chart->curtext->Text(), "3");
  EXPECT_EQ(chart->fragname2->Text(), "WAT3");
  EXPECT_EQ(chart->valueEdits[0]->Text(), "-7.5");
}

TEST_F(FMOFormTest, QuantityBoxesExcludeEachOther) {
  // Components may be ticked together but push out the total, while R stands alone and clears them
  // all.
  chart->showResult();
  ASSERT_TRUE(chart->quantityChecks[1]->userClick());  // Ees
  ASSERT_TRUE(chart->quantityChecks[2]->userClick());  // Eex
  EXPECT_FALSE(chart->quantityChecks[0]->Checked());
  EXPECT_TRUE(chart->quantityChecks[1]->Checked());
  EXPECT_TRUE(chart->quantityChecks[2]->Checked());
  // Two components: the map has no single quantity and stays uniform.
  EXPECT_EQ(mapQuantity(chart->ticks()), std::nullopt);
  ASSERT_TRUE(chart->quantityChecks[5]->userClick());  // R
  EXPECT_EQ(chart->ticks(), (FmoTicks{false, false, false, false, false, true}));
  EXPECT_EQ(map->zmin->Text(), "0");
  EXPECT_EQ(map->zmax->Text(), "9.5");
}

TEST_F(FMOFormTest, MapCellsBandsAndClicks) {
  chart->showResult();
  const ui::Bitmap& b = map->PaintBox1->bitmap();
  // Row and column count from 0 here, so cell(2, 0) is pair (3, 1); the quarter offset keeps the
  // sample off the cell's edges.
  const auto cell = [&](int i, int j) { return b.pixel(map->ipx(j + 0.25), map->ipy(i + 0.25)); };
  const ui::TColor grey = ui::RGB(200, 200, 200);
  EXPECT_EQ(cell(0, 0), grey);  // diagonal
  EXPECT_EQ(cell(1, 0), grey);  // connected pair (2, 1)
  // (3, 1) holds -6 of -10.5 .. 10.5: band 3.
  EXPECT_EQ(map->ncolOf(-6), 3);
  EXPECT_EQ(cell(2, 0), ui::RGB(0, 127, 255));
  // A click on a cell selects its pair in the chart.
  ASSERT_TRUE(map->PaintBox1->userMouseUp(ui::MouseButton::Left, 0, map->ipx(2.5), map->ipy(3.5)));
  EXPECT_EQ(chart->fragCombo1->Text(), "4");
  EXPECT_EQ(chart->curtext->Text(), "3");
  EXPECT_EQ(map->textRow->Text(), "4");
  // deltaQ colours the diagonal too.
  ASSERT_TRUE(chart->quantityChecks[8]->userClick());
  EXPECT_NE(cell(0, 0), grey);
  // The level bar scales the levels.
  ASSERT_TRUE(chart->quantityChecks[0]->userClick());
  map->zScrollBar->SetPosition(0);
  EXPECT_EQ(map->zmax->Text(), model::FormatFloatDot("#####0.###", 201 * 10.5f / 101));
}

TEST_F(FMOFormTest, FragmentBoxesFilterTheMainView) {
  model::MoleculeStore& s = model::Store();
  model::EnsureAtomCapacity(3);
  s.AtomCount = 3;
  const char* names[3] = {"GLY1", "ALA2", "WAT3"};
  // Atoms count from 1, and each gets a different fragment name, so ticking row fragment GLY1 must
  // mark atom 1 alone.
  for (int i = 1; i <= 3; ++i) s.AtomFlagText[2][i] = names[i - 1];
  int redraws = 0;
  chart->redrawMainView = [&] { ++redraws; };
  chart->showResult();
  ASSERT_TRUE(chart->Checkfrag1->userClick());
  EXPECT_EQ(s.AtomWork[1], 1);
  EXPECT_EQ(s.AtomWork[2], 0);
  EXPECT_EQ(s.MarkedCount, 1);
  EXPECT_GT(redraws, 0);
}

}  // namespace
}  // namespace fmo

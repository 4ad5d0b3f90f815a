/*
 * Drives the energy-level window through the plot window's energy button and checks its orbital
 * lists, captions, widths and drawn levels. The fixture creates both windows and links them in
 * each direction: the plot window holds a pointer to the level window, and a picked line comes
 * back through a callback that sets the spin button and the orbital number. Each test first fills
 * the shared molecule store with evenly spaced energies, then clicks the button, since the lists
 * are built from what the store holds by then.
 */
#include "analysis/orbitals/forms/form_energy_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/orbitals/forms/form_mo_plot.h"
#include "model/molecule_store.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace orbitals {
namespace {

class EnergyLevelFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    plot = &app->CreateForm<TFormMOPlot>();
    levels = &app->CreateForm<TFormEnergyLevel>();
    plot->FormEnergyLevel = levels;
    // A pick must set the spin as well as the number, because alpha and beta orbitals share the
    // same numbering.
    levels->onOrbitalPicked = [this](int orbital, bool beta) {
      (beta ? plot->alphabeta_2 : plot->alphabeta_1)->SetChecked(true);
      plot->EditNumMO->SetText(std::to_string(orbital));
    };
  }
  // Orbitals 1 .. n at -1, -0.9, ... hartree; beta ones 0.05 above them.
  void fill(int n, int homo, bool openShell) {
    model::MoleculeStore& s = model::Store();
    // One slot more than n, because orbitals count from 1 and slot 0 stays unused.
    s.MoEnergyAlpha.resize(n + 1);
    s.MoEnergyBeta.resize(n + 1);
    for (int i = 1; i <= n; ++i) {
      s.MoEnergyAlpha[i] = -1.0 + 0.1 * (i - 1);
      s.MoEnergyBeta[i] = s.MoEnergyAlpha[i] + 0.05;
    }
    s.MoFirstAlpha = 1;
    s.MoLastAlpha = n;
    s.MoHomo = homo;
    // For a closed shell the beta range and HOMO keep their reset values, although beta energies
    // were written above.
    if (openShell) {
      s.MoFirstBeta = 1;
      s.MoLastBeta = n;
      s.MoHomoBeta = homo - 1;
    }
  }
  TFormMOPlot* plot = nullptr;
  TFormEnergyLevel* levels = nullptr;
};

TEST_F(EnergyLevelFormTest, EnergyButtonListsAndSelectsTheHomo) {
  ui::testing::ExpectWellFormed(*levels);
  fill(10, 5, false);
  plot->eigenvClick();
  ASSERT_TRUE(levels->Visible());
  ASSERT_EQ(levels->Alpha->Items().Count(), 10);
  EXPECT_EQ(levels->Alpha->Items()[0], "  10   -0.1000");
  // Lines run from the highest orbital down, so with 10 orbitals number k sits at index 10 - k,
  // and HOMO 5 is at index 5.
  EXPECT_EQ(levels->Alpha->ItemIndex(), 5);
  EXPECT_EQ(levels->Alpha->Items()[5], "   5   -0.6000");
  EXPECT_EQ(levels->Label1->Caption(), "HOMO=5");
  EXPECT_EQ(levels->Width(), 260);
  EXPECT_EQ(levels->Beta->Width(), 0);
  EXPECT_EQ(levels->ScaleBar->Position(), 20);
  // eV keeps the selection.
  ASSERT_TRUE(levels->const_1->userClick());
  // -0.6 hartree times about 27.2114 gives -16.3268 eV.
  EXPECT_EQ(levels->Alpha->Items()[5], "   5  -16.3268");
  EXPECT_EQ(levels->Alpha->ItemIndex(), 5);
  // Picking a line hands its orbital to the plot window.
  ASSERT_TRUE(levels->Alpha->userSelect(2));
  // Index 2 counts down from 10, which is orbital 8.
  EXPECT_EQ(plot->EditNumMO->Text(), "8");
  EXPECT_TRUE(plot->alphabeta_1->Checked());
}

TEST_F(EnergyLevelFormTest, OrbitalsAroundTheFrontierAreListedByTheirOwnNumbers) {
  // As a MOPAC graphics file of orbitals 29 to 44 leaves the store.
  fill(44, 37, false);
  // Must follow fill, which sets the first orbital to 1. The range 29 to 44 gives 16 lines, with
  // HOMO 37 at index 44 - 37 = 7.
  model::Store().MoFirstAlpha = 29;
  plot->eigenvClick();
  ASSERT_EQ(levels->Alpha->Items().Count(), 16);
  EXPECT_EQ(levels->Alpha->Items()[0].substr(0, 4), "  44");
  EXPECT_EQ(levels->Alpha->Items()[15].substr(0, 4), "  29");
  EXPECT_EQ(levels->Alpha->ItemIndex(), 7);
  EXPECT_EQ(levels->Alpha->Items()[7].substr(0, 4), "  37");
  EXPECT_EQ(levels->Label1->Caption(), "HOMO=37");
}

TEST_F(EnergyLevelFormTest, OpenShellListsBothSpinsSideBySide) {
  fill(4, 3, true);
  plot->eigenvClick();
  EXPECT_EQ(levels->Width(), 380);
  EXPECT_EQ(levels->Label1->Caption(), "Alpha(3)");
  EXPECT_EQ(levels->Label2->Caption(), "Beta(2)");
  ASSERT_EQ(levels->Beta->Items().Count(), 4);
  EXPECT_GT(levels->Beta->Width(), 0);
  EXPECT_EQ(levels->Beta->Width(), levels->Alpha->Width());
  EXPECT_EQ(levels->Beta->Left(), levels->Alpha->Width());
  ASSERT_TRUE(levels->Beta->userSelect(0));
  EXPECT_EQ(plot->EditNumMO->Text(), "4");
  EXPECT_TRUE(plot->alphabeta_2->Checked());
  // A beta pick clears the alpha selection, so one orbital at a time is selected across the two
  // lists.
  EXPECT_EQ(levels->Alpha->ItemIndex(), -1);
}

TEST_F(EnergyLevelFormTest, DiagramDrawsTheSelectedLevelInRed) {
  fill(10, 5, false);
  plot->eigenvClick();
  const int w = levels->PaintBox1->Width(), h = levels->PaintBox1->Height();
  levels->drawLevel();
  const ui::Canvas& c = levels->PaintBox1->Canvas();
  // Orbital 5 at -0.6 hartree: 0.24·H below the middle at scale 20 of 200.
  const int y = h / 2 + static_cast<int>(std::lround(0.6 * 0.4 * h));
  EXPECT_EQ(c.Pixels(w / 2, y), ui::clRed);
  // Zero energy falls at mid-height, and negative levels lie below it because y grows downwards.
  EXPECT_EQ(c.Pixels(w / 2, h / 2), ui::clBlue);
  EXPECT_EQ(c.Pixels(2, y), ui::clWhite);
}

}  // namespace
}  // namespace orbitals

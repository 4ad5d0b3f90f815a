/*
 * Drives the NMR window through simulated clicks, key presses and list choices, then checks its
 * controls, plot state and drawn pixels. SetUp puts six shieldings into the shared molecule store;
 * resetAndShow reads them, fills the element list and draws, so it has to run before an element is
 * chosen or a stick is clicked. Reference files go into the fixture's program folder and exported
 * tables into its work folder.
 */
#include "engines/qm/nmr/forms/form_nmr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engines/qm/nmr/nmr_reference.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::nmr {
namespace {

class NMRFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    model::ResetStore();
    m_savedApp = model::AppPath;
    // The window finds xj_nmr.ref through this process-wide path, so TearDown has to put the old
    // value back.
    model::AppPath = program.path().string() + "/";
    model::MoleculeStore& s = model::Store();
    const double shields[] = {31.0, 31.02, 31.04, 25.0, 25.01, 150.0};
    for (double shield : shields) {
      // The count is read before the atom is added: 0 to 4 give H, 5 gives C. Afterwards it is the
      // new atom's 1-based number, which indexes its shielding.
      model::addAtom(s.AtomCount < 5 ? "H" : "C", s.AtomCount < 5 ? 1 : 6, s.AtomCount, 0, 0);
      s.NmrShield[s.AtomCount] = shield;
    }
    s.NmrCount = 6;
    s.NmrLabel = "GIAO Magnetic shielding tensor (ppm)";
    nmr = &app->CreateForm<TFormNMR>();
    nmr->selectAtom = [this](int atom) { picked.push_back(atom); };
    nmr->csvFolder = [this] { return work.path().string(); };
  }
  void TearDown() override { model::AppPath = m_savedApp; }
  ui::Control& control(const char* name) { return nmr->find<ui::Control>(name); }
  void chooseElement(const std::string& symbol) {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(nmr->element->userSelect(nmr->element->Items().IndexOf(symbol)));
  }
  // The pixel column and a row inside the top unit of stick i.
  std::pair<int, int> stickPixel(std::size_t i) const {
    // Picking excludes both end rows of a stick, hence the row midway between them.
    const NmrPlotState& p = nmr->plot();
    const int W = nmr->PaintBox1->Width(), H = nmr->PaintBox1->Height();
    return {ipx(p, W, p.NmrPlotValue[i]),
            (ipy(p, H, p.NmrStackBase[i]) + ipy(p, H, p.NmrStackTop[i])) / 2};
  }

  TFormNMR* nmr = nullptr;
  std::vector<int> picked;
  std::string m_savedApp;
};

TEST_F(NMRFormTest, ShowsEveryAtomStackedByDegeneracy) {
  ui::testing::ExpectWellFormed(*nmr);
  nmr->resetAndShow();
  EXPECT_TRUE(nmr->Visible());
  EXPECT_EQ(nmr->Caption(), "GIAO Magnetic shielding tensor (ppm)");
  EXPECT_EQ(nmr->element->Items().Text(), "All\r\nH\r\nC\r\n");
  // With tolerance 0.05, 31.04 lies within reach of 31.0 and 31.02 and so tops out at 3; 25.01
  // stands on 25.0 and reaches 2.
  EXPECT_EQ(nmr->plot().NmrStackTop, (std::vector<double>{1, 2, 3, 1, 2, 1}));
  EXPECT_EQ(nmr->plot().DegMax, 3);
  // 25 .. 150 ppm: step 10 doubled; 150 / 20 = 7.5 rounds to the even 8.
  EXPECT_EQ(nmr->ppmmin->Text(), "0.0");
  // One step is added outside the rounded end: 8 * 20 + 20 = 180. At the low end 25 / 20 rounds to
  // 1, and 20 - 20 = 0.
  EXPECT_EQ(nmr->ppmmax->Text(), "180.0");
  // The sticks are drawn black, the axes blue.
  const auto [x, y] = stickPixel(5);
  EXPECT_EQ(nmr->PaintBox1->bitmap().pixel(x, y), ui::clBlack);
  const NmrPlotState& p = nmr->plot();
  // No stick stands at 60 ppm, so no black line covers the baseline there.
  EXPECT_EQ(nmr->PaintBox1->bitmap().pixel(ipx(p, nmr->PaintBox1->Width(), 60),
                                           ipy(p, nmr->PaintBox1->Height(), 0)),
            ui::clBlue);
}

TEST_F(NMRFormTest, ReferenceTurnsShieldingsIntoShifts) {
  // The file must exist before an element is chosen, or elementChange returns without offering
  // references.
  WriteNmrReference(TFormNMR::referencePath());
  nmr->resetAndShow();
  chooseElement("H");
  ASSERT_EQ(nmr->Reference->Items().Count(), 12);
  EXPECT_EQ(nmr->shielding->Text(), "");
  ASSERT_TRUE(nmr->Reference->userSelect(3));
  EXPECT_EQ(nmr->shielding->Text(), "31.8220");
  const NmrPlotState& p = nmr->plot();
  ASSERT_EQ(p.NmrPlotCount, 5);
  EXPECT_NEAR(p.NmrPlotValue[3], 6.822, 1e-9);
  // Shifts from 6.822 down to 0.782 give a step of -1, so the axis runs from 8.0 to 0.0.
  EXPECT_GT(model::StrToFloatDot(nmr->ppmmin->Text()), model::StrToFloatDot(nmr->ppmmax->Text()));
  // Back to the empty entry: the shielding scale again.
  ASSERT_TRUE(nmr->Reference->userSelect(0));
  EXPECT_EQ(nmr->shielding->Text(), "");
  EXPECT_NEAR(nmr->plot().NmrPlotValue[3], 25.0, 1e-9);
}

TEST_F(NMRFormTest, ElementsWithoutEntriesKeepTheUsersFile) {
  const std::string mine = "# mine\nH 30.0 \"my H\"\n";
  program.write("xj_nmr.ref", mine);
  model::MoleculeStore& s = model::Store();
  model::addAtom("F", 9, 9, 0, 0);
  model::addAtom("O", 8, 8, 0, 0);
  s.NmrShield[7] = 400;
  s.NmrShield[8] = 300;
  // Only shieldings up to NmrCount are read; left at 6, F and O would be missing from the element
  // list.
  s.NmrCount = 8;
  nmr->resetAndShow();
  chooseElement("F");
  EXPECT_EQ(nmr->Reference->Items().Count(), 1);
  EXPECT_EQ(program.read("xj_nmr.ref"), mine);
  chooseElement("O");
  // Two built-in O lines are appended behind the user's text; with the empty choice that makes
  // three items.
  EXPECT_EQ(nmr->Reference->Items().Count(), 3);
  EXPECT_EQ(program.read("xj_nmr.ref").rfind(mine + "O   323.012", 0), 0u);
  // A bad line is named and the list stays empty.
  program.write("xj_nmr.ref", "H 3x.0 \"bad\"\n");
  // The answer is set up first because the message box opens while the element is being chosen.
  dialogs.answerMessage(ui::mrOk);
  chooseElement("H");
  EXPECT_EQ(nmr->Reference->Items().Count(), 1);
  EXPECT_EQ(dialogs.messages().back().rfind(TFormNMR::referencePath() + ":1: expected", 0), 0u);
  // Without the file only the list is reset.
  std::filesystem::remove(TFormNMR::referencePath());
  chooseElement("C");
  EXPECT_EQ(nmr->Reference->Items().Count(), 1);
}

TEST_F(NMRFormTest, PickSelectsTheAtomOnlyOnTheStick) {
  nmr->resetAndShow();
  const auto [x, y] = stickPixel(2);
  // Two pixels beside the stick is a miss, since a pick allows at most one.
  ASSERT_TRUE(nmr->PaintBox1->userMouseDown(ui::MouseButton::Left, 0, x + 2, y));
  EXPECT_EQ(nmr->nselect, 0);
  EXPECT_TRUE(picked.empty());
  ASSERT_TRUE(nmr->PaintBox1->userMouseDown(ui::MouseButton::Left, 0, x, y));
  EXPECT_EQ(nmr->nselect, 3);
  EXPECT_EQ(picked, std::vector<int>{3});
  EXPECT_EQ(nmr->select->Text(), "3H  31.0400 ppm");
  EXPECT_EQ(nmr->PaintBox1->bitmap().pixel(x, y), ui::clRed);
}

TEST_F(NMRFormTest, BadNumbersStopTheDrawing) {
  nmr->resetAndShow();
  const ui::Bitmap before = nmr->PaintBox1->bitmap();
  // The letter O makes this no number. All three boxes are converted before anything is painted,
  // so the old picture survives whole.
  ASSERT_TRUE(nmr->ppmmin->userSetText("-2O"));
  dialogs.answerMessage(ui::mrOk);
  nmr->ppmmin->userKeyPress(13);
  EXPECT_NE(dialogs.messages().back().find("-2O"), std::string::npos);
  EXPECT_EQ(nmr->PaintBox1->bitmap(), before);
}

TEST_F(NMRFormTest, ExcelTakesAFreeNameAndCopyLeavesTheBottom) {
  nmr->resetAndShow();
  work.write("temp1.csv", "mine");
  const std::string path = std::getenv("PATH");
  const std::string opener =
      program.write("xdg-open", "#!/bin/sh\necho \"$1\" >> '" + work.file("opened") + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("PATH", (program.path().string() + ":" + path).c_str(), 1);
  ASSERT_TRUE(control("Excel").userClick());
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(work.read("temp1.csv"), "mine");
  // Fields are stick number, atom number, symbol and plotted value; with no reference chosen the
  // value is the shielding itself.
  EXPECT_EQ(work.read("temp2.csv").rfind("1,1,H,31\r\n2,2,H,31.02\r\n", 0), 0u);
  ASSERT_TRUE(control("copyclip").userClick());
  const ui::Bitmap copied = *app->clipboard().GetBitmap();
  EXPECT_EQ(copied.Width(), nmr->PaintBox1->Width());
  EXPECT_EQ(copied.Height(), nmr->PaintBox1->Height() - 7);
}

}  // namespace
}  // namespace qm::nmr

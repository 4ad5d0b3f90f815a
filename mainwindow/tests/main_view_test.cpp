/*
 * Drives the main window's molecule view through menu items, sliders, radio buttons and scripted
 * dialogs, then judges the outcome by the pixels of Image2, the view's state and the shared
 * element tables. A test first calls start(), which creates and shows the form; where a picture is
 * needed it then fills the global molecule store and asks for a redraw. Answers to dialogs are
 * queued before the click that opens them, because the click runs the command to its end before
 * the next line is reached. The store, the colours and the batch mode are globals, so a check on
 * them sees directly what a command changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/view/view_hooks.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;
using mainwindow::TFormMain;

namespace {

const fs::path kDataFolder = mainwindow::testing::kShippedSettings.parent_path();

class MainViewTest : public mainwindow::testing::ShellFixture {
 protected:
  // Starts without command line arguments, in the fixture's own program folder and with locale
  // 1033, US English, so the captions and messages compared below are the English ones.
  TFormMain& start() {
    TFormMain& form =
        app->CreateForm<TFormMain>(mainwindow::StartOptions{{}, program.path().string(), 1033});
    form.Show();
    return form;
  }
  // Two carbon atoms 2 Å apart with a bond, drawn by the window's redraw.
  void twoAtoms() {
    model::addAtom("C", 6, -1, 0, 0);
    model::addAtom("C", 6, 1, 0, 0);
    // Atom numbers count from 1, so this joins the two atoms just added. In a store that already
    // held atoms it would join an older pair.
    model::addBond(1, 2, 1);
  }
  // A shaded ball leaves the 7/10 shade of its element; the flat BS1 disc does not.
  static bool shaded(const TFormMain& form) {
    // ElementRGB is indexed by channel (1 to 3) and then by element, 6 being carbon. The product
    // is formed before the integer division: a channel of 255 gives 1785 / 10 = 178, whereas 7 /
    // 10 taken first would be 0.
    const ui::TColor dark =
        ui::RGB(model::ElementRGB[1][6] * 7 / 10, model::ElementRGB[2][6] * 7 / 10,
                model::ElementRGB[3][6] * 7 / 10);
    // One pixel of exactly this colour is enough. The comparison has no tolerance, so a change to
    // the shading steps of the drawing must be followed here.
    for (const ui::TColor c : form.Image2.pixels())
      if (c == dark) return true;
    return false;
  }
  // copy_file throws if the set is missing or already in the program folder, which stops the test
  // before a menu item runs without its file.
  void copySet(const char* name) { fs::copy_file(kDataFolder / name, program.path() / name); }
};

TEST_F(MainViewTest, SliderDragPreviewsInBs1AndEndsWithTheFullPicture) {
  TFormMain& form = start();
  twoAtoms();
  form.RedrawMainView();
  // The picture must be shaded before the drag, otherwise a flat preview would prove nothing about
  // the switch to BS1.
  ASSERT_TRUE(shaded(form));
  int paints = 0;
  // The view's own handler is kept and called from the counting one, so the paints are counted and
  // still draw into Image2.
  const auto paint = form.mainView.onPaint;
  form.mainView.onPaint = [&] {
    ++paints;
    paint();
  };
  struct Step {
    const char* label;
    bool end;  // the repeat of the last position when the drag ends
    int position;
    // Running total since the counting handler was put in, not the paints of this step alone.
    int paints;
    // What Image2 shows after the step. A step that paints nothing keeps the earlier picture: at
    // 130 the total stays 3 and the full picture is still there, and 140 brings the next flat
    // preview.
    bool shaded;
  } steps[] = {
      {"drag", false, 110, 1, false},
      {"drag on", false, 120, 2, false},
      {"release", true, 120, 3, true},
      {"first change after the full picture", false, 130, 3, true},
      {"next change", false, 140, 4, false},
      {"release again", true, 140, 5, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    // Ending the drag passes no position; the slider stays where the last change left it, and the
    // full picture is drawn even though the position is the same.
    if (step.end)
      ASSERT_TRUE(form.viewGroup.Slider1->userEndTrack());
    else
      ASSERT_TRUE(form.viewGroup.Slider1->userSetPosition(step.position));
    EXPECT_EQ(paints, step.paints);
    EXPECT_EQ(shaded(form), step.shaded);
  }
  // Position 140 is a zoom of 1.4: the text shows 140 / 100, while the view's state holds 140 * 34
  // / 100 = 47.6.
  EXPECT_DOUBLE_EQ(form.mainView.state.ViewZoom, 140 * 34 / 100.0);
  EXPECT_EQ(form.viewGroup.zoom->Text(), "1.4");
  // The picture reaches the paint box.
  EXPECT_TRUE(form.viewGroup.Picture1->bitmap() == form.Image2);
}

// A batch run draws nothing: its window is looked at by no one, and a file's title of megabytes
// or a large molecule would only hold the run up.
TEST_F(MainViewTest, ABatchRunDrawsNothing) {
  TFormMain& form = start();
  twoAtoms();
  model::Store().MolTitle = std::string(10'000'000, 'W');
  // Pixels are compared as well as paints, so drawing that went round the paint handler would also
  // be noticed.
  const std::vector<ui::TColor> before = form.Image2.pixels();
  int paints = 0;
  const auto paint = form.mainView.onPaint;
  form.mainView.onPaint = [&] {
    ++paints;
    paint();
  };
  model::BatchMode = "mopac";
  form.RedrawMainView();
  // The mode is a process-wide global, and the redraw further down has to run outside a batch.
  model::BatchMode.clear();
  EXPECT_EQ(paints, 0);
  EXPECT_TRUE(form.Image2.pixels() == before);
  // Out of the batch run the same molecule draws, its title cut to what the view shows.
  form.RedrawMainView();
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(shaded(form));
  // Empties the global store's title, so the ten million characters are not carried on to later
  // drawing.
  model::Store().MolTitle.clear();
}

TEST_F(MainViewTest, SizeAndWidthSlidersShowTheirValues) {
  TFormMain& form = start();
  // The size slider counts in hundredths, 50 giving a factor of 0.5, while the width slider below
  // shows its position unchanged.
  form.viewGroup.Slider2->SetPosition(50);
  EXPECT_EQ(form.viewGroup.AtomR->Text(), "0.5");
  EXPECT_DOUBLE_EQ(form.mainView.state.AtomSizeFactor, 0.5);
  form.viewGroup.Slider3->SetPosition(4);
  EXPECT_EQ(form.viewGroup.stickW->Text(), "4");
  // At the bottom the text shows a plain 0, but the state is held at 0.05: 0 * 34 / 100 would
  // shrink the molecule to a point.
  form.viewGroup.Slider1->SetPosition(0);
  EXPECT_DOUBLE_EQ(form.mainView.state.ViewZoom, 0.05);
  EXPECT_EQ(form.viewGroup.zoom->Text(), "0");
  form.viewGroup.Slider1->SetPosition(300);
  // Zooming in by the menu at position 300 leaves the slider there, so the command respects the
  // top of the range.
  form.item("Zoomin").Click();
  EXPECT_EQ(form.viewGroup.Slider1->Position(), 300);
}

TEST_F(MainViewTest, ModelItemsAndRadioButtonsKeepOneModel) {
  TFormMain& form = start();
  struct Case {
    const char* item;
    bool bs1, bs2, wire, radio1, radio2;
  } cases[] = {
      {"BS1", true, false, false, true, false},
      {"Wire", false, false, true, false, false},
      {"BS2", false, true, false, false, true},
  };
  // The cases build on one another: each click has to clear the model chosen before it. Wire has
  // no radio button, so both buttons are off in that case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    form.item(c.item).Click();
    EXPECT_EQ(form.item("BS1").Checked(), c.bs1);
    EXPECT_EQ(form.item("BS2").Checked(), c.bs2);
    EXPECT_EQ(form.item("Wire").Checked(), c.wire);
    EXPECT_EQ(form.viewGroup.RadioBS1->Checked(), c.radio1);
    EXPECT_EQ(form.viewGroup.RadioBS2->Checked(), c.radio2);
  }
  // The other direction: a click on the radio button has to move the check mark in the menu.
  form.viewGroup.RadioBS1->userClick();
  EXPECT_TRUE(form.item("BS1").Checked());
  EXPECT_FALSE(form.item("BS2").Checked());
}

TEST_F(MainViewTest, ColourSetKeepsTheUsersRadiiAndBecomesTheDefaultFile) {
  copySet("atoms_gview.xjx");
  TFormMain& form = start();
  // A radius unlike the set's own, so the check after the click can tell a kept value from a
  // loaded one.
  model::ElementEntries.radius[6] = 2.5;
  form.item("Gaussview").Click();
  EXPECT_EQ(model::ElementRadius[6], 2.5);
  EXPECT_EQ(program.read("atoms.xjx"), program.read("atoms_gview.xjx"));
  fileio::loadParam(program.file("atoms_gview.xjx"), fileio::LoadElementTable);
  // Carbon's red as the set file gives it. Reading the working settings atoms1.xjx next must give
  // the same value, so the choice of a set has to reach that file too.
  const int red = model::ElementRGB[1][6];
  fileio::loadParam(program.file("atoms1.xjx"), fileio::LoadElementTable);
  EXPECT_EQ(model::ElementRGB[1][6], red);
}

TEST_F(MainViewTest, PatentWhiteThenAColourSetBringsTheColoursBackButNotTheShading) {
  copySet("atoms_gview.xjx");
  TFormMain& form = start();
  form.item("Patent").Click();
  // Element 8 is oxygen. Its green channel is the telling one: it is 255 only while the atom is
  // white, and it must fall again once a colour set is loaded.
  EXPECT_EQ(model::ElementRGB[1][8], 255);
  EXPECT_EQ(model::ElementRGB[2][8], 255);
  EXPECT_EQ(fileio::BackColor, (model::TRGB{255, 255, 255}));
  EXPECT_EQ(fileio::BondColor, (model::TRGB{255, 255, 255}));
  EXPECT_FALSE(form.item("Gradient").Checked());
  EXPECT_FALSE(form.item("MultiBonds").Checked());
  form.item("Gaussview").Click();
  EXPECT_LT(model::ElementRGB[2][8], 255);  // oxygen is red again
  EXPECT_FALSE(form.item("Gradient").Checked());
  EXPECT_FALSE(form.item("MultiBonds").Checked());
}

TEST_F(MainViewTest, LayoutFollowsTheWindowWidth) {
  TFormMain& form = start();
  form.SetBounds(form.Left(), form.Top(), 1000, 700);
  // The right-hand column, 352 wide, keeps 8 pixels from the client area's right edge and 4
  // from the view.
  const int column = form.ClientWidth() - 8 - 352;
  // With a client width of 1000 the column starts at 1000 - 8 - 352 = 640, and the panel is 636
  // wide.
  EXPECT_EQ(form.viewGroup.Panel1->Width(), column - 4);
  EXPECT_EQ(form.viewGroup.Panel1->Height(), 700 - 103);
  EXPECT_EQ(form.Image2.Width(), form.viewGroup.Panel1->Width());
  // The molecule's origin lies in the middle of the panel; the half is an integer division, as in
  // the view.
  EXPECT_EQ(form.mainView.state.ViewOffsetX, form.viewGroup.Panel1->Width() / 2);
  EXPECT_EQ(form.editGroup.List1->Left(), column);
  EXPECT_EQ(form.editGroup.List1->Width(), 352);
  // Each layout is logged and redraws the view.
  const std::string log = form.toolGroup.debug->Text();
  EXPECT_NE(log.find("FormSize 1000,700"), std::string::npos);
  EXPECT_NE(log.find("panel1_size " + std::to_string(form.viewGroup.Panel1->Width()) + ",597"),
            std::string::npos);
  EXPECT_NE(log.find("inputdat inputEND"), std::string::npos);
  form.item("FullWindow").Click();
  // Without the right-hand column the panel takes the window's width less 8: 1000 - 8 = 992. The
  // list and the sliders go, and the menu's SliderOn mark follows; the second click brings them
  // back.
  EXPECT_EQ(form.viewGroup.Panel1->Width(), 992);
  EXPECT_FALSE(form.editGroup.List1->Visible());
  EXPECT_FALSE(form.viewGroup.Slider1->Visible());
  EXPECT_FALSE(form.item("SliderOn").Checked());
  form.item("FullWindow").Click();
  EXPECT_TRUE(form.editGroup.List1->Visible());
  EXPECT_TRUE(form.item("SliderOn").Checked());
}

// Partial charges that a read brings (MOL2's charge column) are shown at the atoms once
// "User Charge" is chosen.
TEST_F(MainViewTest, PartialChargesOfAReadAreShownAtTheAtoms) {
  TFormMain& form = start();
  fileio::FormatReadResult read;
  const double charges[] = {-0.043, 0.0433, -0.5502, -0.5502};
  const double x[] = {0, 1.52, 2.15, 2.15}, y[] = {0, 0, 1.08, -1.08};
  // Two carbons followed by two oxygens, placed as a carboxylate group. The bonds below number
  // these atoms from 1.
  for (int i = 0; i < 4; ++i) {
    fileio::MoleculeAtom a;
    a.element = i < 2 ? 6 : 8;
    a.symbol = i < 2 ? "C" : "O";
    a.x = x[i];
    a.y = y[i];
    a.charge = charges[i];
    read.molecule.atoms.push_back(a);
  }
  read.molecule.bonds = {{1, 2, 1}, {2, 3, 4}, {2, 4, 4}};
  read.molecule.hasCharges = true;
  fileio::storeReadResult(read);
  ASSERT_EQ(model::Store().UserChargeCount, 4);
  form.viewGroup.Check1->SetChecked(true);
  form.viewGroup.NumCombo->SetItemIndex(form.viewGroup.NumCombo->Items().IndexOf("User Charge"));
  form.RedrawMainView();
  double q = 0;
  // AtomLabel returns the text and hands the number back through q. Atom 3 is charges[2], as atoms
  // count from 1.
  EXPECT_EQ(form.mainView.AtomLabel(3, q), "-0.5502");
  EXPECT_DOUBLE_EQ(q, -0.5502);
  EXPECT_EQ(form.mainView.AtomLabel(2, q), "0.0433");
}

TEST_F(MainViewTest, ExportRefusesOtherFormatsAndAsksBeforeOverwriting) {
  TFormMain& form = start();
  twoAtoms();
  form.RedrawMainView();
  model::CurrentFile = work.file("benzene.xyz");
  // The second value is the chosen filter, 1 for BMP and 2 for JPG. An extension typed by the user
  // wins over it, so pic.png is refused under filter 1; a bare name below takes the filter's
  // extension.
  dialogs.answerFile(work.file("pic.png"), 1);
  dialogs.answerMessage(ui::mrOk);
  form.item("FileExportImage").Click();
  EXPECT_EQ(dialogs.messages().back(), "ERROR: unsupported format");
  EXPECT_FALSE(work.exists("pic.png"));

  dialogs.answerFile(work.file("pic"), 2);
  form.item("FileExportImage").Click();
  ASSERT_TRUE(work.exists("pic.jpg"));
  dialogs.answerFile(work.file("pic"), 1);
  form.item("FileExportImage").Click();
  ASSERT_TRUE(work.exists("pic.bmp"));
  // BMP keeps the pixels exactly, so it can be compared with the view; the JPG is checked just for
  // being there.
  EXPECT_TRUE(ui::Bitmap::LoadFromBmp(work.file("pic.bmp")) == form.Image2);

  // An existing file: Cancel keeps it, Yes replaces it.
  work.write("pic.bmp", "old");
  dialogs.answerFile(work.file("pic.bmp"), 1);
  dialogs.answerMessage(ui::mrCancel);
  form.item("FileExportImage").Click();
  EXPECT_EQ(work.read("pic.bmp"), "old");
  EXPECT_EQ(dialogs.messages().back(), "WARNING: Are you sure you want to overwrite the file?");
  dialogs.answerFile(work.file("pic.bmp"), 1);
  dialogs.answerMessage(ui::mrYes);
  form.item("FileExportImage").Click();
  EXPECT_TRUE(ui::Bitmap::LoadFromBmp(work.file("pic.bmp")) == form.Image2);
  // An export is a picture of the molecule and must not become the current file, or the next save
  // would write the molecule over it.
  EXPECT_EQ(model::CurrentFile, work.file("benzene.xyz"));
}

TEST_F(MainViewTest, CopyPutsTheViewOnTheClipboard) {
  TFormMain& form = start();
  twoAtoms();
  form.RedrawMainView();
  form.item("copyClip").Click();
  const auto copied = app->clipboard().GetBitmap();
  // Must stop the test when nothing was copied, because the next line reads the optional's value.
  ASSERT_TRUE(copied.has_value());
  EXPECT_TRUE(*copied == form.Image2);
}

TEST_F(MainViewTest, StoreRedrawRequestRedrawsTheView) {
  TFormMain& form = start();
  EXPECT_EQ(view::theMainView(), &form.mainView);
  twoAtoms();
  // Blacking the image wipes whatever was drawn before, so shaded pixels can come only from the
  // request below, which names no form and has to find the view by itself.
  form.Image2.fill(ui::clBlack);
  model::Redraw();
  EXPECT_TRUE(shaded(form));
}

TEST_F(MainViewTest, VdwRadiusTakesANumberAndRefusesOtherText) {
  TFormMain& form = start();
  // A lower-case symbol must still find carbon, entry 6.
  form.editGroup.atomi->SetText("c");
  dialogs.answerInput("1.9");
  form.item("vdw").Click();
  EXPECT_EQ(model::ElementRadius[6], 1.9);
  // Text that is no number brings a message and leaves the radius at the 1.9 entered before.
  dialogs.answerInput("big");
  dialogs.answerMessage(ui::mrOk);
  form.item("vdw").Click();
  EXPECT_EQ(model::ElementRadius[6], 1.9);
  EXPECT_EQ(dialogs.messages().back(), "Invaild Value");
}

TEST_F(MainViewTest, MaximizeTogglesAndPackingRedraws) {
  TFormMain& form = start();
  form.item("MaxWin").Click();
  EXPECT_EQ(form.WindowState(), ui::TWindowState::Maximized);
  form.item("MaxWin").Click();
  EXPECT_EQ(form.WindowState(), ui::TWindowState::Normal);

  twoAtoms();
  // Starts from a black image, so that the shaded atoms found at the end were drawn by the packing
  // command.
  form.Image2.fill(ui::clBlack);
  form.item("MenuPackPBC_Atom").Click();
  EXPECT_TRUE(form.item("MenuPackPBC_Atom").Checked());
  EXPECT_FALSE(form.item("MenuPackPBC_Mol").Checked());
  EXPECT_TRUE(shaded(form));
}

}  // namespace

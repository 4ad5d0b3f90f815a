/*
 * Drives the UV-Vis window and the MOSF runner as a user would: clicks, key presses and dialog
 * answers go in, and the picture, memo, labels, files and messages are checked. Spectra reach the
 * window through the global molecule store, filled either directly by a test or by reading a
 * generated MOSF table. Program runs use a shell script in place of MOSF, so the whole path from
 * input file to shown result is exercised. Dialog answers have to be queued before the action that
 * asks for them.
 */
#include "analysis/spectra/forms/form_uvvis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/spectra/forms/mosf_run.h"
#include "analysis/spectra/tests/mosf_table.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/tests/size_limited_child.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace spectra {
namespace {

class UVVISFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    current = work.file("benzene.xyz");
    app->CreateForm<ui::Form>("FormMain");
    uv = &app->CreateForm<TFormUVVIS>();
    // The hook reads the member at each call, so a test switches the window's file by assigning to
    // current.
    uv->currentFile = [this] { return current; };
  }
  // The separator and the program path are globals that outlive the form; left set, a comma or a
  // script path would carry over into the next test.
  void TearDown() override {
    model::setUserDecimalSeparator('.');
    model::MosfProgramPath.clear();
  }
  // The store's arrays count from 1: the count is raised before the write, so the first pair goes
  // to index 1, as ReadMosfOutput does it.
  static void transitions(std::initializer_list<std::pair<double, double>> list) {
    model::MoleculeStore& s = model::Store();
    s.ExcCount = 0;
    for (const auto& [lambda, f] : list) {
      ++s.ExcCount;
      s.ExcTransition[s.ExcCount] = lambda;
      s.ExcStrength[s.ExcCount] = f;
    }
  }
  // Only the size comes from the window; the ranges stay at the UvAxes defaults, so the pixel
  // positions hold only while the range edits agree with those.
  UvAxes axes() const {
    UvAxes a;
    a.width = uv->Picture1->Width();
    a.height = uv->Picture1->Height();
    return a;
  }
  // A stand-in MOSF: writes for006 and <base>.oms with one transition into its folder.
  void standInMosf() {
    const std::string table = testing::mosfTable({{254.5, 0.5}});
    work.write("table.oms", table);
    // The script writes relative names, so its files show which working folder it was started in.
    // "${1%.*}" drops the extension: benzene.mos gives benzene.oms.
    const std::string path = program.write(
        "mosf", "#!/bin/sh\necho \"$1\" > args\ncp '" + work.file("table.oms") + "' for006\ncp '" +
                    work.file("table.oms") + "' \"${1%.*}.oms\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    model::MosfProgramPath = path;
  }
  TFormUVVIS* uv = nullptr;
  // The window's current file.
  std::string current;
};

TEST_F(UVVISFormTest, DrawsSticksAndTheBroadenedCurve) {
  ui::testing::ExpectWellFormed(*uv);
  transitions({{250, 1.0}});
  uv->showSpectrum("CNDO/S ", work.file("benzene.lst"), TFormUVVIS::storeTable());
  ASSERT_TRUE(uv->Visible());
  EXPECT_EQ(uv->Caption(), "CNDO/S ");
  EXPECT_EQ(uv->Text1->Text(), "  1  250.00  1.00000\r\n");
  EXPECT_EQ(uv->Label5->Caption(), "1");
  EXPECT_EQ(uv->Label7->Caption(), "benzene.lst");
  // The curve runs from 100 nm in steps of 0.2 nm, so index 750 is 250 nm, the centre of the band,
  // where the height equals the strength. Index 700, used below, is 240 nm.
  EXPECT_FLOAT_EQ(uv->curve().y[750], 1.0f);
  const UvAxes a = axes();
  const ui::Bitmap& b = uv->Picture1->bitmap();
  // The stick is black below the curve's top; the curve is blue on its flank.
  EXPECT_EQ(b.pixel(a.ipx(250), (a.yb() + a.ipy(0.5)) / 2), ui::clBlack);
  EXPECT_EQ(b.pixel(a.ipx(240), a.ipy(uv->curve().y[700])), ui::clBlue);
  // Without "Curve" and "Peak" only the axes remain.
  ASSERT_TRUE(uv->curveCheck->userClick());
  ASSERT_TRUE(uv->peakcheck->userClick());
  EXPECT_EQ(b.pixel(a.ipx(250), (a.yb() + a.ipy(0.5)) / 2), ui::clWhite);
  // The slider writes the width.
  uv->ScrollBar1->SetPosition(40);
  EXPECT_EQ(uv->fwhm->Text(), "40");
}

TEST_F(UVVISFormTest, RefusesRangesItCannotScale) {
  transitions({{250, 1.0}});
  uv->showSpectrum("MOSF", "x.oms", "");
  // A copy taken before the refused draws, so each case is compared with the picture as it was.
  const ui::Bitmap before = uv->Picture1->bitmap();
  // Each row breaks one rule and keeps the other fields valid, so the expected message can come
  // only from that rule.
  struct Case {
    const char* label;
    const char* xmin;
    const char* xmax;
    const char* ymax;
    const char* message;
  } cases[] = {
      {"Ymax 0", "100", "300", "0", "Ymax must be above 0"},
      {"Ymax negative", "100", "300", "-1", "Ymax must be above 0"},
      {"Xmax = Xmin", "200", "200", "2", "Xmax must be above Xmin"},
      {"Xmax below Xmin", "300", "100", "2", "Xmax must be above Xmin"},
      {"no number", "1x0", "300", "2", "'1x0' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    uv->Text2b->SetText(c.xmin);
    uv->Text2->SetText(c.xmax);
    uv->Text3->SetText(c.ymax);
    dialogs.answerMessage(ui::mrOk);
    // 13 is the character of the Enter key.
    char32_t enter = 13;
    uv->Text3->OnKeyPress(*uv->Text3, enter);
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_EQ(uv->Picture1->bitmap(), before);
  }
}

TEST_F(UVVISFormTest, ClipboardAndCsvExport) {
  transitions({{248, 0.5}});
  uv->showSpectrum("MOSF", "x.oms", "");
  ASSERT_TRUE(uv->find<ui::Control>("Command2").userClick());
  ASSERT_TRUE(app->clipboard().GetBitmap().has_value());
  EXPECT_EQ(*app->clipboard().GetBitmap(), uv->Picture1->bitmap());
  const std::string path = std::getenv("PATH");
  const std::string opener =
      program.write("xdg-open", "#!/bin/sh\necho \"$1\" >> '" + work.file("opened") + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Putting the script's folder first in PATH makes it win over a real xdg-open, so the export
  // starts no desktop program.
  setenv("PATH", (program.path().string() + ":" + path).c_str(), 1);
  // With a decimal comma the fields must be parted by semicolons: 0.5 is written 0,5.
  model::setUserDecimalSeparator(',');
  ASSERT_TRUE(uv->find<ui::Control>("excel").userClick());
  setenv("PATH", path.c_str(), 1);
  const std::string csv = work.read("temp1.csv");
  EXPECT_EQ(csv.rfind("1;5;248;0,5\r\n1;100;", 0), 0u);
  // One line for the transition, then one for each of the 1001 curve points.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 1001);
  // Every name taken: the export says so and names the folder.
  for (int i = 1; i <= 30; ++i) work.write("temp" + std::to_string(i) + ".csv", "x");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(uv->find<ui::Control>("excel").userClick());
  EXPECT_NE(dialogs.messages().back().find(work.path().string()), std::string::npos);
}

TEST_F(UVVISFormTest, OpenReadsAMosfResult) {
  // The caption matters here: under a CNDO/S caption Open goes to openCndos instead of the MOSF
  // reader.
  uv->showSpectrum("MOSF", "", "");
  // The blank-first row (999.99) and the row after the closing rule (100.00) must both be left
  // out, so exactly one transition remains.
  const std::string file = work.write("benzene.oms", testing::mosfTable({{254.5, 0.0012}}, true));
  dialogs.answerFile(file);
  ASSERT_TRUE(uv->Menu()->Items().findItem("Open1")->userClick());
  EXPECT_EQ(uv->Text1->Text(), "  1  254.50  0.00120\r\n");
  EXPECT_EQ(uv->Label1->Caption(), file);
  EXPECT_EQ(uv->Label5->Caption(), "1");
  EXPECT_EQ(model::Store().ExcCount, 1);
  // Cancelled: nothing changes.
  dialogs.answerFile(std::nullopt);
  ASSERT_TRUE(uv->Menu()->Items().findItem("Open1")->userClick());
  EXPECT_EQ(uv->Text1->Text(), "  1  254.50  0.00120\r\n");
  // A bad field: the message names file and line, the store keeps what it had.
  std::string bad = testing::mosfTable({{254.5, 0.0012}});
  // The replacement is as long as the original, so the fixed columns stay in place and only the
  // number is spoilt.
  bad.replace(bad.find("254.50"), 6, "2x4.50");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(ReadMosfOutput(*uv, work.write("bad.oms", bad)));
  EXPECT_NE(dialogs.messages().back().find("bad.oms:6:"), std::string::npos);
  // The store is written only after the whole table has parsed.
  EXPECT_EQ(model::Store().ExcCount, 1);
}

TEST_F(UVVISFormTest, StartMosfRunsInTheRunFolderAndShowsTheResult) {
  standInMosf();
  // With the flag at 0, the save question can come only from the change of extension, which sets
  // it to 1.
  model::Store().MoleculeChanged = 0;
  int saves = 0;
  MosfRunHost host;
  host.saveAs = [&](const std::string& proposed) -> std::optional<std::string> {
    ++saves;
    work.write("benzene.mos", "PM3\r\nbenzene\r\n\r\n");
    model::Store().MoleculeChanged = 0;
    // The window makes the saved file current.
    current = proposed;
    return proposed;
  };
  // benzene.xyz becomes benzene.mos, and the save question comes first.
  dialogs.answerMessage(ui::mrYes);
  StartMosf(*uv, host);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(current, work.file("benzene.mos"));
  EXPECT_TRUE(work.exists("benzene.mos_temp/for005"));
  // MOSF gets the bare file name, since it runs inside the folder that holds the copy.
  EXPECT_EQ(work.read("benzene.mos_temp/args"), "benzene.mos\n");
  EXPECT_TRUE(work.exists("benzene.mut"));
  EXPECT_TRUE(work.exists("benzene.oms"));
  ASSERT_TRUE(uv->Visible());
  EXPECT_EQ(uv->Caption(), "MOSF");
  // Both results were copied back; the .oms is preferred to the .mut.
  EXPECT_EQ(uv->Label1->Caption(), work.file("benzene.oms"));
  EXPECT_EQ(model::Store().ExcCount, 1);
  // An upper-case extension stays; a missing input is named.
  current = work.file("toluene.MOS");
  dialogs.answerMessage(ui::mrOk);
  StartMosf(*uv, host);
  EXPECT_EQ(current, work.file("toluene.MOS"));
  EXPECT_EQ(dialogs.messages().back(), "Mosf File(*.mos) not found");
  // Answering No ends the run before anything is made.
  current = work.file("phenol.xyz");
  dialogs.answerMessage(ui::mrNo);
  StartMosf(*uv, host);
  EXPECT_FALSE(work.exists("phenol.mos_temp"));
  // Without the program the user is told, and the cleaned folder has no result.
  current = work.file("benzene.mos");
  // The refused run left the flag at 1; without this reset the save question would take the answer
  // queued below.
  model::Store().MoleculeChanged = 0;
  model::MosfProgramPath = program.file("missing_mosf");
  uv->Close();
  dialogs.answerMessage(ui::mrOk);
  StartMosf(*uv, host);
  EXPECT_EQ(dialogs.messages().back(), program.file("missing_mosf") + " Nothing");
  // The old .mut was removed and the run folder emptied of results, so the .oms still beside the
  // input is not shown as this run's.
  EXPECT_FALSE(uv->Visible());
}

// The input's copies MOSF reads in its run folder cannot be made on a full disk: the message
// names the input the user gave and the reason, and the results of an earlier run stay.
TEST_F(UVVISFormTest, StartMosfOnAFullDiskNamesTheInput) {
  standInMosf();
  work.write("benzene.mos", "PM3\r\nbenzene\r\n\r\n C 0 0 0\r\n");
  work.write("benzene.mut", "earlier listing");
  current = work.file("benzene.mos");
  model::Store().MoleculeChanged = 0;
  // A limit of 0 makes the first copy, for005, fail. StartMosf returns there, before it removes
  // the old .mut, and that order is what keeps the earlier listing.
  const std::string said = model::testing::runWithFileSizeLimit(0, [&] {
    dialogs.answerMessage(ui::mrOk);
    // No saveAs is needed: the molecule is unchanged and the file already ends in .mos.
    StartMosf(*uv, MosfRunHost{});
    return dialogs.messages().empty() ? std::string() : dialogs.messages().back();
  });
  // Only the start is compared, because the reason in the brackets comes from the system.
  EXPECT_EQ(said.rfind("ERROR: " + work.file("benzene.mos") +
                           ": cannot be copied into MOSF's work folder " +
                           work.file("benzene.mos_temp") + " (",
                       0),
            0u)
      << said;
  EXPECT_EQ(work.read("benzene.mut"), "earlier listing");
}

}  // namespace
}  // namespace spectra

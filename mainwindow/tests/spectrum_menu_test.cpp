// The spectrum windows from the main program: the engine readers' hand-over, the MOSF items
// and the MOSF files through the format table.
#include <gtest/gtest.h>

#include "analysis/fmo/forms/form_fmo.h"
#include "analysis/fmo/forms/form_fmo2d.h"
#include "analysis/fmo/tests/fmo_data.h"
#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/orbitals/tests/water_modes.h"
#include "analysis/spectra/forms/form_uvvis.h"
#include "analysis/spectra/tests/mosf_table.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/hooks.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

// Drives the spectrum and fragment-chart windows through the whole main program instead of
// building them alone. start() creates the forms and names a current file; the tests then fill the
// store, the fragment data or a result file, fire an engine hook or a menu item, and read the
// window back. Everything passes through process-wide state, so start() must come first and
// whatever the shared fixture does not reset has to be cleared here.
class SpectrumMenuTest : public testing::ShellFixture {
 protected:
  // water.xyz is only named, never written: the menu items take the folder and base name from it.
  TFormMain& start() {
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    auto& form = *app->form<TFormMain>();
    form.Show();
    model::CurrentFile = work.file("water.xyz");
    model::SplitCurrentFile();
    model::Store().MoleculeChanged = 0;
    return form;
  }
  // The keyword text outlives the forms and the shell fixture's SetUp does not clear it, so one
  // test's text would reach the next.
  void TearDown() override { qm::KeywordText.clear(); }
};

TEST_F(SpectrumMenuTest, EngineReadersShowTheSpectrumWindows) {
  start();
  orbitals::testing::fillWaterModes(true, false);
  qm::hooks().ShowFormIR();
  auto& ir = *app->form<orbitals::TFormIR>();
  ASSERT_TRUE(ir.Visible());
  EXPECT_EQ(ir.Caption(), "IR/Raman Spectrum");
  qm::hooks().closeFormIR();
  EXPECT_FALSE(ir.Visible());
  model::MoleculeStore& s = model::Store();
  s.ExcCount = 1;
  // The excitation arrays count from 1, so with ExcCount = 1 the only row is slot 1.
  s.ExcTransition[1] = 250;
  s.ExcStrength[1] = 0.5;
  s.MoLogFile = work.file("water.lst");
  qm::hooks().ShowFormUVVIS("CNDO/S ");
  auto& uv = *app->form<spectra::TFormUVVIS>();
  ASSERT_TRUE(uv.Visible());
  EXPECT_EQ(uv.Caption(), "CNDO/S ");
  // One line per excitation: the number in three columns, then 250 with two decimals and 0.5 with
  // five.
  EXPECT_EQ(uv.Text1->Text(), "  1  250.00  0.50000\r\n");
  EXPECT_EQ(uv.Label1->Caption(), work.file("water.lst"));
}

TEST_F(SpectrumMenuTest, MosfParameterWritesAMopacStyleInput) {
  auto& main = start();
  orbitals::testing::fillWaterModes(false, false);
  for (int i = 1; i <= 3; ++i) model::Store().AtomSymbol[i] = i == 1 ? "O" : "H";
  ASSERT_TRUE(main.item("mosfParam").userClick());
  EXPECT_EQ(main.qmGroup.Text1->Text(), "CNDO/S CI(10 10) NSTATES=50\r\n\r\nQuorvalen\r\n");
  // The item also moves the current file to the .mos name, which the save below then writes to.
  EXPECT_EQ(model::CurrentFile, work.file("water.mos"));
  ASSERT_TRUE(fileio::saveFile(model::CurrentFile));
  const std::string mos = work.read("water.mos");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(mos.rfind("CNDO/S CI(10 10) NSTATES=50\r\n\r\nQuorvalen\r\n O  ", 0), 0u) << mos;
  // Three head lines (the middle one blank), three atom lines and one more line end: 7.
  EXPECT_EQ(std::count(mos.begin(), mos.end(), '\n'), 3 + 3 + 1);
}

TEST_F(SpectrumMenuTest, MosfResultsOpenInTheUvVisWindow) {
  auto& main = start();
  const std::string file =
      work.write("water.oms", spectra::testing::mosfTable({{254.5, 0.0012}, {201.25, 1.1}}));
  // The answer is queued before the click, because the dialog opens inside it.
  dialogs.answerFile(file);
  ASSERT_TRUE(main.item("uvvisSpec").userClick());
  auto& uv = *app->form<spectra::TFormUVVIS>();
  ASSERT_TRUE(uv.Visible());
  EXPECT_EQ(uv.Caption(), "MOSF");
  EXPECT_EQ(uv.Label5->Caption(), "2");
  // Closed first, so that the window being visible below proves the central reader opened it
  // again.
  uv.Close();
  // The central reader takes a result file too.
  ASSERT_TRUE(mainwindow::openAsCurrentFile(file));
  EXPECT_TRUE(uv.Visible());
  EXPECT_EQ(model::Store().ExcCount, 2);
  // Start MOSF is refused while molecules are superimposed.
  main.item("superview").SetChecked(true);
  dialogs.answerMessage(ui::mrOk);
  main.item("mosF").Click();
  EXPECT_EQ(dialogs.messages().back(), "Cannot calculate");
  main.item("superview").SetChecked(false);
}

TEST_F(SpectrumMenuTest, FmoResultShowsTheChartAndFiltersTheView) {
  start();
  qm::gamess::FormFMOData() = fmo::testing::fourFragments();
  EXPECT_FALSE(view::IsFormFMOShowing());
  qm::gamess::gamessImportHooks().showFMO();
  auto& chart = *app->form<fmo::TFormFMO>();
  EXPECT_TRUE(chart.Visible());
  EXPECT_TRUE(app->form<fmo::TFormFMO2D>()->Visible());
  EXPECT_TRUE(view::IsFormFMOShowing());
  chart.Close();
  EXPECT_FALSE(view::IsFormFMOShowing());
  // The fragment data is process-wide and SetUp leaves it alone, so it is emptied here for the
  // next test.
  qm::gamess::FormFMOData() = {};
}

}  // namespace
}  // namespace mainwindow

// The MD analysis items in the program: enabled, each opening its window for its engine or
// mode, and refused without bash.
#include <gtest/gtest.h>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/forms/form_gro_analysis.h"
#include "mdtools/forms/form_md_energy_graph.h"
#include "mdtools/forms/form_solubility_param.h"
#include "ui/menu.h"

namespace mainwindow {
namespace {

using MDAnalysisMenuTest = testing::ShellFixture;

// The test queues an answer before each click that will ask something, then reads the recorded
// dialogs to see what the click asked.
TEST_F(MDAnalysisMenuTest, ItemsOpenTheirWindowsOnlyWithBash) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  // CygwinPath is shared by the whole process, so the old value is kept here and put back at the
  // end.
  const std::string saved = model::CygwinPath;
  model::CygwinPath = "";
  for (const char* name :
       {"EnergyGraphGromacs", "EnergyGraphLammps", "EnergyGraphAmber", "impQEEnergyPlot",
        "RDFGromacs", "RDFLammps", "MSDGromacs", "MSDLammps", "RMSD", "RadiusOfGyration", "GmxSAXS",
        "GmxChiSolubilityParameters", "SaveSolvent"})
    EXPECT_TRUE(main->item(name).Enabled()) << name;
  // The click asks for its file at once, so the answer must be waiting; nullopt stands for a
  // dialog closed with no file chosen.
  dialogs.answerFile(std::nullopt);
  main->item("EnergyGraphLammps").Click();
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].file.filter, "Output file(*.log)|*.log|All(*,*)|*,*");
  // With no file chosen, the graph window must stay hidden.
  EXPECT_FALSE(app->form<mdtools::TFormMDEnergyGraph>()->Visible());
  dialogs.answerFile(std::nullopt);
  main->item("RDFLammps").Click();
  // Requests pile up over the test, so back() is the one from this click.
  EXPECT_EQ(dialogs.asked().back().file.filter, "XTC file(*.xtc)|*.xtc");
  main->item("GmxChiSolubilityParameters").Click();
  EXPECT_TRUE(app->form<mdtools::TFormSolubilityParam>()->Visible());
  // A folder that the test never creates, so no bash can be found there.
  model::CygwinPath = program.path().string() + "/nocygwin";
  dialogs.answerMessage(ui::mrOk);
  main->item("GmxSAXS").Click();
  // rfind with position 0 gives 0 only when the message starts with this text; the wording after
  // it is left open.
  EXPECT_EQ(dialogs.messages().back().rfind("Cygwin not found", 0), 0u);
  model::CygwinPath = saved;
}

}  // namespace
}  // namespace mainwindow

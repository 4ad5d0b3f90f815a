// The dialog's import list and the refusals of "get" and "import" that come before any tool
// starts, played headless.
#include <gtest/gtest.h>

#include "engines/qm/hooks.h"
#include "fileio/animation_source.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "remote/forms/form_submit_job.h"
#include "remote/forms/tests/window_file_stub.h"
#include "remote/server_profiles.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace remote {
namespace {

// A test calls start for a profile, sets the fields, then uses click, or lastMessage where a
// message is expected. The saved program path is restored after each test.
class FormSubmitJobImport : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_saved = {model::AppPath};
    model::AppPath = program.path().string() + "/";
    m_file = work.file("water.gjf");
    // The importers read element symbols through the shipped element table.
    registry::installRegistry();
    registry::installOutputCommits();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    // The store belongs to the process, so atoms of an earlier test are cleared and the arrays
    // allocated anew before an importer fills them.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
  }
  void TearDown() override { model::AppPath = m_saved[0]; }
  // The profile file is written before the form is created, so the form finds this single entry.
  // Queue kind "6" is SLURM. A second call points form at a new dialog, so tests close the earlier
  // one first.
  TFormSubmitJob& start(const std::string& programEntry, const std::string& queueKind = "6") {
    ServerProfile p;
    p.Name = "site";
    p.Hostname = "hpc";
    p.LoginID = "alice";
    p.Program = programEntry;
    p.QueueKind = queueKind;
    p.Version = "2";
    p.Key = "/nonexistent/st_setup.bat";
    WriteServerProfiles(program.file(kServerFileName), {p});
    form = &app->CreateForm<TFormSubmitJob>();
    testing::linkFile(*form, m_file);
    form->Show();
    return *form;
  }
  void click(const std::string& name) { form->find<ui::Control>(name).userClick(); }
  // The answer is queued before the click because the message comes up during it. Messages add up
  // over a test: if the click raises none, the previous one is returned, or an empty string if
  // there was none.
  std::string lastMessage(const std::string& button) {
    dialogs.answerMessage(ui::mrOk);
    click(button);
    return dialogs.messages().empty() ? std::string() : dialogs.messages().back();
  }

  // Points to the dialog made by the latest start; the application creates it.
  TFormSubmitJob* form = nullptr;
  std::string m_file;  // the main window's file
  std::vector<std::string> m_saved;
};

TEST_F(FormSubmitJobImport, TheImportListFollowsTheProgramKind) {
  // A count of 0 means that both the list and its button are hidden. A selected value of -1 leaves
  // the selection unchecked, as for ermod with its 3 entries.
  struct Case {
    const char* program;
    int count;  // entries, 0: hidden
    int selected;
  };
  // "~/g03.sh" gives the same 7 entries as "g09", so a folder and an extension around the program
  // name do not hide its kind.
  const Case cases[] = {
      {"g09", 7, 1},         {"~/g03.sh", 7, 1}, {"gamess.txt", 5, 1}, {"nwchem", 5, 1},
      {"conflex.txt", 5, 1}, {"lammps", 0, -1},  {"gromacs", 0, -1},   {"ermod", 3, -1},
  };
  start("g09");
  ui::testing::ExpectWellFormed(*form);
  click("setserver");  // the profile's fields open for editing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    form->ComboBoxProgram->userSetText(c.program);
    EXPECT_EQ(form->impBox->Visible(), c.count > 0);
    EXPECT_EQ(form->find<ui::Control>("impBut").Visible(), c.count > 0);
    // A hidden list has no agreed content, so its entries are not counted.
    if (c.count == 0) continue;
    EXPECT_EQ(form->impBox->Items().Count(), c.count);
    if (c.selected >= 0) {
      EXPECT_EQ(form->impBox->ItemIndex(), c.selected);
    }
  }
}

TEST_F(FormSubmitJobImport, ImportNamesAMissingFileAndWorksOnTheCurrentName) {
  start("g09");
  // The typed name is not what import uses: the message names water.log, after the main window's
  // water.gjf, and the field goes back to "water".
  form->getfn->userSetText("ice");
  // Gaussian kinds look for the file before the entry, so entry 0 also says so.
  form->impBox->userSelect(0);
  EXPECT_EQ(lastMessage("impBut"), work.file("water.log") + " not found");
  EXPECT_EQ(form->getfn->Text(), "water");
  form->impBox->userSelect(4);
  EXPECT_EQ(lastMessage("impBut"), work.file("water.log") + " not found");
  form->Close();

  start("nwchem");
  form->impBox->userSelect(0);
  // The list still holds the messages of the Gaussian part, so the count is compared rather than
  // tested for empty. For NWChem entry 0 does nothing, even though no water.out exists.
  const std::size_t before = dialogs.messages().size();
  click("impBut");
  EXPECT_EQ(dialogs.messages().size(), before);
}

// An output cut from a real run, kept with the engine's reader tests.
std::string engineFixture(const std::string& relative) {
  return ui::testing::Folder(QV_ENGINES_QM_DIR).read(relative);
}

TEST_F(FormSubmitJobImport, EachEntryRunsItsImporterOnTheCurrentName) {
  struct Case {
    const char* program;
    const char* fixture;
    const char* file;  // under the current name
    int entry;
    const char* shown;  // the window the import opened
  };
  // Entry numbers depend on the program: IR is entry 5 in Gaussian's longer list but entry 4 for
  // NWChem and GAMESS. The file name follows too, water.log for Gaussian and water.out for the
  // others.
  const Case cases[] = {
      {"g09", "gaussian/tests/data/water_opt.log", "water.log", 4, "MO Gaussian MO Plot"},
      {"g09", "gaussian/tests/data/h2co_freq.log", "water.log", 5, "IR"},
      {"g09", "gaussian/tests/data/water_opt.log", "water.log", 2, "frames"},
      {"nwchem", "nwchem/tests/data/water_opt.out", "water.out", 3, "MO NWChem MO Plot"},
      {"nwchem", "nwchem/tests/data/water_freq.out", "water.out", 4, "IR"},
      {"gamess.txt", "gamess/tests/data/water_opt_freq.out", "water.out", 4, "IR"},
  };
  std::vector<std::string> shown;
  // The hooks record what would have been opened instead of showing a window. They refer to the
  // local list, so they are reset at the end of the test, before it goes away.
  qm::hooks().showMOPlot = [&](const std::string& caption, int) {
    shown.push_back("MO " + caption);
  };
  qm::hooks().ShowFormIR = [&] { shown.push_back("IR"); };
  // Recorded as well, so an import that closes the IR window breaks the exact match with a single
  // expected entry.
  qm::hooks().closeFormIR = [&] { shown.push_back("no IR"); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.fixture);
    shown.clear();
    // Frames of an earlier case would otherwise satisfy the check for more than one frame.
    fileio::animationSource().List1.clear();
    m_file = work.file("water.gjf");
    work.write(c.file, engineFixture(c.fixture));
    start(c.program);
    form->getfn->userSetText("other");
    form->impBox->userSelect(c.entry);
    click("impBut");
    EXPECT_EQ(form->getfn->Text(), "water");
    // "frames" stands for no window: this import is judged by the animation list it fills.
    if (std::string(c.shown) == "frames")
      EXPECT_GT(fileio::animationSource().List1.size(), 1u);
    else
      EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    form->Close();
  }
  qm::hooks() = {};
}

TEST_F(FormSubmitJobImport, SiteClientCopyNeedsAJobNumberAndPlainNames) {
  // Queue kind "2" is the one shown as "ST", and the refusals below belong to it.
  start("g09", "2");
  ASSERT_EQ(form->Queue->Text(), "ST");
  EXPECT_EQ(lastMessage("get"), "Enter JobNo");
  form->jobno->userSetText("12&del");
  EXPECT_EQ(lastMessage("get"),
            "The job number \"12&del\" holds \"&\"; only letters, digits and . _ + - are sent "
            "to the site client");
  // With a valid job number the check moves on to the file name, which is refused for its "|".
  form->jobno->userSetText("12");
  form->getfn->userSetText("water|x.chk");
  EXPECT_NE(lastMessage("get").find("\"|\""), std::string::npos);
  // None of the three refused clicks got as far as writing the batch file.
  EXPECT_FALSE(work.exists("quorva_st.bat"));
}

}  // namespace
}  // namespace remote

// The dialog's import list and the refusals of "get" and "import" that come before any tool
// starts, played headless.
#include <gtest/gtest.h>

#include "model/current_file.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "remote/forms/form_submit_job.h"
#include "remote/server_profiles.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace remote {
namespace {

class FormSubmitJobImport : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_saved = {model::AppPath, model::CurrentFile, model::CurrentFolder, model::CurrentBaseName};
    model::AppPath = program.path().string() + "/";
    model::CurrentFile = work.file("water.gjf");
    model::SplitCurrentFile();
  }
  void TearDown() override {
    model::AppPath = m_saved[0];
    model::CurrentFile = m_saved[1];
    model::CurrentFolder = m_saved[2];
    model::CurrentBaseName = m_saved[3];
  }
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
    form->Show();
    return *form;
  }
  void click(const std::string& name) { form->find<ui::Control>(name).userClick(); }
  std::string lastMessage(const std::string& button) {
    dialogs.answerMessage(ui::mrOk);
    click(button);
    return dialogs.messages().empty() ? std::string() : dialogs.messages().back();
  }

  TFormSubmitJob* form = nullptr;
  std::vector<std::string> m_saved;
};

TEST_F(FormSubmitJobImport, TheImportListFollowsTheProgramKind) {
  struct Case {
    const char* program;
    int count;  // entries, 0: hidden
    int selected;
  };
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
    if (c.count == 0) continue;
    EXPECT_EQ(form->impBox->Items().Count(), c.count);
    if (c.selected >= 0) EXPECT_EQ(form->impBox->ItemIndex(), c.selected);
  }
}

TEST_F(FormSubmitJobImport, ImportNamesAMissingFileAndWorksOnTheCurrentName) {
  start("g09");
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
  const std::size_t before = dialogs.messages().size();
  click("impBut");
  EXPECT_EQ(dialogs.messages().size(), before);
}

TEST_F(FormSubmitJobImport, SiteClientCopyNeedsAJobNumberAndPlainNames) {
  start("g09", "2");
  ASSERT_EQ(form->Queue->Text(), "ST");
  EXPECT_EQ(lastMessage("get"), "Enter JobNo");
  form->jobno->userSetText("12&del");
  EXPECT_EQ(lastMessage("get"),
            "The job number \"12&del\" holds \"&\"; only letters, digits and . _ + - are sent "
            "to the site client");
  form->jobno->userSetText("12");
  form->getfn->userSetText("water|x.chk");
  EXPECT_NE(lastMessage("get").find("\"|\""), std::string::npos);
  EXPECT_FALSE(work.exists("quorva_st.bat"));
}

}  // namespace
}  // namespace remote

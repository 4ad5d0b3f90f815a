// The FMOutil window played as a user would on a small protein, with a stand-in FMOutil in
// the program folder that asks its questions on standard output and reads the answers.
#include "analysis/fmo/forms/form_fmoutil.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/process.h"
#include "registry/registry.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace fmo {
namespace {

namespace fs = std::filesystem;

// Nine atoms in three residues, chosen so that the window's lists and switches have something to
// show. The single hydrogen gives nhatom 1 and makes Hadd ask about existing hydrogens. The one
// GLY brings up GLYcomb, and no residue here brings up SScomb. A changed atom or residue alters
// the counts, the list texts and the expected answer files below.
const char* const kProtein =
    "ATOM      1  N   ASP A   1       0.000   0.000   0.000  1.00  0.00           N\n"
    "ATOM      2  CA  ASP A   1       1.450   0.000   0.000  1.00  0.00           C\n"
    "ATOM      3  C   ASP A   1       2.000   1.400   0.000  1.00  0.00           C\n"
    "ATOM      4  H   ASP A   1      -0.500   0.800   0.000  1.00  0.00           H\n"
    "ATOM      5  N   HIS A   2       3.300   1.600   0.000  1.00  0.00           N\n"
    "ATOM      6  CA  HIS A   2       3.900   2.900   0.000  1.00  0.00           C\n"
    "ATOM      7  C   HIS A   2       5.400   2.800   0.000  1.00  0.00           C\n"
    "ATOM      8  N   GLY A   3       6.000   4.000   0.000  1.00  0.00           N\n"
    "ATOM      9  CA  GLY A   3       7.450   4.000   0.000  1.00  0.00           C\n"
    "END\n";

// Asks one question per answer line, each followed by the blank line where a terminal would
// have echoed the answer; job 1 writes the input file, job 2 the PDB file with hydrogens.
const char* const kStandIn =
    "#!/bin/sh\n"
    "tr -d '\\r' | {\n"
    "echo ' FMOutil stand-in'\n"
    "echo ' Enter Job # :'; read job; echo ''\n"
    "echo ' Input PDB file name :'; read pdb; echo ''\n"
    "echo ' Output file name :'; read out; echo ''\n"
    "if [ \"$job\" = 1 ]; then echo 'Warning: no SS bonds found'; echo '  none'; echo ''; fi\n"
    "while echo ' Next question :'; read answer && [ \"$answer\" != 0 ]; do echo ''; done\n"
    "echo ''\n"
    "echo ' Enter Job # :'\n"
    "echo ''\n"
    "if [ \"$job\" = 1 ]; then echo ' $FMO NFRAG=3 $END' > \"$out\"; else cp \"${pdb%% *}\" "
    "\"$out\"; fi\n"
    "echo 'stand-in done' >&2\n"
    "}\n";

class FmoUtilFormTest : public ui::testing::FormFixture {
 protected:
  // The steps depend on their order. The store is emptied and its arrays allocated before a
  // molecule is read into them, and the form exists before the read because the first test expects
  // its counts to be filled before Show.
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedApp = model::AppPath;
    // The batch line joins AppPath and "fmoutil.exe" directly, so the path has to end in a slash.
    model::AppPath = program.path().string() + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    // A newly written file normally has no execute permission, and without it the shell script
    // could not be started as a program.
    fs::permissions(program.write("fmoutil", kStandIn), fs::perms::owner_all);
    // The lambda captures this, so the returned number is kept and TearDown removes the handler
    // before the fixture is destroyed.
    m_messages = model::messageHandlers().add([this](const std::string& t) { said.push_back(t); });
    form = &app->CreateForm<TFormFMOUtil>();
    // Keeps the bare file name, so that the expectation does not depend on the temporary folder
    // the test runs in.
    form->host.OpenInEditor = [this](const std::string& f) {
      edited.push_back(fs::path(f).filename());
    };
    // The window's current file, kept as the window keeps it: set after a read succeeded.
    form->host.currentFile = [this] { return current; };
    form->host.openAsCurrent = [this](const std::string& path) {
      if (fileio::readFile(path)) current = path;
    };
    // Set by hand because the read below goes straight to readFile and not through openAsCurrent,
    // which would set it.
    current = work.write("prot.pdb", kProtein);
    ASSERT_TRUE(fileio::readFile(current));
  }
  // Undoes the process-wide changes of SetUp, which would otherwise reach the next test: the
  // message handler, the batch interpreter, AppPath and the molecule store. The working directory
  // is moved to the general temporary folder last, and the error_code form keeps a failed move
  // from throwing.
  void TearDown() override {
    model::messageHandlers().remove(m_messages);
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    model::ResetStore();
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
  }
  // The cast is unchecked: the name must be that of an existing combo box on the form.
  ui::ComboBox& combo(const std::string& name) {
    return *static_cast<ui::ComboBox*>(form->control(name));
  }
  bool shown(const std::string& name) { return form->control(name)->Visible(); }

  TFormFMOUtil* form = nullptr;
  std::string current;
  std::vector<std::string> edited, said;
  std::string m_savedApp;
  int m_messages = 0;
};

// Covers the window's own logic. The choices are indexes from 0, and one control decides which
// others are visible, so the checks have to follow their selections in this order.
TEST_F(FmoUtilFormTest, ReadingThePdbCountsAndShowingFillsTheLists) {
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(form->Counts.nhatom, 1);
  EXPECT_EQ(form->Counts.n2atom, 0);
  form->Show();
  ASSERT_EQ(form->AspBox->Items().Count(), 1);
  EXPECT_EQ(form->AspBox->Items()[0], "1:asp1");
  // The leading number is the position in the list and the last one the residue number: HIS is
  // residue 2 but the first histidine, hence "1:D1 2".
  EXPECT_EQ(form->hisD1->Items()[0], "1:D1 2");
  EXPECT_TRUE(form->hisD1->Selected(0));
  EXPECT_FALSE(form->AspBox->Enabled());
  EXPECT_TRUE(shown("GLYcomb"));
  EXPECT_FALSE(shown("SScomb"));
  EXPECT_FALSE(shown("layer2"));
  EXPECT_FALSE(shown("PCMtype"));
  // More layers and the PCM details follow the choices.
  ASSERT_TRUE(combo("layers").userSelect(2));
  // Index 2 means three layers, so the controls of layer 3 appear while those of layer 4 stay
  // hidden.
  EXPECT_TRUE(shown("layer3") && shown("wfunc3") && shown("basis3") && !shown("layer4"));
  ASSERT_TRUE(combo("PCMset").userSelect(1));
  EXPECT_TRUE(shown("ICOMP") && shown("L_repulsion"));
  ASSERT_TRUE(combo("wfunc2").userSelect(4));
  EXPECT_TRUE(shown("MCSCFnos"));
  EXPECT_FALSE(shown("n_body"));
  // An empty third layer stops before FMOutil runs.
  dialogs.answerMessage(ui::mrOk);
  // The reply was queued beforehand because the message is asked during the click itself.
  ASSERT_TRUE(form->find<ui::Button>("Gen").userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "no entry layer3");
  // The redirection in the batch file creates this output as soon as the program is started, so
  // its absence shows that no run began.
  EXPECT_FALSE(work.exists("quorva_fmoutilout.txt"));
  // Selecting HIS positions: an unselected D1 entry goes to the E2 list.
  ASSERT_TRUE(combo("His").userSelect(3));
  EXPECT_TRUE(form->hisD1->Enabled());
  ASSERT_TRUE(form->hisD1->userSelect(0, 0));
  form->hisD1->SetSelected(0, false);
  // The selection was changed from code, so the click handler is called by hand to carry the
  // change over to the E2 list.
  form->hisD1Click();
  EXPECT_EQ(form->HisE2Count, 1);
  EXPECT_EQ(form->hisE2->Items()[0], "1:E2 2");
}

TEST_F(FmoUtilFormTest, GenRunsFmoutilAndMergesTheAnswersIntoItsTranscript) {
  form->Show();
  ASSERT_TRUE(form->find<ui::Button>("Gen").userClick());
  EXPECT_EQ(work.read("fmoutil_exe.bat"),
            "\"" + model::AppPath +
                "fmoutil.exe\" < quorva_fmoutil.txt > quorva_fmoutilout.txt 2> "
                "quorva_fmoutilerr.txt\r\ntype quorva_fmoutilerr.txt >> quorva_fmoutilout.txt\r\n");
  EXPECT_EQ(
      work.read("quorva_fmoutil.txt"),
      "1\r\nprot.pdb\r\nprot.inp\r\n1 /nodes\r\n1 /cores\r\n1024\r\n1 /runtyp\r\n1 /layers\r\n"
      "1 /wavefunc\r\n1 /basis\r\n2 /n-body\r\n2 /PIEDA\r\n1 /mulliken\r\n1 /cube file\r\n"
      "1 /PCM\r\n1 /PCMset\r\n2 /fragsiz\r\n1 /GLYcomb\r\n0\r\n");
  EXPECT_EQ(work.read("prot.inp"), " $FMO NFRAG=3 $END\n");
  const std::string merged = work.read("quorva_fmoutilout2.txt");
  // rfind with position 0 can match at the start alone, so a result of 0 means that the transcript
  // begins with this text. The first three blank lines have become "1", "prot.pdb" and "prot.inp",
  // while the blank that ends the warning block uses up no answer and "1 /nodes" follows the next
  // question.
  EXPECT_EQ(
      merged.rfind(" FMOutil stand-in\r\n Enter Job # :\r\n1\r\n Input PDB file name :\r\n"
                   "prot.pdb\r\n Output file name :\r\nprot.inp\r\n"
                   "Warning: no SS bonds found\r\n  none\r\n\r\n Next question :\r\n1 /nodes\r\n",
                   0),
      0u)
      << merged;
  EXPECT_NE(merged.find("stand-in done"), std::string::npos);
  EXPECT_EQ(edited, std::vector<std::string>{"quorva_fmoutilout2.txt"});
  // The molecule was not changed since it was read: no temporary copy.
  EXPECT_FALSE(work.exists("quorva_fmotemp.ent"));
  // A second Gen asks before replacing prot.inp.
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form->find<ui::Button>("Gen").userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "prot.inp already exists. Overwrite?");
}

TEST_F(FmoUtilFormTest, HaddAsksAboutTheHydrogensAndReadsTheResultBack) {
  form->Show();
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(form->find<ui::Button>("Hadd").userClick());
  EXPECT_EQ(dialogs.asked().back().message.text,
            "! some hydrogen atoms are already attached\r\ndo you want to keep them ?");
  // The fourth line answers the question about existing hydrogens: Yes is written as 1. The
  // answers for the residues follow, and 0 ends the job.
  EXPECT_EQ(work.read("quorva_fmoutil.txt"),
            "2\r\nquorva_haddtemp.ent\r\nprot_hadd.pdb\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n");
  EXPECT_TRUE(work.exists("prot_hadd.pdb"));
  EXPECT_FALSE(work.exists("quorva_haddtemp.ent"));
  EXPECT_EQ(fs::path(current).filename(), "prot_hadd.pdb");
  EXPECT_EQ(model::Store().AtomCount, 9);
  // Not a PDB structure: nothing happens.
  current = work.file("prot.xyz");
  ASSERT_TRUE(form->find<ui::Button>("Hadd").userClick());
  // The one question counted is that of the first click; the second click added none.
  EXPECT_EQ(dialogs.asked().size(), 1u);
}

}  // namespace
}  // namespace fmo

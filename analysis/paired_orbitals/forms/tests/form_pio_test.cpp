// The two PIO dialogs played as a user would: fragments, Save, the engine run through a
// stand-in at the configured program path that copies the fixture outputs of
// tools/orbital/tests/data/pio_chain, GenP, PIO with the real orbital tools, the summary and
// MO; both chains must give the pair eigenvalues and populations of pio_reference.txt.
#include "analysis/paired_orbitals/forms/form_pio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "analysis/paired_orbitals/forms/form_pio_summary.h"
#include "analysis/paired_orbitals/pio_summary.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "platform/process.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace pio {
namespace {

namespace fs = std::filesystem;

// The folder of this test's data does not exist, so the path is normalised before use.
const std::string kChain =
    (std::filesystem::path(QV_TEST_DATA_DIR) / "../../../../../tools/orbital/tests/data/pio_chain")
        .lexically_normal()
        .string() +
    "/";

using Rows = std::vector<std::vector<double>>;

// "ispc N name" blocks of number rows ended by "end".
std::map<std::string, Rows> reference() {
  std::ifstream in(kChain + "pio_reference.txt");
  std::map<std::string, Rows> blocks;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("ispc ", 0) == 0) {
      name = line;
    } else if (line == "end") {
      name.clear();
    } else {
      std::istringstream words(line);
      std::vector<double> row;
      for (double v; words >> v;) row.push_back(v);
      blocks[name].push_back(row);
    }
  }
  return blocks;
}

class PioDialogTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    registry::installOutputCommits();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    m_savedApp = model::AppPath;
    m_savedGaussian = model::GaussianProgramPath;
    m_savedGamess = model::GamessProgramPath;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    m_messages = model::messageHandlers().add([this](const std::string& t) { said.push_back(t); });
    // Water's O-H as fragment A, a nitrogen as B, in a structure file of the work folder.
    model::addAtom("O", 8, 0, 0, 0);
    model::addAtom("H", 1, 0.96, 0, 0);
    model::addAtom("N", 7, 0, 0, 3);
    model::addBond(1, 2, 1);
    current = work.file("dimer.xyz");
    summary = &app->CreateForm<TFormPIOSummary>();
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messages);
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    model::GaussianProgramPath = m_savedGaussian;
    model::GamessProgramPath = m_savedGamess;
    model::ResetStore();
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
  }
  void connect(TFormPIO& form) {
    form.FormPIOSummary = summary;
    form.host.StartAtom = [] { return 3; };
    form.host.StopAtom = [] { return 1; };
    form.host.Mark2Draw = [this] { return mark2Draw; };
    form.host.SetMark2Draw = [this](bool on) { mark2Draw = on; };
    form.host.RedrawMainView = [] {};
    form.host.OpenInEditor = [this](const std::string& f) {
      edited.push_back(fs::path(f).filename());
    };
    // The window's current file, kept as the window keeps it: set after a read succeeded.
    form.host.currentFile = [this] { return current; };
    form.host.openAsCurrent = [this](const std::string& path) {
      if (fileio::readFile(path)) current = path;
    };
  }
  // A stand-in program: a shell script that knows the fixture folder.
  std::string standIn(const std::string& name, const std::string& body) {
    const std::string path = work.write(name, "#!/bin/sh\nFIX='" + kChain + "'\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // Until the engine's files are there and the batch that ran it has ended (its last lines
  // rename and copy): up to two minutes, which only a failure uses up.
  bool waitFor(const std::function<bool()>& done) const {
    const std::string batch = work.file("pio_com.bat");
    const auto batchRuns = [&batch] {
      for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string args{std::istreambuf_iterator<char>(in), {}};
        if (args.find(batch) != std::string::npos) return true;
      }
      return false;
    };
    for (int i = 0; i < 2400 && (!done() || batchRuns()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  }
  std::string text(const std::string& name) const { return work.read(name); }
  // Save, the engine run, GenP for ISPC 2 and PIO for all four choices.
  void runChain(TFormPIO& form, const std::function<bool()>& engineDone) {
    form.Show();
    ASSERT_TRUE(form.find<ui::Button>("setFrag").userClick());
    EXPECT_TRUE(mark2Draw);
    ASSERT_TRUE(form.Save->userClick());
    EXPECT_FALSE(mark2Draw);
    ASSERT_TRUE(form.Run->userClick());
    ASSERT_TRUE(waitFor(engineDone)) << text("pio_com.bat");
    ASSERT_TRUE(form.ISPC->userSetText("2"));
    ASSERT_TRUE(form.GenP->userClick());
    EXPECT_TRUE(work.exists("2pio.inp"));
    EXPECT_EQ(edited.back(), "2pio.inp");
    ASSERT_TRUE(form.PIO->userClick());
    EXPECT_EQ(form.ravikStatuses(), (std::vector<int>{0, 0, 0, 0}));
  }
  void expectReference() {
    const auto expected = reference();
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE("ISPC " + std::to_string(n));
      const PioSummary s = ReadPIOSummary(work.path().string(), std::to_string(n));
      ASSERT_TRUE(s.found);
      const Rows& eigen = expected.at("ispc " + std::to_string(n) + " eigenvalues");
      const Rows& pairs = expected.at("ispc " + std::to_string(n) + " interacting");
      ASSERT_EQ(s.rows.size(), eigen[0].size());
      for (std::size_t k = 0; k < s.rows.size(); ++k) {
        EXPECT_NEAR(s.rows[k].eigenvalue, eigen[0][k], 1.5e-6);
        EXPECT_NEAR(s.rows[k].population, pairs[k][3], 1.5e-6);
        EXPECT_NEAR(s.rows[k].overlap, pairs[k][4], 1.5e-6);
      }
    }
  }

  TFormPIOSummary* summary = nullptr;
  std::string current;
  bool mark2Draw = false;
  std::vector<std::string> edited, said;
  std::string m_savedApp, m_savedGaussian, m_savedGamess;
  int m_messages = 0;
};

// The chain's batch files name its files in the structure's folder: a folder whose name holds a
// backslash, which they would read as a separator, stops Save before an input is written.
TEST_F(PioDialogTest, SaveRefusesAFolderTheBatchFilesCannotName) {
  fs::create_directories(work.path() / "my\\pio");
  current = work.file("my\\pio/dimer.xyz");
  auto& form = app->CreateForm<TFormPIOGaussian>();
  connect(form);
  mark2Draw = true;
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.Save->userClick());
  EXPECT_NE(dialogs.asked().back().message.text.find(work.file("my\\pio/ab.com")),
            std::string::npos)
      << dialogs.asked().back().message.text;
  EXPECT_TRUE(fs::is_empty(work.path() / "my\\pio"));
}

TEST_F(PioDialogTest, GaussianChainEndToEnd) {
  auto& form = app->CreateForm<TFormPIOGaussian>();
  connect(form);
  ui::testing::ExpectWellFormed(form);
  EXPECT_EQ(
      form.Param->Text(),
      "%chk=ab\r\n#p rhf/sto-3g punch=all nosymm pop=full gfinput gfprint\r\n\r\nPIO\r\n\r\n0 1");
  EXPECT_EQ(form.ispcLabel->Caption(), "a=FULL b=FULL");
  // Save without fragments.
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.Save->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "Set fragment A,B");
  // The stand-in engine copies the fixture log and punch file of its input; formchk the
  // checkpoint. PATH is the program folder alone inside the batch, so tools go by full path.
  fs::create_directories(work.path() / "g03dir");
  model::GaussianProgramPath =
      standIn("g03dir/g03",
              "job=${1%.com}\n/bin/cp \"$FIX/$job.log\" \"$2\"\n"
              "/bin/cp \"$FIX/fort.7$job\" fort.7\n/bin/cp \"$FIX/$job.log\" ab.chk\n");
  standIn("g03dir/formchk", "/bin/cp \"$FIX/ab.fch\" ab.fch\n");
  runChain(form, [this] { return work.exists("fort.7ab") && work.exists("ab.fch"); });
  // Save wrote the inputs with A first and the fragment file; ab.com is now the current file
  // and brought its header back.
  EXPECT_EQ(text("b.com").substr(text("b.com").find("0 1\r\n")),
            "0 1\r\nN  0.000000  0.000000  3.000000 \r\n\r\n");
  EXPECT_NE(text("dorrick.pio").find("///connection\r\n1 2\r\n//molecule B"), std::string::npos);
  EXPECT_EQ(fs::path(current).filename(), "ab.com");
  EXPECT_EQ(TextLines(text("pio_com.bat")).size(), 48u);
  expectReference();
  // The summary shows the pairing, the counts and one row per pair.
  ASSERT_TRUE(form.ISPC->userSetText("0"));
  const std::string memo = summary->Memo1->Text();
  EXPECT_EQ(memo.rfind("A=FULL B=FULL\r\nMO   A:  4, B:  3\r\nOCC  A:  2, B:  1\r\n"
                       "    EIGENVALUE  E.POP    O.POP\r\n   1   5.7872",
                       0),
            0u)
      << memo;
  EXPECT_EQ(summary->Caption(), "PIO Summary ISPC=0");
  // MO for ISPC 1: cavomir and bresling write the PIO copies under the digit, and the log
  // copy opens.
  ASSERT_TRUE(form.ISPC->userSetText("1"));
  ASSERT_TRUE(form.MO->userClick());
  EXPECT_EQ(text("pio_mo.bat"), "\"" + model::AppPath + "cavomir.exe\" < pio_ablog.txt\r\n\"" +
                                    model::AppPath + "bresling.exe\" < pio_abfch.txt\r\n");
  for (const char* f : {"1pio.log-a", "1pio.log-b", "1pio.log-ab", "1pio-a.fch", "1pio-ab.fch"})
    EXPECT_TRUE(work.exists(f)) << f;
  EXPECT_FALSE(work.exists("pio.log-ab"));
  EXPECT_EQ(fs::path(current).filename(), "1pio.log-ab");
  EXPECT_EQ(model::Store().AtomCount, 3);
  // "ab.log" opens the log itself: no answers, no orbital writer.
  fs::remove(work.path() / "pio_mo.bat");
  ASSERT_TRUE(form.moout->userSetText("ab.log"));
  ASSERT_TRUE(form.MO->userClick());
  EXPECT_FALSE(work.exists("pio_mo.bat"));
  EXPECT_EQ(fs::path(current).filename(), "ab.log") << testing::PrintToString(said);
  // The punch-file extraction gives the same analysis.
  form.impFort7->SetChecked(true);
  ASSERT_TRUE(form.PIO->userClick());
  EXPECT_EQ(text("pio_ab.txt"), "ab.log\r\n");
  EXPECT_EQ(form.ravikStatuses(), (std::vector<int>{0, 0, 0, 0}));
  expectReference();
}

TEST_F(PioDialogTest, GamessChainEndToEnd) {
  auto& form = app->CreateForm<TFormPIOGamess>();
  connect(form);
  ui::testing::ExpectWellFormed(form);
  EXPECT_EQ(form.gamprog->Items().Count(), 2);
  EXPECT_EQ(form.gamprog->Text(), "(1)");
  // A working-folder program: it reads "input" in the job's scratch folder and writes the
  // output on its standard output.
  fs::create_directories(work.path() / "gamess");
  work.write("gamess/basis.lib", "");
  model::GamessProgramPath = standIn(
      "gamess/gamess.exe", "job=${PWD##*/}\njob=${job%.inp_temp}\n/bin/cat \"$FIX/$job.out\"\n");
  runChain(form,
           [this] { return text("ab.out").find("TERMINATED NORMALLY") != std::string::npos; });
  EXPECT_TRUE(fs::is_directory(work.path() / "ab.inp_temp"));
  EXPECT_NE(text("ab.inp").find(
                " $DATA\r\nQuorvalen\r\nC1\r\nO    8.0    0.000000    0.000000    0.000000\r\n"),
            std::string::npos);
  expectReference();
  ASSERT_TRUE(form.ISPC->userSetText("1"));
  form.reverse_a->SetChecked(true);
  ASSERT_TRUE(form.MO->userClick());
  EXPECT_EQ(text("pio_mo.bat"), "\"" + model::AppPath + "dunsabel.exe\"<pio_about.txt\r\n");
  EXPECT_EQ(text("pio_about.txt"), "ab.out\r\n1\r\n");
  for (const char* f : {"1pio.out-a", "1pio.out-b", "1pio.out-ab"})
    EXPECT_TRUE(work.exists(f)) << f;
  // Fragment A's orbitals went into the writer with their signs reversed.
  const auto first = [](const std::string& t) { return std::stod(t.substr(0, 16)); };
  EXPECT_DOUBLE_EQ(first(text("pio.fraga")), -first(text("1pio.fraga")));
  // The central reader was given the PIO copy (the synthetic output names no engine it knows).
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().find("1pio.out-ab"), std::string::npos) << said.back();
}

TEST_F(PioDialogTest, MessagesOfTheStepsAndTheBusyGuard) {
  auto& form = app->CreateForm<TFormPIOGaussian>();
  connect(form);
  form.Show();
  // GenP without a choice; PIO without extraction outputs (the logs are missing).
  ASSERT_TRUE(form.ISPC->userSetText(""));
  EXPECT_EQ(form.ispcLabel->Caption(), "");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.GenP->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "Set ISPC!");
  ASSERT_TRUE(form.ISPC->userSetText("4"));
  EXPECT_EQ(form.ispcLabel->Caption(), "");
  ASSERT_TRUE(form.ISPC->userSetText("3"));
  EXPECT_EQ(form.ispcLabel->Caption(), "a=UNOCC b=OCC");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.PIO->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "no files");
  EXPECT_FALSE(work.exists("0pio_exe.bat"));
  // An existing ab.com is kept when the overwrite is refused.
  work.write("ab.com", "keep\r\n");
  mark2Draw = true;
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form.Save->userClick());
  EXPECT_EQ(dialogs.asked().back().message.text,
            work.file("ab.com") + " already exists. Overwrite?");
  EXPECT_EQ(text("ab.com"), "keep\r\n");
  // GenG writes the whole set of batches and opens pio_com.bat; nothing runs.
  model::GaussianProgramPath = "/opt/g03/g03";
  ASSERT_TRUE(form.Gen->userClick());
  for (const char* f :
       {"pio_del.bat", "pio_com.bat", "pio_log.bat", "3pio_inp.bat", "3pio_exe.bat", "pio_all.bat"})
    EXPECT_TRUE(work.exists(f)) << f;
  EXPECT_EQ(edited.back(), "pio_com.bat");
  // A program folder that would change the batch lines is refused with its reason.
  model::GaussianProgramPath = "/opt/g 03/g03";
  fs::remove(work.path() / "pio_com.bat");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.Gen->userClick());
  EXPECT_NE(dialogs.asked().back().message.text.find("g 03"), std::string::npos);
  EXPECT_FALSE(work.exists("pio_com.bat"));
  // While a waited batch runs (an extractor that ends only once the test has looked) the action
  // buttons are off and a click is refused; afterwards they are back.
  model::AppPath = work.path().string() + "/";
  const std::string go = work.file("go");
  standIn("hestrani", "i=0; while [ ! -f '" + go +
                          "' ] && [ $i -lt 1200 ]; do sleep 0.1; "
                          "i=$((i+1)); done\n");
  std::vector<bool> duringWait;
  app->loop().post([&] {
    duringWait = {ui::app().busy(), form.PIO->Enabled(), form.GenP->Enabled(), form.MO->Enabled(),
                  form.GenP->userClick()};
    work.write("go", "");
  });
  ASSERT_TRUE(form.ISPC->userSetText("1"));
  ASSERT_TRUE(form.GenP->userClick());
  EXPECT_EQ(duringWait, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(form.PIO->Enabled() && form.GenP->Enabled() && form.MO->Enabled());
}

}  // namespace
}  // namespace pio

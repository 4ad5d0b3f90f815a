// The MOPAC items of the main menu and the "-mopac" batch modes, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

class MopacMenuTest : public testing::ShellFixture {
 protected:
  void TearDown() override {
    qm::KeywordText.clear();
    model::MopacPath1.clear();
    model::MopacPath2.clear();
    model::MopacPath3.clear();
    model::BatchMode.clear();
    model::BatchArgs[0].clear();
  }
  // A water input with the extension .mop in a folder that also holds another run's folder.
  fs::path waterInput() {
    const fs::path folder = root / "jobs";
    fs::create_directories(folder / "other.gjf_temp");
    std::ofstream(folder / "w.mop", std::ios::binary)
        << "PM6 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
           " H -0.24 1 0.927 1 0 1\r\n\r\n";
    return folder;
  }
  TFormMain& startBatch(const std::string& mode, const fs::path& input) {
    auto& form = app->CreateForm<TFormMain>(
        StartOptions{{"-f", input.string(), mode, "-y"}, program.path().string(), 1033});
    form.Show();
    return form;
  }
};

TEST_F(MopacMenuTest, TheMopacItemsAreEnabled) {
  for (const char* name : {"MOPAC6.exe", "MOPAC7.exe", "MOPACX.exe"})
    std::ofstream(root / name) << "";
  model::MopacPath1 = (root / "MOPAC6.exe").string();
  model::MopacPath2 = (root / "MOPAC7.exe").string();
  model::MopacPath3 = (root / "MOPACX.exe").string();
  // The job manager is there, so the queue choice is offered.
  std::ofstream(program.path() / "dowmark") << "";
  auto& form = app->CreateForm<TFormMain>(StartOptions{{}, program.path().string(), 1033});
  form.qmGroup.UpdateStartMenuItems();
  for (const char* name :
       {"impMopacPar",      "runMopacJM",        "Mopac6",           "Mopac7",
        "Mopac93",          "mopacLog",          "mopacArc",         "impMopacMO",
        "impMopacCharge",   "impMopacAnime",     "impMopacIRC",      "impMopacForce",
        "importMopacMO",    "importMopacCharge", "importMopacAnime", "importMopacIRC",
        "importMopacForce", "mop6ProgLoc",       "mop7ProgLoc",      "mop93ProgLoc"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
  // The queue choice follows the item's check.
  EXPECT_TRUE(form.item("runMopacJM").userClick());
  EXPECT_TRUE(form.item("runMopacJM").Checked());
  EXPECT_TRUE(form.item("runMopacJM").userClick());
  EXPECT_FALSE(form.item("runMopacJM").Checked());
}

// The check a window starts with shows the flag the MOPAC run reads, and a start without the
// job manager clears that flag with the check.
TEST_F(MopacMenuTest, TheQueueCheckStartsAsTheRunsFlag) {
  std::ofstream(program.path() / "dowmark") << "";
  const StartOptions options{{}, program.path().string(), 1033};
  qm::mopac::RunMopacWithJM = 1;
  EXPECT_TRUE(app->CreateForm<TFormMain>(options).item("runMopacJM").Checked());
  fs::remove(program.path() / "dowmark");
  EXPECT_FALSE(app->CreateForm<TFormMain>(options).item("runMopacJM").Checked());
  EXPECT_EQ(qm::mopac::RunMopacWithJM, 0);
}

TEST_F(MopacMenuTest, BatchModeWithoutAListingEndsWithAnError) {
  const fs::path folder = waterInput();
  // A stand-in that writes nothing.
  const fs::path engine = root / "bin" / "silent";
  fs::create_directories(engine.parent_path());
  std::ofstream(engine) << "#!/bin/sh\nexit 0\n";
  fs::permissions(engine, fs::perms::owner_all);
  // The program paths come from the settings file at start.
  std::ifstream in(program.path() / "atoms.xjx", std::ios::binary);
  std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t at; (at = settings.find("/usr/bin/mopac")) != std::string::npos;)
    settings.replace(at, 14, engine.string());
  std::ofstream(program.path() / "atoms.xjx", std::ios::binary) << settings;
  (void)startBatch("-mopac1", folder / "w.mop");
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 1);
  EXPECT_TRUE(fs::exists(folder / "w.dat"));
  EXPECT_FALSE(fs::exists(folder / "w.out"));
  EXPECT_FALSE(fs::exists(folder / "w.dat_temp"));
  EXPECT_TRUE(fs::exists(folder / "other.gjf_temp"));
}

TEST_F(MopacMenuTest, BatchModeWithAnotherEnginesKeywordsFailsWithoutADialog) {
  // A title line that reads as NWChem input once hung the batch mode on the MOPAC keyword
  // dialog, which nobody sees there (the engine's own test goes through the other words).
  const fs::path folder = root / "kw";
  fs::create_directories(folder);
  std::ofstream(folder / "w.mop", std::ios::binary)
      << "title water\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n\r\n";
  std::vector<std::string> messages;
  const auto handler = model::messageHandlers().add(
      [&messages](const std::string& text) { messages.push_back(text); });
  fileio::BatchExitCode = 0;
  (void)startBatch("-mopac1", folder / "w.mop");
  model::messageHandlers().remove(handler);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 1);
  EXPECT_FALSE(fs::exists(folder / "w.out"));
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("a batch mode cannot ask for them"), std::string::npos) << messages[0];
  EXPECT_EQ(dialogs.messages().size(), 0u);
}

TEST_F(MopacMenuTest, CndosBatchModeRunsTheStandIn) {
  const fs::path folder = root / "cnd";
  fs::create_directories(folder);
  std::ofstream(folder / "t.cnd", std::ios::binary)
      << " t\r\nCNDO SINGLET SP\r\n    3    2   0.585   0.3\r\n   1  0  60  1\r\n"
         "1 S  0.000000  0.000000  0.000000 \r\n";
  // cndosw is not in Debian: a stand-in in the program folder writes a listing.
  const fs::path engine = program.path() / "cndosw";
  std::ofstream(engine) << "#!/bin/sh\ntest -f for004 && echo ' listing' > for006\n";
  fs::permissions(engine, fs::perms::owner_all);
  app->CreateForm<TFormMain>(
         StartOptions{{"-f", (folder / "t.cnd").string(), "-cndos"}, program.path().string(), 1033})
      .Show();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(fileio::BatchExitCode, 0);
  EXPECT_TRUE(fs::exists(folder / "t.lst"));
  EXPECT_FALSE(fs::exists(folder / "t.cnd_temp"));
}

// "Setup" under CNDO/S opens the head dialog; its head lands in the keyword memo.
TEST_F(MopacMenuTest, CndosSetupItemPutsTheHeadIntoTheKeywordMemo) {
  auto& form = app->CreateForm<TFormMain>(StartOptions{{}, program.path().string(), 1033});
  app->CreateForm<qm::cndos::TFormCNDOSSetup>();
  form.Show();
  // Set writes the input it names beside the current file.
  model::CurrentFile = work.file("w.xyz");
  bool shown = false;
  app->headlessLoop().onModal([&](ui::Form& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "CNDO/S Setup");
    EXPECT_TRUE(f.find<ui::ComboBox>("METHOD").userSetText("INDO"));
    EXPECT_TRUE(f.find<ui::Button>("setup").userClick());
  });
  EXPECT_TRUE(form.item("CNDOSparam").Enabled());
  EXPECT_TRUE(form.item("CNDOSparam").userClick());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(qm::KeywordText.starts_with("Quorvalen\r\nINDO SINGLET SP NOINTER\r\n"))
      << qm::KeywordText;
  EXPECT_EQ(form.qmGroup.Text1->Text(), qm::KeywordText);
  EXPECT_EQ(model::CurrentExt, "cnd");
  EXPECT_TRUE(work.exists("w.cnd"));
}

// "UV-Vis Spectra" reads the chosen listing into the molecule and keyword memo, then names the
// window that is not there yet.
TEST_F(MopacMenuTest, UvVisItemReadsTheChosenListing) {
  auto& form = app->CreateForm<TFormMain>(StartOptions{{}, program.path().string(), 1033});
  form.Show();
  // A copy: the import writes its plot files beside the listing.
  const fs::path listing = work.path() / "thiophene.lst";
  fs::copy_file(fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "engines" /
                    "qm" / "cndos" / "tests" / "data" / "thiophene.lst",
                listing);
  dialogs.answerFile(listing.string());
  std::vector<std::string> said;
  const auto sink =
      model::messageHandlers().add([&](const std::string& text) { said.push_back(text); });
  EXPECT_TRUE(form.item("cndosSpec").Enabled());
  EXPECT_TRUE(form.item("cndosSpec").userClick());
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(model::Store().ExcCount, 1000);
  EXPECT_EQ(form.qmGroup.Text1->Text().rfind("thiophene", 0), 0u);
  model::messageHandlers().remove(sink);
  EXPECT_EQ(said, (std::vector<std::string>{"The UV-Vis window is not available in this version"}));
}

// A listing whose elements have no orbital exponents is read all the same; the window tells
// that the plot files are not written, before it names the window that is not there.
TEST_F(MopacMenuTest, UvVisItemTellsWhyThePlotFilesAreMissing) {
  auto& form = app->CreateForm<TFormMain>(StartOptions{{}, program.path().string(), 1033});
  form.Show();
  const std::string listing = (work.path() / "br.lst").string();
  std::ofstream(listing) << " OCCUPIED ORBITALS =     1\n\n"
                            "       NO.  AT.NO.      X          Y          Z\n"
                            "       1 Br   35    0.00000    0.00000    0.00000\n"
                            "\n EIGEN VALUES AND EIGEN VECTORS\n\n"
                            " ROOT No.        1        2        3\n\n"
                            "                -10.000   -5.000    2.000\n"
                            "   1 H   S       0.5000   0.6000   0.7000\n"
                            "   2 H   S       0.1000   0.2000   0.3000\n"
                            " ATOM ELECTRON DENSITY\n";
  dialogs.answerFile(listing);
  dialogs.answerMessage(ui::mrOk);
  std::vector<std::string> said;
  const auto sink =
      model::messageHandlers().add([&](const std::string& text) { said.push_back(text); });
  EXPECT_TRUE(form.item("cndosSpec").userClick());
  model::messageHandlers().remove(sink);
  EXPECT_EQ(model::Store().AtomCount, 1);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  const std::string note = dialogs.messages()[0];
  EXPECT_EQ(note.rfind(listing + "\r\nelement 35 ", 0), 0u) << note;
  EXPECT_NE(note.find("; the orbital plot files are not written"), std::string::npos);
  // Then the window that is not there yet, as the import above names it.
  EXPECT_EQ(said, (std::vector<std::string>{"The UV-Vis window is not available in this version"}));
}

}  // namespace
}  // namespace mainwindow

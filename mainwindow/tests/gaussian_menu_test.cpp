// The Gaussian items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/tests/engine_menu_fixture.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "ui/headless_event_loop.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

// Plays the Gaussian menu items on the main window: the imports of outputs, archives and keywords,
// the program path and setup dialogs, and the checkpoint conversion. Answers to file and message
// boxes are queued before the click, and forms are worked from an onModal handler that runs while
// the click is still waiting for them. Sample outputs are read from the test data and written,
// whole or cut, to the scratch folder. For the conversion, small shell scripts take the place of
// the external programs.
const fs::path kGaussianData =
    fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "engines" / "qm" /
    "gaussian" / "tests" / "data";

class GaussianMenuTest : public testing::EngineMenuTest {};

TEST_F(GaussianMenuTest, TheGaussianItemsAreEnabled) {
  auto& form = start();
  for (const char* name :
       {"gaussParam", "impgausspar", "gaussLog", "impGaussAnime", "impGaussConv", "impGaussMO",
        "impGaussFreq", "Archive", "gaussProgLoc", "importGaussAnime", "importGaussConv",
        "importGaussMO", "importGaussFreq", "importGaussArchive"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
}

TEST_F(GaussianMenuTest, OrbitalImportReadsTheChosenOutput) {
  auto& form = start();
  std::ifstream in(kGaussianData / "water_opt.log");
  // The import leaves its for008 file in the scratch folder, so the output is copied there and the
  // test data folder stays as it is.
  const std::string log =
      work.write("water.log", std::string(std::istreambuf_iterator<char>(in), {}));
  dialogs.answerFile(log);
  EXPECT_TRUE(form.item("importGaussMO").userClick());
  EXPECT_EQ(model::Store().AtomCount, 3);
  // The 10 electrons of water fill 5 orbitals in pairs.
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_TRUE(work.exists("for008"));
  EXPECT_EQ(form.qmGroup.Text1->Text().rfind("%nprocshared=2\r\n", 0), 0u);
  // A missing output is named.
  dialogs.answerFile(work.file("gone.log"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("impGaussAnime").userClick());
  EXPECT_EQ(dialogs.messages().back(), work.file("gone.log") + " not found");
}

// An output without its molecule, and an archive import of one without an archive entry, tell
// the user in a box of the same words as before; the molecule shown stays.
TEST_F(GaussianMenuTest, OrbitalImportsTellWhatTheOutputLacks) {
  auto& form = start();
  std::ifstream in(kGaussianData / "water_opt.log");
  const std::string whole(std::istreambuf_iterator<char>(in), {});
  std::string bare = whole;
  // Renames each heading until none is found, so the reader meets no coordinate table. The loop
  // ends because the new word does not contain the text searched for.
  for (std::size_t at; (at = bare.find(" orientation:")) != std::string::npos;)
    bare.replace(at, 13, " placement: ");
  std::string noArchive = whole;
  // erase with a single argument cuts from the archive entry to the end of the text. If the sample
  // had no such entry, find would return npos and erase would throw, so the test cannot go on with
  // an uncut output.
  noArchive.erase(noArchive.find(" 1\\1\\GINC"));
  // The archive entry would name atoms the cut output no longer has.
  bare.erase(bare.find(" 1\\1\\GINC"));
  const std::string bareLog = work.write("bare.log", bare);
  const std::string noArchiveLog = work.write("plain.log", noArchive);
  // One atom is put in so that the count of 1 after the refused import shows the molecule was
  // kept.
  model::addAtom("C", 6, 0, 0, 0);
  dialogs.answerFile(bareLog);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("importGaussMO").userClick());
  EXPECT_EQ(dialogs.messages().back(), bareLog + "\r\nCoordinate not found");
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_EQ(dialogs.pending(), 0u);

  // This output still has its orientations, so the molecule is read before the missing archive is
  // reported: the box appears, yet the count goes from 1 to 3.
  dialogs.answerFile(noArchiveLog);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("importGaussArchive").userClick());
  EXPECT_EQ(dialogs.messages().back(), "no Archives");
  // The last orientation's atoms, as the read set them.
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(GaussianMenuTest, KeywordImportTakesTheInputsHeadAndKeepsTheMolecule) {
  auto& form = start();
  // Emptied so that the H line of the input would show up as a count of 1 if the import took it
  // for an atom.
  model::Store().AtomCount = 0;
  dialogs.answerFile(work.write("k.gjf",
                                "%chk=a\r\n# hf/sto-3g\r\n\r\nmine\r\n\r\n-1 2\r\n"
                                "H 0 0 0\r\n\r\n--Link1--\r\n"));
  EXPECT_TRUE(form.item("impgausspar").userClick());
  // The head runs through the charge and multiplicity line "-1 2", without its line end. The atom
  // line goes to neither box, and what follows the blank line after it lands in Text2.
  EXPECT_EQ(form.qmGroup.Text1->Text(), "%chk=a\r\n# hf/sto-3g\r\n\r\nmine\r\n\r\n-1 2");
  EXPECT_EQ(form.qmGroup.Text2->Text(), "--Link1--\r\n");
  EXPECT_EQ(model::Store().MolCharge, -1);
  EXPECT_EQ(model::Store().MolTitle, "mine");
  EXPECT_EQ(model::Store().AtomCount, 0);
  // The current file keeps its own base name "w", not the "k" of the imported file, and takes the
  // .gjf extension.
  EXPECT_EQ(model::CurrentFileName, "w.gjf");
}

TEST_F(GaussianMenuTest, PathDialogSetsTheProgramAndItsStartItem) {
  auto& form = start();
  // An empty file is enough, since the test never starts the program.
  const std::string g09 = work.write("g09/g09", "");
  // The path is cleared and the items refreshed, so the caption and enabled state checked below
  // come from the dialog's OK.
  model::GaussianPath.clear();
  form.qmGroup.UpdateStartMenuItems();
  // The handler must be set before the click, because the click returns only when the dialog has
  // closed. The cast to a reference throws if some other form opens.
  app->headlessLoop().onModal([&](ui::Form& f) {
    auto& dialog = dynamic_cast<TFormProgramPath&>(f);
    EXPECT_EQ(dialog.Caption(), "Gaussian Program Path");
    EXPECT_EQ(dialog.Label1->Caption(), "*.exe|*.exe|All(*.*)|*.*");
    EXPECT_TRUE(dialog.Edit1->userSetText(g09));
    EXPECT_TRUE(dialog.find<ui::Button>("OK").userClick());
  });
  EXPECT_TRUE(form.item("gaussProgLoc").userClick());
  EXPECT_EQ(model::GaussianPath, g09);
  EXPECT_EQ(form.item("gaussRun").Caption(), "Start G09");
  EXPECT_TRUE(form.item("gaussRun").Enabled());
  // The conversion item is enabled too, although the folder holds only g09 and no formchk.
  EXPECT_TRUE(form.item("formChk").Enabled());
  // The setup item opens the keyword dialog; Cancel leaves the text.
  qm::KeywordText = "# hf/sto-3g\r\n\r\nt\r\n\r\n0 1";
  app->headlessLoop().onModal([&](ui::Form& f) {
    EXPECT_EQ(f.Caption(), "Gaussian Setup");
    EXPECT_TRUE(f.find<ui::Button>("Cancel").userClick());
  });
  EXPECT_TRUE(form.item("gaussParam").userClick());
  EXPECT_EQ(qm::KeywordText, "# hf/sto-3g\r\n\r\nt\r\n\r\n0 1");
}

TEST_F(GaussianMenuTest, FormChkConvertsTheCheckpointAndOpensTheResult) {
  auto& form = start();
  // Writes a shell script and returns its path. The permissions are set because a newly written
  // file is not executable and could not be started.
  const auto script = [&](const std::string& name, const std::string& body) {
    const std::string path = work.write(name, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path;
  };
  model::GaussianPath = script("g09/g09", "");
  // "${1%.chk}" strips the ending from the argument, so run.chk gives run.fch. The script lies
  // beside g09, the only program whose path is set.
  script("g09/formchk", "echo converted > \"${1%.chk}.fch\"\n");
  const std::string savedEditor = model::EditorPath;
  // It writes aside and renames, so the file is whole once it is there.
  model::EditorPath = script("editor",
                             "cd \"$(dirname \"$0\")\" && echo \"$1\" > edited.part && "
                             "mv edited.part edited.txt\n");
  form.qmGroup.UpdateStartMenuItems();
  const std::string chk = work.write("run.chk", "binary");
  dialogs.answerFile(chk);
  EXPECT_TRUE(form.item("formChk").userClick());
  // Read straight after the click, with no wait: the menu item has to return only when the
  // conversion has finished.
  EXPECT_EQ(work.read("run.fch"), "converted\n");
  // The editor runs on its own, so its trace is polled for: at most 6000 waits of 20 ms, about 120
  // seconds, ending as soon as the file appears.
  for (int i = 0; i < 6000 && !work.exists("edited.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(work.read("edited.txt"), work.file("run.fch") + "\n");
  // The chosen checkpoint becomes the current file, not the converted one that the editor opens.
  EXPECT_EQ(model::CurrentFile, chk);
  // The editor path is process-wide and would otherwise point later tests at a script in this
  // test's folder.
  model::EditorPath = savedEditor;
}

}  // namespace
}  // namespace mainwindow

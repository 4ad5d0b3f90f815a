// The GAMESS items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "fileio/animation_source.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/headless_event_loop.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

// Plays the GAMESS menu items on a main window whose dialogs are scripted. Each test calls
// start(), queues the answers in the order the dialogs will ask for them, clicks an item, and then
// checks the molecule store, the keyword boxes and the process-wide settings that the click
// changed. Sample listings are copied into the scratch folder first, so an import works on a copy
// and not on the test data. The settings outlive a test, so TearDown puts them back.
const fs::path kGamessData = fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                             "engines" / "qm" / "gamess" / "tests" / "data";

class GamessMenuTest : public testing::ShellFixture {
 protected:
  TFormMain& start() {
    // Sends the model's messages to ui::ShowMessage, where the scripted dialogs answer and record
    // them; without it the texts checked through dialogs.messages() could not arrive from the
    // model.
    m_messages =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    auto& form = *app->form<TFormMain>();
    form.Show();
    // The imports derive new names from the current file, so it is set to a file in the scratch
    // folder, and SplitCurrentFile must follow to refresh the separate name parts.
    model::CurrentFile = work.file("w.xyz");
    model::SplitCurrentFile();
    // With the flag at 0 there are no unsaved edits to ask about, so the first queued answer goes
    // to the dialog it was meant for.
    model::Store().MoleculeChanged = 0;
    return form;
  }
  void TearDown() override {
    // The handler list is process-wide: a handler left behind would show each later message once
    // more.
    model::messageHandlers().remove(m_messages);
    qm::KeywordText.clear();
    qm::TailText.clear();
    model::GamessNCpus = 1;
    model::GamessNodes.clear();
  }
  // Writes the sample under the same name in the scratch folder and returns its path. A sample
  // that cannot be opened gives an empty copy, not an error, and shows up only as a failed import.
  std::string copy(const char* name) {
    std::ifstream in(kGamessData / name);
    return work.write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The number that add() returned, kept because remove() needs it.
  int m_messages = 0;
};

TEST_F(GamessMenuTest, TheGamessItemsAreEnabled) {
  auto& form = start();
  for (const char* name :
       {"gamessParam", "impgamesspar", "NCPUGAMESS", "NODEgamess", "gamessLog", "impGamessMO",
        "impGamessHess", "impVECpunch", "impHESSpunch", "impRESPpunch", "importGamessMO",
        "importGamessHess", "importVECpun", "importHESSpun", "gamessprogLoc", "gamessprogLoc2",
        "impGamessAnime", "importGamessAnime"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
}

// "All Atoms" on the panel decides whether the GAMESS input keeps the dummy atoms.
TEST_F(GamessMenuTest, AllAtomsKeepsTheDummyAtomsInTheInput) {
  auto& form = start();
  // The box may start either way, so the test compares with what it finds. The second click also
  // leaves WriteAllAtoms as it was for later tests.
  const bool before = form.qmGroup.Check2->Checked();
  form.qmGroup.Check2->userClick();
  EXPECT_EQ(qm::gamess::WriteAllAtoms, !before);
  form.qmGroup.Check2->userClick();
  EXPECT_EQ(qm::gamess::WriteAllAtoms, before);
}

TEST_F(GamessMenuTest, ProcessorsNodesAndPunchGroups) {
  auto& form = start();
  // Starts from 0 so that the 4 can only have come from the answer.
  model::GamessNCpus = 0;
  dialogs.answerInput("4");
  EXPECT_TRUE(form.item("NCPUGAMESS").userClick());
  EXPECT_EQ(model::GamessNCpus, 4);
  // An answer that is no integer leaves the count.
  dialogs.answerInput("four");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("NCPUGAMESS").userClick());
  EXPECT_EQ(model::GamessNCpus, 4);
  // Blanks at both ends are dropped and the one after the comma stays.
  dialogs.answerInput("  /n1, /n2  ");
  EXPECT_TRUE(form.item("NODEgamess").userClick());
  EXPECT_EQ(model::GamessNodes, "/n1, /n2");

  dialogs.answerFile(copy("water.pun"));
  EXPECT_TRUE(form.item("impHESSpunch").userClick());
  // rfind with position 0 can match only at the start, so this is a "begins with" test: the box
  // must open with the $HESS group, its lines ended by CR LF.
  EXPECT_EQ(form.qmGroup.Text2->Text().rfind(" $HESS\r\nENERGY IS", 0), 0u)
      << form.qmGroup.Text2->Text();
  dialogs.answerFile(work.file("water.pun"));
  EXPECT_TRUE(form.item("importVECpun").userClick());
  EXPECT_NE(form.qmGroup.Text2->Text().find(" $VEC\r\n"), std::string::npos);
}

TEST_F(GamessMenuTest, ListingImportsAndTheKeywordImport) {
  auto& form = start();
  dialogs.answerFile(copy("water_opt_freq.out"));
  EXPECT_TRUE(form.item("impGamessMO").userClick());
  // Water has 3 atoms and 10 electrons, which in pairs fill 5 orbitals, hence an MoHomo of 5.
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_EQ(form.qmGroup.Text1->Text().rfind(" $CONTRL SCFTYP=RHF", 0), 0u);
  dialogs.answerFile(work.file("water_opt_freq.out"));
  EXPECT_TRUE(form.item("importGamessHess").userClick());
  // The listing gives 3 modes for each of the 3 atoms, so 9, with translations and rotations
  // counted along with the 3 true vibrations.
  EXPECT_EQ(model::Store().VibCount, 9);

  dialogs.answerFile(work.write("k.inp", " $CONTRL COORD=ZMT $END\n $DATA\nmine\nC1\nO\n $END\n"));
  EXPECT_TRUE(form.item("impgamesspar").userClick());
  // ZMT has become ZMTMPC, LF has become CR LF, and the text stops after the symmetry line C1: the
  // atom line and the closing $END are left out.
  EXPECT_EQ(form.qmGroup.Text1->Text(), " $CONTRL COORD=ZMTMPC $END\r\n $DATA\r\nmine\r\nC1");
  EXPECT_EQ(model::Store().MolTitle, "mine");
  EXPECT_FALSE(qm::SaveAsXyz);
  // The base name is still that of the listing imported above, not "k"; only the extension
  // changes.
  EXPECT_EQ(model::CurrentFileName, "water_opt_freq.inp");
}

// An FMO listing names no molecule: a chosen input that is not there is named in a box, the
// fragments then shown on an empty molecule; a listing with neither says so.
TEST_F(GamessMenuTest, FmoAndEmptyListingsTellWhatIsMissing) {
  auto& form = start();
  model::addAtom("C", 6, 0, 0, 0);
  // Three answers are used in this order: the listing, the input file that an FMO listing asks
  // for, and OK for the "not found" box. The check for no pending answers proves that all three
  // were asked for.
  dialogs.answerFile(copy("fmo3.out"));
  dialogs.answerFile(work.file("elsewhere.inp"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("impGamessMO").userClick());
  EXPECT_EQ(dialogs.messages().back(), work.file("elsewhere.inp") + " not found");
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(dialogs.pending(), 0u);

  // The store is empty after the FMO import, so this one atom makes the count 1, and the failed
  // import below must leave it there.
  model::addAtom("C", 6, 0, 0, 0);
  const std::string empty = work.write("empty.out", " nothing here\n");
  dialogs.answerFile(empty);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("impGamessMO").userClick());
  EXPECT_EQ(dialogs.messages().back(), empty + "\r\nCoordinate not found");
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_EQ(dialogs.pending(), 0u);
}

// "Animation" asks for the listing and hands its steps to the animation window; while an
// orbital plot is shown it asks nothing.
TEST_F(GamessMenuTest, AnimationImportsTheListingsSteps) {
  auto& form = start();
  for (const char* name : {"impGamessAnime", "importGamessAnime"}) {
    SCOPED_TRACE(name);
    // The source is shared between the rounds; emptied here, it cannot let the second item pass on
    // the steps the first one left.
    fileio::animationSource() = fileio::AnimationSource{};
    dialogs.answerFile(copy("water_opt_freq.out"));
    EXPECT_TRUE(form.item(name).userClick());
    EXPECT_EQ(fileio::animationSource().LabelProg, "XYZ");
    EXPECT_FALSE(fileio::animationSource().List1.empty());
    EXPECT_EQ(model::CurrentFile, work.file("water_opt_freq.out"));
    EXPECT_EQ(form.qmGroup.Text1->Text().rfind(" $CONTRL SCFTYP=RHF", 0), 0u);
  }
  // The keyword text the import replaced comes back with "undo".
  EXPECT_TRUE(form.qmGroup.Text1->userSetText("user keywords"));
  model::Store().MoleculeChanged = 0;
  dialogs.answerFile(work.file("water_opt_freq.out"));
  EXPECT_TRUE(form.item("impGamessAnime").userClick());
  EXPECT_TRUE(form.find<ui::Label>("undotext").userClick());
  EXPECT_EQ(form.qmGroup.Text1->Text(), "user keywords");
  const std::size_t asked = dialogs.asked().size();
  // The check mark on impMopacMO is what makes the program take an orbital plot as shown. The
  // number of dialogs asked for must then stay the same across the click.
  form.item("impMopacMO").SetChecked(true);
  EXPECT_TRUE(form.item("impGamessAnime").userClick());
  EXPECT_EQ(dialogs.asked().size(), asked);
  form.item("impMopacMO").SetChecked(false);
}

}  // namespace
}  // namespace mainwindow

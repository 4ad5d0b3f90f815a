// The NWChem items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/nmr/forms/form_nmr.h"
#include "fileio/animation_source.h"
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

// Climbs three folders from QV_TEST_DATA_DIR before going down into the engine's data. A slash at
// the end of that macro would use up one of the three steps, since parent_path() then strips only
// the slash.
const fs::path kNWChemData = fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                             "engines" / "qm" / "nwchem" / "tests" / "data";

class NWChemMenuTest : public testing::EngineMenuTest {
 protected:
  // The imports get a copy in the work folder, not the recorded output itself. A source that
  // cannot be opened raises no error here: the iterator is at its end at once and an empty file is
  // written.
  std::string copy(const char* name) {
    std::ifstream in(kNWChemData / name);
    return work.write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
};

TEST_F(NWChemMenuTest, ImportsReadTheChosenOutput) {
  auto& form = start();
  for (const char* name :
       {"NWChemParam", "impNWChemPar", "NWChemRun", "nwchemLog", "impNWChemAnime", "impNWchemMO",
        "FreqRaman", "importNWChemAnime", "importNWchemMO", "importFreqRaman", "NwChemProgLoc"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
  const std::string out = copy("water_opt.out");
  // The answer has to be waiting before the click, because the file is asked for inside
  // userClick().
  dialogs.answerFile(out);
  EXPECT_TRUE(form.item("importNWchemMO").userClick());
  EXPECT_EQ(model::Store().AtomCount, 3);
  // Water has ten electrons, two to an orbital, so the highest occupied orbital is number 5.
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_TRUE(work.exists("for008"));
  EXPECT_NE(form.qmGroup.Text1->Text().find("TASK scf optimize"), std::string::npos);

  dialogs.answerFile(out);
  EXPECT_TRUE(form.item("impNWChemAnime").userClick());
  EXPECT_EQ(fileio::animationSource().LabelProg, "NWChem Animation");
  EXPECT_EQ(fileio::animationSource().List1.size(), 4u);

  dialogs.answerFile(copy("water_freq.out"));
  EXPECT_TRUE(form.item("FreqRaman").userClick());
  // Nine is 3 × 3 atoms: the rigid motions are counted along with water's three true vibrations.
  EXPECT_EQ(model::Store().VibCount, 9);

  // gone.out is only named, never written, so this import has to end in a message.
  dialogs.answerFile(work.file("gone.out"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("importNWchemMO").userClick());
  EXPECT_EQ(dialogs.messages().back(), work.file("gone.out") + " not found");
}

// Shieldings read by the menu's orbital import open the NMR window, as they do when the remote
// job's result is imported and as the other engines' orbital imports do.
TEST_F(NWChemMenuTest, OrbitalImportWithShieldingsShowsTheNmrWindow) {
  auto& form = start();
  auto* nmr = app->form<qm::nmr::TFormNMR>();
  ASSERT_NE(nmr, nullptr);
  // Pins the hidden state first, so that the later check shows the import itself opened the
  // window.
  EXPECT_FALSE(nmr->Visible());
  std::ifstream optimisation(kNWChemData / "water_opt.out");
  std::ifstream shieldings(kNWChemData / "water_nmr.out");
  // Joins the two outputs, optimisation first, so that a single import meets both orbitals and
  // shieldings.
  dialogs.answerFile(
      work.write("water_nmr.out", std::string(std::istreambuf_iterator<char>(optimisation), {}) +
                                      std::string(std::istreambuf_iterator<char>(shieldings), {})));
  EXPECT_TRUE(form.item("importNWchemMO").userClick());
  EXPECT_EQ(model::Store().NmrCount, 3);
  EXPECT_TRUE(nmr->Visible());
}

TEST_F(NWChemMenuTest, KeywordImportAndSetupFillTheKeywordText) {
  auto& form = start();
  // With the store emptied, the oxygen line of k.nw must neither become an atom nor stay in the
  // keyword text.
  model::Store().AtomCount = 0;
  dialogs.answerFile(
      work.write("k.nw", "start\r\ngeometry\r\n O 0 0 0\r\nend\r\ntask scf energy\r\n"));
  EXPECT_TRUE(form.item("impNWChemPar").userClick());
  EXPECT_EQ(form.qmGroup.Text1->Text(), "start\r\ngeometry\r\nend\r\ntask scf energy\r\n");
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(model::CurrentFileName, "w.nw");
  // The handler is registered before the click that opens the modal window, as it has to press the
  // button from inside that click.
  app->headlessLoop().onModal([&](ui::Form& f) {
    EXPECT_EQ(f.Caption(), "NwChem Setup");
    EXPECT_TRUE(f.find<ui::Button>("ButtonSet").userClick());
  });
  EXPECT_TRUE(form.item("NWChemParam").userClick());
  EXPECT_EQ(form.qmGroup.Text1->Text(),
            "ECHO\r\n\r\nSTART\r\nTITLE \"\"\r\n\r\nSCF\r\n  \r\n  \r\nEND\r\n\r\nGEOMETRY\r\n"
            "END\r\n\r\nTASK SCF energy\r\n");
  // A missing NWChem program is named.
  model::NWChemPath = work.file("none/nwchem");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("NWChemRun").userClick());
  EXPECT_NE(dialogs.messages().back().find("NWChem"), std::string::npos);
}

}  // namespace
}  // namespace mainwindow

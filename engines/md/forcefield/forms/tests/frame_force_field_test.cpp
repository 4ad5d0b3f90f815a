#include "engines/md/forcefield/forms/frame_force_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/forcefield/topology_writer.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace forcefield {
namespace {

// The keyword dialog's part the frame needs: a form that hosts it.
class HostForm : public ui::Form {
 public:
  HostForm() : ui::Form("FormHost", "Force Field") {
    SetClientSize(360, 360);
    frame = &add<TFrameForceField>("FrameForceField");
  }
  TFrameForceField* frame;
};

class FrameForceFieldTest : public testing::ForceFieldTest {
 protected:
  void SetUp() override {
    registry::installRegistry();
    ForceFieldTest::SetUp();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    host = &app->CreateForm<HostForm>();
    frame = host->frame;
    host->Show();
    frame->Setup();
  }
  void TearDown() override {
    app.reset();
    ForceFieldTest::TearDown();
  }
  void click(const char* name) { frame->find<ui::Control>(name).userClick(); }
  bool enabled(const char* name) const { return frame->find<ui::Control>(name).Enabled(); }

  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  HostForm* host = nullptr;
  TFrameForceField* frame = nullptr;
};

TEST_F(FrameForceFieldTest, ShowsTheDefaultsAndTheirEnabledStates) {
  EXPECT_TRUE(frame->RadioButtonGenerate->Checked());
  EXPECT_EQ(frame->ComboBoxFF->Text(), "GAFF");
  EXPECT_EQ(frame->ComboBoxFFProtein->Text(), "AMBER03");
  EXPECT_EQ(frame->ComboBoxWater->Text(), "SPC/E");
  EXPECT_EQ(frame->ComboBoxCharge->Text(), "AM1-BCC");
  EXPECT_EQ(frame->EditLoad->Text(), "(not selected)");
  EXPECT_EQ(frame->EditGenerateCell->Text(), "15.");
  EXPECT_FALSE(frame->CheckBoxEnable->Checked());
  EXPECT_FALSE(enabled("EditLoad"));
  EXPECT_TRUE(enabled("ButtonDump"));
  EXPECT_TRUE(enabled("EditGenerateCell"));
  setCell({20, 0, 0}, {0, 20, 0}, {0, 0, 20});
  frame->UpdateUIState();
  EXPECT_FALSE(enabled("CheckBoxGenerateCell"));
  EXPECT_FALSE(enabled("EditGenerateCell"));
}

TEST_F(FrameForceFieldTest, FirstLoadClickAsksForTheTopAndACancelKeepsGenerating) {
  dialogs.answerFile(std::nullopt);
  click("RadioButtonLoad");
  EXPECT_TRUE(frame->RadioButtonGenerate->Checked());
  dialogs.answerFile(m_dir.file("old.top"));
  click("RadioButtonLoad");
  EXPECT_TRUE(frame->RadioButtonLoad->Checked());
  EXPECT_EQ(frame->EditLoad->Text(), m_dir.file("old.top"));
  EXPECT_TRUE(enabled("EditLoad"));
  EXPECT_FALSE(enabled("ButtonDump"));
}

TEST_F(FrameForceFieldTest, ExistingTopNeedsAGroFileInTheMainWindow) {
  const struct {
    const char* file;
    int changed;
    bool accepted;
  } cases[] = {{"mol.pdb", 1, false}, {"mol.GRO", 0, false}, {"mol.gro", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    frame->FFSettingSave.bGenerate = false;
    frame->EditLoad->SetText(m_dir.file("given.top"));
    frame->currentFile = m_dir.file(c.file);
    model::Store().MoleculeChanged = c.changed;
    if (!c.accepted) dialogs.answerMessage(ui::mrOk);
    EXPECT_EQ(frame->SaveTopAndGro(), c.accepted);
    EXPECT_EQ(dialogs.pending(), 0u);
    if (c.accepted) {
      EXPECT_EQ(frame->GetFnameGro(), m_dir.file("mol.gro"));
      EXPECT_EQ(frame->GetFnameTop(), m_dir.file("given.top"));
    } else {
      EXPECT_EQ(dialogs.messages().back().rfind("ERROR: Load a gro file on the main window", 0),
                0u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("mol.gro")));
}

TEST_F(FrameForceFieldTest, DumpNowWritesBothFilesAndSwitchesToThem) {
  double x = 0;
  addWaters(3, x);
  anchorAtom1();
  frame->currentFile = m_dir.file("mol.pdb");
  std::vector<std::string> adopted;
  frame->onCurrentFileChanged = [&adopted](const std::string& path) { adopted.push_back(path); };
  model::Store().MoleculeChanged = 2;
  dialogs.answerFile(m_dir.file("sys"));
  dialogs.answerFile(m_dir.file("sys"));
  click("ButtonDump");
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_GE(dialogs.asked().size(), 2u);
  EXPECT_EQ(dialogs.asked()[1].file.fileName, "sys");
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("sys.gro")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("sys.top")));
  EXPECT_EQ(adopted, std::vector<std::string>{m_dir.file("sys.gro")});
  EXPECT_EQ(frame->currentFile, m_dir.file("sys.gro"));
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  EXPECT_TRUE(frame->RadioButtonLoad->Checked());
  EXPECT_EQ(frame->EditLoad->Text(), m_dir.file("sys.top"));
  EXPECT_TRUE(frame->FFSettingSave.bGenerate);
  frame->SaveSettings();
  EXPECT_TRUE(frame->UseExistingTop());
  EXPECT_TRUE(frame->SaveTopAndGro());
  EXPECT_EQ(frame->GetFnameGro(), m_dir.file("sys.gro"));
  EXPECT_EQ(frame->GetFnameTop(), m_dir.file("sys.top"));
}

// Every coordinate the main molecule shows, compared to the bit.
struct ShownCoordinates {
  std::vector<double> x, y, z, frame;
  static ShownCoordinates take() {
    const model::MoleculeStore& s = model::Store();
    ShownCoordinates c;
    for (int i = 1; i <= s.AtomCount; ++i) {
      c.x.push_back(s.AtomX[i]);
      c.y.push_back(s.AtomY[i]);
      c.z.push_back(s.AtomZ[i]);
    }
    for (int i = 0; i < 4; ++i)
      c.frame.insert(c.frame.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
    return c;
  }
  bool operator==(const ShownCoordinates&) const = default;
};

// A refused .top or .gro changes nothing of the molecule shown, through every door that writes
// them: the keyword window's Start and its Dump, and the tools' temporary files. The molecule
// has no cell and none may be made, so the .gro is refused after its .top was written; in a
// turned view, taking the files' frame by turning the molecule and back would round its
// coordinates.
TEST_F(FrameForceFieldTest, ARefusedTopOrGroLeavesEveryCoordinateAsItWas) {
  const struct {
    const char* door;
    int fileAnswers;  // and one box for the refusal
    std::function<bool(TFrameForceField&)> write;
  } doors[] = {
      {"Start", 2, [](TFrameForceField& f) { return f.SaveTopAndGro(); }},
      {"Dump", 2,
       [](TFrameForceField& f) {
         f.find<ui::Control>("ButtonDump").userClick();
         return false;
       }},
      {"the temporary files", 0,
       [&](TFrameForceField&) {
         bool written = false;
         (void)testing::thrownTexts(
             [&] { written = SaveTopAndGroTemporary(m_dir.file("t.top"), m_dir.file("t.gro")); });
         return written;
       }},
  };
  for (const auto& door : doors) {
    SCOPED_TRACE(door.door);
    freshStore();
    double x = 0;
    addWaters(3, x);
    addIon(x + 2, "Na");
    addWaters(2, x += 5);
    anchorAtom1();
    // The view turned as the user turns it, and the molecule moved away from its anchor.
    model::RotateAtoms(23.7, -41.3, 67.9);
    model::Store().Atom1AnchorX += 0.3;
    frame->CheckBoxGenerateCell->SetChecked(false);
    frame->SaveSettings();
    frame->currentFile = m_dir.file("mol.pdb");
    for (int k = 0; k < door.fileAnswers; ++k) dialogs.answerFile(m_dir.file(door.door));
    if (door.fileAnswers > 0) dialogs.answerMessage(ui::mrOk);
    const ShownCoordinates before = ShownCoordinates::take();
    EXPECT_FALSE(door.write(*frame));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ShownCoordinates::take() == before);
    EXPECT_FALSE(md::CellExists);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file(std::string(door.door) + ".gro")));
  }
}

// The .top itself refused, its name taken by a folder: the same.
TEST_F(FrameForceFieldTest, ATopThatCannotBeSavedLeavesEveryCoordinateAsItWas) {
  double x = 0;
  addWaters(2, x);
  anchorAtom1();
  model::RotateAtoms(-12.5, 33.1, 101.7);
  std::filesystem::create_directories(m_dir.file("taken.top"));
  const ShownCoordinates before = ShownCoordinates::take();
  EXPECT_FALSE(testing::thrownTexts([&] {
                 (void)WriteTopFile(m_dir.file("taken.top"), TRFFSetting());
               }).empty());
  EXPECT_TRUE(ShownCoordinates::take() == before);
}

TEST_F(FrameForceFieldTest, TemporaryFilesUseTheMoleculesOwnCell) {
  double x = 0;
  addWaters(2, x);
  anchorAtom1();
  setCell({20, 0, 0}, {0, 20, 0}, {0, 0, 20});
  EXPECT_TRUE(SaveTopAndGroTemporary(m_dir.file("t.top"), m_dir.file("t.gro")));
  EXPECT_NE(m_dir.read(m_dir.file("t.top")).find("amber03.ff/tip3p.itp"), std::string::npos);
}

}  // namespace
}  // namespace forcefield

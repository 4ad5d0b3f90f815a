// Others > Point Group Analysis in the program: the window shown beside the main window, the
// elements it finds drawn over the main view until it closes, and File > New's close.
#include <gtest/gtest.h>

#include <filesystem>

#include "crystal/pointgroup/forms/form_point_group.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/bitmap.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

class PointGroupMenuTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    main = app->form<TFormMain>();
    main->Show();
    window = app->form<crystal::pointgroup::TFormPointGroup>();
    m_savedApp = model::AppPath;
    m_savedStack = model::StackPath;
    model::AppPath = program.path().string() + "/";
    model::StackPath = program.file("xj_stack_9");
    model::Store().UndoFolder = model::StackPath;
    fs::create_directory(model::StackPath);
    // A stand-in dastrel: water with its two-fold axis along y.
    const std::string tool = program.write(
        "dastrel",
        "#!/bin/sh\ncat > \"$2\" <<'END'\n# Schoenflies notation\nC2v\n\n"
        "# Cartesian Coordinates\nO 0 0.1173 0\nH 0.7572 -0.4692 0\nH -0.7572 -0.4692 0\n\n"
        "# Cn (n, Axis) \n2 0 1 0\n\nEND\n");
    fs::permissions(tool, fs::perms::owner_all);
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    model::StackPath = m_savedStack;
    model::Store().UndoFolder = model::StackPath;
  }
  TFormMain* main = nullptr;
  crystal::pointgroup::TFormPointGroup* window = nullptr;
  std::string m_savedApp, m_savedStack;
};

TEST_F(PointGroupMenuTest, AxisDrawnOverTheMainViewUntilTheWindowCloses) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  (void)model::addAtom("O", 8, 0, 0.1173, 0);
  (void)model::addAtom("H", 1, 0.7572, -0.4692, 0);
  (void)model::addAtom("H", 1, -0.7572, -0.4692, 0);
  main->item("PGAnalysis").Click();
  ASSERT_TRUE(window->Visible());
  EXPECT_FALSE(window->modal());
  window->ButtonStart->Click();
  EXPECT_EQ(window->Schoenflies->Caption(), "C2v");
  main->RedrawMainView();
  const view::ViewState& st = main->mainView.state;
  // 1.5 Å up the axis: above every atom, inside the drawn extent.
  const int x = st.ViewOffsetX;
  const int y = st.ViewOffsetY - static_cast<int>(1.5 * st.ViewZoom);
  EXPECT_EQ(main->Image2.pixel(x, y), ui::RGB(255, 0, 0));
  ClosePointGroupWindow();
  EXPECT_FALSE(window->Visible());
  main->RedrawMainView();
  EXPECT_NE(main->Image2.pixel(x, y), ui::RGB(255, 0, 0));
}

}  // namespace
}  // namespace mainwindow

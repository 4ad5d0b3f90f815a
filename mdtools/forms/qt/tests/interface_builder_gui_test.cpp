// The interface builder's Repeat page with the preview of the built cell, and the command
// dialog, shown through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "fileio/central_io.h"
#include "fileio/forms/process_tables.h"
#include "mdtools/forms/form_interface_builder.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "mdtools/forms/form_vuziveve_ro.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

// Walks the builder as a user would: two cells are entered, Next is pressed twice to reach the
// Repeat page, and a repeat count is typed. The built lengths are then read from the Qt widgets.
// The command dialog is shown at the end within the same application.
TEST(InterfaceBuilderGui, RepeatPageShowsThePreview) {
  ui::qt::offscreenApplication();
  model::ResetStore();
  // AppPath is shared by the whole process, so the old value is kept and put back for the tests
  // that run after this one.
  const std::string savedApp = model::AppPath;
  model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormInterfaceBuilder>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    // The two cells agree except in the third length, 8 against 6.
    const char* lattice[2][6] = {{"10.0000", "12.0000", "8.0000", "90.0000", "90.0000", "90.0000"},
                                 {"10.0000", "12.0000", "6.0000", "90.0000", "90.0000", "90.0000"}};
    for (std::size_t c = 0; c < 2; ++c)
      for (std::size_t k = 0; k < 6; ++k) form.EditLattice[c][k]->SetText(lattice[c][k]);
    EXPECT_EQ(form.directionImage(), "c1.png");
    // The first click leads to the direction page and the second to the Repeat page, which is why
    // one Previous further down returns to the direction picture.
    ASSERT_TRUE(form.ButtonNext->userClick());
    ASSERT_TRUE(form.ButtonNext->userClick());
    // Entered as user input, so the form reacts and updates the built cell without another click.
    ASSERT_TRUE(form.EditNumber[0][0]->userSetText("2"));
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto* a = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditBuilt[0]));
    const auto* c = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditBuilt[2]));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    // The first length is 10 repeated twice, 20. The third is more than 8 + 6 = 14, the rest
    // coming from settings this test leaves as they are.
    EXPECT_EQ(a->text().toStdString(), "20.0000");
    EXPECT_EQ(c->text().toStdString(), "20.0000");
    EXPECT_TRUE(a->isVisible());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
    // The direction page with its picture.
    ASSERT_TRUE(form.ButtonPrevious->userClick());
    QApplication::processEvents();
    if (const char* shot = std::getenv("QV_SCREENSHOT2")) window->grab().save(shot);
    // This form is created after the binding, which must still give it a window. Prepare chooses
    // the kind of command before the dialog is shown.
    auto& command = app.CreateForm<TFormIssueCygwinCommand>();
    command.Prepare(TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSmiles);
    command.Show();
    QApplication::processEvents();
    QWidget* commandWindow = binding.windowOf(command);
    ASSERT_NE(commandWindow, nullptr);
    EXPECT_TRUE(commandWindow->isVisible());
    if (const char* shot = std::getenv("QV_SCREENSHOT3")) commandWindow->grab().save(shot);
  }
  model::AppPath = savedApp;
  model::ResetStore();
}

// The ligand of a solution with one atom picked: its blue circle is on the window as shown.
TEST(VuziveveROGui, APickedAtomShowsItsBlueCircle) {
  // Loads a solution through the button, picks one atom through the view controller and counts
  // blue pixels in the widget as painted, so the path from selection to screen is covered.
  ui::qt::offscreenApplication();
  registry::installRegistry();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  const std::string savedApp = model::AppPath;
  model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
  // The element table is filled by hand, with the atomic number as index: 6 for C, 11 for Na.
  model::ElementEntries.count = 113;
  for (const auto& [i, symbol] : {std::pair{1, "H"}, {6, "C"}, {7, "N"}, {8, "O"}, {11, "Na"}})
    model::ElementEntries.symbol[i] = symbol;
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormVuziveveRO>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    dialogs.answerFile(std::string(QV_SOURCE_DATA_DIR) + "/solution.pdb", 1);
    ASSERT_TRUE(form.find<ui::Button>("ButtonSolutionRef").userClick());
    // Must hold before going on, since the position of atom 1 is read next.
    ASSERT_EQ(form.m_Model.m_Atoms.GetCount(), 3);
    crystal::views::TFrameView* frame = form.m_FrameThreeView->GetFrameView(0);
    crystal::views::TView& view = *frame->m_View;
    // The view's own projection gives the pixel, so the pick lands on the atom whatever the scale
    // or rotation.
    const crystal::views::TPixel at = view.ToPixel(view.Perspective(view.m_vXYZ[1]));
    form.m_ViewController.OnFrameViewPictureMouseDown(0, at);
    ASSERT_EQ(form.m_Model.m_iGroupSelect.GetCount(), 1);
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    QWidget* picture = binding.widgetOf(*frame->Picture);
    ASSERT_NE(picture, nullptr);
    // Taken from the Qt widget and not from the frame's own bitmap, so a circle that was drawn but
    // not brought to the window would fail.
    const QImage shown = picture->grab().toImage();
    int blue = 0;
    // Exact blue is counted, so blended edge pixels are left out, and the threshold of 10 keeps a
    // few stray pixels from passing as a circle.
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
    EXPECT_GT(blue, 10);
    if (const char* shot = std::getenv("QV_SCREENSHOT4")) window->grab().save(shot);
  }
  model::AppPath = savedApp;
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools

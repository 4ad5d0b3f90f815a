// The Sterimol window after a calculation on an isopropyl group, shown through the Qt binding
// on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>

#include "analysis/sterimol/forms/form_sterimol_param.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace sterimol {
namespace {

// Takes the window through a whole run: molecule in the store, group check, click on Calculate,
// then the text and pixels of the real Qt widgets.
TEST(SterimolGui, IsopropylShowsItsParametersAndViews) {
  ui::qt::offscreenApplication();
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  // The store is shared by the whole process, so it is emptied and its arrays allocated before
  // atoms go in.
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // An isopropyl group on a benzene carbon (the outside atom), its hydrogens included.
  const int ring = model::addAtom("C", 6, 0, 0, 0);
  const int ch = model::addAtom("C", 6, 1.51, 0, 0);
  const int m1 = model::addAtom("C", 6, 2.02, 1.44, 0);
  const int m2 = model::addAtom("C", 6, 2.02, -0.72, 1.25);
  const int h = model::addAtom("H", 1, 1.87, -0.51, -0.89);
  model::addBond(ring, ch, 1);
  for (int a : {m1, m2, h}) model::addBond(ch, a, 1);
  const double hs[][3] = {{3.11, 1.46, 0},     {1.66, 1.96, 0.89},  {1.66, 1.96, -0.89},
                          {3.11, -0.73, 1.25}, {1.66, -0.22, 2.15}, {1.66, -1.75, 1.25}};
  // The first three hydrogens belong to m1, the last three to m2.
  for (int k = 0; k < 6; ++k)
    model::addBond(k < 3 ? m1 : m2, model::addAtom("H", 1, hs[k][0], hs[k][1], hs[k][2]), 1);
  {
    // This block destroys the binding, the dialogs and the application, in that order, before the
    // store is reset below.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormSterimolParam>();
    // The group is marked from ch outwards and stops at ring, which leaves three carbons and seven
    // hydrogens, the 10 expected in EditNatom.
    form.host.StartAtom = [ch] { return ch; };
    form.host.StopAtom = [ring] { return ring; };
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Setup();
    ASSERT_TRUE(form.ButtonCalc->userClick());
    // Lets Qt handle its pending events before the widgets are inspected.
    QApplication::processEvents();

    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto* count = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditNatom));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text().toStdString(), "10");
    // The bond from ring to ch lies along x, and the farthest hydrogens have their centres at x =
    // 3.11.
    EXPECT_GT(form.result().L(), 3.0);
    QWidget* front = binding.widgetOf(*form.ImageGraph0);
    ASSERT_NE(front, nullptr);
    const QImage picture = front->grab().toImage();
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough to collect the colours; the mask drops the
    // alpha byte, so they compare as plain RGB.
    for (int y = 0; y < picture.height(); y += 3)
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y) & 0xffffff);
    EXPECT_TRUE(colours.count(0xaaaaaa));  // the grey ground
    EXPECT_TRUE(colours.count(0xff0000));  // the red box
    // The window is saved as an image only when QV_SCREENSHOT gives a path.
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
  }
  model::ResetStore();
}

}  // namespace
}  // namespace sterimol

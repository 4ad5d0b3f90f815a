// The NMR window with the sticks of five hydrogens and a carbon, the CONFLEX dialog and the
// Vorlune dialog in both modes, shown through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>

#include "engines/qm/conformer/forms/form_conflex.h"
#include "engines/qm/conformer/forms/form_vorlune.h"
#include "engines/qm/nmr/forms/form_nmr.h"
#include "model/molecule_store.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"

namespace qm::conformer {
namespace {

void screenshot(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("QV_SCREENSHOT_DIR"))
    window->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

TEST(ConformerGui, NmrConflexAndVorluneShow) {
  ui::qt::offscreenApplication();
  // The CONFLEX window asks the registry whether the molecule's file is an MDL one.
  registry::installRegistry();
  model::ResetStore();
  model::AllocAtomArrays();
  model::MoleculeStore& s = model::Store();
  const double shields[] = {31.0, 31.02, 31.04, 25.0, 25.01, 30.2};
  for (double shield : shields) {
    model::addAtom(s.AtomCount < 5 ? "H" : "C", s.AtomCount < 5 ? 1 : 6, s.AtomCount, 0, 0);
    s.NmrShield[s.AtomCount] = shield;
  }
  s.NmrCount = 6;
  s.NmrLabel = "Chemical Shielding Tensors (GIAO, in ppm)";
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& nmr = app.CreateForm<qm::nmr::TFormNMR>();
    auto& conflex = app.CreateForm<TFormConflex>();
    auto& vorlune = app.CreateForm<TFormVorlune>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();

    nmr.resetAndShow();
    QApplication::processEvents();
    QWidget* nmrWindow = binding.windowOf(nmr);
    ASSERT_NE(nmrWindow, nullptr);
    EXPECT_TRUE(nmrWindow->isVisible());
    EXPECT_EQ(nmrWindow->windowTitle().toStdString(), "Chemical Shielding Tensors (GIAO, in ppm)");
    const QImage plot = binding.widgetOf(*nmr.PaintBox1)->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < plot.height(); ++y)
      for (int x = 0; x < plot.width(); ++x) colours.insert(plot.pixel(x, y) & 0xffffff);
    EXPECT_TRUE(colours.count(0x000000));  // the sticks and labels
    EXPECT_TRUE(colours.count(0x0000ff));  // the axes
    EXPECT_EQ(nmr.plot().DegMax, 3);
    screenshot(nmrWindow, "nmr");

    conflex.Show();
    QApplication::processEvents();
    QWidget* conflexWindow = binding.windowOf(conflex);
    ASSERT_NE(conflexWindow, nullptr);
    EXPECT_EQ(conflexWindow->windowTitle().toStdString(), "CONFLEX");
    const auto* line = qobject_cast<QComboBox*>(binding.widgetOf(*conflex.iniCB));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 6);
    screenshot(conflexWindow, "conflex");

    vorlune.showSearchMode();
    vorlune.Show();
    QApplication::processEvents();
    QWidget* vorluneWindow = binding.windowOf(vorlune);
    ASSERT_NE(vorluneWindow, nullptr);
    EXPECT_EQ(vorluneWindow->windowTitle().toStdString(), "Vorlune");
    EXPECT_TRUE(binding.widgetOf(*vorlune.ParamCombo)->isVisible());
    screenshot(vorluneWindow, "vorlune_search");
    vorlune.Close();
    vorlune.showSmilesMode();
    vorlune.Show();
    QApplication::processEvents();
    EXPECT_TRUE(binding.widgetOf(*vorlune.smilesCombo)->isVisible());
    EXPECT_FALSE(binding.widgetOf(*vorlune.ParamCombo)->isVisible());
    screenshot(binding.windowOf(vorlune), "vorlune_smiles");
  }
  model::ResetStore();
}

}  // namespace
}  // namespace qm::conformer

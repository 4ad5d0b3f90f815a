// The orbital plot window, the energy-level diagram and the Jmol script window through the
// Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "mainwindow/qt/tests/qt_offscreen.h"
#include "model/molecule_store.h"
#include "registry/registry.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::expectShown;

// Draws the orbital plot window and its two companions from a molecule store filled by hand, with
// no output file read. The companions are joined to the plot window by pointer before it is shown,
// and the checks reach their windows through the same pointers. The store is global, so it is
// reset first and filled before any form exists.
TEST(OrbitalPlotGui, TheThreeWindowsShowAnOrbitalSource) {
  mainwindow::testing::offscreenApp();
  registry::installRegistry();
  model::ResetStore();
  model::MoleculeStore& s = model::Store();
  // Orbitals count from 1, so ten levels take eleven slots and slot 0 stays unused. The energies
  // rise from -1.05 at orbital 1 through -0.45 at orbital 5, the HOMO, to 0.3 at orbital 10.
  s.MoEnergyAlpha.resize(11);
  for (int i = 1; i <= 10; ++i) s.MoEnergyAlpha[i] = -1.2 + 0.15 * i;
  s.MoFirstAlpha = 1;
  s.MoLastAlpha = 10;
  s.MoHomo = 5;
  s.MoPlotFile = "/data/water.mgf";
  const fs::path shots = mainwindow::testing::shotFolder("qv_orbital_plot_gui");
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& plot = app.CreateForm<orbitals::TFormMOPlot>();
    plot.FormJmolScript = &app.CreateForm<orbitals::TFormJmolScript>();
    plot.FormEnergyLevel = &app.CreateForm<orbitals::TFormEnergyLevel>();
    plot.SetCaption("Mopac MO Plot");
    plot.Show();
    plot.FormSet("MO Plot");
    plot.EditNumMO->SetText("5");
    plot.Jmolscript("Jmol Script");
    expectShown(binding.windowOf(plot), "Mopac MO Plot", shots / "mo_plot.png");
    expectShown(binding.windowOf(*plot.FormEnergyLevel), "Energy Level Diagram",
                shots / "energy_level.png");
    expectShown(binding.windowOf(*plot.FormJmolScript), "Jmol Script", shots / "jmol_script.png");
    app.Terminate();
  }
  // Pictures kept through QV_SHOT_DIR must outlive the test.
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace

// The vibrational and UV-Vis spectrum windows and the FMO chart and pair map through the Qt binding
// on the display-free platform, with drawn spectra.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include "analysis/fmo/forms/form_fmo.h"
#include "analysis/fmo/forms/form_fmo2d.h"
#include "analysis/fmo/tests/fmo_data.h"
#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/orbitals/tests/water_modes.h"
#include "analysis/spectra/forms/form_uvvis.h"
#include "analysis/spectra/tests/three_transitions.h"
#include "mainwindow/qt/tests/qt_offscreen.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::expectShown;

TEST(SpectrumGui, TheWindowsShowDrawnSpectra) {
  mainwindow::testing::offscreenApp();
  // The store and the mode, transition and fragment data outlive a single test, so the store is
  // emptied before the fillers put in what the windows will draw.
  model::ResetStore();
  const fs::path shots = mainwindow::testing::shotFolder("qv_spectrum_gui");
  fs::create_directories(shots);
  model::AppPath = shots.string() + "/";
  orbitals::testing::fillWaterModes(true, false);
  spectra::testing::fillThreeTransitions();
  {
    // The binding is declared after the application it refers to, so at the end of this block it
    // is destroyed first, while the application still exists.
    ui::Application app;
    ui::qt::QtBinding binding(app);
    app.CreateForm<ui::Form>("FormMain");
    auto& ir = app.CreateForm<orbitals::TFormIR>();
    auto& uv = app.CreateForm<spectra::TFormUVVIS>();
    ir.ShowFormIR();
    ir.ListBox1->SetItemIndex(0);
    ir.drawCurve(true);
    expectShown(binding.windowOf(ir), "IR/Raman Spectrum", shots / "ir_spectrum.png");
    uv.Text4->SetText("3");
    // The first argument, trailing space included, is the same string expectShown is given below,
    // so the two must change together.
    uv.showSpectrum("CNDO/S ", "/data/benzene.lst", spectra::TFormUVVIS::storeTable());
    expectShown(binding.windowOf(uv), "CNDO/S ", shots / "uvvis_spectrum.png");
    // FormFMOData hands out a shared object by reference: it is filled before showResult and
    // emptied again at the end, so the four fragments don't reach a later test.
    qm::gamess::FormFMOData() = fmo::testing::fourFragments();
    auto& chart = app.CreateForm<fmo::TFormFMO>();
    // The map is constructed on the chart, which therefore has to be created first.
    auto& map = app.CreateForm<fmo::TFormFMO2D>(chart);
    chart.showResult();
    chart.ScrollBar1->SetPosition(2);
    map.magcombo->SetPosition(30);
    expectShown(binding.windowOf(chart), "PIEDA protein.log", shots / "fmo_chart.png");
    expectShown(binding.windowOf(map), "PIEDA protein.log 3D Map", shots / "fmo_map.png");
    qm::gamess::FormFMOData() = {};
    app.Terminate();
  }
  // With QV_SHOT_DIR set, the pictures stay for a look by eye.
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace

// POV-Ray renders the scenes we write: water, benzene with every bond order, a cell and a
// coordinate of 1e-17, each picture holding an atom's colour where the atom lies.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/forms/process_tables.h"
#include "mainwindow/tools/povray_scene.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"
#include "ui/image_files.h"

namespace fs = std::filesystem;
using mainwindow::tools::PovViewInputs;
using mainwindow::tools::TPOVSetting;

namespace {

void addAtom(const char* symbol, int element, double x, double y, double z) {
  const int i = model::addAtom(symbol, element, x, y, z);
  model::Store().AtomDrawX[i] = x;
  model::Store().AtomDrawY[i] = y;
  model::Store().AtomDrawZ[i] = z;
}

TEST(PovRayPeer, RendersOurScenes) {
  std::string pattern = (fs::temp_directory_path() / "qv_povray_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  for (int e : {1, 6, 8}) {
    model::ElementEntries.radius[e] = 2.0;
    model::ElementEntries.rgb[0][e] = 255;  // red atoms on a black background
    model::ElementEntries.rgb[1][e] = 0;
    model::ElementEntries.rgb[2][e] = 0;
  }
  const struct {
    const char* label;
    void (*build)(PovViewInputs&);
  } scenes[] = {
      {"water",
       [](PovViewInputs&) {
         addAtom("O", 8, 0, 0.1173, 0);
         addAtom("H", 1, 0.7572, -0.4692, 0);
         addAtom("H", 1, -0.7572, -0.4692, 0);
         model::addBond(1, 2, 1);
         model::addBond(1, 3, 1);
       }},
      {"benzene bond orders",
       [](PovViewInputs&) {
         for (int k = 0; k < 6; ++k)
           addAtom("C", 6, 1.4 * std::cos(k * M_PI / 3), 1.4 * std::sin(k * M_PI / 3), 0);
         const int types[] = {1, 2, 3, 4, 4, 2};
         for (int k = 0; k < 6; ++k) model::addBond(k + 1, (k + 1) % 6 + 1, types[k]);
       }},
      {"cell",
       [](PovViewInputs& view) {
         addAtom("C", 6, 0, 0, 0);
         view.cellShown = true;
         view.packed = true;
         for (int i = 0; i < 2; ++i)
           for (int j = 0; j < 2; ++j)
             for (int k = 0; k < 2; ++k)
               view.cellCorners[i][j][k] = {i ? 2.0 : -2.0, j ? 2.0 : -2.0, k ? 2.0 : -2.0};
       }},
      {"tiny coordinate", [](PovViewInputs&) { addAtom("O", 8, 1e-17, 0, 0); }},
  };
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.label);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    PovViewInputs view;
    view.zoom = "1";
    scene.build(view);
    TPOVSetting setting;
    setting.bgcolor = "Black";
    setting.width = 160;
    setting.height = 120;
    setting.globalill = false;
    setting.softshadow = false;
    std::ofstream(dir / "raytracing.pov") << mainwindow::tools::WritePovScene(setting, view, false);
    const platform::CapturedRun run = platform::runCaptured(
        "/usr/bin/povray",
        {"+Iraytracing.pov", "+Oraytracing.png", "+FN", "-D", "+WT2", "+W160", "+H120"}, {}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path png = dir / "raytracing.png";
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ui::decodePng(png, ui::readWholeFile(png), width, height);
    ASSERT_EQ(width, 160);
    ASSERT_EQ(height, 120);
    // Every scene has an atom at or near the centre of the picture.
    bool lit = false;
    for (int y = 55; y < 65 && !lit; ++y)
      for (int x = 75; x < 85 && !lit; ++x)
        lit = rgb[static_cast<std::size_t>((y * width + x) * 3)] > 40;
    EXPECT_TRUE(lit);
  }
  fs::remove_all(dir);
}

}  // namespace

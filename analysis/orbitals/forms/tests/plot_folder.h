// A form test's program folder with the real grid tools and stand-ins for the outside
// programs, and a small cube of water's two-lobed orbital.
#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"

namespace orbitals::testing {

// Links the built mirtolk and ostrun into `program` and makes it the program folder.
inline void useGridTools(const ui::testing::Folder& program) {
  for (const char* tool :
       {"mirtolk", "ostrun", "openCubegen", "phicon", "phi2", "jorumbek", "welvish"})
    std::filesystem::create_symlink(std::string(QV_PROGRAM_DIR) + "/" + tool,
                                    program.path() / tool);
  model::AppPath = program.path().string() + "/";
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadAll);
}

// A stand-in program: a shell script that appends its arguments (one a line) to `log`.
inline void standIn(const ui::testing::Folder& program, const std::string& name,
                    const std::string& log) {
  const std::string path =
      program.write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + log + "'; done\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The stand-in's log `name` in `folder` once `done` accepts its text, or as it is after two
// minutes (which only a failure waits out). The stand-in starts detached and creates the file
// before it writes the line, so the wait is for the text, not for the file.
template <class Done>
std::string awaitStandInLog(const ui::testing::Folder& folder, const std::string& name, Done done) {
  for (int i = 0; i < 6000; ++i) {
    if (folder.exists(name)) {
      const std::string text = folder.read(name);
      if (done(text)) return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return folder.exists(name) ? folder.read(name) : std::string();
}

// The log once it reads `expected`.
inline std::string standInLog(const ui::testing::Folder& folder, const std::string& name,
                              const std::string& expected) {
  return awaitStandInLog(folder, name, [&](const std::string& text) { return text == expected; });
}

// The stand-in's log once it holds `part` (as standInLog waits for its whole text).
inline std::string standInLogHolding(const ui::testing::Folder& folder, const std::string& name,
                                     const std::string& part) {
  return awaitStandInLog(
      folder, name, [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

// Water in a 12-point cube (bohr) holding x·exp(-r²/2) about the oxygen: two lobes.
inline std::string waterCube() {
  std::string text = "water\nHOMO\n    3   -4.000000   -4.000000   -4.000000\n";
  for (int axis = 0; axis < 3; ++axis) {
    text += "   12";
    for (int c = 0; c < 3; ++c) text += c == axis ? "    0.727273" : "    0.000000";
    text += "\n";
  }
  text +=
      "    8    8.000000    0.000000    0.000000    0.221665\n"
      "    1    1.000000    0.000000    1.430900   -0.886659\n"
      "    1    1.000000    0.000000   -1.430900   -0.886659\n";
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      for (int k = 0; k < 12; ++k) {
        const double x = -4 + i * 0.727273, y = -4 + j * 0.727273, z = -4 + k * 0.727273;
        char value[32];
        std::snprintf(value, sizeof value, " %12.5E", x * std::exp(-(x * x + y * y + z * z) / 2));
        text += value;
        if (k % 6 == 5) text += "\n";
      }
    }
  return text;
}

// The three windows on the real grid tools, the work folder as the working folder, and the
// main menu's marks in a map.
class PlotFixture : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    useGridTools(program);
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    MoPlotHost& host = moPlotHost();
    host = {};
    host.menuChecked = [this](const std::string& item) { return marks[item]; };
    host.setMenuChecked = [this](const std::string& item, bool on) { marks[item] = on; };
    // The window's current file, which the plot window asks for and hands back.
    host.currentFile = [this] { return current; };
    host.setCurrentFile = [this](const std::string& path) { current = path; };
    plot = &app->CreateForm<TFormMOPlot>();
    plot->FormEnergyLevel = &app->CreateForm<TFormEnergyLevel>();
    plot->FormJmolScript = &app->CreateForm<TFormJmolScript>();
  }
  void TearDown() override {
    moPlotHost() = {};
    std::filesystem::current_path(m_previous);
  }
  std::map<std::string, bool> marks;
  std::string current;
  TFormMOPlot* plot = nullptr;

 private:
  std::filesystem::path m_previous;
};

}  // namespace orbitals::testing

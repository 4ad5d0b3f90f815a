// The animation window made on a headless application, with a three-record SD file in the
// work folder, for the window's tests and its peer checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "fileio/animation_source.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/current_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace animation::testing {

namespace fs = std::filesystem;

inline std::string sdfRecord(int n, const char* id) {
  return "mol" + std::to_string(n) +
         "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n"
         "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0\n  1  2  1  0\nM  END\n"
         ">  <idnumber>\n" +
         id + "\n\n$$$$\n";
}

inline int recordsIn(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("$$$$"); at != std::string::npos; at = text.find("$$$$", at + 1))
    ++n;
  return n;
}

class AnimationFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    model::AppPath = program.path().string() + "/";
    m_cwd = fs::current_path();
    fs::current_path(work.path());
    // The first form is the main window, whose closing would end the program.
    app->CreateForm<ui::Form>(std::string("FormMain"));
    form = &app->CreateForm<TFormAnimation>();
    form->host.RedrawMainView = [this] { ++redraws; };
    form->host.viewImage = [this] { return &view; };
    form->host.viewWidth = [this] { return view.Width(); };
    form->host.viewHeight = [this] { return view.Height(); };
    form->TrackBar1->SetPosition(1000);
  }
  void TearDown() override {
    fs::current_path(m_cwd);
    fileio::animationSource() = fileio::AnimationSource{};
    animationHost() = AnimationHost{};
  }
  std::string importThree() {
    const std::string path =
        work.write("three.sdf", sdfRecord(1, "A1") + sdfRecord(2, "B2") + sdfRecord(3, "C3"));
    model::CurrentFile = path;
    EXPECT_EQ(fileio::impSDF(path), "");
    return path;
  }
  // Once a shown frame makes `ready` hold, `action` runs from the playback loop's event
  // handling, as a click of the user would.
  void whenPlaying(std::function<bool()> ready, std::function<void()> action) {
    auto fired = std::make_shared<bool>(false);
    form->host.RedrawMainView = [this, ready, action, fired] {
      ++redraws;
      if (*fired || !ready()) return;
      *fired = true;
      app->loop().post(action);
    };
  }

  TFormAnimation* form = nullptr;
  ui::Bitmap view{24, 16, ui::clWhite};
  int redraws = 0;

 private:
  fs::path m_cwd;
};

}  // namespace animation::testing

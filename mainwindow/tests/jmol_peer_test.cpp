// Jmol reads the files View > Jmol hands it: a mol file below 1000 atoms, a PDB file from
// 1000 on, each with every atom.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/engine_menu_fixture.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace {

class JmolPeerTest : public mainwindow::testing::EngineMenuTest {};

TEST_F(JmolPeerTest, ReadsTheMolAndPdbFilesWithEveryAtom) {
  auto& form = start();
  const std::string record = work.file("jmol.args");
  // A stand-in for the Jmol program that notes the file it was given.
  // It writes aside and renames, so the file is whole once it is there.
  model::JmolPath = work.write("jmol/jmol", "#!/bin/sh\necho \"$1\" > '" + record + ".part'\nmv '" +
                                                record + ".part' '" + record + "'\n");
  fs::permissions(model::JmolPath, fs::perms::owner_all);
  for (const int atoms : {999, 1000}) {
    SCOPED_TRACE(atoms);
    fs::remove(record);
    model::Store().AtomCount = 0;
    model::Store().BondCount = 0;
    // A zigzag chain of carbons 1.5 Å apart.
    for (int i = 0; i < atoms; ++i) model::addAtom("C", 6, i * 1.3, (i % 2) * 0.75, 0);
    form.fileGroup.jmolClick();
    for (int i = 0; i < 2400 && !fs::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string file = work.read("jmol.args");
    ASSERT_FALSE(file.empty());
    file.pop_back();
    EXPECT_EQ(fs::path(file).extension(), atoms < 1000 ? ".mol" : ".pdb");
    work.write("count.spt", "load \"" + file + "\"\nprint \"atoms=\" + {*}.size\nexit\n");
    const platform::CapturedRun run = platform::runCaptured(
        "/usr/bin/java", {"-Djava.awt.headless=true", "-jar", "/usr/share/java/JmolData.jar", "-n",
                          "-s", work.file("count.spt")});
    EXPECT_NE(run.out.find("atoms=" + std::to_string(atoms)), std::string::npos) << run.out;
  }
  model::JmolPath.clear();
}

}  // namespace

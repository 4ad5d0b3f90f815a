// The Ferrunel run tests' fixture: a store, the registry, a program folder with Ferrunel's
// atoms.nano and a stand-in converter, and a binary trajectory of three frames.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/md/ferrunel/tests/ferrunel_records.h"
#include "fileio/animation_source.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/tests/store_fixture.h"
#include "model/tests/temp_dir.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace ferrunel::testing {

// The program folder holds Ferrunel's atoms.nano and a stand-in converter that counts three
// frames and records the control file it found.
class FerrunelRunFixture : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    registry::installRegistry();
    registry::installOutputCommits();
    m_savedApp = model::AppPath;
    // The path ends in a slash because the tests append names such as ferrunel/an2txt straight to
    // it.
    model::AppPath = m_files.file("prog") + "/";
    std::filesystem::create_directories(m_files.file("prog/ferrunel"));
    // An empty file is enough here, but it has to exist: without it the read of a trajectory is
    // refused.
    m_files.write("prog/ferrunel/atoms.nano", "");
    // The script uses relative names, so its results land in the folder it is run in. The frame
    // count of 3 agrees with the frames that trajectory() writes.
    const std::string an2txt = m_files.write(
        "prog/ferrunel/an2txt",
        "#!/bin/sh\ncp quorva_tmp.nano seen.nano\necho 'nframe 3' > quorva_tmp.frame\n"
        "printf 'A, B\\n1.5, 2\\n' > ferrunel_tmp.csv\n");
    ::chmod(an2txt.c_str(), 0755);
    m_savedNelatoms = model::nelatoms;
    model::ElementEntries.atomCount = 110;
    model::ElementEntries.symbol[14] = "Si";
    model::ElementEntries.typeName[14] = "Si";
    model::ElementEntries.typeName[8] = "O";
    // Messages that would be shown to the user are collected here, so a test can check their text
    // or that there were none.
    m_handler =
        model::messageHandlers().add([this](const std::string& m) { messages.push_back(m); });
    ferrunelHooks().trajectoryOpened = [this](const std::string& path, int frames) {
      opened = path;
      openedFrames = frames;
    };
  }
  // The message handler and the hook both hold a pointer to this fixture, so they must be gone
  // before it is destroyed.
  void TearDown() override {
    model::messageHandlers().remove(m_handler);
    ferrunelHooks() = FerrunelHooks{};
    model::ElementEntries.typeName[14].clear();
    model::ElementEntries.typeName[8].clear();
    model::ElementEntries.atomCount = m_savedNelatoms;
    model::AppPath = m_savedApp;
    model::setUserDecimalSeparator('.');
    fileio::animationSource().List1.clear();
    StoreTest::TearDown();
  }
  // The atoms' z and the third cell vector change with the frame: z is 0, 1, 2 and the vector's
  // length 12, 13, 14, so frames can be told apart.
  std::string trajectory() {
    Records r = header();
    for (float z : {0.0f, 1.0f, 2.0f})
      r.reals({0, 0, z, 1, 0, z, 0, 1, z})
          .raw(cellHeader(3))
          .pairs({{2, 10}, {3, 11}, {4, 12 + z}});
    return m_files.write("run.out", r.bytes());
  }
  model::testing::TempDir m_files;
  std::vector<std::string> messages;
  std::string opened;
  // Stays at -1 until the hook is called, which sets "not opened" apart from a trajectory of 0
  // frames.
  int openedFrames = -1;

 private:
  std::string m_savedApp;
  int m_savedNelatoms = 0;
  int m_handler = 0;
};

}  // namespace ferrunel::testing

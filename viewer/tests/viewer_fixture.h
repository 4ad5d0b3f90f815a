// A small element table and scratch folder shared by the viewer's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewer/viewer_model.h"

namespace viewer::testing {

// The element number is used directly as the table index. Entries that are never set keep their
// defaults, so a test may use only the numbers filled below.
inline void setElement(ViewerModel& m, int n, const char* symbol, float mass, float covalent) {
  ElementEntry& e = m.elements[std::size_t(n)];
  e.symbol = symbol;
  e.mass = mass;
  e.covalentRadius = covalent;
  e.vdwRadius = 1.5f;
}

// Element numbers as in the suite's table: 113 entries, 112 the cell corner.
inline void fillElements(ViewerModel& m) {
  m.elementCount = 113;
  // Nine entries, 104 to 112. The settings reader is expected to use the same difference: 101
  // elements give -3.
  m.dummyCount = 113 - 104;
  m.totalElementCount = 113;
  m.defaultAtomCapacity = 10;
  setElement(m, 1, "H", 1.008f, 0.32f);
  setElement(m, 6, "C", 12.011f, 0.77f);
  setElement(m, 7, "N", 14.007f, 0.75f);
  setElement(m, 8, "O", 15.999f, 0.73f);
  setElement(m, 104, "X", 0, 0.5f);
  setElement(m, 112, "XX", 0, 0);
}

// Collects what the model logs and shows.
struct Recorder {
  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<int> progress;
  void attach(ViewerModel& m) {
    // The hooks capture this recorder's address, so it must stay in place and alive for as long as
    // the model may log. Copying or moving it after attaching would leave them pointing at the old
    // object.
    m.sink.log = [this](const std::string& s) { log.push_back(s); };
    m.sink.message = [this](const std::string& s) { messages.push_back(s); };
    m.sink.progress = [this](int f) { progress.push_back(f); };
  }
  bool logged(const std::string& s) const {
    for (const auto& l : log)
      if (l == s) return true;
    return false;
  }
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name make the folder unique to each test, so tests running side by side do
    // not touch each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            (std::string("viewer_") + info->test_suite_name() + "_" + info->name());
    // A run that was killed never reached TearDown, so its leftovers are cleared first.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    fillElements(m_model);
    // The readers call this hook between attempts to open a file; an empty one keeps a failing
    // open from slowing the tests.
    m_model.retryWait = [] {};
    m_model.programFolder = m_dir.string();
    m_recorder.attach(m_model);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto p = m_dir / name;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps CR and LF exactly as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Puts atoms into the current frame: element and position.
  void setAtoms(const std::vector<std::array<float, 4>>& atoms) {
    // Atom slots count from 1, so n atoms need index n, and slot 0 stays unused.
    GrowAtomArrays(m_model, int(atoms.size()) + 1);
    m_model.atomCount = int(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const auto k = i + 1;
      m_model.element[k] = int(atoms[i][0]);
      // The element number indexes the table unchecked here, so it must lie inside it.
      m_model.symbol[k] = m_model.elements[std::size_t(atoms[i][0])].symbol;
      m_model.x[k] = atoms[i][1];
      m_model.y[k] = atoms[i][2];
      m_model.z[k] = atoms[i][3];
    }
  }
  void setBonds(const std::vector<Bond>& bonds) {
    // Bonds also count from 1: two bonds make three slots, with the first in slot 1.
    m_model.bonds.resize(bonds.size() + 1);
    for (std::size_t k = 0; k < bonds.size(); ++k) m_model.bonds[k + 1] = bonds[k];
    m_model.bondCount = int(bonds.size());
  }

  std::filesystem::path m_dir;
  ViewerModel m_model;
  Recorder m_recorder;
};

}  // namespace viewer::testing

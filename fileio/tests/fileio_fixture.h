// A fresh main molecule, the shipped element table, a temporary folder and the messages the
// routines show, for one test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/molecule_data.h"
#include "fileio/settings_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "model/tests/molecule_values.h"
#include "model/tests/temp_dir.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace fileio::testing {

class FileioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_workDir = std::filesystem::current_path();
    registry::installRegistry();
    // The files these tests open go into the store as File > Open puts them there.
    registry::installOutputCommits();
    loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", LoadElementTable);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::BondFactor = 1.15;
    model::SuspendUpdates = 0;
    model::MDCellSet = false;
    model::MolMultiplicity = 1;
    model::MonomerBackbone.clear();
    model::BatchMode.clear();
    m_handler = model::messageHandlers().add(
        [this](const std::string& text) { m_messages.push_back(text); });
  }
  void TearDown() override {
    model::messageHandlers().remove(m_handler);
    model::ResetStore();
    std::filesystem::current_path(m_workDir);
  }
  // Water as a value (model::testing::water): O at the origin, two H at 0.96 Å bonded to it.
  static MoleculeData water() { return model::testing::water(); }
  // The same water in the store, atom by atom and bond by bond.
  static void storeWater() {
    const MoleculeData m = water();
    for (const MoleculeAtom& a : m.atoms) model::addAtom(a.symbol.str(), a.element, a.x, a.y, a.z);
    for (const MoleculeBond& b : m.bonds) model::addBond(b.atom1, b.atom2, b.type);
    model::Store().MolTitle = m.title;
  }
  // Same elements and coordinates within the tolerance (Å), atom by atom.
  static void expectSameAtoms(const MoleculeData& a, const MoleculeData& b, double tolerance) {
    ASSERT_EQ(a.atoms.size(), b.atoms.size());
    for (std::size_t i = 0; i < a.atoms.size(); ++i) {
      SCOPED_TRACE("atom " + std::to_string(i + 1));
      EXPECT_EQ(a.atoms[i].element, b.atoms[i].element);
      EXPECT_NEAR(a.atoms[i].x, b.atoms[i].x, tolerance);
      EXPECT_NEAR(a.atoms[i].y, b.atoms[i].y, tolerance);
      EXPECT_NEAR(a.atoms[i].z, b.atoms[i].z, tolerance);
    }
  }
  std::string lastMessage() const { return m_messages.empty() ? "" : m_messages.back(); }

  model::testing::TempDir m_dir;
  std::vector<std::string> m_messages;
  std::filesystem::path m_workDir;
  int m_handler = 0;
};

}  // namespace fileio::testing

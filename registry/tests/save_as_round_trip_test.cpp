// Save As by every row of the format table that writes, under each of its extensions, of a real
// molecule opened from an SD file and put in a box, then File > Open of what was written: the same
// elements in the same order, the same shape and the same bonds. The shape is compared by every
// distance between two atoms, so that a file of internal coordinates, or one written in another
// frame, is the same molecule when its atoms are where they were to each other. Engine inputs are
// saved with their engine's head, in Cartesian lines and as a Z-matrix, as the Save as XYZ check
// chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/store_cell.h"
#include "registry/tests/engine_heads.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

// The main molecule as File > Open leaves it: elements, coordinates, bond pairs.
struct OpenedMolecule {
  std::vector<int> elements;
  std::vector<std::array<double, 3>> positions;
  std::set<std::pair<int, int>> bonds;
};

OpenedMolecule openedMolecule() {
  const fileio::MoleculeData m = fileio::moleculeFromStore();
  OpenedMolecule out;
  for (const fileio::MoleculeAtom& a : m.atoms) {
    out.elements.push_back(a.element);
    out.positions.push_back({a.x, a.y, a.z});
  }
  for (const fileio::MoleculeBond& b : m.bonds) out.bonds.insert(std::minmax(b.atom1, b.atom2));
  return out;
}

double distanceOf(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// What differs between the molecule saved and the one read back; empty when they agree.
// GROMACS files hold nanometres to three places, the coarsest of the table's formats: each
// coordinate within 0.005 A, so a distance within the diagonal of a 0.01 A cube.
std::string differences(const OpenedMolecule& saved, const OpenedMolecule& back) {
  std::ostringstream out;
  if (back.elements != saved.elements) {
    out << "elements differ:";
    for (const int z : back.elements) out << " " << z;
    return out.str();
  }
  constexpr double kTolerance = 0.018;
  double worst = 0;
  std::pair<std::size_t, std::size_t> at{};
  for (std::size_t i = 0; i < saved.positions.size(); ++i)
    for (std::size_t j = i + 1; j < saved.positions.size(); ++j) {
      const double change = std::abs(distanceOf(saved.positions[i], saved.positions[j]) -
                                     distanceOf(back.positions[i], back.positions[j]));
      if (change > worst) {
        worst = change;
        at = {i + 1, j + 1};
      }
    }
  if (worst > kTolerance)
    out << "the distance of atoms " << at.first << " and " << at.second << " changed by " << worst
        << " A; ";
  if (back.bonds != saved.bonds)
    out << back.bonds.size() << " bonds read back of the " << saved.bonds.size() << " saved";
  return out.str();
}

class SaveAsRoundTripTest : public test_engines::KeywordTextsTest {
 protected:
  // Opens the test's molecule as the main molecule, from a copy of its own.
  void openOriginal() {
    const fs::path copy = fs::path(m_dir.path()) / "original" / "paracetamol.sdf";
    if (!fs::exists(copy)) {
      fs::create_directories(copy.parent_path());
      fs::copy_file(qvSourcePath("mainwindow/qt/tests/data/paracetamol.sdf"), copy);
    }
    ASSERT_TRUE(fileio::readMolecule(copy.string()));
    // In a box, as a crystal's or an MD cell's formats need one to be written at all.
    model::MDCellSet = true;
    model::MDCellOrigin = {-8, -6, -5};
    model::MDCellVectors = {{{16, 0, 0}, {0, 12, 0}, {0, 0, 10}}};
    model::MDCellPeriodic = {"p", "p", "p"};
    model::MakeCellCorners();
  }
};

TEST_F(SaveAsRoundTripTest, EveryWritingRowOpensAgainAsTheMoleculeItSaved) {
  openOriginal();
  const OpenedMolecule original = openedMolecule();
  ASSERT_EQ(original.elements.size(), 20u);
  int saves = 0;
  std::string unreadable;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.write) continue;
    if (!row.read) {
      unreadable += " " + row.id;
      continue;
    }
    const bool engineInput = !row.engine.empty();
    for (const std::string& extension : row.extensions) {
      for (const bool cartesian : engineInput ? std::vector{true, false} : std::vector{true}) {
        SCOPED_TRACE(row.id + " ." + extension + (engineInput && !cartesian ? " Z-matrix" : ""));
        openOriginal();
        const auto head = test_engines::engineHeads().find(row.engine);
        qm::KeywordText = head == test_engines::engineHeads().end() ? "" : head->second;
        qm::TailText.clear();
        qm::SaveAsXyz = cartesian;
        const fs::path folder =
            fs::path(m_dir.path()) / (row.id + "_" + extension + (cartesian ? "" : "_z"));
        fs::create_directories(folder);
        const fs::path file = folder / ("paracetamol." + extension);
        try {
          fileio::saveMolecule(file.string());
        } catch (const std::exception& e) {
          ADD_FAILURE() << "not saved: " << e.what();
          continue;
        }
        ++saves;
        try {
          if (!fileio::readMolecule(file.string())) {
            ADD_FAILURE() << "the read stopped";
            continue;
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << "what Save As wrote does not open: " << e.what();
          continue;
        }
        const std::string problems = differences(original, openedMolecule());
        EXPECT_EQ(problems, "") << model::testing::TempDir::read(file.string());
      }
    }
  }
  // A row that is written and never read would be a format a user cannot open again.
  EXPECT_EQ(unreadable, "");
  EXPECT_GT(saves, 10);
}

}  // namespace
}  // namespace registry

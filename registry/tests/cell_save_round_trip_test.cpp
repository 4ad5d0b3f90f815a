// Save As of a molecule with a cell by every row of the format table that writes one, then File >
// Open of what was written: every atom sits in the cell where it sat in the cell shown before,
// whatever the cell's origin and however the view has moved the atoms (as opened, shifted, turned).
// The cells are those of the real files that bring one: the corpus, the pw.x inputs and outputs of
// the tree's tests, and crystals of every cell shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "registry/tests/corpus_files.h"
#include "registry/tests/engine_heads.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using model::TVector3;

// Every file of the corpus and of the tests' own data that may bring a cell, each opened as
// File > Open opens it; those that bring none are passed over by the test.
std::vector<fs::path> cellFiles() {
  std::vector<fs::path> files;
  for (const test_corpus::CorpusFile& f : test_corpus::corpus(fileio::Formats()))
    files.push_back(f.path);
  for (const char* folder :
       {"engines/solid/tests/data", "crystal/tests/data", "engines/md/forcefield/tests/data"})
    for (const auto& entry : fs::directory_iterator(qvSourcePath(folder))) {
      const fileio::FormatRow* row =
          fileio::Formats().find(entry.path().extension().string().substr(
              std::min<std::size_t>(1, entry.path().extension().string().size())));
      if (entry.is_regular_file() && row != nullptr && row->read) files.push_back(entry.path());
    }
  std::sort(files.begin(), files.end());
  return files;
}

// The main molecule's atoms as the cell shown holds them: fractional coordinates against the
// shown corners, and the cell's edge lengths and angles.
struct PlacedAtoms {
  std::vector<int> elements;
  std::vector<TVector3> fractions;
  TVector3 edges[3];
};

PlacedAtoms placedAtoms() {
  const model::CellCorners& c = model::CellCorner;
  const TVector3 o = c[0][0][0];
  PlacedAtoms out;
  out.edges[0] = c[1][0][0] - o;
  out.edges[1] = c[0][1][0] - o;
  out.edges[2] = c[0][0][1] - o;
  const TVector3 &a = out.edges[0], &b = out.edges[1], &e = out.edges[2];
  const double volume = a * TVector3::OuterProd(b, e);
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= model::moleculeAtomCount(); ++i) {
    const TVector3 d = TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]} - o;
    out.elements.push_back(s.AtomElement[i]);
    out.fractions.push_back({d * TVector3::OuterProd(b, e) / volume,
                             d * TVector3::OuterProd(e, a) / volume,
                             d * TVector3::OuterProd(a, b) / volume});
  }
  return out;
}

double wrapped(double f) {
  return f - std::round(f);
}

// Where the atoms read back sit in their cell against where they sat before; empty when they
// agree to the coarsest rounding of the rows (a .gro's 0.001 nm, each coordinate within 0.005 A).
std::string misplacement(const PlacedAtoms& before, const PlacedAtoms& after) {
  std::ostringstream out;
  if (after.elements != before.elements) return "the atoms read back are not those saved";
  for (int k = 0; k < 3; ++k)
    if (std::abs(after.edges[k].Norm() - before.edges[k].Norm()) > 1e-3)
      out << "edge " << k << " is " << after.edges[k].Norm() << " A, not " << before.edges[k].Norm()
          << "; ";
  for (std::size_t i = 0; i < before.fractions.size(); ++i) {
    // A file may hold an atom wrapped into the cell: its place counts modulo a lattice vector.
    const TVector3 df = after.fractions[i] - before.fractions[i];
    const TVector3 shift = before.edges[0] * wrapped(df.x) + before.edges[1] * wrapped(df.y) +
                           before.edges[2] * wrapped(df.z);
    if (shift.Norm() > 0.01) {
      out << "atom " << i + 1 << " moved " << shift.Norm() << " A in its cell (fractions "
          << before.fractions[i].x << " " << before.fractions[i].y << " " << before.fractions[i].z
          << " -> " << after.fractions[i].x << " " << after.fractions[i].y << " "
          << after.fractions[i].z << ")";
      break;
    }
  }
  return out.str();
}

// How the view has the molecule when it is saved.
enum class Shown { AsOpened, Shifted, Turned };

class CellSaveRoundTripTest : public test_engines::KeywordTextsTest {};

TEST_F(CellSaveRoundTripTest, EveryRowWritingACellKeepsTheAtomsWhereTheySitInIt) {
  int cells = 0, saves = 0;
  for (const fs::path& file : cellFiles()) {
    for (const Shown shown : {Shown::AsOpened, Shown::Shifted, Shown::Turned}) {
      SCOPED_TRACE(file.string() + (shown == Shown::Shifted  ? " shifted"
                                    : shown == Shown::Turned ? " turned"
                                                             : ""));
      const auto open = [&] {
        model::ResetStore();
        model::MDCellSet = false;
        if (!fileio::readMolecule(file.string()) || !model::MDCellSet) return false;
        if (shown == Shown::Shifted) model::ShiftAtomsBack(3.25, -1.5, 7.125);
        if (shown == Shown::Turned) model::RotateAtoms(23.7, -41.3, 67.9);
        return true;
      };
      try {
        if (!open()) continue;
      } catch (const std::exception&) {
        // A file that does not open is the readers' tests' concern.
        continue;
      }
      if (shown == Shown::AsOpened) ++cells;
      const PlacedAtoms before = placedAtoms();
      for (const fileio::FormatRow& row : fileio::Formats().rows()) {
        if (!row.write || !row.read) continue;
        SCOPED_TRACE(row.id);
        const auto head = test_engines::engineHeads().find(row.engine);
        ASSERT_TRUE(open());
        qm::KeywordText = head == test_engines::engineHeads().end() ? "" : head->second;
        qm::TailText.clear();
        qm::SaveAsXyz = true;
        const fs::path folder = fs::path(m_dir.path()) / row.id;
        fs::create_directories(folder);
        const fs::path saved = folder / (file.stem().string() + "." + row.extensions.front());
        try {
          fileio::saveMolecule(saved.string());
        } catch (const std::exception& e) {
          // Only a writer of the cell has to take every cell; a pw.x input also wants a
          // pseudopotential of each element, which the installed set may not have.
          if (row.capabilities.writesCell &&
              std::string(e.what()).find("No pseudopotential file") == std::string::npos)
            ADD_FAILURE() << "not saved: " << e.what();
          continue;
        }
        try {
          ASSERT_TRUE(fileio::readMolecule(saved.string()));
        } catch (const std::exception& e) {
          ADD_FAILURE() << "what Save As wrote does not open: " << e.what();
          continue;
        }
        // The table's flag says which rows write the cell; the file read back says so too.
        EXPECT_EQ(model::MDCellSet, row.capabilities.writesCell);
        if (!model::MDCellSet) continue;
        // A pw.x input of a crystal it finds the symmetry of holds the primitive cell: other
        // atoms in another cell, not the atoms saved.
        if (model::moleculeAtomCount() != static_cast<int>(before.elements.size()) &&
            row.id == "qe-input")
          continue;
        ++saves;
        EXPECT_EQ(misplacement(before, placedAtoms()), "")
            << model::testing::TempDir::read(saved.string());
      }
    }
  }
  // A .gro box, the pw.x inputs and outputs, CIF crystals, a LAMMPS data file.
  EXPECT_GE(cells, 8);
  EXPECT_GT(saves, cells);
}

}  // namespace
}  // namespace registry

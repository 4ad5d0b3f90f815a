// The MD cell the main window shows after File > Open of every real file that carries one,
// driven through the Qt binding: the corners the view is handed are the store's in their order,
// they span the cell the file gives, the picture has every edge drawn, and the files Save As
// writes of it open again onto a cell of the same edges.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/forms/program_settings.h"
#include "fresh_home_window.h"
#include "mainwindow/view/md_cell_seam.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "model/store_main_molecule.h"
#include "model/vector3.h"
#include "ui/qt/offscreen_app.h"

namespace {

namespace fs = std::filesystem;
using model::TVector3;

// Water in a triclinic box whose three vectors differ in length and direction, as GROMACS
// writes one: a cell whose corners taken in another order would show another shape.
constexpr const char* kTriclinicWaterGro = R"(water in a triclinic box
    3
    1SOL     OW    1   0.500   0.600   0.700
    1SOL    HW1    2   0.596   0.600   0.700
    1SOL    HW2    3   0.476   0.693   0.700
   1.20000   1.50000   1.80000   0.00000   0.00000   0.30000   0.00000  -0.20000   0.40000
)";

struct CellFile {
  fs::path path;
  model::MoleculeCell cell;  // as the file's reader gives it
};

// Every real file with a cell: the corpus of engine outputs, the readers' made files and the
// pw.x files of the plane-wave tests, each read by its row of the format table.
std::vector<CellFile> shownCellFiles(const fs::path& made) {
  std::vector<fs::path> files;
  for (const fs::path& folder :
       {mainwindow::testing::corpusFolder(), fs::path(qvSourcePath("registry/tests/data/made")),
        fs::path(qvSourcePath("engines/solid/tests/data"))})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  files.push_back(made);
  std::vector<CellFile> out;
  for (const fs::path& file : files) {
    const std::string extension = file.extension().string();
    if (extension.size() < 2) continue;
    const fileio::FormatRow* row = fileio::Formats().find(extension.substr(1));
    if (row == nullptr || !row->read || row->id == "cube" || row->id == "mopac-graphics" ||
        row->id == "mosf-output" || row->id == "cndos-listing")
      continue;
    try {
      const model::MoleculeCell cell = row->read(file.string()).molecule.cell;
      if (cell.set) out.push_back({file, cell});
    } catch (const std::exception&) {
    }
  }
  return out;
}

TVector3 vectorOf(const model::MoleculeCell& cell, int axis) {
  const auto& v = cell.vectors[static_cast<std::size_t>(axis)];
  return {v[0], v[1], v[2]};
}

double tripleProduct(const TVector3& a, const TVector3& b, const TVector3& c) {
  return TVector3::OuterProd(a, b) * c;
}

class ShownCellGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_shown_cell_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    std::ofstream(work() / "triclinic_water.gro") << kTriclinicWaterGro;
  }

  fs::path work() const { return root / "work"; }

  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = mainwindow::testing::actionFor(window, main->item(menu).Caption(),
                                                     main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  // File > Open; a molecule with unsaved edits is left unsaved (No).
  void openThroughMenu(const fs::path& file) {
    if (model::Store().MoleculeChanged > 0) dialogs.answerMessage(ui::mrNo);
    dialogs.answerFile(file.string());
    trigger("File0", "Openfile");
  }

  // File > Save As under `name` in the work folder; false when no file came.
  bool savedThroughMenu(const std::string& name) {
    const fs::path target = work() / name;
    fs::remove(target);
    dialogs.answerFile(target.string());
    trigger("File0", "ShowSaveFile");
    return fs::exists(target);
  }

  // Every edge of the cell in the main view's picture: a pixel in the cell's colour next to
  // the point a third of the way along each edge that lies in the picture below the text.
  void expectEdgesDrawn(const model::CellCorners& corners) {
    view::MainView& shown = main->mainView;
    const ui::Bitmap& picture = shown.bitmap();
    const model::TRGB& bc = fileio::BondColor;
    const ui::TColor colour = ui::RGB(bc.r / 2, bc.g / 2, bc.b / 2);
    const auto pixelOf = [&shown](const TVector3& p) {
      return shown.project(shown.PerspectiveScale(p.x, p.z), shown.PerspectiveScale(p.y, p.z));
    };
    int looked = 0;
    for (int a = 0; a < 8; ++a)
      for (int bit = 4; bit >= 1; bit >>= 1) {
        if (a & bit) continue;
        const ui::TPoint p = pixelOf(model::numberedCorner(corners, a));
        const ui::TPoint q = pixelOf(model::numberedCorner(corners, a | bit));
        const int x = p.X + (q.X - p.X) / 3, y = p.Y + (q.Y - p.Y) / 3;
        // The information lines at the top are written over the picture last.
        if (x < 2 || y < 120 || x >= picture.Width() - 2 || y >= picture.Height() - 2) continue;
        ++looked;
        bool found = false;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) found = found || picture.pixel(x + dx, y + dy) == colour;
        EXPECT_TRUE(found) << "edge " << a << "-" << (a | bit) << " at " << x << "," << y;
      }
    EXPECT_GT(looked, 0) << "no edge in the picture";
  }

  QWidget* window = nullptr;
};

TEST_F(ShownCellGui, EveryCellOpenedIsShownOnTheStoresCornersAndWrittenAsShown) {
  const std::vector<CellFile> files = shownCellFiles(work() / "triclinic_water.gro");
  // The .cif, .gro, LAMMPS data and pw.x files at least, and the triclinic box.
  ASSERT_GE(files.size(), 5u);
  for (const CellFile& f : files) {
    SCOPED_TRACE(f.path.string());
    openThroughMenu(f.path);
    ASSERT_TRUE(model::MDCellSet);
    const view::ShownCell shown = view::CurrentShownCell();
    ASSERT_TRUE(shown.CellShown);
    // Bit for bit the store's corners, [i][j][k] to [i][j][k].
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          const TVector3& seen = shown.CellCorners[i][j][k];
          const TVector3& stored = model::CellCorner[i][j][k];
          EXPECT_TRUE(seen.x == stored.x && seen.y == stored.y && seen.z == stored.z)
              << "corner " << i << j << k;
        }

    // The shown corners span the file's cell, turned with the atoms: the same lengths, angles
    // and handedness of a, b and c, and the far corner at a + b + c.
    const model::CellCorners& c = shown.CellCorners;
    const TVector3 o = c[0][0][0];
    const TVector3 edge[3] = {c[1][0][0] - o, c[0][1][0] - o, c[0][0][1] - o};
    const TVector3 read[3] = {vectorOf(f.cell, 0), vectorOf(f.cell, 1), vectorOf(f.cell, 2)};
    const double size = std::max({read[0].Norm(), read[1].Norm(), read[2].Norm()});
    for (int m = 0; m < 3; ++m)
      for (int n = m; n < 3; ++n)
        EXPECT_NEAR(edge[m] * edge[n], read[m] * read[n], 1e-9 * size * size) << m << n;
    EXPECT_NEAR(tripleProduct(edge[0], edge[1], edge[2]), tripleProduct(read[0], read[1], read[2]),
                1e-9 * size * size * size);
    EXPECT_LT((c[1][1][1] - o - edge[0] - edge[1] - edge[2]).Norm(), 1e-9 * size);
    // The information text takes the volume from the cell's own vectors.
    const std::vector<std::string> lines = main->mainView.MoleculeInfoLines();
    ASSERT_FALSE(lines.empty());
    const double volume = tripleProduct(read[0], read[1], read[2]);
    EXPECT_EQ(lines.back().substr(0, lines.back().find(' ')),
              "Vol=" + model::FormatFloatDot("#,###,##0.####", volume));
    expectEdgesDrawn(c);

    // What Save As writes of it opens onto a cell of the same edges, to the files' precision
    // (the .gro's 1e-5 nm, the box record's finer). Not a pw.x input: Save As refuses one for
    // pw.x's sake (no pseudopotential for an element, a cut-off below the pseudopotential's)
    // for several of these files.
    const auto fromCorner0 = [](const model::CellCorners& corners, int n) {
      return model::numberedCorner(corners, n) - corners[0][0][0];
    };
    std::array<TVector3, 8> before;
    for (int n = 0; n < 8; ++n) before[static_cast<std::size_t>(n)] = fromCorner0(c, n);
    for (const char* name : {"shown.gro", "shown.mol2"}) {
      SCOPED_TRACE(name);
      openThroughMenu(f.path);
      ASSERT_TRUE(savedThroughMenu(name));
      openThroughMenu(work() / name);
      const view::ShownCell again = view::CurrentShownCell();
      ASSERT_TRUE(again.CellShown);
      for (int n = 1; n < 8; ++n)
        EXPECT_LT((fromCorner0(again.CellCorners, n) - before[static_cast<std::size_t>(n)]).Norm(),
                  2e-4)
            << "corner " << n;
    }
  }
}

// The atoms as the shown cell holds them, fractional against its corners.
std::vector<TVector3> shownFractions() {
  const model::CellCorners& c = model::CellCorner;
  const TVector3 o = c[0][0][0];
  const TVector3 a = c[1][0][0] - o, b = c[0][1][0] - o, e = c[0][0][1] - o;
  const double volume = tripleProduct(a, b, e);
  std::vector<TVector3> out;
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= model::moleculeAtomCount(); ++i) {
    const TVector3 d = TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]} - o;
    out.push_back({tripleProduct(d, b, e) / volume, tripleProduct(a, d, e) / volume,
                   tripleProduct(a, b, d) / volume});
  }
  return out;
}

// A pw.x run's crystal saved as a .gro and a .mol2 opens again with every atom where it sat in
// the cell, not shifted against its box by where the run's output put the atoms.
TEST_F(ShownCellGui, SaveAsOfAPlaneWaveCrystalKeepsItsAtomsWhereTheySitInTheCell) {
  const fs::path output = qvSourcePath("engines/solid/tests/data/si_relax.pwout");
  for (const char* name : {"si_relax.gro", "si_relax.mol2"}) {
    SCOPED_TRACE(name);
    openThroughMenu(output);
    ASSERT_TRUE(model::MDCellSet);
    const std::vector<TVector3> before = shownFractions();
    ASSERT_TRUE(savedThroughMenu(name));
    openThroughMenu(work() / name);
    ASSERT_TRUE(model::MDCellSet);
    const std::vector<TVector3> after = shownFractions();
    ASSERT_EQ(after.size(), before.size());
    const model::CellCorners& c = model::CellCorner;
    const TVector3 o = c[0][0][0];
    for (std::size_t i = 0; i < before.size(); ++i) {
      const TVector3 df = after[i] - before[i];
      const TVector3 moved =
          (c[1][0][0] - o) * df.x + (c[0][1][0] - o) * df.y + (c[0][0][1] - o) * df.z;
      // A .gro holds 0.001 nm: each coordinate within 0.005 A, the box's edges finer.
      EXPECT_LT(moved.Norm(), 0.01) << "atom " << i + 1;
    }
  }
}

}  // namespace

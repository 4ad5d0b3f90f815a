// The cell of a real file as the viewer shows it: the main program writes a cell's corners
// into a scene, the viewer reads them back into the model's corner type and draws its edges
// and wraps its atoms from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/tests/fileio_fixture.h"
#include "model/md_cell.h"
#include "model/number_text.h"
#include "registry/tests/corpus_files.h"
#include "viewer/frame_select.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using model::TVector3;

// The corpus, and the pw.x outputs of the tree's own tests, each with the row that reads it.
std::vector<test_corpus::CorpusFile> filesWithRows() {
  std::vector<test_corpus::CorpusFile> files = test_corpus::corpus(fileio::Formats());
  for (const auto& entry : fs::directory_iterator(qvSourcePath("engines/solid/tests/data")))
    if (const fileio::FormatRow* row = fileio::Formats().find("pwout");
        entry.path().extension() == ".pwout" && row != nullptr)
      files.push_back({entry.path(), row});
  return files;
}

std::string cornerLine(const TVector3& p) {
  return model::FormatFloatDot("###0.00000", p.x) + "," + model::FormatFloatDot("###0.00000", p.y) +
         "," + model::FormatFloatDot("###0.00000", p.z) + "\n";
}

TVector3 cellVector(const model::MoleculeCell& cell, int axis) {
  const auto& v = cell.vectors[static_cast<std::size_t>(axis)];
  return {v[0], v[1], v[2]};
}

class ViewerCellTest : public fileio::testing::FileioTest {};

TEST_F(ViewerCellTest, EveryCellReadFromARealFileIsDrawnAndWrappedOnItsOwnCorners) {
  int cells = 0;
  for (const test_corpus::CorpusFile& f : filesWithRows()) {
    model::MoleculeCell cell;
    try {
      cell = f.row->read(f.path.string()).molecule.cell;
    } catch (const std::exception&) {
      continue;
    }
    if (!cell.set) continue;
    SCOPED_TRACE(f.path.string());
    ++cells;
    const model::CellCorners corners = model::cellCorners(cell);
    // The scene as the animation window writes it: corner 4i + 2j + k is [i][j][k].
    std::string scene = "@mdcell\n";
    for (int n = 0; n < 8; ++n) scene += cornerLine(corners[n / 4][(n / 2) % 2][n % 2]);
    scene += "@end\n";
    const TVector3 a = cellVector(cell, 0), b = cellVector(cell, 1), c = cellVector(cell, 2);
    const TVector3 origin = corners[0][0][0];
    // One atom one and a half cells out along a, a quarter in along b and c.
    const TVector3 outside = origin + 1.5 * a + 0.25 * b + 0.25 * c;
    std::ostringstream frame;
    frame.setf(std::ios::fixed);
    frame.precision(5);
    frame << "\"cell\"\n1\n"
          << outside.x << " " << outside.y << " " << outside.z << " 6\n0\n@end\n";
    const fs::path path = fs::path(m_dir.path()) / "quorva_temp.gld";
    std::ofstream(path) << scene << frame.str();

    viewer::ViewerModel shown;
    viewer::testing::fillElements(shown);
    shown.retryWait = [] {};
    shown.path = path.string();
    ASSERT_TRUE(viewer::OpenSceneFile(shown));
    ASSERT_EQ(shown.frameCount, 1);
    ASSERT_TRUE(shown.frames[1].hasCell);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          const TVector3 d = shown.frames[1].cell[i][j][k] - corners[i][j][k];
          EXPECT_LT(d.Norm(), 1e-5) << "corner " << i << j << k;
        }

    // Twelve edges, four along each cell vector, none twice.
    const auto edges = viewer::CellEdges(shown.frames[1].cell);
    int along[3] = {0, 0, 0};
    for (const auto& [p, q] : edges) {
      const TVector3 step = q - p;
      for (int axis = 0; axis < 3; ++axis)
        if ((step - cellVector(cell, axis)).Norm() < 1e-4) ++along[axis];
    }
    EXPECT_EQ(along[0], 4);
    EXPECT_EQ(along[1], 4);
    EXPECT_EQ(along[2], 4);
    for (std::size_t e = 0; e < edges.size(); ++e)
      for (std::size_t o = e + 1; o < edges.size(); ++o)
        EXPECT_FALSE(edges[e][0] == edges[o][0] && edges[e][1] == edges[o][1]) << e << " " << o;

    // Wrapped atom by atom, the atom comes back one cell vector a into the cell.
    ASSERT_TRUE(viewer::framei(shown, 1, viewer::BoundaryCondition::Atom));
    const TVector3 inside = origin + 0.5 * a + 0.25 * b + 0.25 * c;
    EXPECT_NEAR(shown.x[1], inside.x, 1e-3);
    EXPECT_NEAR(shown.y[1], inside.y, 1e-3);
    EXPECT_NEAR(shown.z[1], inside.z, 1e-3);
  }
  // The .cif, .gro, LAMMPS data and pw.x files at least.
  EXPECT_GE(cells, 4);
}

}  // namespace
}  // namespace registry

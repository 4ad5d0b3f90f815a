/*
 * Reads MOPAC output that holds several points, first as a summary and then as frames that load
 * into the molecule store. Most tests call scanMopacIrc on sample listings or on grid text written
 * into the fixture's folder, then check its labels, its grid tables and the path file it names.
 * That path file goes on to readMopacPathFrame, which picks one frame by a zero-based index. The
 * last test takes the import functions instead; they refill the shared animation source and
 * model::Store(), so its steps depend on their order.
 */
#include "engines/qm/mopac/mopac_scan.h"

#include "engines/qm/mopac/forms/mopac_scan_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "fileio/animation_source.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::mopac {
namespace {

class MopacScanTest : public fileio::testing::FileioTest {
 protected:
  // Binary mode keeps the line ends as the test spells them. The stream is a temporary, so the
  // file is flushed and closed before its path is handed to a reader.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = m_dir.path().string() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// A grid listing as MOPAC writes it: a header line and the point line per point.
std::string gridListing(const std::vector<std::array<double, 3>>& points) {
  std::string out;
  for (const auto& p : points)
    out += "       FIRST VARIABLE   SECOND VARIABLE FUNCTION\n :   " + std::to_string(p[0]) +
           "   " + std::to_string(p[1]) + "   " + std::to_string(p[2]) + "\n\n";
  return out;
}

TEST_F(MopacScanTest, StepAndGridListings) {
  const MopacScan step = scanMopacIrc(std::string(QV_TEST_DATA_DIR) + "/water_step_v22.out");
  EXPECT_EQ(step.LabelProg, "MOPAC(STEP)");
  EXPECT_EQ(step.nplot, "3");
  ASSERT_EQ(step.labels.size(), 3u);
  EXPECT_EQ(step.labels[1], "1.05700      -51.606505");

  const MopacScan grid = scanMopacIrc(std::string(QV_TEST_DATA_DIR) + "/water_grid_v22.out");
  EXPECT_EQ(grid.LabelProg, "MOPAC(GRID)");
  EXPECT_EQ(grid.nplot, "2");
  ASSERT_EQ(grid.labels.size(), 9u);
  // The nine labels are the 3 x 3 points. The grid tables are used from index 1, so GridAxis1[2]
  // belongs to the second row and GridValue[2][3] to row 2, column 3.
  EXPECT_EQ(grid.grid.GridRows, 3);
  EXPECT_EQ(grid.grid.GridCols, 3);
  EXPECT_DOUBLE_EQ(grid.grid.GridAxis1[2], 1.007);
  EXPECT_DOUBLE_EQ(grid.grid.GridAxis2[3], 114.5);
  EXPECT_DOUBLE_EQ(grid.grid.GridValue[2][3], -52.459938);
}

// MOPAC 22 prints an IRC path's points without their geometries, which it writes to the XYZ
// file beside the listing: a frame a point, read from that file.
TEST_F(MopacScanTest, IrcPathOfMopac22IsFramesOfItsXyzFile) {
  const std::string listing = std::string(QV_TEST_DATA_DIR) + "/hcn_irc_v22.out";
  const MopacScan irc = scanMopacIrc(listing);
  EXPECT_EQ(irc.LabelProg, "MOPAC(IRC)");
  ASSERT_EQ(irc.labels.size(), 5u);
  EXPECT_NE(irc.labels[1].find("102.44805"), std::string::npos) << irc.labels[1];
  EXPECT_EQ(irc.pathFile, std::string(QV_TEST_DATA_DIR) + "/hcn_irc_v22.xyz");
  // Frames count from 0 as the labels do, so frame 1 is the point of labels[1]; both carry the
  // 102.448 value.
  const fileio::MoleculeData second = readMopacPathFrame(irc.pathFile, 1);
  EXPECT_NE(second.title.find("102.448"), std::string::npos) << second.title;
  ASSERT_EQ(second.atoms.size(), 3u);
  EXPECT_EQ(second.atoms[1].element, 7);
  EXPECT_DOUBLE_EQ(second.atoms[0].x, -0.66417);
  EXPECT_DOUBLE_EQ(readMopacPathFrame(irc.pathFile, 4).atoms[2].z, 0.0);
  // Five points give frames 0 to 4, so 5 is the first index past the end. Without the ADD_FAILURE
  // a call that returned normally would pass unnoticed.
  try {
    (void)readMopacPathFrame(irc.pathFile, 5);
    ADD_FAILURE() << "no error past the last frame";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("hcn_irc_v22.xyz:"), std::string::npos) << e.what();
  }
}

// MOPAC 22's DRC prints the time before each point: its points are frames all the same, and
// the energy plot takes their potential, not the point's number.
TEST_F(MopacScanTest, DrcPathOfMopac22IsFramesWithTheirPotential) {
  const std::string listing = std::string(QV_TEST_DATA_DIR) + "/water_drc_v22.out";
  const MopacScan drc = scanMopacIrc(listing);
  EXPECT_EQ(drc.LabelProg, "MOPAC(IRC)");
  ASSERT_EQ(drc.labels.size(), 9u);
  EXPECT_EQ(drc.pathFile, std::string(QV_TEST_DATA_DIR) + "/water_drc_v22.xyz");
  // For this path "3" goes with the third field of a label, index 2 after splitFields, which holds
  // the potential. The IRC listing has to keep "2", so the choice must follow the kind of path
  // although both report the same LabelProg.
  EXPECT_EQ(drc.nplot, "3");
  EXPECT_EQ(fileio::splitFields(drc.labels[3])[2], "-57.79130") << drc.labels[3];
  EXPECT_EQ(readMopacPathFrame(drc.pathFile, 8).atoms.size(), 3u);
  EXPECT_EQ(scanMopacIrc(std::string(QV_TEST_DATA_DIR) + "/hcn_irc_v22.out").nplot, "2");
}

TEST_F(MopacScanTest, SerpentineGridFillsRowsBackAndForth) {
  std::vector<std::array<double, 3>> points;
  for (int r = 1; r <= 5; ++r)
    for (int k = 1; k <= 5; ++k) {
      // Odd rows run forward and even rows backward: in row 2, k = 1 gives column 5, so the first
      // point written there has second variable 50 and value 205.
      const int c = r % 2 == 1 ? k : 6 - k;
      points.push_back({static_cast<double>(r), 10.0 * c, 100.0 * r + c});
    }
  const MopacScan scan = scanMopacIrc(write("serp.out", gridListing(points)));
  const MopacGrid& g = scan.grid;
  EXPECT_EQ(g.GridRows, 5);
  EXPECT_EQ(g.GridCols, 5);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) {
      // The value 100 * r + c names its own cell. Cell (2, 1) must hold 201 although that point
      // came fifth in its row; filling in file order would leave 205 there.
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      EXPECT_DOUBLE_EQ(g.GridValue[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)],
                       100.0 * r + c);
      EXPECT_DOUBLE_EQ(g.GridAxis2[static_cast<std::size_t>(c)], 10.0 * c);
    }
}

TEST_F(MopacScanTest, GridPastItsTableIsRefused) {
  const struct {
    const char* label;
    int rows, cols;
    int line;  // of the point that does not fit
  } cases[] = {
      {"101 columns", 1, 101, 101 * 3 - 1},
      {"101 rows", 101, 1, 101 * 3 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::array<double, 3>> points;
    for (int r = 1; r <= c.rows; ++r)
      for (int k = 1; k <= c.cols; ++k)
        points.push_back({static_cast<double>(r), static_cast<double>(k), 0.0});
    const std::string path = write("big.out", gridListing(points));
    try {
      (void)scanMopacIrc(path);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
    }
  }
  // A field that is not a number, "x2.0", must stop the scan instead of being skipped or read as a
  // zero.
  EXPECT_THROW(scanMopacIrc(write("nan.out",
                                  "  FIRST VARIABLE SECOND VARIABLE FUNCTION\n"
                                  " :  1.0  x2.0  3.0\n")),
               model::ParseError);
}

TEST_F(MopacScanTest, ArchiveAndListingFramesLoadTheirGeometry) {
  impMopacAnimeC(std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.arc");
  // This reference stays in use across all three imports, since each of them refills the same
  // source.
  fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelProg, "MOPAC(arc)");
  ASSERT_EQ(source.List1.size(), 1u);
  // The second figure is the first times 4.184: -54.20421 kcal/mol is -226.79041 kJ/mol.
  EXPECT_EQ(source.List1[0], ": -54.20421 KCAL/MOL =    -226.79041 KJ/MOL");
  EXPECT_EQ(model::Store().AtomCount, 3);

  impMopacIRCC(std::string(QV_TEST_DATA_DIR) + "/water_step_v22.out");
  EXPECT_EQ(source.LabelProg, "MOPAC(STEP)");
  ASSERT_EQ(source.List1.size(), 3u);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  source.readFrame(2);
  ASSERT_EQ(s.AtomCount, 3);
  // The store counts atoms from 1. Atoms 1 and 2 span the distance that this listing steps through
  // 0.957, 1.057 and 1.157, so frame 2 must give the last of these. Comparing squares avoids a
  // root.
  const double dx = s.AtomX[2] - s.AtomX[1], dy = s.AtomY[2] - s.AtomY[1],
               dz = s.AtomZ[2] - s.AtomZ[1];
  EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1.157 * 1.157, 1e-6);
  // Back to an earlier frame rewinds.
  source.readFrame(0);
  const double ex = s.AtomX[2] - s.AtomX[1], ey = s.AtomY[2] - s.AtomY[1],
               ez = s.AtomZ[2] - s.AtomZ[1];
  EXPECT_NEAR(ex * ex + ey * ey + ez * ez, 0.957 * 0.957, 1e-6);

  // A MOPAC 22 IRC: its frames from the path file, the C-H distance growing along the path.
  impMopacIRCC(std::string(QV_TEST_DATA_DIR) + "/hcn_irc_v22.out");
  EXPECT_EQ(source.LabelProg, "MOPAC(IRC)");
  ASSERT_EQ(source.List1.size(), 5u);
  ASSERT_EQ(s.AtomCount, 3);
  source.readFrame(4);
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomSymbol[2], "N");
  // The expected length comes from the last frame's x and y differences, 1.96276 and 0.8056, or
  // about 2.122. The expected value needs no z term because the path is planar.
  EXPECT_NEAR(std::hypot(s.AtomX[3] - s.AtomX[1], s.AtomY[3] - s.AtomY[1], s.AtomZ[3] - s.AtomZ[1]),
              std::hypot(1.29224 + 0.67052, 0.63198 + 0.17362), 1e-4);
}

}  // namespace
}  // namespace qm::mopac

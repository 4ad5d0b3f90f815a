/*
 * Tests reading and writing crystals as CIF through real files. Known cells are opened from the
 * test data, while a bad cell, a tilted cell and a large generated one are written to the
 * temporary directory first. The generated cell takes long enough to read that progress reports
 * and cancelling can be observed. Its contents are the same on each run, so reports counted in one
 * read can choose the stopping points of later ones.
 */
#include "crystal/builder/cif_molecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "crystal/builder/tests/large_cell.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/read_progress.h"

namespace crystal::builder {
namespace {

std::string data(const std::string& name) {
  return std::string(QV_CRYSTAL_DATA) + "/" + name;
}

TEST(CifMoleculeTest, OpensOneUnitCellWithAPeriodicCell) {
  struct Case {
    const char* file;
    std::size_t atoms;
    double a;
  };
  // Atoms of one full cell: four Na and four Cl for rock salt, two Ti and four O for rutile.
  const Case cases[] = {
      {"nacl.cif", 8, 5.64},
      {"rutile.cif", 6, 4.5937},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fileio::MoleculeData m = ReadCIFMolecule(data(c.file));
    EXPECT_EQ(m.atoms.size(), c.atoms);
    EXPECT_TRUE(m.cell.set);
    // The first cell vector lies along x, so its x component is the length a.
    EXPECT_NEAR(m.cell.vectors[0][0], c.a, 1e-3);
    EXPECT_EQ(m.cell.periodic, (std::array<std::string, 3>{"p", "p", "p"}));
  }
  const fileio::MoleculeData rutile = ReadCIFMolecule(data("rutile.cif"));
  EXPECT_EQ(rutile.atoms[0].symbol, "Ti");
  EXPECT_EQ(rutile.atoms[0].element, 22);
}

TEST(CifMoleculeTest, RefusesACellNoCrystalHas) {
  const std::string path = ::testing::TempDir() + "/bad_cell.cif";
  { std::ofstream(path) << "data_x\n_cell_length_a 0\n_cell_length_b 4\n_cell_length_c 4\n"; }
  // The stream above is a temporary that closes at the end of its statement, so the text is on
  // disk before the read starts.
  try {
    (void)ReadCIFMolecule(path);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    // The message must name the file, so a user can tell which one was refused.
    EXPECT_NE(std::string(e.what()).find("bad_cell.cif:"), std::string::npos) << e.what();
  }
}

// A tilted cell: the lengths and angles of its vectors, fractional positions against them, and
// the file read back by our own reader.
TEST(CifMoleculeTest, WritesAMoleculeInItsCellAsP1) {
  fileio::MoleculeData m;
  m.title = "tilted";
  m.cell.set = true;
  m.cell.origin = {1, 0, 0};
  // The second vector has length √(4 + 12) = 4 and a cosine of 2/4 with the first, hence the 60
  // degree gamma expected below.
  m.cell.vectors = {{{4, 0, 0}, {2, 2 * std::sqrt(3.0), 0}, {0, 0, 5}}};
  fileio::MoleculeAtom na;
  na.element = 11;
  na.x = 2.5;  // origin 1 + a/4 (1) + b/4 (0.5) along x
  // A quarter of the second vector's y, 2√3 / 4; the first vector adds nothing along y.
  na.y = std::sqrt(3.0) / 2;
  na.z = 2.5;
  m.atoms = {na};
  const std::string path = ::testing::TempDir() + "/tilted.cif";
  const std::string text = CIFMoleculeText(m, path);
  EXPECT_EQ(text.rfind("data_tilted\n", 0), 0u);
  for (const char* line : {"_cell_length_b 4.00000\n", "_cell_angle_gamma 60.00000\n",
                           "_cell_angle_alpha 90.00000\n", "Na1 Na 0.250000 0.250000 0.500000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  { std::ofstream(path) << text; }
  const fileio::MoleculeData back = ReadCIFMolecule(path);
  // One atom in P1 has no symmetry images, so exactly one comes back.
  EXPECT_EQ(back.atoms.size(), 1u);
  // A default molecule has neither a cell nor atoms, and is refused with an exception.
  fileio::MoleculeData none;
  EXPECT_THROW((void)CIFMoleculeText(none, path), model::FileError);
}

std::string writeLargeCell(int sites) {
  return testing::writeLargeCell(::testing::TempDir() + "/large_fm3m.cif", sites);
}

TEST(CifMoleculeTest, ReportsHowFarALargeCellIsBuilt) {
  const std::string path = writeLargeCell(300);
  std::vector<std::pair<std::string, double>> reports;
  model::ReadProgress progress;
  progress.report = [&](std::string_view step, double fraction) {
    // The step name arrives as a view, so it is copied into a string that outlives the callback.
    reports.emplace_back(step, fraction);
  };
  const fileio::MoleculeData m = ReadCIFMolecule(path, &progress);
  EXPECT_EQ(m.atoms.size(), ReadCIFMolecule(path).atoms.size());
  // 300 sites with 192 images each make 57600 before merging; the bound of 30000 leaves room for
  // images that coincide.
  EXPECT_GT(m.atoms.size(), 300u * 100);
  // Stops the test here if nothing was reported, since front() and back() need an element.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front().first, "Reading the file");
  EXPECT_EQ(reports.back().second, 1.0);
  // The merge of tens of thousands of images is reported as it goes, never backwards.
  int merging = 0;
  for (std::size_t k = 0; k < reports.size(); ++k) {
    EXPECT_GE(reports[k].second, 0.0);
    EXPECT_LE(reports[k].second, 1.0);
    // Fractions are compared only within one step, so a new step may start lower.
    if (k > 0 && reports[k].first == reports[k - 1].first) {
      EXPECT_GE(reports[k].second, reports[k - 1].second) << reports[k].first;
    }
    if (reports[k].first == "Merging coincident images") ++merging;
  }
  EXPECT_GT(merging, 3);
}

TEST(CifMoleculeTest, StopsWhenAskedWhereverItIs) {
  const std::string path = writeLargeCell(300);
  // Stopping at each report in turn: at the first, in the middle of the merge, at the last.
  int total = 0;
  {
    model::ReadProgress counting;
    counting.report = [&](std::string_view, double) { ++total; };
    (void)ReadCIFMolecule(path, &counting);
  }
  for (const int stopAt : {1, total / 2, total}) {
    SCOPED_TRACE(stopAt);
    int reports = 0;
    model::ReadProgress progress;
    progress.report = [&](std::string_view, double) { ++reports; };
    // Turns true once the chosen number of reports has arrived, and stays true.
    progress.stopRequested = [&] { return reports >= stopAt; };
    EXPECT_THROW((void)ReadCIFMolecule(path, &progress), model::ReadCancelled);
    // No further report may follow the request, and a stop at the very last report must still
    // cancel.
    EXPECT_EQ(reports, stopAt);
  }
}

}  // namespace
}  // namespace crystal::builder

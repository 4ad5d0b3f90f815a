#include "crystal/builder/cif_molecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "model/file_error.h"
#include "model/parse_error.h"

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
  const Case cases[] = {
      {"nacl.cif", 8, 5.64},
      {"rutile.cif", 6, 4.5937},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fileio::MoleculeData m = ReadCIFMolecule(data(c.file));
    EXPECT_EQ(m.atoms.size(), c.atoms);
    EXPECT_TRUE(m.cell.set);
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
  try {
    (void)ReadCIFMolecule(path);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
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
  m.cell.vectors = {{{4, 0, 0}, {2, 2 * std::sqrt(3.0), 0}, {0, 0, 5}}};
  fileio::MoleculeAtom na;
  na.element = 11;
  na.x = 2.5;  // origin 1 + a/4 (1) + b/4 (0.5) along x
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
  EXPECT_EQ(back.atoms.size(), 1u);
  fileio::MoleculeData none;
  EXPECT_THROW((void)CIFMoleculeText(none, path), model::FileError);
}

}  // namespace
}  // namespace crystal::builder

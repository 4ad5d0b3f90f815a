#include "crystal/builder/cif_molecule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

}  // namespace
}  // namespace crystal::builder

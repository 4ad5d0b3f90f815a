// Molecules for the search operators' tests: read from SMILES with explicit hydrogens and
// given scattered, seeded positions, with the operators installed for the test's lifetime.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conformer/formats/smiles_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/search/install.h"

namespace conformer::search::testing {

using namespace conformer::model;
using namespace conformer::formats;

class SearchOperators : public ::testing::Test {
 protected:
  void SetUp() override { installSearchOperators(); }
  void TearDown() override { hooks() = Hooks{}; }
};

// Positions drawn uniformly in a box of `size` Å, so no dihedral is degenerate.
inline void scatter(Molecule& m, unsigned seed, double size = 4.0) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> coordinate(0.0, size);
  for (const auto& atom : m.getAtoms())
    atom->setPosition({coordinate(generator), coordinate(generator), coordinate(generator)});
}

inline std::unique_ptr<Molecule> fromSmiles(const std::string& smiles, unsigned seed = 7) {
  SmilesParser parser;
  std::unique_ptr<Molecule> m = parser.parseMolecule(smiles);
  EXPECT_TRUE(m) << smiles;
  if (m) scatter(*m, seed);
  return m;
}

// Every bond's length, in bond order.
inline std::vector<double> bondLengths(const Molecule& m) {
  std::vector<double> lengths;
  for (const auto& bond : m.getBonds())
    lengths.push_back(
        (bond->getFirstAtom()->getPosition() - bond->getSecondAtom()->getPosition()).length());
  return lengths;
}

inline void expectSameLengths(const std::vector<double>& before, const std::vector<double>& after,
                              double tolerance = 1e-9) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], tolerance) << i;
}

// Drug-like molecules with rotatable bonds, stereocentres, E/Z bonds and rings.
inline const std::vector<std::string>& drugLikeSmiles() {
  static const std::vector<std::string> smiles = {
      "CC(C)Cc1ccc(cc1)[C@@H](C)C(=O)O",                // ibuprofen
      "CN1CCC[C@H]1c1cccnc1",                           // nicotine
      "C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC",           // an E enamide ester
      "O=C(O)C[C@H](N)C(=O)N[C@@H](Cc1ccccc1)C(=O)OC",  // aspartame
      "C1CCC2(CC1)CCCCC2",                              // a spiro alkane
  };
  return smiles;
}

}  // namespace conformer::search::testing

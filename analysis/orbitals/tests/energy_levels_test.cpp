/*
 * Checks the orbital energy list, its CSV export and the placing of levels in the diagram, with
 * energy arrays counted from 1 as energies() builds them.
 */
#include "analysis/orbitals/energy_levels.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/forms/process_tables.h"
#include "model/number_text.h"

namespace orbitals {
namespace {

model::StoreArray<double> energies(std::initializer_list<double> values) {
  model::StoreArray<double> a;
  // One extra element, because orbital 1 sits at index 1 and index 0 stays unused.
  a.resize(static_cast<int>(values.size()) + 1);
  int i = 1;
  for (double v : values) a[i++] = v;
  return a;
}

TEST(EnergyLevelsTest, ListsHighestFirstInEitherUnit) {
  const auto alpha = energies({-20.5, -0.5, 0.25});
  EXPECT_EQ(energyListLines(alpha, 1, 3, 1),
            (std::vector<std::string>{"   3    0.2500", "   2   -0.5000", "   1  -20.5000"}));
  EXPECT_EQ(energyListLines(alpha, 2, 2, kHartreeToEv)[0], "   2  -13.6057");
  // A range past the array lists what exists.
  EXPECT_EQ(energyListLines(alpha, 1, 9, 1).size(), 3u);
}

TEST(EnergyLevelsTest, PlacesLevels) {
  // Scale 20 of 200: q = 0.4, so −0.5 hartree lies 0.2·H below the middle.
  EXPECT_EQ(levelY(-0.5, 300, 20, 200, 0), 150 + 60);
  EXPECT_EQ(levelY(0, 300, 20, 200, 3), 150 - 30);
  EXPECT_EQ(levelX(260, 0.45), 117);
}

TEST(EnergyLevelsTest, ExportsAlphaThenBetaRows) {
  const auto alpha = energies({-0.5, 0.25});
  const auto beta = energies({-0.4, 0.3});
  EXPECT_EQ(energyCsvText(alpha, 1, 2, beta, 1, 2), "1,-0.5\r\n2,0.25\r\n1,-0.4\r\n2,0.3\r\n");
  // A range of 1 to 0 is empty, so the beta rows drop out although the array has values.
  EXPECT_EQ(energyCsvText(alpha, 1, 2, beta, 1, 0), "1,-0.5\r\n2,0.25\r\n");
  // A decimal comma moves the field separator to a semicolon. The setting outlives this call, so
  // the point is put back afterwards.
  model::setUserDecimalSeparator(',');
  EXPECT_EQ(energyCsvText(alpha, 1, 1, beta, 1, 0), "1;-0,5\r\n");
  model::setUserDecimalSeparator('.');
}

}  // namespace
}  // namespace orbitals

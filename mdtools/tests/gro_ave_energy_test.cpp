/*
 * Checks the averages read from a GROMACS energy log and the tables worked out from them. Values
 * stay text from the log to the table, and calculated cells are formatted to five decimals in a
 * width of ten. The substance table also returns K through its last argument, and the pair table
 * returns chi the same way. Failures come back as false, with the reason sent to a message
 * callback.
 */
#include "mdtools/gro_ave_energy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mdtools/tests/test_data.h"
#include "model/number_text.h"

namespace mdtools {
namespace {

using testing::data;

TEST(GroAveEnergyTest, SetEnergiesReadsTheFluctuationProperties) {
  TGroAveEnergy ave;
  ASSERT_TRUE(ave.SetEnergies(data("water_liquid.ave.log")));
  EXPECT_EQ(ave.sPotentialEnergy, "-43.8273");
  EXPECT_EQ(ave.sTemperature, "302.738");
  EXPECT_EQ(ave.sMolarVolume, "1.80752e-05");
  EXPECT_EQ(ave.sIsothermalCompressibility, "5.81257e-11");
  std::string shown;
  TGroAveEnergy missing;
  EXPECT_FALSE(missing.SetEnergies("/nonexistent.ave.log",
                                   {nullptr, [&shown](const std::string& s) { shown = s; }, ""}));
  EXPECT_EQ(shown, "ERROR: failed to load /nonexistent.ave.log");
}

// A structure the .gro reader refuses stops the averages with the reader's report, then the
// count's, as the window shows them.
TEST(GroAveEnergyTest, AnUnreadableStructureIsReportedBeforeTheCount) {
  const std::string gro = ::testing::TempDir() + "gro_ave_energy_bad.gro";
  // The file promises five atoms and then ends, so the reader has to refuse it.
  std::ofstream(gro) << "title\n5\n";
  std::vector<std::string> shown;
  TGroAveEnergy ave;
  EXPECT_FALSE(
      ave.GenGenergyLogAve("run.edr", "out.log", gro,
                           {nullptr, [&shown](const std::string& s) { shown.push_back(s); }, ""}));
  // Removed ahead of the assertion below, which leaves the test at once when it fails.
  std::filesystem::remove(gro);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("ERROR: ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(gro), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1], "ERROR: failed to obtain Nmol from gro file.");
}

// The liquid energy is -43.8273 and the vapour energy 0.8, so the vaporization energy is 0.8 +
// 43.8273 = 44.6273.
SubstanceValues water(bool liquid, bool vapor) {
  return {liquid, vapor, "1.80752e-05", "-43.8273", "302.738", "5.81257e-11", "0.8"};
}

TEST(GroAveEnergyTest, TheSubstanceTableShowsWhatItsPhasesAllow) {
  double kappa = 0;
  const std::vector<TableRow> liquid = substanceTable(water(true, false), "a", 5, kappa);
  ASSERT_EQ(liquid.size(), 9u);
  EXPECT_EQ(liquid[0], (TableRow{"Molar Volume", "Vma", "[m^3/mol]", "1.80752e-05"}));
  EXPECT_EQ(liquid[2], (TableRow{"Isothermal Compressibility", "Kt", "[m^3/J]", "5.81257e-11"}));
  EXPECT_EQ(liquid[3][1], "K=Vma/(R*T*Kt)");
  // K = 1.80752e-05 / (8.3144598 * 302.738 * 5.81257e-11)
  EXPECT_EQ(liquid[3][3], " 123.54180");
  EXPECT_NEAR(kappa, 123.54180, 1e-4);
  EXPECT_EQ(liquid[4][1], "Aii=(K-1)/(0.2*rho)");
  // The label shows the factor as 0.2, but the number comes from 0.202: 122.5418 / (0.202 * 5) =
  // 121.3285.
  EXPECT_EQ(liquid[4][3], " 121.32852");
  EXPECT_EQ(liquid[5][3], "-43.8273");
  // The last three rows need the vapour energy; without that phase they keep their labels and have
  // empty values.
  for (int r = 6; r < 9; ++r) EXPECT_EQ(liquid[static_cast<std::size_t>(r)][3], "") << r;
  EXPECT_EQ(liquid[6][0], "Vapor  Potential Energy");
  const std::vector<TableRow> both = substanceTable(water(true, true), "b", 3, kappa);
  EXPECT_EQ(both[4][3], " 202.21420");  // density 3 instead of 5
  EXPECT_EQ(both[7][3], "  44.62730");
  EXPECT_EQ(both[8][1], "db=sqrt(dE/Vmb)");
  EXPECT_EQ(both[8][3], "  49.68883");  // sqrt(44.6273 / 1.80752e-05 / 1000)
}

TEST(GroAveEnergyTest, ThePairTableUsesTheSmallerVolumeAndTheMeanTemperature) {
  SubstanceValues a = water(true, true), b = water(true, true);
  b.molarVolume = "5.0e-05";
  b.vaporEnergy = "-10";
  // Chosen so that the mean temperature is a round (302.738 + 297.262) / 2 = 300.
  b.liquidTemp = "297.262";
  double chi = 0;
  const std::vector<TableRow> only = pairTable(water(true, false), b, 5, chi);
  // The ratio depends on the density alone, so it is shown even when one substance lacks its
  // vapour phase and chi can't be given: 1.45 at density 5, 3.27 at density 3.
  EXPECT_EQ(only[0], (TableRow{"(Aij-Aii) / Chi", "", "[-]", "   1.45000"}));
  EXPECT_EQ(only[2][3], "");
  const std::vector<TableRow> rows = pairTable(a, b, 3, chi);
  EXPECT_EQ(rows[0][3], "   3.27000");
  EXPECT_EQ(rows[1][3], "1.80752e-05");
  const double da = solubilityParameter(a), db = solubilityParameter(b);
  // The factor 1e6 turns cubic metres into cubic centimetres, to match parameters of about 49.69
  // and 26.01; chi comes to about 4.06.
  const double expected = 1.80752e-05 * 1e6 * (da - db) * (da - db) / (kGasConstant * 300.0);
  EXPECT_NEAR(chi, expected, 1e-9);
  EXPECT_EQ(rows[3][3], model::printfFixed(3.27 * expected, 5, 10));
}

}  // namespace
}  // namespace mdtools

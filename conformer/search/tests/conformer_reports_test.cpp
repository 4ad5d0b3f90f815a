/*
 * Pins the texts shown to users: error messages, stereo names, the stereo, symmetry and
 * minimization reports, and formatted durations. The report tests build a small molecule from
 * SMILES, print into a string stream and compare the text, so changes to the checked wording or
 * spacing fail here. Reports that do not apply must print nothing at all.
 */
#include "conformer/search/conformer_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/molecule.h"
#include "conformer/search/cpu_timer.h"
#include "conformer/search/tests/search_fixture.h"
#include "conformer/search/vorlune_options.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::forcefield;

namespace {

using testing::fromSmiles;

TEST(ConformerReportsTest, CodesAndStereoValuesHaveTheirTexts) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes without a message, negative ones included, share one fallback text.
  for (const Case& c :
       {Case{0, "No error."}, Case{100, "Detected a non-finite coordinate and/or energy value."},
        Case{101, "Incorrect stereochemistry."},
        Case{102, "Cannot compute energy for the structure."}, Case{106, "Duplicate conformer."},
        Case{42, "Unknown error code."}, Case{-1, "Unknown error code."}}) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(errorMessage(c.code), c.text);
  }
  EXPECT_EQ(chiralityName(R), "R");
  EXPECT_EQ(chiralityName(UNKNOWN_CHIRALITY), "UNKNOWN_CHIRALITY");
  EXPECT_EQ(chiralityName(0), "Impossible chirality value.");
  EXPECT_EQ(doubleBondConfigurationName(NOT_STEREOGENIC), "NOT_STEREOGENIC");
  EXPECT_EQ(doubleBondConfigurationName(4), "Impossible stereogenic bond configuration.");
  // Each name must parse back to its own value. The loops step by one, so they need the
  // enumerators to be consecutive between these ends; 0 and 4 above fall outside the valid values.
  for (int v = R; v <= PSEUDOS; ++v) EXPECT_EQ(parseChirality(chiralityName(v)), v);
  for (int v = E; v <= NOT_STEREOGENIC; ++v)
    EXPECT_EQ(parseDoubleBondConfiguration(doubleBondConfigurationName(v)), v);
}

TEST(ConformerReportsTest, StereoReportNeedsVerbosityThreeAndACentre) {
  VorluneOptions options;
  options.verbose = 3;
  struct Case {
    const char* smiles;
    unsigned verbose;
    bool stereo;
    const char* expected;  // a phrase of the report; "" for no report at all
  };
  // The first three rows each fail one condition: no stereo element, verbosity below 3, or the
  // stereo option set. The last two meet them all, one with a centre and one with a double bond.
  for (const Case& c : {Case{"CCO", 3, false, ""}, Case{"C[C@H](N)C(=O)O", 2, false, ""},
                        Case{"C[C@H](N)C(=O)O", 3, true, ""},
                        Case{"C[C@H](N)C(=O)O", 3, false, " stereochemical configuration:\n"},
                        Case{"C/C=C/C", 3, false, " constrained to E\n"}}) {
    SCOPED_TRACE(c.smiles);
    auto m = fromSmiles(c.smiles);
    storeStereochemistry(m.get());
    options.verbose = c.verbose;
    options.stereo = c.stereo;
    std::ostringstream out;
    printStereoConfiguration(*m, options, out);
    // An empty phrase needs its own branch, because find("") succeeds in any text and would let an
    // unwanted report pass.
    if (*c.expected)
      EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    else
      EXPECT_EQ(out.str(), "");
  }
}

TEST(ConformerReportsTest, SymmetryClassesListEveryAtom) {
  auto m = fromSmiles("CO");
  VorluneOptions options;
  std::ostringstream silent, listed;
  printSymmetryClasses(*m, options, silent);
  EXPECT_EQ(silent.str(), "");
  options.listSymmetryClasses = true;
  printSymmetryClasses(*m, options, listed);
  const std::string text = listed.str();
  // Searching backwards from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(text.rfind("CO symmetry classes:\n", 0), 0u);
  // One heading plus a line for each of methanol's six atoms: C, O and four hydrogens.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 6);
}

TEST(ConformerReportsTest, MinimizationReportLayout) {
  installSearchOperators();
  std::ifstream parameters(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff");
  const std::shared_ptr<ForceField> ff = MMFF94::create(parameters);
  ASSERT_TRUE(ff);
  struct Case {
    const char* smiles;
    bool simplex;
    const char* ending;
  };
  for (const Case& c : {Case{"C[C@H](N)C(=O)O", false, " has 1 stereogenic center.\n"},
                        Case{"CCO", true, " has 0 stereogenic centers.\n"},
                        Case{"C[C@H](N)[C@@H](C)O", false, " has 2 stereogenic centers.\n"}}) {
    SCOPED_TRACE(c.smiles);
    std::shared_ptr<Molecule> m(fromSmiles(c.smiles));
    storeStereochemistry(m.get());
    const auto observer = ff->createEnergyObserver(m);
    ASSERT_TRUE(observer);
    // Evaluates the energy terms before they are reported. The returned total is dropped: the
    // report must show the 12.3456789 passed in below, as 12.3457.
    observer->energy();
    VorluneOptions options;
    options.useSimplex = c.simplex;
    std::ostringstream out;
    printMinimizationReport(observer, 12, 34, 12.3456789, 0.25, options, out);
    const std::string text = out.str();
    // Without the simplex its count of 12 must not appear, only the 34 conjugate gradient
    // iterations.
    EXPECT_NE(text.find(c.simplex ? "iterations:     12 (simplex),     34 (conjugate gradient).\n"
                                  : "iterations:     34 (conjugate gradient).\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Energy [kcal/mol]:  12.3457\nBond Stretch   = "), std::string::npos);
    EXPECT_NE(text.find("\nGradient RMS [kcal/(mol A)] =     0.25\n\n"), std::string::npos);
    // The centre count must close the report, with the singular for exactly one. A text shorter
    // than the ending makes substr throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending);
  }
  std::ostringstream none;
  printMinimizationReport(nullptr, 0, 0, 0.0, 0.0, VorluneOptions(), none);
  EXPECT_EQ(none.str(), "");
}

TEST(CpuTimerTest, DurationsAsHoursMinutesSeconds) {
  struct Case {
    std::int64_t microseconds;
    const char* text;
  };
  // The fraction appears only when it is not zero, with six digits: 3661000005 microseconds are 1
  // h, 1 min, 1 s and 5 microseconds. A negative duration carries its sign in front of the hours.
  for (const Case& c :
       {Case{0, "00:00:00"}, Case{1234567, "00:00:01.234567"},
        Case{3600000000LL + 61000005, "01:01:01.000005"}, Case{-2500000, "-00:00:02.500000"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatDuration(c.microseconds), c.text);
  }
  CpuTimer timer;
  timer.stop();
  const CpuTimer::Times stopped = timer.elapsed();
  // Start and stop may fall within one clock tick, so 0 is allowed. Once stopped, later readings
  // must not advance.
  EXPECT_GE(stopped.wall, 0);
  EXPECT_EQ(timer.elapsed().wall, stopped.wall);
}

}  // namespace
}  // namespace conformer::search

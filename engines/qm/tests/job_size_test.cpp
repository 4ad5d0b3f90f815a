#include "engines/qm/job_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// `count` copies of the atoms `unit`.
std::vector<int> repeated(const std::vector<int>& unit, int count) {
  std::vector<int> atoms;
  for (int i = 0; i < count; ++i) atoms.insert(atoms.end(), unit.begin(), unit.end());
  return atoms;
}

const std::vector<int> kWater = {8, 1, 1};
// A residue's worth of a protein: C, N, O, S and its hydrogens, about 19 atoms.
const std::vector<int> kResidue = {6, 6, 6, 6, 6, 7, 8, 16, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

TEST(JobSizeTest, CountsEachElementsOrbitalsAndLeavesDummiesOut) {
  // H 1; C 4; Na 4 (s, p); Fe, S and I 9; a dummy (0) and a bead (201) no atoms at all.
  const EngineJobSize size = mopacJobSize(std::vector<int>{1, 6, 11, 26, 16, 53, 0, 201}, "PM7");
  EXPECT_EQ(size.atoms, 6);
  EXPECT_EQ(size.orbitals, 1 + 4 + 4 + 9 + 9 + 9);
  EXPECT_FALSE(size.linear);
  // CNDO/S in its SP basis counts sulfur as s, p; SPD gives it d.
  EXPECT_EQ(cndosJobSize(std::vector<int>{16, 1}, " t\r\nCNDO SINGLET SP\r\n").orbitals, 5);
  EXPECT_EQ(cndosJobSize(std::vector<int>{16, 1}, " t\r\nCNDO SINGLET SPD\r\n").orbitals, 10);
}

// What runs today passes: small and mid-sized conventional jobs, a protein with MOZYME (also
// named on a continuation line). Past the budget or MOPAC's ceiling the refusal names the file,
// the job's size and the limit.
TEST(JobSizeTest, RefusesOnlyJobsPastTheBudgetOrTheEnginesCeiling) {
  struct Case {
    const char* label;
    const char* engine;
    std::vector<int> atoms;
    std::string keywords;
    std::vector<std::string> says;  // empty: it runs
  };
  const Case cases[] = {
      {"water", "mopac", kWater, "PM7 1SCF", {}},
      // 990 waters: 5,940 orbitals, just within the budget.
      {"990 waters, conventional", "mopac", repeated(kWater, 990), "PM7 1SCF", {}},
      {"1,040 waters, conventional",
       "mopac",
       repeated(kWater, 1040),
       "PM7 1SCF",
       {"x.mop: 3120 atoms, 6240 orbitals", "4 GB", "at most 5951 orbitals", "MOZYME"}},
      {"the same waters with MOZYME", "mopac", repeated(kWater, 1040), "PM7 MOZYME 1SCF", {}},
      {"a 1,000-residue protein with MOZYME",
       "mopac",
       repeated(kResidue, 1000),
       "PM7 MOZYME 1SCF",
       {}},
      {"MOZYME on the continuation line",
       "mopac",
       repeated(kResidue, 1000),
       "PM7 1SCF +\r\nMOZYME EPS=78.4\r\ntitle",
       {}},
      {"MOZYME only inside another word",
       "mopac",
       repeated(kResidue, 1000),
       "PM7 1SCF NOMOZYME",
       {"19000 atoms", "at most 5951 orbitals"}},
      {"past MOPAC's ceiling even with MOZYME",
       "mopac",
       repeated(kWater, 15'334),
       "PM7 MOZYME",
       {"x.mop: 46002 atoms, more than the 46000 MOPAC runs at most"}},
      {"CNDO/S within the budget", "cndos", repeated(kWater, 500), " t\r\nCNDO SINGLET SP\r\n", {}},
      {"CNDO/S past it",
       "cndos",
       repeated(kWater, 2000),
       " t\r\nCNDO SINGLET SP\r\n",
       {"x.mop: 6000 atoms, 12000 orbitals: CNDO/S's SCF would need about", "4 GB"}},
      // Engines with no estimate here are left to themselves.
      {"Gaussian", "gaussian", repeated(kWater, 100'000), "# HF/STO-3G", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string refusal = engineJobSizeRefusal(c.engine, "x.mop", c.atoms, c.keywords);
    if (c.says.empty()) {
      EXPECT_EQ(refusal, "");
      continue;
    }
    for (const std::string& text : c.says)
      EXPECT_NE(refusal.find(text), std::string::npos) << refusal;
  }
}

}  // namespace
}  // namespace qm

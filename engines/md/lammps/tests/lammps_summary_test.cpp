/*
 * Checks two texts made for the user: the summary of a run, worked out from its input script, and
 * the unit labels of thermo columns.
 */
#include "engines/md/lammps/lammps_summary.h"

#include <gtest/gtest.h>

namespace lammps {
namespace {

// In the first case 50000 steps of 2.0 fs make 100 ps, and a dump every 500 steps makes 100
// snapshots. The commented-out run 5 must not count, and an empty script gives zeros.
TEST(LammpsSummaryTest, SummaryOfAnInputScript) {
  const struct {
    const char* label;
    const char* script;
    const char* summary;
  } cases[] = {
      {"npt with xtc",
       "units real\ntimestep 2.0 # fs\nfix 1 all npt temp 300 300 100 iso 1 1 1000\n"
       "dump 2 all xtc 500 B.xtc\nrun 50000\n",
       "ensemble : NPT\r\nsimulation time : 100 ps\r\nnumber of steps : 50000\r\n"
       "number of snapshots : 100\r\ndelta t : 0.002 ps"},
      {"no xtc line leaves the snapshots out",
       "timestep 1.0\nfix 1 all nvt temp 300 300 100\n# run 5\nrun 1000\n",
       "ensemble : NVT\r\nsimulation time : 1 ps\r\nnumber of steps : 1000\r\ndelta t : 0.001 ps"},
      {"empty script", "",
       "ensemble : \r\nsimulation time : 0 ps\r\nnumber of steps : 0\r\n"
       "delta t : 0 ps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(summaryOfInput(c.script), c.summary);
  }
}

// Labels keep the order of the terms. Step has no unit and leaves no gap, and units without labels
// here, such as si, give an empty text.
TEST(LammpsSummaryTest, UnitLabels) {
  const struct {
    std::vector<std::string> terms;
    const char* units;
    const char* labels;
  } cases[] = {
      {{"Temp", "Density"}, "metal", "(K), (g/cm^3)"},
      {{"Step", "Temp", "Press"}, "real", "(K), (atm)"},
      {{"Time", "TotEng"}, "lj", "(m^(1/2)*sigma/epsilon^(1/2)), (epsilon)"},
      {{"Temp"}, "si", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels);
    EXPECT_EQ(GetUnit(c.terms, c.units), c.labels);
  }
}

}  // namespace
}  // namespace lammps

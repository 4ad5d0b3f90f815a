/*
 * Checks how requests become GROMACS runs: the argument list, the text fed to standard input and
 * the timeout, with no program started. A base request is copied and changed one property at a
 * time, so each expected command shows what that property adds, drops or moves. Group and term
 * choices travel through standard input, not the arguments, so both halves of a run have to be
 * compared.
 */
#include "mdtools/gmx_tools.h"

#include <gtest/gtest.h>

namespace mdtools {
namespace {

// The two groups differ, 2 and 3, so the expected input shows which one a tool is given and in
// what order.
AnalysisRequest request(AnalysisMode mode) {
  AnalysisRequest r;
  r.mode = mode;
  r.trajectory = "md.trr";
  r.runInput = "md.tpr";
  r.index = "index.ndx";
  r.referenceGroup = "2";
  r.targetGroup = "3";
  r.firstFrame = "1.0";
  return r;
}

TEST(GmxToolsTest, AnalysisCommandLinesAndAnswers) {
  struct Case {
    const char* label;
    AnalysisRequest r;
    const char* command;
    const char* input;
  };
  AnalysisRequest com = request(AnalysisMode::Rdf);
  com.definition = RdfDefinition::CenterOfMass;
  // For a LAMMPS run the centre of mass is asked for in the selection text, "com of group 2", and
  // the -selrpos and -seltype options are left out.
  AnalysisRequest lammpsCom = com;
  lammpsCom.lammps = true;
  lammpsCom.trajectory = "run.xtc";
  lammpsCom.runInput = "run.gro";
  AnalysisRequest cn = request(AnalysisMode::Rdf);
  // With the cumulative option the file names swap roles: rdf.xvg receives the running count and
  // the plain distribution goes to rdf_g.xvg.
  cn.cumulative = true;
  cn.definition = RdfDefinition::CenterOfGeometry;
  // An empty first frame drops -b altogether, just as the interval of -1 below drops -dt.
  cn.firstFrame.clear();
  AnalysisRequest saxs = request(AnalysisMode::Saxs);
  saxs.interval = "100";
  AnalysisRequest negative = saxs;
  negative.interval = "-1";
  AnalysisRequest dbl = request(AnalysisMode::Gyration);
  dbl.sfx = "_d";
  // RDF answers with the reference and then the target group; RMSD asks twice and gets the target
  // both times. RMSD and gyration read noPBC.trr in place of the request's trajectory.
  const Case cases[] = {
      {"rdf atom", request(AnalysisMode::Rdf),
       "gmx -quiet rdf -f md.trr -s md.tpr -n index.ndx -o rdf.xvg -b 1.0 > rdf.log 2>&1",
       "2\n3\n"},
      {"rdf com", com,
       "gmx -quiet rdf -f md.trr -s md.tpr -n index.ndx -o rdf.xvg -selrpos mol_com -seltype "
       "mol_com -b 1.0 > rdf.log 2>&1",
       "2\n3\n"},
      {"rdf com of a lammps run", lammpsCom,
       "gmx -quiet rdf -f run.xtc -s run.gro -n index.ndx -o rdf.xvg -b 1.0 > rdf.log 2>&1",
       "com of group 2\n3\n"},
      {"rdf cumulative cog", cn,
       "gmx -quiet rdf -f md.trr -s md.tpr -n index.ndx -o rdf_g.xvg -cn rdf.xvg -selrpos mol_cog "
       "-seltype mol_cog > rdf.log 2>&1",
       "2\n3\n"},
      {"msd", request(AnalysisMode::Msd),
       "gmx -quiet msd -f md.trr -s md.tpr -n index.ndx -o msd.xvg -b 1.0 > msd.log 2>&1", "3\n"},
      {"rmsd", request(AnalysisMode::Rmsd),
       "gmx -quiet rms -f noPBC.trr -s md.tpr -n index.ndx -o rms.xvg -b 1.0 > rms.log 2>&1",
       "3\n3\n"},
      {"gyration double", dbl,
       "gmx_d -quiet gyrate -f noPBC.trr -s md.tpr -n index.ndx -o gyrate.xvg -b 1.0 > gyrate.log "
       "2>&1",
       "3\n"},
      {"saxs", saxs,
       "gmx -quiet saxs -f md.trr -s md.tpr -n index.ndx -sq saxs.xvg -b 1.0 -dt 100 > saxs.log "
       "2>&1",
       "3\n"},
      {"saxs negative interval", negative,
       "gmx -quiet saxs -f md.trr -s md.tpr -n index.ndx -sq saxs.xvg -b 1.0 > saxs.log 2>&1",
       "3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ToolRun run = analysisRun(c.r);
    EXPECT_EQ(commandText(run), c.command);
    EXPECT_EQ(run.input, c.input);
  }
  // SAXS is allowed 1440 times as long as gyration.
  EXPECT_EQ(analysisRun(saxs).timeout.count(), 864000000);
  EXPECT_EQ(analysisRun(dbl).timeout.count(), 600000);
}

TEST(GmxToolsTest, TermNamesGoToStandardInputNeverToAShell) {
  // The last term holds a quote, a semicolon and a command substitution, and must arrive
  // unchanged. The extra empty line ends the list of terms.
  const ToolRun plot = energyPlotRun("", "run.edr", {"LJ-(SR)", "Coul.-recip.", "a'b;$(x)"}, 134);
  EXPECT_EQ(plot.args, (std::vector<std::string>{"-quiet", "energy", "-f", "run.edr", "-o",
                                                 "energy.xvg", "-nmol", "134"}));
  EXPECT_EQ(plot.input, "LJ-(SR)\nCoul.-recip.\na'b;$(x)\n\n");
  const ToolRun ave = energyAverageRun("", "run.edr", 3, 0);
  EXPECT_EQ(commandText(ave), "gmx -quiet energy -f run.edr -fluct_props -o energy_ave.xvg");
  // Terms are picked by number here, 1 up to the given 3; the 0 after it leaves out -nmol.
  EXPECT_EQ(ave.input, " 1 2 3\n");
  const ToolRun ndx = makeNdxRun("", "/w/a b.gro", "index.ndx", "2", {"OW", "HW1"}, 10, "Water_O");
  EXPECT_EQ(ndx.args, (std::vector<std::string>{"-quiet", "make_ndx", "-f", "/w/a b.gro", "-n",
                                                "index.ndx", "-o", "index.ndx"}));
  // make_ndx numbers groups from 0, so the name line fits only if 10 groups existed before the new
  // one was made. The q at the end saves the file.
  EXPECT_EQ(ndx.input, "2 & a OW HW1\nname 10 Water_O\nq\n");
  EXPECT_EQ(analysisBase(0), "");
  EXPECT_EQ(analysisToolName(AnalysisMode::Rdf, "_d"), "gmx_d rdf");
}

}  // namespace
}  // namespace mdtools

// The GROMACS tools the MD analysis windows run, as the installed GROMACS (2022) names and
// takes them: one table from each older g_* command line to its "gmx <tool>" form, and the
// argument vectors built from it. Group answers go to the tool's standard input.
#pragma once

#include <string>
#include <vector>

#include "mdtools/md_tool_run.h"

namespace mdtools {

// One row: the older command line and what the installed tool takes instead.
struct GmxToolMapping {
  const char* older;      // e.g. "g_rdf ... -rdf mol_com"
  const char* installed;  // e.g. "gmx rdf ... -selrpos mol_com -seltype mol_com"
};
const std::vector<GmxToolMapping>& GmxToolTable();

// "gmx" or "gmx_d" for the suffix GetGroExeSuffix gives ("_d" or empty).
std::string gmxProgram(const std::string& sfx);

// The analyses of the trajectory window, numbered as its menu items pass them.
enum class AnalysisMode { Rdf = 1, Msd = 2, Rmsd = 3, Gyration = 4, Saxs = 5 };
enum class RdfDefinition { Atom, CenterOfMass, CenterOfGeometry };

struct AnalysisRequest {
  AnalysisMode mode = AnalysisMode::Rdf;
  bool lammps = false;     // the run input is a .gro standing in for a .tpr
  std::string sfx;         // "_d" for double precision
  std::string trajectory;  // as the tool gets it (relative to the folder, or absolute)
  std::string runInput;
  std::string index;
  std::string referenceGroup;  // group numbers as text
  std::string targetGroup;
  std::string firstFrame;  // ps; empty: from the start
  std::string interval;    // ps, SAXS only; empty: every frame
  RdfDefinition definition = RdfDefinition::Atom;
  bool cumulative = false;  // RDF: the cumulative number instead of g(r)
};

// "rdf", "msd", "rms", "gyrate", "saxs"; "" for no mode.
std::string analysisBase(int mode);
// "g_rdf" and so on, as the windows' messages name the tool.
std::string analysisToolName(AnalysisMode mode, const std::string& sfx);

// trjconv making the trajectory whole into noPBC.trr; "System" answered on its input.
ToolRun wholeTrajectoryRun(const AnalysisRequest& request);
// The analysis tool writing <base>.xvg (the trajectory is noPBC.trr for RMSD and gyration).
// The interval is passed only when it is a number of at least 0.
ToolRun analysisRun(const AnalysisRequest& request);

// make_ndx adding the intersection of group `baseGroup` with the atoms of the names as group
// `newNumber`, renamed `newName`, and writing the index over itself.
ToolRun makeNdxRun(const std::string& sfx, const std::string& gro, const std::string& index,
                   const std::string& baseGroup, const std::vector<std::string>& names,
                   int newNumber, const std::string& newName);

// gmx energy's term listing of an energy file (an empty selection ends it).
ToolRun energyListingRun(const std::string& sfx, const std::string& edr);
// gmx energy writing energy.xvg of the terms, each term one line of its standard input, so
// that no name ever reaches a shell. nmol 0: not normalised.
ToolRun energyPlotRun(const std::string& sfx, const std::string& edr,
                      const std::vector<std::string>& terms, int nmol);
// gmx energy's averages and fluctuation properties of terms 1..termCount.
ToolRun energyAverageRun(const std::string& sfx, const std::string& edr, int termCount, int nmol);

}  // namespace mdtools

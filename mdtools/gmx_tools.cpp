#include "mdtools/gmx_tools.h"

#include "model/number_text.h"

namespace mdtools {

const std::vector<GmxToolMapping>& GmxToolTable() {
  static const std::vector<GmxToolMapping> table = {
      {"echo | g_energy -f E", "gmx energy -f E  (empty standard input)"},
      {"(echo T1; echo T2; ) | g_energy -f E [-nmol N]",
       "gmx energy -f E [-nmol N]  (input: T1 NL T2 NL NL)"},
      {"echo \" 1 2 ... N\" | g_energy -f E [-nmol N] -fluct_props",
       "gmx energy -f E [-nmol N] -fluct_props  (input: 1 2 ... N NL)"},
      {"echo System | trjconv -f T -s S -o noPBC.trr -pbc mol -ur compact",
       "gmx trjconv -f T -s S -o noPBC.trr -pbc mol -ur compact  (input: System)"},
      {"echo R G | g_rdf -f T -s S -n I -o rdf.xvg -b B -rdf atom",
       "gmx rdf -f T -s S -n I -o rdf.xvg -b B  (input: R NL G)"},
      {"echo R G | g_rdf ... -rdf mol_com",
       "gmx rdf ... -selrpos mol_com -seltype mol_com  (input: R NL G)"},
      {"echo R G | g_rdf ... -rdf mol_cog",
       "gmx rdf ... -selrpos mol_cog -seltype mol_cog  (input: R NL G)"},
      {"echo R G | g_rdf ... -com", "gmx rdf ...  (input: com of group R NL G)"},
      {"echo R G | g_rdf ... -cn rdf.xvg", "gmx rdf ... -o rdf_g.xvg -cn rdf.xvg"},
      {"echo G | g_msd -f T -s S -n I -o msd.xvg -b B",
       "gmx msd -f T -s S -n I -o msd.xvg -b B  (input: G)"},
      {"echo G G | g_rms -f noPBC.trr -s S -n I -o rms.xvg -b B",
       "gmx rms -f noPBC.trr -s S -n I -o rms.xvg -b B  (input: G NL G)"},
      {"echo G | g_gyrate -f noPBC.trr -s S -n I -o gyrate.xvg -b B",
       "gmx gyrate -f noPBC.trr -s S -n I -o gyrate.xvg -b B  (input: G)"},
      {"echo G | g_saxs -f T -s S -n I -sq saxs.xvg -b B -dt D",
       "gmx saxs -f T -s S -n I -sq saxs.xvg -b B -dt D  (input: G)"},
      {"(echo \"G & a N1 N2\"; echo \"name K NAME\"; echo q) | make_ndx -f C -n I -o I",
       "gmx make_ndx -f C -n I -o I  (input: G & a N1 N2 NL name K NAME NL q)"},
      {"gmx_d, g_rdf_d, ... (double precision)", "gmx_d <tool>"},
  };
  return table;
}

std::string gmxProgram(const std::string& sfx) {
  // "_d" picks the double-precision build, gmx_d.
  return "gmx" + sfx;
}

std::string analysisBase(int mode) {
  // The cases are AnalysisMode's values; the name is both the gmx tool and the base of its files.
  switch (mode) {
    case 1:
      return "rdf";
    case 2:
      return "msd";
    case 3:
      return "rms";
    case 4:
      return "gyrate";
    case 5:
      return "saxs";
    default:
      return "";
  }
}

std::string analysisToolName(AnalysisMode mode, const std::string& sfx) {
  return "gmx" + sfx + " " + analysisBase(static_cast<int>(mode));
}

namespace {

ToolRun gmxRun(const std::string& sfx, const std::string& tool, std::vector<std::string> args,
               std::string input) {
  ToolRun run;
  run.program = gmxProgram(sfx);
  // -quiet keeps gmx's banner and closing quote out of the log that is read back.
  run.args = {"-quiet", tool};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.input = std::move(input);
  return run;
}

}  // namespace

ToolRun wholeTrajectoryRun(const AnalysisRequest& r) {
  ToolRun run = gmxRun(
      r.sfx, "trjconv",
      {"-f", r.trajectory, "-s", r.runInput, "-o", "noPBC.trr", "-pbc", "mol", "-ur", "compact"},
      "System\n");
  run.timeout = std::chrono::milliseconds(600000);
  return run;
}

ToolRun analysisRun(const AnalysisRequest& r) {
  const std::string base = analysisBase(static_cast<int>(r.mode));
  // RMSD and gyration read the trajectory trjconv made whole, so a molecule cut by the box edge
  // does not count as spread across it.
  const bool whole = r.mode == AnalysisMode::Rmsd || r.mode == AnalysisMode::Gyration;
  std::vector<std::string> args = {
      "-f", whole ? std::string("noPBC.trr") : r.trajectory, "-s", r.runInput, "-n", r.index};
  // gmx reads the groups to analyse from standard input, one a line.
  std::string input = r.targetGroup + "\n";
  switch (r.mode) {
    case AnalysisMode::Rdf:
      // With the cumulative number asked for it takes rdf.xvg, the name the plot reads; g(r) then
      // goes to rdf_g.xvg.
      if (r.cumulative) {
        args.insert(args.end(), {"-o", base + "_g.xvg", "-cn", base + ".xvg"});
      } else {
        args.insert(args.end(), {"-o", base + ".xvg"});
      }
      if (r.definition == RdfDefinition::CenterOfMass && !r.lammps) {
        args.insert(args.end(), {"-selrpos", "mol_com", "-seltype", "mol_com"});
      } else if (r.definition == RdfDefinition::CenterOfGeometry) {
        args.insert(args.end(), {"-selrpos", "mol_cog", "-seltype", "mol_cog"});
      }
      // The older -com of a LAMMPS run: distances from the reference group's centre of mass.
      input = (r.definition == RdfDefinition::CenterOfMass && r.lammps
                   ? "com of group " + r.referenceGroup
                   : r.referenceGroup) +
              "\n" + r.targetGroup + "\n";
      break;
    case AnalysisMode::Saxs:
      args.insert(args.end(), {"-sq", base + ".xvg"});
      break;
    case AnalysisMode::Rmsd:
      args.insert(args.end(), {"-o", base + ".xvg"});
      // gmx rms asks twice: for the group to fit on, then for the group to measure.
      input = r.targetGroup + "\n" + r.targetGroup + "\n";
      break;
    default:
      args.insert(args.end(), {"-o", base + ".xvg"});
  }
  if (!r.firstFrame.empty()) args.insert(args.end(), {"-b", r.firstFrame});
  // A blank or non-numeric interval leaves gmx saxs to take every frame.
  double dt = -1;
  if (r.mode == AnalysisMode::Saxs && !r.interval.empty() && model::TryStrToFloat(r.interval, dt) &&
      dt >= 0)
    args.insert(args.end(), {"-dt", r.interval});
  ToolRun run = gmxRun(r.sfx, base, args, input);
  run.logFile = base + ".log";
  // SAXS over a long trajectory can take days: ten days for it, ten minutes for the others.
  run.timeout = std::chrono::milliseconds(r.mode == AnalysisMode::Saxs ? 864000000 : 600000);
  return run;
}

ToolRun makeNdxRun(const std::string& sfx, const std::string& gro, const std::string& index,
                   const std::string& baseGroup, const std::vector<std::string>& names,
                   int newNumber, const std::string& newName) {
  // make_ndx: select the base group's atoms of these names, rename the group that makes (number
  // newNumber), and quit.
  std::string select = baseGroup + " & a";
  for (const std::string& name : names) select += " " + name;
  return gmxRun(sfx, "make_ndx", {"-f", gro, "-n", index, "-o", index},
                select + "\nname " + std::to_string(newNumber) + " " + newName + "\nq\n");
}

ToolRun energyListingRun(const std::string& sfx, const std::string& edr) {
  // An empty selection makes gmx energy list its terms and stop; that listing is what is read.
  ToolRun run = gmxRun(sfx, "energy", {"-f", edr}, "\n");
  run.logFile = "energy.log";
  return run;
}

ToolRun energyPlotRun(const std::string& sfx, const std::string& edr,
                      const std::vector<std::string>& terms, int nmol) {
  std::string input;
  for (const std::string& term : terms) input += term + "\n";
  std::vector<std::string> args = {"-f", edr, "-o", "energy.xvg"};
  if (nmol > 0) args.insert(args.end(), {"-nmol", std::to_string(nmol)});
  // The empty line ends gmx energy's selection.
  return gmxRun(sfx, "energy", args, input + "\n");
}

ToolRun energyAverageRun(const std::string& sfx, const std::string& edr, int termCount, int nmol) {
  std::string input;
  for (int i = 1; i <= termCount; ++i) input += " " + std::to_string(i);
  std::vector<std::string> args = {"-f", edr};
  if (nmol > 0) args.insert(args.end(), {"-nmol", std::to_string(nmol)});
  args.push_back("-fluct_props");
  // gmx energy writes its plot file as well; it goes beside the averages, not over energy.xvg.
  args.insert(args.end(), {"-o", "energy_ave.xvg"});
  return gmxRun(sfx, "energy", args, input + "\n");
}

}  // namespace mdtools

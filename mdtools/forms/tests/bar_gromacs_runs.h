// GROMACS run folders for BAR made with the installed gmx as the GROMACS front end leaves
// them: methane in SPC/E water, an energy minimisation and a product run, each with its
// topology, structure, parameters and grompp's output.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs_settings.h"
#include "platform/run_captured.h"

namespace mdtools::testing {

// OPLS-AA methane as the front end's gmx_tmp.itp, with the molecule type the BAR block couples.
inline const char* const kMethaneItp = R"([ moleculetype ]
; name  nrexcl
GMX_TMP  3

[ atoms ]
;  nr type    resnr res  atom cgnr charge  mass
    1 opls_138  1  MET  C1   1   -0.240  12.011
    2 opls_140  1  MET  H1   1    0.060   1.008
    3 opls_140  1  MET  H2   1    0.060   1.008
    4 opls_140  1  MET  H3   1    0.060   1.008
    5 opls_140  1  MET  H4   1    0.060   1.008

[ bonds ]
1 2 1
1 3 1
1 4 1
1 5 1

[ angles ]
2 1 3 1
2 1 4 1
2 1 5 1
3 1 4 1
3 1 5 1
4 1 5 1
)";

inline const char* const kMethaneGro = R"(methane
    5
    1MET     C1    1   0.931   0.931   0.931
    1MET     H1    2   0.994   0.994   0.994
    1MET     H2    3   0.868   0.868   0.994
    1MET     H3    4   0.868   0.994   0.868
    1MET     H4    5   0.994   0.868   0.868
   1.86206   1.86206   1.86206
)";

// Runs gmx in the folder; the output when it fails, else "".
inline std::string runGmx(const std::filesystem::path& folder, std::vector<std::string> args) {
  // At the test's priority: the tools lower their own to 19, and stall on a loaded machine.
  std::vector<std::string> words = {
      "GMX_MAXBACKUP=-1", "OMP_NUM_THREADS=1", "gmx", "-quiet", args.front(), "-nice", "0"};
  words.insert(words.end(), args.begin() + 1, args.end());
  const platform::CapturedRun r = platform::runCaptured("/usr/bin/env", words, {}, folder);
  return r.exitCode == 0 ? std::string() : args.front() + " failed:\n" + r.out + r.err;
}

// runs/setup: the solvated methane the run folders start from; "" or gmx's complaint.
inline std::string makeBarSetupFolder(const std::filesystem::path& runs) {
  const std::filesystem::path setup = runs / "setup";
  std::filesystem::create_directories(setup);
  std::ofstream(setup / "gmx_tmp.itp") << kMethaneItp;
  std::ofstream(setup / "methane.gro") << kMethaneGro;
  std::ofstream(setup / "gmx_tmp.top")
      << "#include \"oplsaa.ff/forcefield.itp\"\n#include \"gmx_tmp.itp\"\n"
         "#include \"oplsaa.ff/spce.itp\"\n\n[ system ]\ngmx_tmp\n\n[ molecules ]\n"
         "; Compound        nmols\n gmx_tmp          1\n";
  return runGmx(setup, {"solvate", "-cp", "methane.gro", "-cs", "spc216.gro", "-o",
                        "gmx_tmp_grompp.gro", "-p", "gmx_tmp.top"});
}

// A run folder of the front end below runs: its topology, structure and parameters for the
// integrator, and grompp's mdout.mdp; "" or gmx's complaint.
inline std::string makeBarRunFolder(const std::filesystem::path& runs, const std::string& name,
                                    const std::string& integrator) {
  const std::filesystem::path dir = runs / name;
  std::filesystem::create_directories(dir);
  for (const char* file : {"gmx_tmp.itp", "gmx_tmp.top", "gmx_tmp_grompp.gro"})
    std::filesystem::copy_file(runs / "setup" / file, dir / file,
                               std::filesystem::copy_options::overwrite_existing);
  gromacs::GromacsKeywords k;
  k.settings.strIntegrator = integrator;
  k.settings.strRcoulomb = "0.8";
  k.settings.strRvdw = "0.8";
  k.settings.strRvdwSwitch = "0.7";
  k.settings.strTcoupl = "V-rescale";
  k.settings.strTauT = "0.1";
  std::string mdp = k.GetSettingMDP();
  for (std::size_t at; (at = mdp.find('\r')) != std::string::npos;) mdp.erase(at, 1);
  std::ofstream(dir / "gmx_tmp.mdp") << mdp;
  return runGmx(dir, {"grompp", "-maxwarn", "0", "-f", "gmx_tmp.mdp", "-c", "gmx_tmp_grompp.gro",
                      "-p", "gmx_tmp.top", "-o", "gmx_tmp_mdrun.tpr"});
}

}  // namespace mdtools::testing

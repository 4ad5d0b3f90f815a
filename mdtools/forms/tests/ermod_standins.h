// ERmod is not packaged for Debian: a scratch Cygwin folder with bash and small stand-ins of
// ERmod's tools (gen_structure, gen_input, ermod, slvfe) that write the files the set-up
// relies on, log each call to $DIR_ERMOD/calls.log, and fail on request (a file
// fail_<tool> in ERmod's folder; short_parameters makes gen_input write five lines only).
// Also GROMACS run folders as the GROMACS front end leaves them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace mdtools::testing {

namespace fs = std::filesystem;

inline void writeExecutable(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, fs::perms(0755));
}

// The Cygwin folder `cyg`: bin/bash is the system's bash, usr/local/ermod the stand-ins;
// slvfe prints `slvfeText`. Returns ERmod's folder.
inline fs::path makeErmodStandIns(const fs::path& cyg, const std::string& slvfeText) {
  fs::create_directories(cyg / "bin");
  if (!fs::exists(cyg / "bin/bash")) fs::create_symlink("/bin/bash", cyg / "bin/bash");
  const fs::path ermod = cyg / "usr/local/ermod";
  const std::string log =
      "echo \"$(basename \"$0\") $(basename \"$PWD\") $*\" >> \"$DIR_ERMOD/calls.log\"\n";
  const std::string fail =
      "[ -f \"$DIR_ERMOD/fail_$(basename \"$0\")\" ] && { echo \"$(basename "
      "\"$0\"): failed\"; exit 1; }\n";
  const std::string genStructure = "#!/bin/bash\n" + log + fail +
                                   "mkdir -p soln refs\nprintf '&fevars\\n/\\n' > parameters_fe\n"
                                   "for d in soln refs; do printf 'MOL 1\\n' > $d/MolPrm1; printf "
                                   "'SLT 1\\n' > $d/SltInfo; done\n";
  const std::string genInput =
      "#!/bin/bash\n" + log + fail +
      "lines=7\n[ -f \"$DIR_ERMOD/short_parameters\" ] && lines=5\n"
      "printf '&ermod_param\\nslttype = 1,\\nboxshp = 1,\\nestype = 2,\\nljformat = 1,\\n"
      "engdiv = 99,\\n/\\n' | head -n $lines > parameters_er\n"
      "printf '5000 1\\n3\\n1\\n' > MDinfo\n";
  // ermod runs until the progress monitor started beside it has said so in the run's log
  // (../ermod.log), so the log does not depend on which of the two is quicker; after two
  // minutes without that line it fails, saying why.
  const std::string seen = "grep -qs \"ermod runs in $(basename \"$PWD\") \" ../ermod.log";
  const std::string ermodTool =
      "#!/bin/bash\necho \"ermod $(basename \"$PWD\") OMP=$OMP_NUM_THREADS $*\" >> "
      "\"$DIR_ERMOD/calls.log\"\nfor i in $(seq 1200); do " +
      seen +
      " && break; sleep 0.1; "
      "done\n" +
      seen +
      " || { echo \"ermod: the progress monitor never reported this run\"; "
      "exit 4; }\n[ -f \"$DIR_ERMOD/fail_ermod\" ] && exit 3\n"
      "if [ \"$(basename \"$PWD\")\" = soln ]; then echo 1 > engsln.01; echo 1 > flcuv.tt\n"
      "else echo 1 > engref.01; echo done > progress.tt; fi\n";
  for (const char* engine : {"gromacs", "LAMMPS"}) {
    writeExecutable(ermod / "share/ermod/tools" / engine / "gen_structure", genStructure);
    writeExecutable(ermod / "share/ermod/tools" / engine / "gen_input", genInput);
  }
  writeExecutable(ermod / "bin/ermod", ermodTool);
  writeExecutable(ermod / "bin/slvfe", "#!/bin/bash\n" + log + "cat \"$DIR_ERMOD/sample.slvfe\"\n");
  std::ofstream(ermod / "sample.slvfe", std::ios::binary) << slvfeText;
  return ermod;
}

// A finished GROMACS run folder with the given molecule counts (solute first).
inline std::string makeGromacsRun(const fs::path& folder, const std::string& counts,
                                  bool withLog = true) {
  fs::create_directories(folder);
  std::string top = "[ moleculetype ]\nGMX_TMP 3\n[ molecules ]\n";
  std::size_t start = 0;
  int i = 0;
  while (start < counts.size()) {
    std::size_t end = counts.find(' ', start);
    if (end == std::string::npos) end = counts.size();
    top += (i++ == 0 && counts.find(' ') != std::string::npos ? "GMX_TMP " : "SOL ") +
           counts.substr(start, end - start) + "\n";
    start = end + 1;
  }
  std::ofstream(folder / "gmx_tmp.top") << top;
  std::ofstream(folder / "mdout.mdp") << "nsteps = 5000\ndt = 0.002\nref-t = 300\nref-p = 1.0\n"
                                         "integrator = md\ntcoupl = V-rescale\npcoupl = no\n"
                                         "nstxout-compressed = 500\n";
  for (const char* name : {"gmx_tmp_mdrun.xtc", "gmx_tmp_mdrun.gro"})
    std::ofstream(folder / name) << "frames\n";
  if (withLog) std::ofstream(folder / "gmx_tmp_mdrun.log") << "log\n";
  return folder.string();
}

}  // namespace mdtools::testing

// A small SPC/E water box run by the installed GROMACS for the analysis peer tests: minimised,
// then 4 ps of NPT with .edr, .trr and .xtc (frames 1 ps apart, which the installed gmx msd
// needs), an index file, and one molecule in vacuum for the vapour averages. Made once per
// test program in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "platform/run_captured.h"

namespace mdtools::testing {

class WaterRun {
 public:
  static const WaterRun& get() {
    static WaterRun run;
    return run;
  }
  std::string file(const std::string& name) const { return (m_dir / name).string(); }
  const std::filesystem::path& dir() const { return m_dir; }
  const std::string& error() const { return m_error; }
  // mdrun's reason when it cannot run on this processor, else empty.
  const std::string& refusal() const { return m_refusal; }
  int molecules() const { return m_molecules; }

  // Runs a GROMACS program in the folder; the output on failure.
  std::string gmx(std::vector<std::string> args, const std::string& input = {},
                  bool preload = false) const {
    std::vector<std::string> words = {"GMX_MAXBACKUP=-1", "OMP_NUM_THREADS=1"};
    if (preload && !m_shim.empty()) words.push_back("LD_PRELOAD=" + m_shim);
    // At the test's priority: the tools lower their own to 19, and stall on a loaded machine.
    words.insert(words.end(), {"gmx", "-quiet", args.front(), "-nice", "0"});
    words.insert(words.end(), args.begin() + 1, args.end());
    const platform::CapturedRun r = platform::runCaptured("/usr/bin/env", words, input, m_dir);
    if (r.exitCode != 0 && args.front() == "mdrun") m_refusal = gromacs::testing::mdrunRefusal(r);
    return r.exitCode == 0 ? std::string() : args.front() + " failed:\n" + r.out + r.err;
  }

 private:
  WaterRun() {
    m_dir = std::filesystem::temp_directory_path() / ("qv_water_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_error = make();
  }
  ~WaterRun() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(m_dir / name) << text;
  }
  std::string make() {
    std::string shimError;
    m_shim = gromacs::testing::buildMdrunShim(m_dir, shimError);
    if (!shimError.empty()) return shimError;
    std::string e =
        gmx({"solvate", "-cs", "spc216.gro", "-box", "1.6", "1.6", "1.6", "-o", "box.gro"});
    if (!e.empty()) return e;
    std::ifstream box(m_dir / "box.gro");
    std::string title;
    int atoms = 0;
    std::getline(box, title);
    box >> atoms;
    m_molecules = atoms / 3;
    const std::string head =
        "#include \"oplsaa.ff/forcefield.itp\"\n#include \"oplsaa.ff/spce.itp\"\n";
    write("water.top",
          head + "[ system ]\nwater\n[ molecules ]\nSOL " + std::to_string(m_molecules) + "\n");
    write("one.top", head + "[ system ]\none\n[ molecules ]\nSOL 1\n");
    const std::string common =
        "cutoff-scheme=Verlet\ncoulombtype=PME\nrcoulomb=0.7\nrvdw=0.7\n"
        "constraints=h-bonds\n";
    write("em.mdp", "integrator=steep\nnsteps=200\nemtol=500\n" + common);
    write("md.mdp",
          "integrator=md\ndt=0.002\nnsteps=2000\nnstxout=500\nnstvout=500\n"
          "nstenergy=50\nnstlog=500\nnstxout-compressed=500\n" +
              common +
              "tcoupl=V-rescale\ntc-grps=System\ntau_t=0.1\nref_t=300\npcoupl=C-rescale\n"
              "tau_p=1.0\ncompressibility=4.5e-5\nref_p=1.0\ngen_vel=yes\ngen_temp=300\n"
              "gen_seed=7\n");
    write("vac.mdp", "integrator=md\ndt=0.002\nnsteps=200\nnstenergy=10\n" + common +
                         "tcoupl=V-rescale\ntc-grps=System\ntau_t=0.1\nref_t=300\ngen_vel=yes\n"
                         "gen_temp=300\ngen_seed=7\n");
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"grompp", "-f", "em.mdp", "-c", "box.gro", "-p", "water.top", "-o", "em.tpr"},
             {"mdrun", "-s", "em.tpr", "-deffnm", "em", "-nt", "1"},
             {"grompp", "-f", "md.mdp", "-c", "em.gro", "-p", "water.top", "-o", "md.tpr"},
             {"mdrun", "-s", "md.tpr", "-deffnm", "md", "-nt", "1"},
             {"editconf", "-f", "em.gro", "-o", "first.gro", "-box", "3", "3", "3"}}) {
      e = gmx(step, {}, step[0] == "mdrun");
      if (!e.empty()) return e;
    }
    // The first water molecule alone in a 3 nm box: the vapour.
    std::ifstream first(m_dir / "first.gro");
    std::vector<std::string> lines;
    for (std::string line; std::getline(first, line);) lines.push_back(line);
    if (lines.size() < 6) return "first.gro too short";
    write("vapor.gro", "one water\n    3\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n" +
                           lines.back() + "\n");
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"grompp", "-f", "vac.mdp", "-c", "vapor.gro", "-p", "one.top", "-o", "vac.tpr"},
             {"mdrun", "-s", "vac.tpr", "-deffnm", "vac", "-nt", "1"}}) {
      e = gmx(step, {}, step[0] == "mdrun");
      if (!e.empty()) return e;
    }
    return gmx({"make_ndx", "-f", "md.gro", "-o", "index.ndx"}, "q\n");
  }

  std::filesystem::path m_dir;
  std::string m_shim;
  std::string m_error;
  mutable std::string m_refusal;
  int m_molecules = 0;
};

}  // namespace mdtools::testing

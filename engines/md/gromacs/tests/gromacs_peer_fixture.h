// The peer tests' scratch folder with GROMACS run in it: its programs, the rdtscp shim mdrun
// needs here, a small argon system and gmx dump's frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "platform/run_captured.h"

namespace gromacs::testing {

class GromacsPeerTest : public md::testing::CellTest {
 protected:
  // Runs a GROMACS program in the test's folder; a failure fails the test with its output.
  // One OpenMP thread, at the test's priority: the tools otherwise spin a thread for every core
  // and lower their own priority to 19, which on a loaded machine turns seconds into a stall.
  platform::CapturedRun gmx(const std::string& program, std::vector<std::string> args,
                            const std::string& input = {}, bool preload = false) {
    std::vector<std::string> words = {"GMX_MAXBACKUP=-1", "OMP_NUM_THREADS=1"};
    if (preload && !shim().empty()) words.push_back("LD_PRELOAD=" + shim());
    words.push_back(program);
    words.push_back("-quiet");
    words.push_back(args.front());
    words.insert(words.end(), {"-nice", "0"});
    words.insert(words.end(), args.begin() + 1, args.end());
    platform::CapturedRun run = platform::runCaptured("/usr/bin/env", words, input, m_dir.path());
    // A processor mdrun refuses is no failure of ours: the test says so by QV_SKIP_IF_MDRUN_
    // REFUSED once its other checks have run.
    if (run.exitCode != 0 && args.front() == "mdrun") m_mdrunRefusal = mdrunRefusal(run);
    if (m_mdrunRefusal.empty()) {
      EXPECT_EQ(run.exitCode, 0) << program << " " << args.front() << "\n" << run.out << run.err;
    }
    return run;
  }

  static std::string mdrunRefusal(const platform::CapturedRun& run) {
    return gromacs::testing::mdrunRefusal(run);
  }

  // The rdtscp shim, built once when this processor needs it.
  std::string shim() {
    if (!m_shim.empty() || cpuShowsRdtscp()) return m_shim;
    std::string error;
    m_shim = buildMdrunShim(m_dir.path(), error);
    EXPECT_TRUE(error.empty()) << error;
    return m_shim;
  }

  // 27 argon atoms on a grid in a 3 nm box, its topology and a short NVT run.
  void writeArgon() {
    TGro gro = TGro::Create(true);
    for (int i = 0; i < 27; ++i)
      gro.GroAtom.push_back({0,
                             "AR",
                             "AR",
                             std::to_string(i + 1),
                             {5.0 + 10 * (i / 9), 5.0 + 10 * (i / 3 % 3), 5.0 + 10 * (i % 3)}});
    gro.Cell = {md::TVector3{30, 0, 0}, md::TVector3{0, 30, 0}, md::TVector3{0, 0, 30}};
    ASSERT_TRUE(gro.Save(m_dir.file("ar.gro")));
    m_dir.write("ar.top",
                "[ defaults ]\n1 2 no 1.0 1.0\n[ atomtypes ]\nAR 18 39.948 0.000 A 0.3405 0.996\n"
                "[ moleculetype ]\nAR 1\n[ atoms ]\n1 AR 1 AR AR 1 0 39.948\n"
                "[ system ]\nargon\n[ molecules ]\nAR 27\n");
    m_dir.write("md.mdp",
                "integrator=md\ndt=0.002\nnsteps=50\nnstxout=10\nnstvout=10\nnstenergy=10\n"
                "nstlog=10\ncutoff-scheme=Verlet\nrvdw=1.0\nrcoulomb=1.0\ncoulombtype=Cut-off\n"
                "tcoupl=V-rescale\ntc-grps=System\ntau_t=0.1\nref_t=120\ngen_vel=yes\n"
                "gen_temp=120\ngen_seed=42\n");
  }

  // The coordinates (nm) of every frame of gmx dump's listing of a .trr.
  static std::vector<std::vector<md::TVector3>> dumpedFrames(const std::string& listing) {
    std::vector<std::vector<md::TVector3>> frames;
    const std::regex frame(R"(^\S+ frame \d+:)"),
        x(R"(^\s+x\[\s*\d+\]=\{\s*(\S+),\s*(\S+),\s*(\S+)\})");
    std::istringstream in(listing);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, frame)) frames.emplace_back();
      if (std::regex_search(line, m, x) && !frames.empty())
        frames.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3])});
    }
    return frames;
  }

  std::string m_shim;
  std::string m_mdrunRefusal;
};

// Ends the test as skipped, with mdrun's reason, when mdrun refused this processor.
#define QV_SKIP_IF_MDRUN_REFUSED()                               \
  do {                                                           \
    if (!m_mdrunRefusal.empty()) GTEST_SKIP() << m_mdrunRefusal; \
  } while (false)

}  // namespace gromacs::testing

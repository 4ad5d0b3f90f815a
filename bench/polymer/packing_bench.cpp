// Packing the same chains into the same box with Pallomir and with Packmol, the tool users
// would otherwise pick. The two do different work: Pallomir places copies at random with
// no overlap test (Travenick relaxes the box afterwards), Packmol optimises the placement
// until no two atoms of different copies come closer than its tolerance.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/run_captured.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/text_utilities.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPolymerDir = fs::path(QV_PROGRAM_DIR) / "polymer";
constexpr double kEdge = 60.0;  // Å

// A scratch folder with one propylene chain as chain.zpq (for Pallomir) and chain.pdb (for
// Packmol), made once.
struct ScratchFolder {
  fs::path path;
  ~ScratchFolder() { fs::remove_all(path); }
};

const fs::path& workFolder() {
  static const ScratchFolder folder{[] {
    const fs::path dir =
        fs::temp_directory_path() / ("packing_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string data = QV_POLYMER_TEST_DATA;
    std::ofstream(dir / "chain.inp") << "nmonomer = 1\nmonomer1 = " << data << "/propylene.xjo\n"
                                     << "degree = 20\nseed = 1\npolymerfile = chain.zpq\n";
    (void)platform::runCaptured(kPolymerDir / "Tandrel", {"chain.inp"}, {}, dir);
    std::ostringstream quiet;
    polymer::TDLSystem chain;
    (void)chain.ReadMol2((dir / "chain.zpq").string(), polymer::Console{quiet, quiet});
    std::ofstream pdb(dir / "chain.pdb");
    for (std::size_t i = 0; i < chain.atoms.size(); ++i) {
      const auto& atom = chain.atoms[i];
      const std::string element = polymer::TDLAtom::GetSymbolFromType(atom.type);
      pdb << polymer::FormatString(
          "HETATM%5d %-4s POL A   1    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", i + 1, element,
          atom.pos.x, atom.pos.y, atom.pos.z, element);
    }
    pdb << "END\n";
    return dir;
  }()};
  return folder.path;
}

void Pallomir(benchmark::State& state) {
  const fs::path& dir = workFolder();
  const std::string box = polymer::FormatString("%f", kEdge);
  std::ofstream(dir / "cell.inp") << "npallomirfile = 1\npallomirfile1 = chain.zpq\nnpallomir1 = "
                                  << state.range(0)
                                  << "\nboundary_x = periodic\nboundary_y = periodic\n"
                                  << "boundary_z = periodic\nbox_x = 0 " << box
                                  << " 0 0\nbox_y = 0 0 " << box << " 0\nbox_z = 0 0 0 " << box
                                  << "\nseed = 3\nmixfile = mix.mol2\n";
  for (auto _ : state) {
    const auto run = platform::runCaptured(kPolymerDir / "Pallomir", {"cell.inp"}, {}, dir);
    if (run.exitCode != 0) state.SkipWithError("Pallomir failed");
  }
}

void Packmol(benchmark::State& state) {
  if (!fs::exists("/usr/bin/packmol")) {
    state.SkipWithError("packmol (Debian package packmol) is not installed");
    return;
  }
  const fs::path& dir = workFolder();
  const std::string input = polymer::FormatString(
      "tolerance 2.0\nfiletype pdb\noutput packed.pdb\nseed 3\nstructure chain.pdb\n  number %d\n"
      "  inside box 0. 0. 0. %f %f %f\nend structure\n",
      state.range(0), kEdge, kEdge, kEdge);
  for (auto _ : state) {
    const auto run = platform::runCaptured("/usr/bin/packmol", {}, input, dir);
    if (run.exitCode != 0) state.SkipWithError("packmol failed");
  }
}

BENCHMARK(Pallomir)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Packmol)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

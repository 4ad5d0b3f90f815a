// Typing a polymer box and writing it as a LAMMPS data file, for boxes of growing size: the
// time per atom should stay flat (topology and type look-ups are linear in the atom count).
// The same boxes written and read as the tools' MOL2 system file, beside Open Babel reading
// that file (run pinned, so that Open Babel is too: `taskset -c 13 polymer_bench`). Beside each
// read the peak memory of a process that only reads the file once (`peakMiB`, its start-up of a
// few MiB in it), and of Open Babel's run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/polymer/polyethylene_box.h"
#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"

namespace {

void TypeAndWriteLammpsData(benchmark::State& state) {
  (void)polymer::TDLDreidingLib::loadFromFile(QV_DREIDING_LIBRARY);
  const polymer::TDLSystem box = bench::polyethyleneBox(static_cast<int>(state.range(0)));
  const std::string path = std::filesystem::temp_directory_path().string() + "/polymer_bench_" +
                           std::to_string(::getpid()) + ".data";
  std::ostringstream quiet;
  const polymer::Console console{quiet, quiet};
  for (auto _ : state) {
    // A fresh copy each time, so every pass starts from the untyped box.
    polymer::TDLSystem system = box;
    if (!system.WriteLammpsData(path, false, false, false, console)) state.SkipWithError("write");
    quiet.str("");
  }
  std::remove(path.c_str());
  state.SetComplexityN(static_cast<int64_t>(box.atoms.size()));
  state.counters["atoms"] = static_cast<double>(box.atoms.size());
}
BENCHMARK(TypeAndWriteLammpsData)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

std::string scratchPath(const char* extension) {
  return std::filesystem::temp_directory_path().string() + "/polymer_bench_" +
         std::to_string(::getpid()) + extension;
}

void WriteSystemFile(benchmark::State& state) {
  const polymer::TDLSystem box = bench::polyethyleneBox(static_cast<int>(state.range(0)));
  const std::string path = scratchPath(".mol2");
  std::ostringstream quiet;
  const polymer::Console console{quiet, quiet};
  for (auto _ : state) {
    if (!box.WriteMol2(path, console)) state.SkipWithError("write");
    quiet.str("");
  }
  std::remove(path.c_str());
  // A process of its own that builds the box and writes it once: what the write takes beyond the
  // box it writes.
  state.counters["writeMiB"] =
      std::stod(bench::runChild({QV_WRITE_SYSTEM_ONCE, std::to_string(state.range(0)), path}).out);
  std::remove(path.c_str());
  state.counters["atoms"] = static_cast<double>(box.atoms.size());
}

void ReadSystemFile(benchmark::State& state) {
  const std::string path = scratchPath(".mol2");
  std::ostringstream quiet;
  const polymer::Console console{quiet, quiet};
  polymer::TDLSystem box = bench::polyethyleneBox(static_cast<int>(state.range(0)));
  // The tools read a system file only with a backbone of three atoms or more.
  box.backbone = {0, 1, 2};
  if (!box.WriteMol2(path, console)) state.SkipWithError("write");
  for (auto _ : state) {
    polymer::TDLSystem system;
    if (!system.ReadMol2(path, console)) state.SkipWithError("read");
    benchmark::DoNotOptimize(system.atoms.data());
    quiet.str("");
  }
  // A process of its own, so that neither this box nor the file's writing is in its memory. It
  // tells its own peak: the kernel's count for a child also holds the pages it was forked with.
  state.counters["peakMiB"] = std::stod(bench::runChild({QV_READ_SYSTEM_ONCE, path}).out);
  std::remove(path.c_str());
  state.counters["atoms"] = static_cast<double>(box.atoms.size());
}

// Open Babel reading the same file (and writing nothing): a whole run of the program, so its
// start-up of some tens of milliseconds is in the figure.
void OpenBabelReadsSystemFile(benchmark::State& state) {
  if (!std::filesystem::exists("/usr/bin/obabel")) {
    state.SkipWithError("obabel (Debian package openbabel) is not installed");
    return;
  }
  const std::string path = scratchPath(".mol2");
  std::ostringstream quiet;
  const polymer::TDLSystem box = bench::polyethyleneBox(static_cast<int>(state.range(0)));
  if (!box.WriteMol2(path, polymer::Console{quiet, quiet})) state.SkipWithError("write");
  // Its peak memory as GNU time counts it for the program it starts: a child of this process
  // would be counted with the pages it was forked with.
  const bool timed = std::filesystem::exists("/usr/bin/time");
  const std::string figure = scratchPath(".peak");
  double peak = 0;
  for (auto _ : state) {
    std::vector<std::string> command = {"/usr/bin/obabel", "-imol2", path, "-onul"};
    if (timed) command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", figure});
    try {
      // Its count of molecules converted goes to its standard error: not shown.
      (void)bench::runChild(command, [] { ::dup2(::open("/dev/null", O_WRONLY), 2); });
    } catch (const std::runtime_error&) {
      state.SkipWithError("obabel failed");
    }
    double kB = 0;
    if (timed && std::ifstream(figure) >> kB) peak = std::max(peak, kB / 1024.0);
  }
  std::remove(figure.c_str());
  std::remove(path.c_str());
  state.counters["atoms"] = static_cast<double>(box.atoms.size());
  state.counters["peakMiB"] = peak;
}

BENCHMARK(WriteSystemFile)->Arg(10000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSystemFile)->Arg(10000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);
// Open Babel takes some seconds for 30,000 atoms and minutes for 300,000.
BENCHMARK(OpenBabelReadsSystemFile)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

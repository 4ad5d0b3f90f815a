// Reading and writing large structure files: a 100,000-atom PDB and MOL2 and an SD file of
// 10,000 records, beside Open Babel converting the same files (the ratio of the two times is
// what to compare).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/water_box.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_settings.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"

namespace {

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "qv_fileio_bench";

std::string file(const char* name) {
  return (kFolder / name).string();
}

// A water box of 33,334 molecules (100,002 atoms) with its bonds, and the files written.
struct Files {
  Files() {
    std::filesystem::create_directories(kFolder);
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    bench::storeWaterBox(33334);
    big = fileio::moleculeFromStore();
    fileio::SaveMol2(file("big.mol2"));
    fileio::savepdb(file("big.pdb"));
    fileio::MoleculeData small;
    // The first four waters, 12 atoms and their 8 bonds, make each SD record.
    small.atoms.assign(big.atoms.begin(), big.atoms.begin() + 12);
    small.bonds.assign(big.bonds.begin(), big.bonds.begin() + 8);
    std::ofstream sd(file("many.sdf"), std::ios::binary);
    for (int r = 0; r < 10000; ++r) sd << fileio::sdfRecordText(small, true);
  }
  fileio::MoleculeData big;
};

Files& files() {
  static Files f;
  return f;
}

void BM_ReadPdb100k(benchmark::State& state) {
  files();
  for (auto _ : state) benchmark::DoNotOptimize(fileio::readPdbFile(file("big.pdb")));
}
void BM_WritePdb100k(benchmark::State& state) {
  const fileio::MoleculeData& m = files().big;
  for (auto _ : state) benchmark::DoNotOptimize(fileio::pdbText(m));
}
void BM_ReadMol2_100k(benchmark::State& state) {
  files();
  for (auto _ : state) benchmark::DoNotOptimize(fileio::readMol2File(file("big.mol2")));
}
void BM_WriteMol2_100k(benchmark::State& state) {
  const fileio::MoleculeData& m = files().big;
  for (auto _ : state) benchmark::DoNotOptimize(fileio::mol2Text(m));
}
void BM_ReadSdf10kRecords(benchmark::State& state) {
  files();
  for (auto _ : state) benchmark::DoNotOptimize(fileio::readSdfFile(file("many.sdf")));
}

// Open Babel reading the same file and writing it in the other format, as one run.
void obabel(benchmark::State& state, const char* input, const char* output) {
  files();
  for (auto _ : state) {
    const auto run = platform::runCaptured("/usr/bin/obabel", {file(input), "-O", file(output)});
    if (run.exitCode != 0) state.SkipWithError(run.err.c_str());
  }
}
void BM_ObabelPdbToMol2_100k(benchmark::State& state) {
  obabel(state, "big.pdb", "ob.mol2");
}
void BM_ObabelMol2ToPdb_100k(benchmark::State& state) {
  obabel(state, "big.mol2", "ob.pdb");
}
void BM_ObabelSdfToSdf10k(benchmark::State& state) {
  obabel(state, "many.sdf", "ob.sdf");
}

}  // namespace

BENCHMARK(BM_ReadPdb100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePdb100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMol2_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMol2_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSdf10kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObabelPdbToMol2_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ObabelMol2ToPdb_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ObabelSdfToSdf10k)->Unit(benchmark::kMillisecond)->Iterations(1);

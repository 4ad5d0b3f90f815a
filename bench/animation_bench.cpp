// Times the animation window's frame reading: one forward step at the start, the middle and
// the end of a 20,000-record SD file and of a 4,000-point MOPAC IRC listing, and the way back
// to frame 0. A forward step continues from the reader's position, so its time must not grow
// with the frame number; only going back reads the file from the top.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engines/qm/mopac/forms/mopac_scan_import.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/animation_source.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/frame_loaders.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/view_frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 20000;
constexpr int kIrcPoints = 4000;

fs::path folder() {
  static const fs::path f = [] {
    const fs::path p = fs::temp_directory_path() / "qv_animation_bench";
    fs::create_directories(p);
    return p;
  }();
  return f;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
  // Silent sinks: the readers' log lines and messages would flood the bench's output.
  model::debugLogHandlers().add([](const std::string&) {});
  model::messageHandlers().add([](const std::string&) {});
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
}

// Ethanol-sized records (9 atoms) with a data item each.
std::string sdfFile() {
  const fs::path path = folder() / "many.sdf";
  // Written once and kept, so only the first run pays for it.
  if (fs::exists(path)) return path.string();
  std::ofstream out(path);
  for (int n = 1; n <= kRecords; ++n) {
    out << "mol" << n << "\n  bench\n\n  9  8  0  0  0  0  0  0  0  0999 V2000\n";
    for (int i = 0; i < 9; ++i)
      out << "    " << model::printfFixed(1.1 * i, 4) << "    "
          << model::printfFixed(0.3 * (i % 2), 4) << "    0.0000 " << (i < 3 ? "C" : "H")
          << "   0  0\n";
    for (int i = 1; i <= 8; ++i) out << "  " << (i < 3 ? i : 1) << "  " << i + 1 << "  1  0\n";
    // A distinct energy per record, so every frame's data item differs.
    out << "M  END\n>  <E>\n" << -10.0 - n * 1e-4 << "\n\n$$$$\n";
  }
  return path.string();
}

// The lines the IRC scan and its frame search look for, point after point.
std::string ircFile() {
  const fs::path path = folder() / "irc.out";
  if (fs::exists(path)) return path.string();
  std::ofstream out(path);
  out << " PM6 IRC=1\n\n";
  for (int n = 1; n <= kIrcPoints; ++n) {
    out << "   " << n << "   " << model::printfFixed(-54.0 - n * 1e-3, 5) << "   "
        << model::printfFixed(0.01 * n, 4) << "  " << model::printfFixed(n * 100.0 / kIrcPoints, 2)
        << " %   " << model::printfFixed(0.5 * n, 3)
        << "\n\n --------\n          FINAL GEOMETRY OBTAINED\n PM6 IRC=1\n water\n\n";
    const double d = 1e-5 * n;
    out << "  O     " << model::printfFixed(d, 6) << " +1   0.000000 +1   0.000000 +1\n"
        << "  H     " << model::printfFixed(0.954 + d, 6) << " +1   0.000000 +1   0.000000 +1\n"
        << "  H    -0.256000 +1   " << model::printfFixed(0.919 + d, 6) << " +1   0.000000 +1\n\n";
  }
  return path.string();
}

void importSdf() {
  setUp();
  // Imported once per file; the later benchmarks reuse the list already loaded.
  if (fileio::animationSource().LabelProg != "SDF") (void)fileio::impSDF(sdfFile());
  // A short list means the reader broke, and the timings would mean nothing.
  if (fileio::animationSource().List1.size() != kRecords) std::abort();
}

void importIrc() {
  setUp();
  if (fileio::animationSource().LabelProg != "MOPAC(IRC)") qm::mopac::impMopacIRCC(ircFile());
  if (fileio::animationSource().List1.size() != kIrcPoints) std::abort();
}

// One forward step onto frame `state.range(0)`, the reader standing on the frame before it.
void stepForward(benchmark::State& state, void (*import)()) {
  import();
  const int frame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The step onto the frame before only places the reader; it is not timed.
    state.PauseTiming();
    (void)animation::LoadFrame(frame - 1);
    state.ResumeTiming();
    (void)animation::LoadFrame(frame);
  }
}

void backToFirst(benchmark::State& state, void (*import)(), int last) {
  import();
  for (auto _ : state) {
    state.PauseTiming();
    (void)animation::LoadFrame(last);
    state.ResumeTiming();
    (void)animation::LoadFrame(0);
  }
}

void BM_SdfStepForward(benchmark::State& state) {
  stepForward(state, importSdf);
}
void BM_SdfBackToFrame0(benchmark::State& state) {
  backToFirst(state, importSdf, kRecords - 1);
}
void BM_IrcStepForward(benchmark::State& state) {
  stepForward(state, importIrc);
}
void BM_IrcBackToFrame0(benchmark::State& state) {
  backToFirst(state, importIrc, kIrcPoints - 1);
}

}  // namespace

BENCHMARK(BM_SdfStepForward)->Arg(10)->Arg(kRecords / 2)->Arg(kRecords - 1)->Iterations(20);
// Few iterations: each one reads the whole file from the top.
BENCHMARK(BM_SdfBackToFrame0)->Iterations(5);
BENCHMARK(BM_IrcStepForward)->Arg(10)->Arg(kIrcPoints / 2)->Arg(kIrcPoints - 1)->Iterations(20);
BENCHMARK(BM_IrcBackToFrame0)->Iterations(5);

// libFuzzer targets of the animation window's frame readers, chosen by QV_FUZZ_KIND: "gamess"
// the GAMESS listing imported and its geometry frames read through the window's loader,
// "surface" the surface-scan frame reader on the input, "mopac" the IRC/STEP/GRID and archive
// imports with their frame searches through the loader. Any outcome but a crash or a
// sanitizer report is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/mopac/forms/mopac_scan_import.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/animation_source.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/animation/gamess_frames.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "registry/registry.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  registry::installRegistry();
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
  model::messageHandlers().add([](const std::string&) {});
  model::debugLogHandlers().add([](const std::string&) {});
}

// Frame 0, the last frame, one back and frame 0 again: forward reads, rewinds and the
// same frame twice.
void walk() {
  const int frames = static_cast<int>(fileio::animationSource().List1.size());
  for (int k : {0, frames - 1, frames - 2, frames - 2, 0})
    if (k >= 0) (void)animation::LoadFrame(k);
}

void run(const std::string& path, const std::string& kind) {
  if (kind == "gamess") {
    qm::impGamessAnimeC(path);
    walk();
  } else if (kind == "surface") {
    fileio::LineSource in(path);
    animation::ReadGamessSurfaceFrame(in);
    fileio::LineSource again(path);
    (void)animation::ReadGamessGeometryFrame(again);
  } else {
    for (auto import : {qm::mopac::impMopacIRCC, qm::mopac::impMopacAnimeC}) {
      try {
        import(path);
        walk();
      } catch (const std::runtime_error&) {
        // The other import may still take the file.
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUp();
  const std::string path =
      (std::filesystem::current_path() / ("qv_fuzz_animation_" + std::to_string(::getpid())))
          .string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  try {
    run(path, QV_FUZZ_KIND);
  } catch (const std::exception&) {
    // Bad input is reported by an exception; only crashes and sanitizer reports count.
  }
  fileio::animationSource() = fileio::AnimationSource{};
  std::filesystem::remove(path);
  return 0;
}

// libFuzzer target for one reader, chosen by QV_FUZZ_EXTENSION: the input becomes a file
// of that extension and goes through the central reader (or the settings reader for
// "xjx"). With QV_FUZZ_FRAMES set it goes through the animation import of the extension
// instead, and every frame is read. Any outcome but a crash or a sanitizer report is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "registry/registry.h"

namespace {

// The input file lies in the folder the fuzzer runs in (scripts/fuzz.sh: the fuzz build
// folder), one per process; libFuzzer ends without running exit handlers.
const std::string& inputPath() {
  static const std::string path =
      (std::filesystem::current_path() /
       ("qv_fuzz_input_" + std::to_string(::getpid()) + "." + QV_FUZZ_EXTENSION))
          .string();
  return path;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  registry::installRegistry();
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
  // Messages and log lines are expected for bad input; they go nowhere.
  model::messageHandlers().add([](const std::string&) {});
  model::debugLogHandlers().add([](const std::string&) {});
}

// The animation import, then every frame forward and the first again (a rewind), as the
// animation window steps through them.
void readFrames() {
  const bool sdf = std::string(QV_FUZZ_EXTENSION) == "sdf";
  try {
    if (sdf)
      fileio::impSDF(inputPath());
    else
      fileio::importMol2Animation(inputPath());
  } catch (const std::runtime_error&) {
    return;
  }
  fileio::AnimationSource& source = fileio::animationSource();
  const int frames = static_cast<int>(source.List1.size());
  for (int k : {0, frames - 1, 0}) {
    if (k < 0) continue;
    std::string last;
    try {
      if (!source.seekFrame(k, !sdf, last)) continue;
      if (sdf) {
        model::Store().SdfRecordHeader = last + "\r\n";
        fileio::ReadSDFRecord();
      } else {
        fileio::readMOL2();
      }
    } catch (const std::runtime_error&) {
      model::ResetStore();
    }
  }
  source.fr_read.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUp();
  {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (std::string(QV_FUZZ_EXTENSION) == "xjx") {
    try {
      fileio::loadParam(inputPath(), fileio::LoadAll);
    } catch (const std::runtime_error&) {
      // A malformed settings file is reported to the caller; nothing else to check.
      return 0;
    }
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
    return 0;
  }
  if (QV_FUZZ_FRAMES) {
    readFrames();
    return 0;
  }
  if (!fileio::readFile(inputPath())) model::ResetStore();
  return 0;
}

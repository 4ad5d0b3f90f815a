// libFuzzer target for one reader, chosen by QV_FUZZ_EXTENSION: the input goes through the
// central reader from memory, named as a file of that extension. The settings reader
// ("xjx"), the engine outputs ("out", told by their marks) and, with QV_FUZZ_FRAMES set, the
// animation import of the extension with every frame read take it as a file, as they read only
// files. Any outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fileio/central_io.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/read_input.h"
#include "registry/forms/output_commits.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

const std::string& inputPath() {
  static const std::string path =
      registry::fuzz::fuzzFile("input", std::string(".") + QV_FUZZ_EXTENSION);
  return path;
}

// The animation import, then every frame forward and the first again (a rewind), as the
// animation window steps through them.
void readFrames() {
  const bool sdf = std::string(QV_FUZZ_EXTENSION) == "sdf";
  try {
    if (sdf)
      (void)fileio::impSDF(inputPath());
    else
      (void)fileio::importMol2Animation(inputPath());
  } catch (const std::runtime_error&) {
    return;
  }
  fileio::AnimationSource& source = fileio::animationSource();
  const int frames = static_cast<int>(source.List1.size());
  for (int k : {0, frames - 1, 0}) {
    if (k < 0) continue;
    std::string last;
    try {
      if (!fileio::seekAnimationFrame(source, k, !sdf, last)) continue;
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
  registry::fuzz::setUpOnce(QV_ELEMENT_FILE);
  // The read goes all the way into the store, as File > Open's does: the engine inputs' keyword
  // texts and the outputs' records through the window's commits.
  static const bool commits = (registry::installOutputCommits(), true);
  (void)commits;
  const bool settings = std::string(QV_FUZZ_EXTENSION) == "xjx";
  // Engine outputs are read only from a file: File > Open tells the engine by the marks in it
  // and hands the file to that engine's reader.
  const bool output = std::string(QV_FUZZ_EXTENSION) == "out";
  if (!settings && !QV_FUZZ_FRAMES && !output) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
      if (!fileio::readMolecule(model::ReadInput::ofText(inputPath(), text))) model::ResetStore();
    } catch (const std::exception&) {
      // Bad input is reported by an exception; only crashes and sanitizer reports count.
      model::ResetStore();
    }
    return 0;
  }
  {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (output) {
    try {
      if (!fileio::readMolecule(inputPath())) model::ResetStore();
    } catch (const std::exception&) {
      model::ResetStore();
    }
    return 0;
  }
  if (settings) {
    try {
      fileio::loadParam(inputPath(), fileio::LoadAll);
    } catch (const std::runtime_error&) {
      // A malformed settings file is reported to the caller; nothing else to check.
      return 0;
    }
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
    return 0;
  }
  readFrames();
  return 0;
}

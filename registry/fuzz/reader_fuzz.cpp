// libFuzzer target for one reader, chosen by QV_FUZZ_EXTENSION: the input goes through the
// central reader from memory, named as a file of that extension. The settings reader
// ("xjx"), the engine outputs ("out", told by their marks) and, with QV_FUZZ_FRAMES set, the
// animation import of the extension with every frame read take it as a file, as they read only
// files. Any outcome but a crash or a sanitizer report is fine; for the molecule files (MOL2,
// SD, PDB, XYZ) the molecule read is also written back by the same stack, and the text written
// must read again.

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
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "fileio/xyz_format.h"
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

// The molecule file's own reader and writer: what the reader takes is written (the MOL2
// writer's charges rounded to sum exactly, the PDB writer's TER records after each chain) and
// the text written must read again. A refused input is fine; our own text refused is a finding.
void writtenBack(std::string_view text) {
  const std::string extension = QV_FUZZ_EXTENSION;
  using Write = std::string (*)(const fileio::MoleculeData&);
  using Read = fileio::MoleculeData (*)(const model::ReadInput&);
  Read read = nullptr;
  Write write = nullptr;
  if (extension == "mol2") {
    read = fileio::readMol2File;
    write = fileio::mol2Text;
  } else if (extension == "pdb") {
    read = [](const model::ReadInput& input) { return fileio::readPdbFile(input); };
    write = fileio::pdbText;
  } else if (extension == "xyz") {
    read = fileio::readXyzFile;
    write = fileio::xyzText;
  } else if (extension == "sdf") {
    read = [](const model::ReadInput& input) {
      std::string header;
      return fileio::readMdlMolFile(input, header);
    };
    write = [](const fileio::MoleculeData& m) { return fileio::sdfRecordText(m, true); };
  } else {
    return;
  }
  fileio::MoleculeData m;
  try {
    m = read(model::ReadInput::ofText(inputPath(), text));
  } catch (const std::exception&) {
    return;
  }
  std::string written;
  try {
    written = write(m);
  } catch (const std::runtime_error&) {
    // A molecule the format cannot hold is refused by the writer.
    return;
  }
  try {
    (void)read(model::ReadInput::ofText(inputPath(), written));
  } catch (const std::exception&) {
    __builtin_trap();
  }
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
    writtenBack(text);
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

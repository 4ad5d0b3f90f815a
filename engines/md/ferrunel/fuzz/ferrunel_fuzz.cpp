// libFuzzer target for the Ferrunel readers, chosen by QV_FUZZ_FILE: "cfg" (a structure file
// in either layout), "bin" (a binary trajectory, header and every frame) or "text" (the
// converter's text frames: the frame list, the header and every frame) or "frame" (the
// converter's frame count, quorva_tmp.frame). Any outcome but a
// crash or a sanitizer report is fine; a refused file is one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "model/parse_error.h"

namespace {

// The text frames are read through a file reader, so each input goes to a file first.
void readTextFrames(const std::string& bytes) {
  static const std::string path = std::filesystem::temp_directory_path().string() +
                                  "/ferrunel_fuzz_" + std::to_string(::getpid()) + ".cfg_an";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fileio::LineSource in(path);
  const std::vector<std::string> frames = ferrunel::ListFerrunelTextFrames(in);
  ferrunel::FerrunelStructure s = ferrunel::ReadFerrunelSections(in);
  std::string line;
  while (in.next(line))
    if (ferrunel::isFerrunelFrameLine(line)) (void)ferrunel::ReadFerrunelFrame(in, s);
  (void)frames;
}

// The count is read from quorva_tmp.frame beside the trajectory.
void readFrameCountFile(const std::string& bytes) {
  static const std::string folder = std::filesystem::temp_directory_path().string() +
                                    "/ferrunel_fuzz_" + std::to_string(::getpid());
  static const int made = ::mkdir(folder.c_str(), 0700);
  (void)made;
  std::ofstream(folder + "/quorva_tmp.frame", std::ios::binary | std::ios::trunc) << bytes;
  (void)ferrunel::readFrameCount(folder + "/run.out");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (std::string(QV_FUZZ_FILE) == "cfg") {
      (void)ferrunel::readFerrunelCfgText(text, "fuzz.cfg");
      return 0;
    }
    if (std::string(QV_FUZZ_FILE) == "frame") {
      readFrameCountFile(text);
      return 0;
    }
    if (std::string(QV_FUZZ_FILE) == "text") {
      readTextFrames(text);
      return 0;
    }
    model::RecordFile file = model::RecordFile::fromBytes(std::move(text));
    const ferrunel::FerrunelBinaryHeader h = ferrunel::ReadFerrunelBinaryHeader(file, "fuzz.out");
    std::vector<model::TVector3> positions;
    std::array<model::TVector3, 3> cell{};
    int cellCount = 0;
    while (ferrunel::ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "fuzz.out")) {
    }
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}

// libFuzzer target for one of sentrel's file kinds, chosen by QV_FUZZ_EXTENSION: the input
// becomes a file of that extension (gld scene, trj GAMESS trajectory, out simulator
// trajectory) and is opened by extension as the viewer opens it, into a fresh model with the
// suite's element table. Any outcome but a crash or a sanitizer report is fine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fuzz/fuzz_folder.h"
#include "viewer/scene_reader.h"
#include "viewer/viewer_model.h"
#include "viewer/viewer_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = platform::fuzz::emptyFolder();
  const auto path = folder / (std::string("scene.") + QV_FUZZ_EXTENSION);
  platform::fuzz::writeFile(path, platform::fuzz::asText(data, size));
  viewer::ViewerModel m;
  viewer::ReadViewerSettings(m, QV_ELEMENT_FILE, 0);
  m.programFolder = folder.string();
  // A machine with 1 GB free, so that what a file asks for is checked against it.
  m.availableMemoryKb = 1 << 20;
  m.memoryStatus = [](unsigned long long& total, unsigned long long& available) {
    total = available = 1ULL << 30;
  };
  m.retryWait = [] {};
  m.path = path.string();
  (void)viewer::OpenSceneFile(m);
  return 0;
}

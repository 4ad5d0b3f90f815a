// libFuzzer target for the staging note of ERmod and BAR fetches: the input is the note as the
// server sends it back. A staging root with one staging folder, a plain folder and a link out
// is made once; an accepted note must name a folder below the root that holds the
// marker file. Any other outcome but a crash or a sanitizer report is fine.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "remote/staging_note.h"

namespace fs = std::filesystem;

namespace {

fs::path makeRoot() {
  std::string pattern = (fs::temp_directory_path() / "qv_staging_fuzz_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  const fs::path top(pattern);
  fs::create_directories(top / "root/bar1");
  fs::create_directories(top / "root/plain");
  fs::create_directories(top / "outside");
  std::ofstream(top / "root/bar1/barinfo.txt") << "0: 0.00 0.00\n";
  std::ofstream(top / "outside/parameters_fe") << "";
  fs::create_directory_symlink(top / "outside", top / "root/link");
  return top / "root";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = makeRoot();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const remote::StagingNote note = remote::CheckStagingNote(linesOf(text), root.string());
  if (note.folder.empty() == note.error.empty()) std::abort();
  if (!note.folder.empty()) {
    const fs::path real = fs::canonical(note.folder);
    const std::string r = fs::canonical(root).string() + "/";
    if (real.string().rfind(r, 0) != 0 || !fs::exists(real / "barinfo.txt")) std::abort();
  }
  return 0;
}

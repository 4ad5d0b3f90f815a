// The real files of the readers' tests: the corpus of engine outputs beside the source tree and
// the files made for the tests, each with the format table's row that reads it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/format_registry.h"

namespace registry::test_corpus {

// The corpus of real engine outputs beside the source tree; a checkout elsewhere names it.
inline std::string engineOutputs() {
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  return named != nullptr && *named != '\0' ? named : qvSourcePath("../shared/engine-outputs");
}

struct CorpusFile {
  std::filesystem::path path;
  const fileio::FormatRow* row;
};

// Every file of both corpora whose row reads a molecule, in path order.
inline std::vector<CorpusFile> corpus(const fileio::FormatRegistry& formats) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const std::string& folder : {engineOutputs(), std::string(QV_TEST_DATA_DIR) + "/made"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<CorpusFile> out;
  for (const fs::path& file : files) {
    const std::string extension = file.extension().string();
    if (extension.size() < 2) continue;
    const fileio::FormatRow* row = formats.find(extension.substr(1));
    // Rows whose reading is a window's (cube plots, MOPAC graphics) are not molecule readers.
    if (row == nullptr || !row->read || row->id == "cube" || row->id == "mopac-graphics" ||
        row->id == "mosf-output" || row->id == "cndos-listing")
      continue;
    out.push_back({file, row});
  }
  return out;
}

}  // namespace registry::test_corpus

// The real files of the readers' tests: the corpus of engine outputs beside the source tree and
// the files made for the tests, each with the format table's row that reads it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/tests/molecule_values.h"
#include "model/tests/temp_dir.h"

namespace registry::test_corpus {

// The corpus of real engine outputs beside the source tree (a checkout elsewhere names it), as
// a copy of this test program's own, made when first asked for: opening an output writes the
// orbital plot files beside it, and they belong neither in the corpus nor in another run's way.
// A corpus that is not there is named as it is, for the tests to say so.
inline std::string engineOutputs() {
  static const std::string copy = [] {
    const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
    const std::string source =
        named != nullptr && *named != '\0' ? named : qvSourcePath("../shared/engine-outputs");
    if (!std::filesystem::is_directory(source)) return source;
    static const model::testing::TempDir copies;
    const std::filesystem::path to = copies.path() / "engine-outputs";
    std::filesystem::copy(source, to, std::filesystem::copy_options::recursive);
    return to.string();
  }();
  return copy;
}

struct CorpusFile {
  std::filesystem::path path;
  const fileio::FormatRow* row;
};

// Rows whose reading is a window's (a cube plot, MOPAC graphics, a listing of the molecule on
// show): they bring no molecule of their own, so no molecule reader's sweep takes them.
inline bool readsForAWindow(const fileio::FormatRow& row) {
  return row.id == "cube" || row.id == "mopac-graphics" || row.id == "mosf-output" ||
         row.id == "cndos-listing";
}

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
    if (row == nullptr || !row->read || readsForAWindow(*row)) continue;
    out.push_back({file, row});
  }
  return out;
}

// The files of a row the corpora have none for: the one its own writer makes of water as the
// main molecule, else a seed of the tree's fuzzers or tests. The store is left empty.
inline std::vector<std::filesystem::path> samplesOf(const fileio::FormatRow& row,
                                                    const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  std::vector<fs::path> samples;
  if (row.write) {
    fileio::storeMolecule(model::testing::water());
    // A head the keyword text keeps from a file read before is no head of this row's.
    qm::KeywordText.clear();
    qm::TailText.clear();
    const fs::path written = folder / ("water." + row.extensions.front());
    try {
      row.write(written.string());
      samples.push_back(written);
    } catch (const std::exception&) {
      // A writer that needs more than the molecule (an engine's keywords) writes nothing here.
    }
    model::ResetStore();
  }
  for (const char* seed :
       {"registry/fuzz/seeds/mopac/methyl.cnd", "mainwindow/qt/tests/data/pept_three_residues.p2n",
        "mainwindow/qt/tests/data/water.trj", "fileio/data/parts/-ch3.xjy",
        "engines/solid/tests/data/si_relax.pwin", "engines/solid/tests/data/si_relax.pwout"}) {
    const fs::path path = qvSourcePath(seed);
    const fileio::FormatRow* of = fileio::Formats().find(path.extension().string().substr(1));
    if (of == &row) samples.push_back(path);
  }
  return samples;
}

}  // namespace registry::test_corpus

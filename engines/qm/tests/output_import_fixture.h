// The corpus of real engine outputs for the imports' tests: its files by what File > Open
// makes of them, each copied into a folder of its own (an import writes its plot files beside
// the file, and the corpus holds several files of one name), and a comparison of the molecule
// an import stored with the one its read gives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "registry/tests/corpus_files.h"

namespace qm::testing {

class OutputImportTest : public fileio::testing::FileioTest {
 protected:
  // The corpus's files that File > Open hands to the engine `id`, in path order.
  static std::vector<std::filesystem::path> corpusOutputsOf(const std::string& id) {
    return corpusFilesWhere([&](const std::filesystem::path& p) {
      const fileio::EngineRow* engine = fileio::outputEngineOf(p.string());
      return engine != nullptr && engine->id == id;
    });
  }
  // The corpus's files that the format table's row `id` reads, in path order.
  static std::vector<std::filesystem::path> corpusFilesOfRow(const std::string& id) {
    return corpusFilesWhere([&](const std::filesystem::path& p) {
      const std::string extension = p.extension().string();
      if (extension.size() < 2) return false;
      const fileio::FormatRow* row = fileio::Formats().find(extension.substr(1));
      return row != nullptr && row->id == id;
    });
  }
  // Water as the molecule shown before, with nothing of an output about it.
  static void showWater() {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    storeWater();
  }
  // The file in a folder of its own numbered `index`, with the files of its name and the
  // extensions `beside` next to it where the corpus has them.
  std::string copyOf(const std::filesystem::path& file, int index,
                     const std::vector<std::string>& beside = {}) {
    namespace fs = std::filesystem;
    const fs::path folder = m_dir.path() / std::to_string(index);
    fs::create_directories(folder);
    fs::copy_file(file, folder / file.filename());
    for (const std::string& extension : beside) {
      const fs::path other = fs::path(file).replace_extension(extension);
      if (fs::exists(other) && !fs::exists(folder / other.filename()))
        fs::copy_file(other, folder / other.filename());
    }
    return (folder / file.filename()).string();
  }
  // The store's first atoms (the dipole arrow's two may follow) against the read's, by element
  // and by their places relative to the first atom: the imports centre what they store.
  static void expectStoredAtoms(const fileio::MoleculeData& read) {
    const fileio::MoleculeData stored = fileio::moleculeFromStore();
    ASSERT_FALSE(read.atoms.empty());
    ASSERT_GE(stored.atoms.size(), read.atoms.size());
    for (std::size_t i = 0; i < read.atoms.size(); ++i) {
      SCOPED_TRACE("atom " + std::to_string(i + 1));
      const fileio::MoleculeAtom &a = stored.atoms[i], &b = read.atoms[i];
      EXPECT_EQ(a.element, b.element);
      EXPECT_NEAR(a.x - stored.atoms[0].x, b.x - read.atoms[0].x, 1e-9);
      EXPECT_NEAR(a.y - stored.atoms[0].y, b.y - read.atoms[0].y, 1e-9);
      EXPECT_NEAR(a.z - stored.atoms[0].z, b.z - read.atoms[0].z, 1e-9);
    }
  }

 private:
  template <class Wanted>
  static std::vector<std::filesystem::path> corpusFilesWhere(const Wanted& wanted) {
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    for (const auto& entry :
         fs::recursive_directory_iterator(registry::test_corpus::engineOutputs()))
      if (entry.is_regular_file() && wanted(entry.path())) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace qm::testing

// Real files of every reader the format table names (the corpora's, and for a row they have
// none of, its own writer's or the tree's), cut short or with a byte flipped: each is refused
// with the file and line, or read completely (the molecule of the whole file), never read as a
// smaller molecule, unless the file is an output of several molecules cut after whole blocks
// and its read says where it ended; none passes a memory or CPU-time limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cmake/memory_limit.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/molecule_data.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/read_progress.h"
#include "model/tests/temp_dir.h"
#include "registry/tests/corpus_files.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

using test_corpus::corpus;
using test_corpus::CorpusFile;
using test_corpus::engineOutputs;

// A variant of a file's bytes: its label and how it is made.
struct Variant {
  const char* label;
  std::string (*make)(const std::string& bytes);
};

std::string cutAt(const std::string& bytes, std::size_t percent) {
  return bytes.substr(0, bytes.size() * percent / 100);
}

// The middle of the line that holds the byte at 70 %: inside a table for most files.
std::string cutMidLine(const std::string& bytes) {
  const std::size_t at = bytes.size() * 70 / 100;
  const std::size_t start = bytes.rfind('\n', at);
  const std::size_t begin = start == std::string::npos ? 0 : start + 1;
  const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
  return bytes.substr(0, begin + (end - begin) / 2);
}

// One byte of a line at 40 % of the file with one bit changed: a digit, letter or blank
// becomes another character, as a bad disk or transfer leaves it.
std::string flipByte(const std::string& bytes) {
  std::string out = bytes;
  if (out.empty()) return out;
  std::size_t at = out.size() * 40 / 100;
  // A line end would merely join two lines; the byte before it stands for the line.
  while (at > 0 && (out[at] == '\n' || out[at] == '\r')) --at;
  out[at] = static_cast<char>(out[at] ^ 0x04);
  return out;
}

const Variant kVariants[] = {
    {"cut at 10 %", [](const std::string& b) { return cutAt(b, 10); }},
    {"cut at 50 %", [](const std::string& b) { return cutAt(b, 50); }},
    {"cut at 90 %", [](const std::string& b) { return cutAt(b, 90); }},
    {"cut mid-line", cutMidLine},
    {"last byte cut",
     [](const std::string& b) { return b.substr(0, b.empty() ? 0 : b.size() - 1); }},
    {"one byte flipped", flipByte},
};

// The atom count the file gives through its row, as the main program opens it (the commit
// run too); -1 with `error` set when it is refused. The notes of the read go to `notes`.
int readAtoms(const fileio::FormatRow& row, const std::string& path, std::string& error,
              std::vector<std::string>* notes = nullptr) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ReadProgress progress;
  progress.note = [notes](const std::string& text) {
    if (notes != nullptr) notes->push_back(text);
  };
  const fileio::ReadProgressScope scope(&progress);
  try {
    fileio::storeReadResult(row.read(path));
  } catch (const std::exception& e) {
    error = e.what();
    return -1;
  }
  return model::moleculeAtomCount();
}

// What is wrong with the file's variants, one line each; empty when all is well.
std::string checkVariants(const fileio::FormatRow& row, const fs::path& file,
                          const fs::path& scratch) {
  // Generous: a reader that loops or crawls ends here, not in the test's time-out.
  const rlimit cpu{120, 120};
  ::setrlimit(RLIMIT_CPU, &cpu);
  const std::string bytes = model::testing::TempDir::read(file.string());
  // Readers write their plot files beside what they open: the whole file is read from a copy
  // too, so the corpus stays as it is.
  const fs::path copy = scratch / "whole" / file.filename();
  fs::create_directories(copy.parent_path());
  std::ofstream(copy, std::ios::binary) << bytes;
  std::string error;
  const int whole = readAtoms(row, copy.string(), error);
  std::string problems;
  int number = 0;
  for (const Variant& v : kVariants) {
    const fs::path folder = scratch / std::to_string(++number);
    fs::create_directories(folder);
    const fs::path path = folder / file.filename();
    std::ofstream(path, std::ios::binary) << v.make(bytes);
    std::string refusal;
    std::vector<std::string> notes;
    const int atoms = readAtoms(row, path.string(), refusal, &notes);
    // The message names this file and a line: "<path>:<line>: ...". A file the reader does
    // not take whole (a checkpoint file, an output of no engine it reads) is only held to the
    // limits.
    const std::regex named(
        std::regex_replace(path.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        ":[0-9]+: ");
    if (whole < 0) continue;
    if (atoms < 0 && !std::regex_search(refusal, named))
      problems += std::string(v.label) + ": refused without the file and line: " + refusal + "\n";
    // MOPAC inputs and PDB files may end with their last atom: there a file cut at a line end
    // is a smaller molecule of the same format, and nothing can tell the two apart. So for the
    // rows read by the same readers: MOSF's and the parts' MOPAC layout, the p2n PDB files.
    const bool openEnded = row.id == "mopac-input" || row.id == "mosf-input" || row.id == "parts" ||
                           row.id == "pdb" || row.id == "p2n";
    // An NWChem deck has no end mark either, and its geometry is a grammar: a deck cut before
    // its SET GEOMETRY or TASK is a deck whose first task runs on another block, and a digit
    // changed moves a symmetry-unique atom off the element that kept its images together, so
    // the group gives it more. NWChem reads such a deck the same way; only a refusal is held to
    // naming the file and line.
    const bool grammar = row.id == "nwchem-input";
    // An output of several molecules (an NWChem run whose tasks use several geometries) cut
    // after whole blocks holds the earlier ones: read, it is the last molecule it holds, and
    // the read must say where the file ended, naming it and the line.
    const bool endSaid = std::any_of(notes.begin(), notes.end(), [&](const std::string& note) {
      return std::regex_search(note, named);
    });
    if (atoms >= 0 && atoms != whole && !(openEnded && atoms < whole) && !grammar && !endSaid)
      problems += std::string(v.label) + ": read as " + std::to_string(atoms) +
                  " atoms, the whole " + "file has " + std::to_string(whole) + "\n";
  }
  return problems;
}

class ReaderTruncationTest : public fileio::testing::FileioTest {};

TEST_F(ReaderTruncationTest, CutOrFlippedFilesAreRefusedWithTheLineOrReadWhole) {
  ASSERT_TRUE(fs::is_directory(engineOutputs()))
      << engineOutputs() << " is missing: the corpus of real outputs sits beside the source "
      << "tree (shared/engine-outputs), or QUORVALEN_ENGINE_OUTPUTS names it";
  std::vector<CorpusFile> files = corpus(fileio::Formats());
  // Both corpora are there and each gives more than a handful of files.
  ASSERT_GT(files.size(), 200u);
  // Every reading row of the table is cut too: one the corpora have no file of, on what its own
  // writer makes or the tree's file of it.
  std::string unsampled;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.read || test_corpus::readsForAWindow(row) ||
        std::any_of(files.begin(), files.end(), [&](const CorpusFile& f) { return f.row == &row; }))
      continue;
    const std::vector<fs::path> samples =
        test_corpus::samplesOf(row, fs::path(m_dir.path()) / "samples" / row.id);
    if (samples.empty()) unsampled += " " + row.id;
    for (const fs::path& sample : samples) files.push_back({sample, &row});
  }
  EXPECT_EQ(unsampled, "") << ": reading rows with no file to cut";
  int number = 0;
  for (const CorpusFile& f : files) {
    SCOPED_TRACE(f.path.string());
    const fs::path scratch = fs::path(m_dir.path()) / std::to_string(++number);
    constexpr std::size_t kMemoryLimit = std::size_t{2} << 30;
    const testing::LimitedRun run = testing::runWithMemoryLimit(kMemoryLimit, [&] {
      const std::string problems = checkVariants(*f.row, f.path, scratch);
      if (!problems.empty()) throw std::runtime_error(problems);
    });
    switch (run.outcome) {
      case testing::LimitedOutcome::Returned:
        break;
      case testing::LimitedOutcome::Threw:
        ADD_FAILURE() << run.message;
        break;
      case testing::LimitedOutcome::OverLimit:
        ADD_FAILURE() << "a variant needs more than 2 GB";
        break;
      case testing::LimitedOutcome::Crashed:
        ADD_FAILURE() << "a variant crashed or ran past the CPU limit " << run.message;
        break;
    }
  }
}

}  // namespace
}  // namespace registry

// The format table's readers give records and touch nothing: every file of the corpus read
// through its row leaves the store, the keyword texts and the file's folder as they were; the
// one commit (storeReadResult) puts a record in the store, and the molecule it stores is the
// record's.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/gaussian_import.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/molecule_data.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_snapshot.h"
#include "model/tests/molecule_values.h"
#include "model/tests/temp_dir.h"
#include "model/tests/thrown_by.h"
#include "registry/tests/corpus_files.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

// What a commit may set beside the molecule, as text, so a difference shows what moved.
std::string storedBesideTheMolecule() {
  const model::MoleculeStore& s = model::Store();
  std::ostringstream out;
  out << "MoLogFile " << s.MoLogFile << "\nSdfRecordHeader " << s.SdfRecordHeader << "\ncharges "
      << s.MullikenCount << ' ' << s.EspCount << ' ' << s.SpinCount << "\ndipole " << s.DipoleSet
      << "\nvibrations " << s.VibCount << "\nexcitations " << s.ExcCount << ' '
      << s.TransDipoleCount << "\nshieldings " << s.NmrCount << "\norbitals " << s.MoEnergy.size()
      << ' ' << s.MoHomo << ' ' << s.nbasis << "\narchive " << s.ZmatTextValueCount << "\nkeywords "
      << qm::KeywordText << "\ntail " << qm::TailText << "\nmultiplicity " << model::MolMultiplicity
      << "\ncontinuation " << model::editHost().no_temp << "\nchanged " << s.MoleculeChanged
      << '\n';
  return out.str();
}

// Hydrogen, two atoms 0.74 Å apart and their bond, titled "hydrogen".
fileio::MoleculeData hydrogenMolecule() {
  fileio::MoleculeData m;
  m.title = "hydrogen";
  for (const double x : {0.0, 0.74}) {
    fileio::MoleculeAtom a;
    a.symbol = "H";
    a.element = 1;
    a.x = x;
    m.atoms.push_back(a);
  }
  m.bonds = {{1, 2, 1}};
  return m;
}

// Water, its two O-H bonds, titled "water".

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ReadRecordsTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    qm::KeywordText.clear();
    qm::TailText.clear();
  }
};

TEST_F(ReadRecordsTest, EveryReaderOfTheCorpusLeavesTheStoreAndTheFolderAsTheyWere) {
  ASSERT_TRUE(fs::is_directory(test_corpus::engineOutputs()))
      << test_corpus::engineOutputs() << " is missing (shared/engine-outputs beside the tree)";
  const std::vector<test_corpus::CorpusFile> files = test_corpus::corpus(fileio::Formats());
  ASSERT_GT(files.size(), 200u);
  // The store empty, as a console program starts.
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  const std::string besideBefore = storedBesideTheMolecule();
  int number = 0, read = 0;
  for (const test_corpus::CorpusFile& f : files) {
    SCOPED_TRACE(f.path.string());
    // Readers that write plot files write them beside the output: a copy in a folder of its own.
    const fs::path folder = fs::path(m_dir.path()) / std::to_string(++number);
    fs::create_directories(folder);
    const fs::path copy = folder / f.path.filename();
    fs::copy_file(f.path, copy);
    try {
      const fileio::FormatReadResult result = f.row->read(copy.string());
      ++read;
      // A results file that keeps the molecule shown brings none; any other brings its own.
      EXPECT_EQ(result.molecule.atoms.empty(), result.settings.keepsShownMolecule);
    } catch (const std::exception&) {
      // A refusal touches nothing either.
    }
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
    EXPECT_EQ(storedBesideTheMolecule(), besideBefore);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{copy.filename().string()});
  }
  // Most of the corpus reads: the loop above is no run of refusals.
  EXPECT_GT(read, static_cast<int>(files.size()) / 2);
}

TEST_F(ReadRecordsTest, TheCommitStoresTheMoleculeAndWhatTheFileSets) {
  const fileio::MoleculeData h2 = hydrogenMolecule();
  storeWater();
  fileio::storeReadResult(
      {.molecule = h2, .settings = {.sdfRecordHeader = "  made by hand", .partsContinuation = 2}});
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.MolTitle, "hydrogen");
  EXPECT_EQ(s.SdfRecordHeader, "  made by hand");
  EXPECT_EQ(model::editHost().no_temp, "2");
  // The file gave no multiplicity: the lowest for two electrons.
  EXPECT_EQ(model::MolMultiplicity, 1);

  // The header belongs to the molecule it came with: the next file's molecule goes without it.
  fileio::storeReadResult({.molecule = h2});
  EXPECT_EQ(s.SdfRecordHeader, "");

  // A listing names no title: the atoms are its own, the title the one shown.
  model::ResetStore();
  storeWater();
  fileio::storeReadResult({.molecule = h2, .settings = {.keepsShownTitle = true}});
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.MolTitle, "water");

  // A results file keeps the molecule shown.
  model::ResetStore();
  storeWater();
  fileio::storeReadResult({.molecule = h2, .settings = {.keepsShownMolecule = true}});
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
}

TEST_F(ReadRecordsTest, AnOutputRecordWithoutItsCommitIsRefusedBeforeTheStoreChanges) {
  struct Unknown {};
  const fileio::MoleculeData h2 = hydrogenMolecule();
  storeWater();
  EXPECT_THROW(fileio::storeReadResult({.molecule = h2, .output = Unknown{}}), std::logic_error);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MolTitle, "water");
}

TEST_F(ReadRecordsTest, AGaussianOutputIsReadIntoItsRecordAndStoredByTheCommit) {
  const fs::path log = fs::path(m_dir.path()) / "water.log";
  fs::copy_file(qvSourcePath("engines/qm/gaussian/tests/data/water_opt.log"), log);
  const fileio::FormatReadResult result = qm::gaussian::gaussianOutputResult(log.string());
  const auto* output = std::any_cast<qm::gaussian::GaussianOutput>(&result.output);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->path, log.string());
  EXPECT_EQ(output->log->atoms.size(), result.molecule.atoms.size());
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_TRUE(model::Store().MoEnergy.size() <= 1);

  fs::current_path(m_dir.path());
  fileio::storeReadResult(result);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(qm::KeywordText, output->log->keywordText);
  EXPECT_EQ(s.MullikenCount, output->log->mullikenRead ? 3 : 0);
  EXPECT_GT(s.MoEnergy.size(), 1);
  // The plot files go beside the output once the read is committed.
  EXPECT_GT(filesIn(m_dir.path()).size(), 1u);
}

TEST_F(ReadRecordsTest, RowsWithAValueWriterWriteTheMoleculeGivenAsTheMainMoleculeWouldBe) {
  const fileio::MoleculeData water = model::testing::water();
  // Ferrunel's files name their species by the element table's type labels, so the water's
  // elements get theirs, as a table that labels them has.
  const model::ElementTexts labels = model::ElementTypeName;
  model::ElementEntries.typeName[1] = "H";
  model::ElementEntries.typeName[8] = "O";
  int rows = 0;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.writeMolecule) continue;
    SCOPED_TRACE(row.id);
    ++rows;
    // The store empty: the writer has only the molecule it is given.
    model::ResetStore();
    const std::string given = m_dir.file("given." + row.extensions.front());
    row.writeMolecule(water, given);
    EXPECT_EQ(model::Store().AtomCount, 0);
    // The Save As door writes the main molecule through the same writer, byte for byte.
    fileio::storeMolecule(water);
    const std::string saved = m_dir.file("saved." + row.extensions.front());
    row.write(saved);
    EXPECT_EQ(model::testing::TempDir::read(given), model::testing::TempDir::read(saved));
    const fileio::MoleculeData back = row.read(given).molecule;
    ASSERT_EQ(back.atoms.size(), water.atoms.size());
    for (std::size_t i = 0; i < back.atoms.size(); ++i)
      EXPECT_EQ(back.atoms[i].element, water.atoms[i].element);
  }
  model::ElementEntries.typeName = labels;
  EXPECT_GE(rows, 3);
}

// Every row that reads a molecule, each with the files it reads: a row without one fails here,
// so a new reader comes with a file of its own.
TEST_F(ReadRecordsTest, EveryReadingRowGivesTheMoleculeFileOpenStoresWithoutTheStore) {
  const std::vector<test_corpus::CorpusFile> files = test_corpus::corpus(fileio::Formats());
  std::vector<std::string> rowsRead;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.read) continue;
    std::vector<fs::path> ofRow;
    for (const test_corpus::CorpusFile& f : files)
      if (f.row == &row) ofRow.push_back(f.path);
    // The windows' own readers (a cube plot, MOPAC graphics, a listing of the molecule shown)
    // bring no molecule: the corpus leaves them out.
    if (ofRow.empty() && test_corpus::readsForAWindow(row)) continue;
    SCOPED_TRACE(row.id);
    if (ofRow.empty()) ofRow = test_corpus::samplesOf(row, fs::path(m_dir.path()) / "samples");
    EXPECT_FALSE(ofRow.empty()) << "no file of the corpus or of the tree is read by this row, "
                                   "and it writes none";
    rowsRead.push_back(row.id);
    // The first few of each row that read: enough for every kind, not the whole corpus again.
    int compared = 0, tried = 0;
    for (const fs::path& original : ofRow) {
      if (compared == 3) break;
      SCOPED_TRACE(original.string());
      const fs::path folder = fs::path(m_dir.path()) / (row.id + std::to_string(++tried));
      fs::create_directories(folder);
      const fs::path path = folder / original.filename();
      fs::copy_file(original, path);
      // The store empty, as a console program has it: the record alone gives the molecule.
      model::ResetStore();
      const model::StoreSnapshot empty = model::TakeStoreSnapshot();
      fileio::FormatReadResult record;
      try {
        record = fileio::readFileResult(path.string());
      } catch (const std::exception&) {
        continue;  // a refused file; ReadRecordsTest's corpus sweep checks refusals
      }
      ASSERT_TRUE(model::TakeStoreSnapshot() == empty);
      const fileio::MoleculeData& m = record.molecule;
      if (const fileio::TextRead* fromMemory = fileio::Formats().textRead(row.id)) {
        const fileio::MoleculeData again =
            (*fromMemory)(model::ReadInput::ofText(path.string(),
                                                   model::testing::TempDir::read(path.string())))
                .molecule;
        EXPECT_EQ(again.atoms.size(), m.atoms.size()) << "read from memory";
        EXPECT_EQ(again.bonds.size(), m.bonds.size()) << "read from memory";
        ASSERT_TRUE(model::TakeStoreSnapshot() == empty);
      }
      // File > Open stores that same molecule.
      fs::current_path(folder);
      ASSERT_TRUE(fileio::readMolecule(path.string()));
      fs::current_path(m_dir.path());
      ++compared;
      const fileio::MoleculeData stored = fileio::moleculeFromStore();
      ASSERT_EQ(stored.atoms.size(), m.atoms.size());
      for (std::size_t i = 0; i < m.atoms.size(); ++i) {
        SCOPED_TRACE("atom " + std::to_string(i + 1));
        EXPECT_EQ(stored.atoms[i].symbol, m.atoms[i].symbol);
        EXPECT_EQ(stored.atoms[i].element, m.atoms[i].element);
        EXPECT_EQ(stored.atoms[i].x, m.atoms[i].x);
        EXPECT_EQ(stored.atoms[i].y, m.atoms[i].y);
        EXPECT_EQ(stored.atoms[i].z, m.atoms[i].z);
      }
      // The rest is the record's alone where no step of its own follows: bonds a distance
      // search adds, a title or charge an engine output's window reads with its frames.
      if (!record.commit && !record.output.has_value()) {
        if (!row.capabilities.buildsBonds) {
          EXPECT_EQ(stored.bonds.size(), m.bonds.size());
        }
        if (!record.settings.keepsShownTitle) {
          EXPECT_EQ(stored.title, m.title);
        }
        EXPECT_EQ(stored.charge, m.charge);
      }
    }
    if (!ofRow.empty()) {
      EXPECT_GT(compared, 0) << "every file of this row was refused";
    }
  }
  EXPECT_GE(rowsRead.size(), 10u);
}

}  // namespace
}  // namespace registry

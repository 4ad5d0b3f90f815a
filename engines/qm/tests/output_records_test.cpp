// The Gaussian and NWChem outputs of the corpus, every file of its listing that the engine table
// gives to either engine: the record the headless reader returns is what the window's halves
// put in the store, by the Import menu's orbital and frequency imports and by File > Open's
// commit alike; an output the reader refuses leaves the molecule on show as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/hooks.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "fileio/engine_table.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/store_snapshot.h"
#include "registry/tests/corpus_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The results the store holds beside the atoms, as text, so a difference shows what moved.
std::string storedResults() {
  const model::MoleculeStore& s = model::Store();
  std::ostringstream out;
  out.precision(17);
  out << "charges " << s.MullikenCount << ' ' << s.EspCount << ' ' << s.SpinCount;
  for (int i = 1; i <= s.MullikenCount; ++i) out << ' ' << s.MullikenCharge[i];
  out << "\ndipole " << s.DipoleSet << ' ' << s.DipoleTotal << "\nvibrations " << s.VibCount;
  for (int m = 1; m <= s.VibCount; ++m) out << ' ' << s.VibFreq[m];
  out << "\nexcitations " << s.ExcCount << ' ' << s.TransDipoleCount << "\nshieldings "
      << s.NmrCount;
  for (int i = 1; i <= s.NmrCount; ++i) out << ' ' << s.NmrShield[i];
  out << "\norbitals " << s.MoHomo << ' ' << s.homob << ' ' << s.nbasis << ' ' << s.betaflag << ' '
      << s.MoEnergy.size() << ' ' << s.MoEnergyBeta.size() << "\narchive " << s.ZmatTextValueCount
      << "\nkeywords " << KeywordText << "\ntail " << TailText << "\nlog " << s.MoLogFile
      << "\nchanged " << s.MoleculeChanged << '\n';
  return out.str();
}

// The reader's molecule is in the store: the same elements, and the same coordinates but for
// the shift that centres it.
void expectAtomsOf(const fileio::MoleculeData& m) {
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, static_cast<int>(m.atoms.size()));
  for (int i = 1; i <= s.AtomCount; ++i) {
    SCOPED_TRACE("atom " + std::to_string(i));
    const fileio::MoleculeAtom& a = m.atoms[static_cast<std::size_t>(i - 1)];
    const fileio::MoleculeAtom& first = m.atoms.front();
    EXPECT_EQ(s.AtomElement[i], a.element);
    EXPECT_EQ(s.AtomSymbol[i], a.symbol);
    EXPECT_NEAR(s.AtomX[i] - s.AtomX[1], a.x - first.x, 1e-9);
    EXPECT_NEAR(s.AtomY[i] - s.AtomY[1], a.y - first.y, 1e-9);
    EXPECT_NEAR(s.AtomZ[i] - s.AtomZ[1], a.z - first.z, 1e-9);
  }
  EXPECT_EQ(s.MolCharge, m.charge);
}

// The listing's results are in the store, as the Gaussian and the NWChem records name them.
template <class Listing>
void expectResultsOf(const Listing& r) {
  const model::MoleculeStore& s = model::Store();
  const int atoms = s.AtomCount;
  if (r.mullikenRead) {
    ASSERT_EQ(s.MullikenCount, std::min<int>(atoms, static_cast<int>(r.mulliken.size())));
    for (int i = 1; i <= s.MullikenCount; ++i)
      EXPECT_EQ(s.MullikenCharge[i], r.mulliken[static_cast<std::size_t>(i - 1)]);
  } else {
    EXPECT_EQ(s.MullikenCount, 0);
  }
  EXPECT_EQ(s.DipoleSet, r.dipoleRead ? 1 : 0);
  if (r.dipoleRead) {
    EXPECT_EQ(s.DipoleTotal, r.dipole[3]);
  }
  ASSERT_EQ(s.VibCount, r.vibrationsRead ? r.vibCount : 0);
  for (int m = 1; m <= s.VibCount; ++m)
    EXPECT_EQ(s.VibFreq[m], r.freq[static_cast<std::size_t>(m)]);
  EXPECT_EQ(s.ExcCount, r.excCount);
  ASSERT_EQ(s.NmrCount, r.nmrRead ? static_cast<int>(r.nmrShield.size()) : 0);
  for (int i = 1; i <= s.NmrCount; ++i)
    EXPECT_EQ(s.NmrShield[i], r.nmrShield[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(s.MoHomo, r.homo);
  EXPECT_EQ(s.nbasis, r.nbasis);
  ASSERT_EQ(s.MoEnergy.size(), static_cast<int>(r.moEnergy.size()));
  for (int i = 0; i < s.MoEnergy.size(); ++i)
    EXPECT_EQ(s.MoEnergy[i], r.moEnergy[static_cast<std::size_t>(i)]);
}

class OutputRecordsTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    hooks().showMOPlot = [](const std::string&, int) {};
    hooks().ShowFormIR = [] {};
    hooks().closeFormIR = [] {};
  }
  void TearDown() override {
    hooks() = Hooks{};
    FileioTest::TearDown();
  }
  static void freshStore() {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::MolMultiplicity = 1;
    KeywordText.clear();
    TailText.clear();
  }
  // Results a molecule read before may hold that a listing need not have.
  static void leaveResultsOfAnotherMolecule() {
    model::MoleculeStore& s = model::Store();
    s.TranslationVectorCount = 3;
    s.DipoleSet = 1;
    s.TransDipoleCount = 2;
    s.ExcCount = 2;
    s.NmrCount = 2;
    s.NmrShield[1] = s.NmrShield[2] = 31.5;
  }
  // The menu's orbital import of the engine's output.
  static void importThroughTheMenuRoute(const std::string& engine, const std::string& path) {
    if (engine == "gaussian")
      (void)gaussian::impLogMOC("Gaussian MO Plot", path);
    else
      (void)nwchem::importNWChemMO(path);
  }
  // The menu's frequency import.
  static void importFrequencies(const std::string& engine, const std::string& path) {
    if (engine == "gaussian")
      (void)gaussian::ImportGaussianFrequencies(path);
    else
      (void)nwchem::ImportNWChemFrequencies(path);
  }
};

TEST_F(OutputRecordsTest, EveryGaussianAndNWChemOutputIsStoredAsItsRecordSays) {
  ASSERT_TRUE(fs::is_directory(registry::test_corpus::engineOutputs()));
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(registry::test_corpus::engineOutputs()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, int> read, refused;
  for (const fs::path& file : files) {
    const fileio::EngineRow* engine = fileio::outputEngineOf(file.string());
    if (engine == nullptr || (engine->id != "gaussian" && engine->id != "nwchem")) continue;
    SCOPED_TRACE(file.string());
    // A copy in a folder of the test's, which the plot files go beside.
    const std::string path = m_dir.file("output" + file.extension().string());
    fs::copy_file(file, path, fs::copy_options::overwrite_existing);
    freshStore();
    std::optional<fileio::FormatReadResult> record;
    try {
      record = fileio::readEngineOutput(path);
    } catch (const model::ParseError&) {
    }
    // The reader touched nothing.
    EXPECT_EQ(model::Store().AtomCount, 0);
    EXPECT_TRUE(KeywordText.empty());

    // The menu's import over a molecule with results of its own.
    freshStore();
    leaveResultsOfAnotherMolecule();
    bool importFailed = false;
    try {
      importThroughTheMenuRoute(engine->id, path);
    } catch (const std::exception&) {
      importFailed = true;
    }
    if (!record) {
      ++refused[engine->id];
      // Nothing to show: the molecule stays, by the menu as by File > Open.
      EXPECT_EQ(model::Store().AtomCount, 0);
      continue;
    }
    ++read[engine->id];
    ASSERT_FALSE(importFailed);
    expectAtomsOf(record->molecule);
    if (engine->id == "gaussian") {
      const auto& output = std::any_cast<const gaussian::GaussianOutput&>(record->output);
      expectResultsOf(*output.log);
      EXPECT_EQ(model::Store().ZmatTextValueCount, output.log->archiveCount);
    } else {
      expectResultsOf(*std::any_cast<const nwchem::NWChemOutputFile&>(record->output).output);
    }
    const model::StoreSnapshot imported = model::TakeStoreSnapshot();
    const std::string importedResults = storedResults();

    // File > Open's commit stores the same.
    freshStore();
    leaveResultsOfAnotherMolecule();
    fileio::storeReadResult(*record);
    EXPECT_EQ(model::TakeStoreSnapshot(), imported);
    EXPECT_EQ(storedResults(), importedResults);

    // And so does the frequency import into an empty window, which the vibration window shows.
    freshStore();
    importFrequencies(engine->id, path);
    EXPECT_EQ(model::TakeStoreSnapshot(), imported);
    EXPECT_EQ(storedResults(), importedResults);
  }
  // The listing found outputs of both engines, and most of them read.
  for (const char* engine : {"gaussian", "nwchem"}) {
    SCOPED_TRACE(engine);
    EXPECT_GT(read[engine], 10);
    EXPECT_LT(refused[engine], read[engine]);
  }
}

}  // namespace
}  // namespace qm

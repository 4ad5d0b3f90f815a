// Every MOPAC listing and archive of the corpus of real outputs, taken from the folder itself:
// the frequency import and File > Open of an archive store what the readers give, and a file
// they refuse leaves the molecule shown as it was.
#include "engines/qm/mopac/forms/mopac_listing_import.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/hooks.h"
#include "engines/qm/tests/output_import_fixture.h"
#include "fileio/format_registry.h"
#include "fileio/forms/shown_file_io.h"
#include "model/molecule_store.h"
#include "model/tests/thrown_by.h"
#include "registry/tests/corpus_files.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;

class MopacListingImportTest : public qm::testing::OutputImportTest {
 protected:
  void TearDown() override {
    // Puts back empty hooks, so nothing a test installed there reaches the next one.
    hooks() = Hooks{};
    OutputImportTest::TearDown();
  }
};

// Reads each listing twice, once with readMopacForce alone and once through the import, and
// compares the store with the first result. Refused listings stay in the test, since the import
// must then fail with the same message.
TEST_F(MopacListingImportTest, EveryCorpusListingsModesAreWhatItsReadGives) {
  const std::vector<fs::path> listings = corpusOutputsOf("mopac");
  ASSERT_FALSE(listings.empty()) << "no MOPAC listing in "
                                 << registry::test_corpus::engineOutputs();
  int index = 0;
  for (const fs::path& file : listings) {
    SCOPED_TRACE(file.string());
    const std::string listing = copyOf(file, ++index);
    // Shown anew for each file, so that a refusal can be told by the three atoms still in the
    // store.
    showWater();
    MopacForce f;
    std::string refusal;
    try {
      f = readMopacForce(listing);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    const std::string thrown =
        model::testing::thrownBy([&] { (void)ImportMopacFrequencies(listing); });
    const model::MoleculeStore& s = model::Store();
    // Two ways to be refused: the reader throws and its message passes through unchanged, or it
    // finds no atoms and the import throws its own text. Both happen before the store is touched.
    if (!refusal.empty() || f.atoms.empty()) {
      EXPECT_EQ(thrown, refusal.empty() ? "IR data not found." : refusal);
      EXPECT_EQ(s.AtomCount, 3);
      continue;
    }
    EXPECT_EQ(thrown, "");
    // The title is water's because the import hands the MolTitle of the molecule shown before to
    // mopacForceMolecule.
    expectStoredAtoms(mopacForceMolecule(f, "water"));
    EXPECT_EQ(s.AtomCount, static_cast<int>(f.atoms.size()));
    ASSERT_EQ(s.VibCount, f.vibCount);
    // Modes and atoms count from 1 in the store and in the reader's arrays alike, so the indices
    // match without a shift.
    for (int k = 1; k <= f.vibCount; ++k) {
      const auto mode = static_cast<std::size_t>(k);
      EXPECT_EQ(s.VibFreq[k], f.freq[mode]) << k;
      EXPECT_EQ(s.VibIR[k], f.ir[mode]) << k;
      for (int a = 1; a <= s.AtomCount; ++a)
        EXPECT_EQ(s.VibVecZ[a][k], f.vecZ[static_cast<std::size_t>(a)][mode]) << a << " " << k;
    }
  }
}

TEST_F(MopacListingImportTest, EveryCorpusArchiveOpensWithTheChargesOfItsRead) {
  const std::vector<fs::path> archives = corpusFilesOfRow("mopac-archive");
  ASSERT_FALSE(archives.empty()) << "no MOPAC archive in "
                                 << registry::test_corpus::engineOutputs();
  int index = 0;
  for (const fs::path& file : archives) {
    SCOPED_TRACE(file.string());
    const std::string archive = copyOf(file, ++index, {".out"});
    // Read apart from the opening below, to serve as the expected values.
    const fileio::FormatReadResult read = mopacArchiveResult(archive);
    showWater();
    ASSERT_TRUE(fileio::readFile(archive)) << lastMessage();
    expectStoredAtoms(read.molecule);
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.MolCharge, read.molecule.charge);
    // The pointer form of any_cast gives null instead of throwing when the result carries no
    // listing charges; only the molecule is compared then.
    const auto* listing = std::any_cast<MopacListingCharges>(&read.output);
    if (listing == nullptr) continue;
    const MopacCharges& c = listing->charges;
    // The store takes at most one charge per atom, so equal counts also show that none was cut
    // off.
    EXPECT_EQ(s.MullikenCount, c.mullikenRead ? static_cast<int>(c.mulliken.size()) : 0);
    // The store counts from 1 and the read from 0: MullikenCharge[1] is mulliken[0].
    for (int i = 1; i <= s.MullikenCount; ++i)
      EXPECT_EQ(s.MullikenCharge[i], c.mulliken[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(s.EspCount, c.espRead ? static_cast<int>(c.esp.size()) : 0);
    for (int i = 1; i <= s.EspCount; ++i)
      EXPECT_EQ(s.EspCharge[i], c.esp[static_cast<std::size_t>(i - 1)]) << i;
    // storeMopacListingCharges clears DipoleSet before applying the charges, so a nonzero value
    // can only come from this listing.
    EXPECT_EQ(s.DipoleSet != 0, c.dipoleRead);
    if (c.dipoleRead) {
      EXPECT_EQ(s.DipoleTotal, c.dipole[3]);
    }
  }
}

}  // namespace
}  // namespace qm::mopac

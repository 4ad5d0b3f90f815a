// Every GAMESS, Firefly and PC GAMESS listing of the corpus of real outputs, taken from the
// folder itself: the orbital import stores what the listing's read and its molecule give, and
// a listing the read refuses leaves the molecule shown as it was.
#include "engines/qm/gamess/forms/gamess_listing_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/gamess_fmo.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "engines/qm/tests/output_import_fixture.h"
#include "model/molecule_store.h"
#include "model/tests/thrown_by.h"
#include "registry/tests/corpus_files.h"

namespace qm::gamess {
namespace {

namespace fs = std::filesystem;

class GamessListingImportTest : public qm::testing::OutputImportTest {
 protected:
  void TearDown() override {
    hooks() = Hooks{};
    KeywordText.clear();
    TailText.clear();
    OutputImportTest::TearDown();
  }
};

TEST_F(GamessListingImportTest, EveryCorpusListingStoresWhatItsReadGives) {
  const std::vector<fs::path> listings = corpusOutputsOf("gamess");
  ASSERT_FALSE(listings.empty()) << "no GAMESS listing in "
                                 << registry::test_corpus::engineOutputs();
  hooks().showMOPlot = [](const std::string&, int) {};
  int index = 0;
  for (const fs::path& file : listings) {
    SCOPED_TRACE(file.string());
    const std::string listing = copyOf(file, ++index);
    showWater();
    GamessListing g;
    std::string refusal;
    try {
      g = readGamessListing(listing);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    const std::string thrown =
        model::testing::thrownBy([&] { (void)importGamessOrbitals(listing); });
    const model::MoleculeStore& s = model::Store();
    const bool molecule = g.coordinateBlocks > 0 && !g.atoms.empty();
    if (refusal.empty() && !molecule && g.fmo.fragmentCount > 0) {
      // An FMO listing's molecule is its input's; none lies beside the copy and no one is
      // asked here, so its fragments are shown on an empty molecule.
      EXPECT_EQ(thrown, "");
      EXPECT_EQ(s.AtomCount, 0);
      EXPECT_EQ(FormFMOData().fragmentCount, g.fmo.fragmentCount);
      continue;
    }
    if (!refusal.empty() || !molecule) {
      // Refused, or a listing without a molecule: the one shown stays.
      EXPECT_EQ(thrown, refusal.empty() ? coordinateNotFound(listing).what() : refusal);
      EXPECT_EQ(s.AtomCount, 3);
      continue;
    }
    EXPECT_EQ(thrown, "");
    const fileio::MoleculeData read = gamessListingMolecule(g, "water");
    expectStoredAtoms(read);
    EXPECT_EQ(s.AtomCount, static_cast<int>(read.atoms.size()));
    EXPECT_EQ(s.MolTitle, read.title);
    EXPECT_EQ(s.MoLogFile, listing);
    const auto atoms = static_cast<std::size_t>(s.AtomCount);
    if (g.chargesRead) {
      ASSERT_EQ(static_cast<std::size_t>(s.MullikenCount), std::min(atoms, g.mulliken.size()));
      for (int i = 1; i <= s.MullikenCount; ++i) {
        EXPECT_EQ(s.MullikenCharge[i], g.mulliken[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(s.LowdinCharge[i], g.lowdin[static_cast<std::size_t>(i - 1)]) << i;
      }
    }
    EXPECT_EQ(s.DipoleSet != 0, g.dipoleRead);
    if (g.dipoleRead) {
      EXPECT_EQ(s.DipoleX, g.dipole[0]);
      EXPECT_EQ(s.DipoleY, g.dipole[1]);
      EXPECT_EQ(s.DipoleZ, g.dipole[2]);
      EXPECT_EQ(s.DipoleTotal, g.dipole[3]);
    }
    EXPECT_EQ(s.ExcCount, g.excCount);
    for (int i = 1; i <= g.excCount; ++i) {
      EXPECT_EQ(s.ExcTransition[i], g.excTransition[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(s.ExcStrength[i], g.excStrength[static_cast<std::size_t>(i)]) << i;
    }
    if (g.vibrationsRead) {
      ASSERT_EQ(s.VibCount, g.vibCount);
      for (int k = 1; k <= g.vibCount; ++k)
        EXPECT_EQ(s.VibFreq[k], g.freq[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(s.MoHomo, g.homo);
    EXPECT_EQ(s.neigen1, g.neigen1);
    EXPECT_EQ(s.neigen2, g.neigen2);
    ASSERT_EQ(static_cast<std::size_t>(s.MoEnergy.size()), g.moEnergy.size());
    for (std::size_t i = 0; i < g.moEnergy.size(); ++i)
      EXPECT_EQ(s.MoEnergy[static_cast<int>(i)], g.moEnergy[i]) << i;
    if (g.echoRead) {
      EXPECT_EQ(KeywordText, g.keywordText);
    }
  }
}

}  // namespace
}  // namespace qm::gamess

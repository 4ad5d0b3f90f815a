/*
 * Writes GAMESS inputs from the molecule store and the keyword text, then checks the files as
 * exact text or by reading them back. The writer depends on globals: KeywordText supplies the
 * head, TailText the groups after the atoms, and SaveAsXyz and WriteAllAtoms choose the form and
 * the atoms written. The fixture therefore sets the water molecule and these switches before a
 * test and clears the texts afterwards. Further tests cover how a head is chosen or fitted to
 * charge and multiplicity, and that a refused input leaves no file behind.
 */
#include "engines/qm/gamess/gamess_input_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess_input.h"
#include "engines/qm/hooks.h"
#include "fileio/input_type.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_symbols.h"

namespace qm::gamess {
namespace {

using fileio::MoleculeData;
using model::testing::TempDir;

// Distances are compared instead of coordinates because a Z-matrix keeps the shape of a molecule
// but not its position or orientation.
double distance(const fileio::MoleculeAtom& a, const fileio::MoleculeAtom& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

class GamessInputWriterTest : public fileio::testing::FileioTest {
 protected:
  // Tests start from water, an empty second text and Cartesian output without dummy atoms; a test
  // that needs another form changes the switch itself.
  void SetUp() override {
    FileioTest::SetUp();
    storeWater();
    TailText.clear();
    SaveAsXyz = true;
    WriteAllAtoms = false;
  }
  void TearDown() override {
    KeywordText.clear();
    TailText.clear();
    SaveAsXyz = false;
    FileioTest::TearDown();
  }
  TempDir m_dir;
};

TEST_F(GamessInputWriterTest, CartesianInputAsksForCartAndReadsBack) {
  // The head ends at the point group without a line end, so the writer has to supply the one that
  // separates it from the first atom.
  KeywordText =
      " $CONTRL RUNTYP=OPTIMIZE COORD=ZMTMPC $END\r\n $BASIS GBASIS=STO NGAUSS=3 $END\r\n"
      " $DATA\r\nwater\r\nC1";
  TailText = " $VEC\r\n 1  1 0.5\r\n $END\r\n";
  const std::string inp = m_dir.file("w.inp");
  saveGamessFile(inp);
  // Saving changes the keyword text itself and not just the file, so that the window and the file
  // agree on COORD=CART.
  EXPECT_EQ(KeywordText.find("COORD=ZMTMPC"), std::string::npos);
  EXPECT_NE(KeywordText.find("COORD=CART"), std::string::npos);
  const std::string text = TempDir::read(inp);
  // The $END after the atoms comes from the writer and closes the $DATA group opened by the head;
  // the second text follows it unchanged.
  EXPECT_EQ(text,
            " $CONTRL RUNTYP=OPTIMIZE COORD=CART $END\r\n $BASIS GBASIS=STO NGAUSS=3 $END\r\n"
            " $DATA\r\nwater\r\nC1\r\n"
            "O    8.0    0.000000    0.000000    0.000000\r\n"
            "H    1.0    0.957200    0.000000    0.000000\r\n"
            "H    1.0   -0.240000    0.926600    0.000000\r\n"
            " $END\r\n $VEC\r\n 1  1 0.5\r\n $END\r\n");
  std::string keywords, tail;
  fileio::LineSource in(inp);
  const MoleculeData back = readGamessInput(in, keywords, tail);
  EXPECT_EQ(keywords, KeywordText + "\r\n");
  EXPECT_EQ(tail, TailText);
  // The file holds six decimals, so rounding moves a coordinate by at most 0.0000005, which is
  // within this tolerance.
  expectSameAtoms(back, fileio::moleculeFromStore(), 1e-6);
}

TEST_F(GamessInputWriterTest, ZmatrixFormReadsBackWithTheSameGeometry) {
  KeywordText = " $CONTRL RUNTYP=OPTIMIZE COORD=ZMTMPC $END\r\n $DATA\r\nwater\r\nC1";
  // The Z-matrix form needs both conditions: this switch off and a head that asks for
  // COORD=ZMTMPC.
  SaveAsXyz = false;
  const std::string inp = m_dir.file("z.gms");
  saveGamessFile(inp);
  const std::string text = TempDir::read(inp);
  EXPECT_NE(text.find("COORD=ZMTMPC"), std::string::npos);
  // One $DATA group only: the keyword text brings its own.
  EXPECT_EQ(text.find("$DATA"), text.rfind("$DATA"));
  std::string keywords;
  const MoleculeData z = readGamessInputFile(inp, keywords);
  const MoleculeData before = fileio::moleculeFromStore();
  EXPECT_EQ(keywords, KeywordText + "\r\n");
  ASSERT_EQ(z.atoms.size(), 3u);
  EXPECT_EQ(z.atoms[2].element, 1);
  // Three distances fix a triangle, so these pairs are enough to prove the geometry of water.
  for (const auto& [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    EXPECT_NEAR(distance(z.atoms[i], z.atoms[j]), distance(before.atoms[i], before.atoms[j]), 1e-5);
  // A head that asks for Cartesian atoms never gets the Z-matrix form.
  KeywordText = " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nwater\r\nC1";
  saveGamessFile(inp);
  EXPECT_NE(TempDir::read(inp).find("O    8.0"), std::string::npos);
}

TEST_F(GamessInputWriterTest, HeadVariants) {
  // The dummy becomes the fourth atom, at z = 1, which is why the fragment rows look for place 4
  // and 1.000000.
  model::addAtom("X", model::kFirstDummyElement, 0, 0, 1);
  // A row gives the head, the All Atoms switch, a piece the file must hold and one it must not.
  // After "CNV 2" a blank line is expected before the atoms, while after c1, in either case, the
  // atoms follow directly.
  const struct {
    const char* label;
    const char* keywords;
    bool allAtoms;
    const char* expected;  // a piece of the file
    const char* absent;
  } cases[] = {
      {"point group with axis", " $CONTRL COORD=ZMT $END\r\n $DATA\r\nt\r\nCNV 2", false,
       " $CONTRL COORD=CART $END\r\n $DATA\r\nt\r\nCNV 2\r\n\r\nO ", "X "},
      {"lower-case c1", " $CONTRL $END\r\n $data\r\nt\r\nc1\r\n", false, "c1\r\nO ", "\r\n\r\n"},
      {"no $DATA line", " $CONTRL RUNTYP=ENERGY $END", false,
       " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nwater\r\nC1\r\nO ", "X "},
      {"dummy kept with All Atoms", " $CONTRL $END\r\n $DATA\r\nt\r\nC1", true, "\r\nX ", ""},
      {"fragment input numbers by place", " $CONTRL $END\r\n $FMO NFRAG=1 $END\r\n $FMOXYZ", false,
       " $FMOXYZ\r\n     1    O     0.000000", "     4    X"},
      {"fragment input with dummies", " $CONTRL $END\r\n $FMOXYZ", true,
       "     4    X     0.000000    0.000000    1.000000\r\n $END", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeywordText = c.keywords;
    WriteAllAtoms = c.allAtoms;
    const std::string inp = m_dir.file("h.inp");
    WriteGamessInput(inp);
    const std::string text = TempDir::read(inp);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    // An empty string would be found in any text, so a row without a forbidden piece has to skip
    // this check.
    if (*c.absent) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

TEST_F(GamessInputWriterTest, AnotherEnginesTextGoesThroughTheDialogOrTheDefaults) {
  KeywordText = "PM7 EF\r\n";
  // The hook answers false, as a cancelled keyword dialog does; the writer must then throw before
  // it creates the file.
  hooks().keywordSetup = [](const std::string& engine) {
    EXPECT_EQ(engine, "gamess");
    return false;
  };
  EXPECT_THROW(WriteGamessInput(m_dir.file("r.inp")), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("r.inp")));
  hooks() = Hooks{};
  // In batch mode the defaults are written, switched to Cartesian atoms.
  model::BatchMode = "-gamess";
  WriteGamessInput(m_dir.file("b.inp"));
  model::BatchMode.clear();
  const std::string text = TempDir::read(m_dir.file("b.inp"));
  EXPECT_NE(text.find("COORD=CART MAXIT=200"), std::string::npos) << text;
  EXPECT_NE(text.find(" $DATA\r\nwater\r\nC1\r\nO    8.0"), std::string::npos);
}

TEST_F(GamessInputWriterTest, DefaultsTakeTheMoleculesChargeAndMultiplicity) {
  // A doublet cannot stay RHF, so SCFTYP turns into UHF, and the absent ICHARG and MULT are added
  // before the group's $END.
  EXPECT_EQ(gamessDefaultsForMolecule(" $CONTRL SCFTYP=RHF RUNTYP=ENERGY $END\r\n $DATA\r\nt\r\nC1",
                                      -1, 2),
            " $CONTRL SCFTYP=UHF RUNTYP=ENERGY ICHARG=-1 MULT=2 $END\r\n $DATA\r\nt\r\nC1");
  // Values already present are replaced where they stand, and a singlet keeps RHF.
  EXPECT_EQ(gamessDefaultsForMolecule(" $CONTRL SCFTYP=RHF ICHARG=0 MULT=1 $END\r\n", 1, 1),
            " $CONTRL SCFTYP=RHF ICHARG=1 MULT=1 $END\r\n");
  // The water of the fixture cannot be a doublet: nothing is written.
  KeywordText = " $CONTRL SCFTYP=UHF MULT=2 $END\r\n $DATA\r\nw\r\nC1\r\n";
  // Neutral water has 8 + 1 + 1 = 10 electrons; an even number allows odd multiplicities, so
  // MULT=2 is refused.
  model::Store().MolCharge = 0;
  EXPECT_THROW(WriteGamessInput(m_dir.file("w.inp")), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("w.inp")));
}

// The head is chosen from the keyword text handed in, not the window's: a GAMESS one as it
// stands, any other the defaults fitted to the molecule's charge and multiplicity.
TEST_F(GamessInputWriterTest, TheHeadIsChosenFromTheKeywordTextHandedIn) {
  const std::string own = " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nw\r\nC1";
  const std::string folder = m_dir.path().string() + "/";
  std::string title = "w";
  // The window's text is set to the opposite kind of the one handed in, here and again below, so a
  // function that looked at the global would give the wrong answer.
  KeywordText = "PM7\r\nw\r\n";
  EXPECT_EQ(chooseGamessKeywords(own, title, 0, 1, folder), own);
  KeywordText = own;
  // Charge 1 leaves water 9 electrons, which fits the doublet asked for.
  const std::string chosen = chooseGamessKeywords("PM7\r\nw\r\n", title, 1, 2, folder);
  EXPECT_NE(chosen.find("ICHARG=1"), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("MULT=2"), std::string::npos) << chosen;
  EXPECT_EQ(fileio::DetectInputType(chosen), "gamess");
}

}  // namespace
}  // namespace qm::gamess

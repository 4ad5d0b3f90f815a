#include "conformer/formats/smiles_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "conformer/formats/ring_closure_numbers.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

std::unique_ptr<Molecule> read(const std::string& smiles) {
  SmilesParser parser;
  auto m = parser.parseMolecule(smiles);
  EXPECT_TRUE(m) << smiles << ": " << (parser.messages.empty() ? "" : parser.messages.front());
  return m;
}

std::string written(const std::string& smiles) {
  auto m = read(smiles);
  return m ? MolToSmiles(m.get()) : "<unread>";
}

TEST(SmilesWriterTest, WritesTheEdgeCases) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"C", "C"},
      {"[H][H]", "[H][H]"},
      {"[NH4+]", "[NH4+]"},
      {"[CH3]", "[CH3]"},
      {"[Ca+2]", "[Ca+2]"},
      {"[O--]", "[O-2]"},
      {"[CH3:7]", "[CH3:7]"},
      {"[2H]C", "[2H]C"},
      {"c1ccccc1", "c1ccccc1"},
      {"C#N", "C#N"},
      {"C=C", "C=C"},
      {"CC>>CC", "CC>>CC"},
      {"CC>>", "CC>>"},
      {"C>O>", "C>O>"},
      {">>C", ">>C"},
      {"C.C", "C.C"},
      {"C1CC1C1CC1", "C1CC1C1CC1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(written(c.input), c.expected);
  }
  EXPECT_EQ(MolToSmiles(nullptr), "");
  Molecule empty;
  EXPECT_EQ(MolToSmiles(&empty), "");
  empty.setHasReactionRoles(true);
  EXPECT_EQ(MolToSmiles(&empty), ">>");
}

// A ring is aromatic only where its p orbitals overlap all the way round: a saturated atom
// with nothing to give them (a ring CH2, the CH of a 1,4-dihydropyridine) breaks the cycle
// however the others add up, alone or in a fused system; a lone pair (pyrrole) or a carbonyl
// (pyridone) does not.
TEST(SmilesWriterTest, RingsWithASaturatedAtomAreNotAromatic) {
  struct Case {
    const char* input;
    int aromaticAtoms;
  } cases[] = {
      {"C1=CC=CCC=C1", 0},                                 // cycloheptatriene
      {"C1=CNC=CC1", 0},                                   // 1,4-dihydropyridine
      {"C1CCc2ccccc2C1", 6},                               // tetralin
      {"CN1C(=O)CN=C(c2ccccc2)c2cc(Cl)ccc21", 12},         // diazepam
      {"CN(C)Cc1nnc2n1-c1ccc(Cl)cc1C(c1ccccc1)=NC2", 17},  // adinazolam
      {"CN(C)CCCN1c2ccccc2CCc2ccccc21", 12},               // imipramine
      {"c1ccccc1", 6},
      {"c1cc[nH]c1", 5},
      {"c1ccoc1", 5},
      {"O=c1cccc[nH]1", 6},
      {"c1ccc2cccc2cc1", 10},  // azulene
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto m = read(c.input);
    ASSERT_TRUE(m);
    int aromatic = 0;
    for (const auto& atom : m->getAtoms()) aromatic += atom->isAromatic();
    EXPECT_EQ(aromatic, c.aromaticAtoms);
  }
  EXPECT_EQ(written("C1CCc2ccccc2C1"), "C1CCc2ccccc2C1");
  EXPECT_EQ(written("CN(C)CCCN1c2ccccc2CCc2ccccc21"), "C1Cc2ccccc2N(CCCN(C)C)c2ccccc12");
}

TEST(SmilesWriterTest, AllocatesRingNumbersByOverlap) {
  RingClosureSpans spans;
  EXPECT_EQ(allocateRingNumber(0, 3, spans), 1u);
  // Closing at the opening position of another ring still overlaps it.
  EXPECT_EQ(allocateRingNumber(3, 5, spans), 2u);
  EXPECT_EQ(allocateRingNumber(4, 8, spans), 1u);
  EXPECT_EQ(allocateRingNumber(9, 12, spans), 1u);
  RingClosureSpans full;
  for (int k = 0; k < 99; ++k) EXPECT_EQ(allocateRingNumber(k, 200, full), unsigned(k + 1));
  EXPECT_EQ(allocateRingNumber(100, 150, full), 0u);
  EXPECT_EQ(full.size(), 99u);
}

TEST(SmilesWriterTest, KeepsStereoAndIsAFixedPoint) {
  const char* inputs[] = {
      "F/C=C/F",
      "F/C=C\\F",
      "N[C@@H](C)C(=O)O",
      "N[C@H](C)C(=O)O",
      "C[C@]12CC[C@H]3[C@@H](CC[C@H]4C[C@@H](O)CC[C@]34C)[C@@H]1CC[C@@H]2O",
      "C/C=C/C=C\\C",
      "OC(=O)/C=C/c1ccccc1",
      "c1ccc2c(c1)[nH]c1ccccc12",
      "O=[N+]([O-])c1ccccc1",
      "CC(=O)[O-].[Na+]",
      "[13CH3][13C@@H](O)Cl",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    auto m = read(input);
    ASSERT_TRUE(m);
    const std::string text = MolToSmiles(m.get());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(written(text), text);
    auto back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getNumberOfAtoms(), m->getNumberOfAtoms());
  }
  EXPECT_NE(written("F/C=C/F"), written("F/C=C\\F"));
  EXPECT_NE(written("N[C@@H](C)C(=O)O"), written("N[C@H](C)C(=O)O"));
  EXPECT_NE(written("F/C=C/F").find('/'), std::string::npos);
  EXPECT_EQ(written("FC(Cl)(Br)C").find('@'), std::string::npos);
}

TEST(SmilesWriterTest, WritesTwoDigitRingNumbersWithPercent) {
  // Eleven nested rings are open at once in the middle.
  const std::string text = written(
      "C1CC2CCC3CCC4CCC5CCC6CCC7CCC8CCC9CCC%10CCC%11CCCC%11CCC%10CCC9CCC8CCC7CCC6CCC5CCC4CCC3CCC2"
      "C1");
  EXPECT_NE(text.find("%10"), std::string::npos) << text;
  EXPECT_NE(text.find("%11"), std::string::npos) << text;
  EXPECT_EQ(written(text), text);
}

TEST(SmilesWriterTest, ReportsConfigurationsTheMarksCannotState) {
  // With one Z and five E bonds the marks around the ring contradict each other.
  auto m = read("C1=CC=CC=CC=CC=CC=C1");
  ASSERT_TRUE(m);
  bool first = true;
  for (const auto& bond : m->getBonds())
    if (bond->getType() == DOUBLEBOND) {
      bond->setConfiguration(first ? Z : E);
      first = false;
    }
  SmilesMessages messages;
  EXPECT_EQ(MolToSmiles(m.get(), &messages), "C1=CC=CC=CC=CC=CC=C1");
  // The conflict shows at the atom written later, which names no molecule.
  EXPECT_EQ(messages, SmilesMessages{"MolToSmiles: Inconsistent E/Z specification; No "
                                     "directional bonds in SMILES."});
}

TEST(SmilesWriterTest, MarksNoDoubleBondInASmallRing) {
  auto m = read("C1=CCCCCCC1");
  ASSERT_TRUE(m);
  for (const auto& bond : m->getBonds())
    if (bond->getType() == DOUBLEBOND) bond->setConfiguration(Z);
  const std::string text = MolToSmiles(m.get());
  EXPECT_EQ(text.find('/'), std::string::npos) << text;
  EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

TEST(SmilesWriterTest, SameTextForEveryNumbering) {
  const char* inputs[] = {
      "CC(C)Cc1ccc(cc1)[C@@H](C)C(=O)O",
      "F/C=C/C=C/Cl",
      "C1CC2CCC1CC2",
      "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
      "CC>>CC.O",
      // Ties that only breaking them one after another resolves, some of them long.
      "C12C3C4C1C5C2C3C45",
      "C(CC(C)C)(CC(C)C)(CC(C)C)CC(C)C",
      "C1CCCCCCCCCCCCCCCCCCC1",
      // C60.
      ("c12c3c4c5c1c1c6c7c2c2c8c3c3c9c4c4c%10c5c5c1c1c6c6c%11c7c2c2c7c8c3c3c8c9c4c4c9c%10c5c5c1"
       "c1c6c6c%11c2c2c7c3c3c8c4c4c9c5c1c1c6c2c3c41"),
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    auto m = read(input);
    ASSERT_TRUE(m);
    const std::string expected = MolToSmiles(m.get());
    for (unsigned seed = 1; seed <= 5; ++seed) {
      m->shuffleAtoms(seed);
      EXPECT_EQ(MolToSmiles(m.get()), expected) << seed;
    }
  }
  // The order the ranking gives ties is that of the texts already written and stored.
  const std::pair<const char*, const char*> stored[] = {
      {"C12C3C4C1C5C2C3C45", "C12C3C4C1C1C2C3C41"},
      {"C(CC(C)C)(CC(C)C)(CC(C)C)CC(C)C", "CC(C)CC(CC(C)C)(CC(C)C)CC(C)C"},
      {"c1ccc2cc3ccccc3cc2c1", "c1cc[c]2c[c]3cccc[c]3c[c]2c1"},
  };
  for (const auto& [input, text] : stored) {
    auto m = read(input);
    ASSERT_TRUE(m);
    EXPECT_EQ(MolToSmiles(m.get()), text) << input;
  }
}

TEST(SmilesWriterTest, InstalledWriterTellsStereoisomersApart) {
  installSmilesWriter();
  auto left = read("F[C@H](Cl)Br");
  auto right = read("F[C@@H](Cl)Br");
  auto copy = read("Br[C@@H](Cl)F");
  ASSERT_TRUE(left && right && copy);
  EXPECT_EQ(left->getSmiles(), MolToSmiles(left.get()));
  EXPECT_TRUE(std::isnan(left->superposeOnto(*right)));
  EXPECT_NEAR(left->superposeOnto(*copy), 0.0, 1e-9);
}

}  // namespace
}  // namespace conformer::formats

// Our reader and writer against RDKit's stored answers for the SMILES fixture: RDKit's
// spelling of each molecule must read to the molecule ours reads, and the canonical text must
// not depend on the atom order.
#include <gtest/gtest.h>

#include <sstream>

#include "conformer/formats/smi_format.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/formats/tests/smiles_fixture.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {
namespace {

std::string canonicalOf(const std::string& smiles) {
  SmilesParser parser;
  auto m = parser.parseMolecule(smiles);
  EXPECT_TRUE(m) << smiles << ": " << (parser.messages.empty() ? "" : parser.messages.front());
  return m ? MolToSmiles(m.get()) : "<unread>";
}

TEST(SmilesReferenceTest, RdkitSpellingReadsToTheSameMolecule) {
  const auto entries = loadSmilesFixture();
  ASSERT_GE(entries.size(), 50u) << "missing " << kSmilesFixture << " or " << kSmilesAnswers;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.line);
    std::istringstream in(e.line);
    auto m = SmiFormat::instance().read(in);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getName(), e.name);
    EXPECT_EQ(MolToSmiles(m.get()), canonicalOf(e.full)) << "RDKit: " << e.full;
  }
}

TEST(SmilesReferenceTest, CanonicalTextIgnoresNumberingAndIsAFixedPoint) {
  const auto entries = loadSmilesFixture();
  ASSERT_GE(entries.size(), 50u);
  SmilesParser parser;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.line);
    auto m = parser.parseMolecule(e.smiles);
    ASSERT_TRUE(m);
    const std::string text = MolToSmiles(m.get());
    ASSERT_FALSE(text.empty());
    for (unsigned seed = 1; seed <= 10; ++seed) {
      m->shuffleAtoms(seed);
      ASSERT_EQ(MolToSmiles(m.get()), text) << "seed " << seed;
    }
    EXPECT_EQ(canonicalOf(text), text);
  }
}

}  // namespace
}  // namespace conformer::formats

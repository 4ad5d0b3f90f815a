// The canonical SMILES must not depend on the order the atoms came in: every molecule of the
// corpora the tests read is written again after its atoms are renumbered, and each molecule
// whose text changes is named.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {
namespace {

constexpr unsigned kRenumberings = 8;

// A line naming the molecule when a renumbering changed its text (and one when the text reads
// back to another), empty when it is written alike in every order.
std::string orderDependence(Molecule& m, const std::string& label) {
  const std::string text = MolToSmiles(&m);
  if (text.empty()) return label + ": no text\n";
  std::string found;
  unsigned changed = 0;
  for (unsigned seed = 1; seed <= kRenumberings; ++seed) {
    m.shuffleAtoms(seed);
    const std::string again = MolToSmiles(&m);
    if (again != text && changed++ == 0)
      found = label + ": " + text + " but " + again + " after renumbering " + std::to_string(seed);
  }
  if (changed > 0)
    found += " (" + std::to_string(changed) + " of " + std::to_string(kRenumberings) + ")\n";
  SmilesParser parser;
  if (auto read = parser.parseMolecule(text)) {
    const std::string reread = MolToSmiles(read.get());
    if (reread != text) found += label + ": " + text + " reads back as " + reread + "\n";
  } else {
    found += label + ": " + text + " is not read back\n";
  }
  return found;
}

// Atoms told apart only by what the text shows beyond the element and the bonds (charge,
// isotope, radicals, map numbers) or by the bonds to their neighbours, each molecule in two
// input orders.
const std::pair<const char*, const char*> kTwinOrders[] = {
    {"[cH-]1cccc1", "c1ccc[cH-]1"},
    {"c1c[cH-]cc1", "[cH-]1cccc1"},
    {"C[n+]1ccn(C)c1", "Cn1cc[n+](C)c1"},
    {"c1nn[n-]n1", "c1n[n-]nn1"},
    {"[1H][H]", "[H][1H]"},
    {"[CH3:1][CH3:2]", "[CH3:2][CH3:1]"},
    {"[CH2-]CC[CH2]", "[CH2]CC[CH2-]"},
    {"[13CH3]CC", "CC[13CH3]"},
    // Neighbours told apart only by the bonds to them.
    {"C1=CC=CC=CC=C1", "C=1C=CC=CC=CC1"},
    {"C1=CC=CC=CC=CC=CC=C1", "C=1C=CC=CC=CC=CC=CC1"},
    // An aromatic and an alternating ring whose carbons weigh alike.
    {"c1ccccc1.C1=CC=CC=CC=C1", "C1=CC=CC=CC=C1.c1ccccc1"},
};

std::vector<std::pair<std::string, std::string>> smilesCorpus() {
  std::vector<std::pair<std::string, std::string>> corpus;
  for (const char* file : {"smiles_fixture.smi", "perception_peer.smi"}) {
    std::ifstream in(std::string(qvTestDataDir()) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) corpus.emplace_back(file + (": " + line), line.substr(0, line.find(' ')));
  }
  for (const auto& [first, second] : kTwinOrders) {
    corpus.emplace_back(first, first);
    corpus.emplace_back(second, second);
  }
  return corpus;
}

TEST(CanonicalOrderTest, SmilesCorporaAreWrittenAlikeInEveryAtomOrder) {
  std::string failures;
  std::size_t read = 0;
  for (const auto& [label, smiles] : smilesCorpus()) {
    SmilesParser parser;
    auto m = parser.parseMolecule(smiles);
    if (!m) {
      failures += label + ": not read\n";
      continue;
    }
    ++read;
    failures += orderDependence(*m, label);
  }
  EXPECT_GE(read, 70u);
  EXPECT_EQ(failures, "");
}

TEST(CanonicalOrderTest, EitherInputOrderGivesOneText) {
  std::string failures;
  for (const auto& [first, second] : kTwinOrders) {
    SmilesParser parser;
    auto a = parser.parseMolecule(first);
    auto b = parser.parseMolecule(second);
    ASSERT_TRUE(a && b) << first << " / " << second;
    const std::string ta = MolToSmiles(a.get()), tb = MolToSmiles(b.get());
    if (ta != tb) failures += std::string(first) + " -> " + ta + ", " + second + " -> " + tb + "\n";
  }
  EXPECT_EQ(failures, "");
}

// MMFF94's validation suite as SMILES: each molecule of both forms is written, read back from
// its text and renumbered.
TEST(CanonicalOrderTest, Mmff94SuiteAsSmilesIsWrittenAlikeInEveryAtomOrder) {
  const std::string suite = qvSourcePath("../shared/mmff94-validation");
  for (const char* form : {"MMFF94_dative.sdf", "MMFF94_hypervalent.sdf"}) {
    std::ifstream in(suite + "/" + form);
    if (!in) GTEST_SKIP() << "the MMFF94 validation suite is not beside the source tree: " << suite;
    std::string failures;
    std::size_t count = 0;
    while (auto m = MDLFormat::instance().read(in)) {
      ++count;
      const std::string label =
          std::string(form) + " #" + std::to_string(count) + " " + m->getName();
      SmilesParser parser;
      auto fromText = parser.parseMolecule(MolToSmiles(m.get()));
      if (!fromText) {
        failures += label + ": its text is not read back\n";
        continue;
      }
      failures += orderDependence(*fromText, label);
    }
    EXPECT_EQ(count, 761u) << form;
    EXPECT_EQ(failures, "") << form;
  }
}

// The symmetry classes beneath the text, as stereo perception and the superposition use them:
// an atom that differs from the others only by its charge is not equivalent to them.
TEST(CanonicalOrderTest, ChargedRingAtomHasAClassOfItsOwn) {
  SmilesParser parser;
  for (const char* smiles : {"[cH-]1cccc1", "c1ccc[cH-]1"}) {
    auto m = parser.parseMolecule(smiles);
    ASSERT_TRUE(m) << smiles;
    const auto& classes = m->getSymmetryClasses();
    Atom* charged = nullptr;
    for (const auto& atom : m->getAtoms())
      if (atom->getFormalCharge() == -1) charged = atom.get();
    ASSERT_TRUE(charged) << smiles;
    for (const auto& atom : m->getAtoms())
      if (atom.get() != charged && atom->getElement() == 6) {
        EXPECT_NE(classes.at(atom.get()), classes.at(charged)) << smiles;
      }
  }
}

}  // namespace
}  // namespace conformer::formats

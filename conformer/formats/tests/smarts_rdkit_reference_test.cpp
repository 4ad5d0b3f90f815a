// Our SMARTS matches, automorphism counts and symmetric RMSDs against RDKit's answers, kept in
// tests/data/smarts_rdkit_answers.txt (smarts_peer.py writes them; the peer test checks that
// RDKit still gives them).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/pattern_matching.h"
#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/tests/split_fields.h"
#include "conformer/formats/view_matching.h"
#include "conformer/model/atom.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/symmetric_rmsd.h"
#include "conformer/model/text_parsing.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Reads records until the end of the file or the first one that gives no molecule. A bad record
// thus shortens the list without an error here, which is why the callers assert the exact number
// of molecules.
std::vector<std::shared_ptr<Molecule>> readAll(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::shared_ptr<Molecule>> molecules;
  // Peeking first keeps the reader from being called at the end of the file.
  while (in.peek() != std::char_traits<char>::eof()) {
    std::shared_ptr<Molecule> m = MDLFormat::instance().read(in);
    if (!m) break;
    molecules.push_back(m);
  }
  return molecules;
}

using testing::split;

// RDKit's answer lines by their first three fields.
std::map<std::string, std::string> answers() {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/smarts_rdkit_answers.txt");
  EXPECT_TRUE(in);
  std::map<std::string, std::string> out;
  std::string line;
  while (safeGetline(in, line)) {
    const auto f = split(line, '\t');
    // A match line has four fields and is keyed by kind, pattern text and molecule number; the
    // lines for automorphisms and bestrms have three and are keyed by kind and number. Lines of
    // other lengths are passed over.
    if (f.size() == 4) out[f[0] + "\t" + f[1] + "\t" + f[2]] = f[3];
    if (f.size() == 3) out[f[0] + "\t" + f[1]] = f[2];
  }
  return out;
}

// Every full embedding, each as the atom indices in pattern-atom order, sorted, as
// smarts_peer.py prints them.
std::string ourMatches(const std::shared_ptr<SMARTSPattern>& pattern, Molecule& molecule) {
  // The vertex count is handed to the matcher as the size, so a mapping has to cover the whole
  // pattern.
  PatternMatcher matcher;
  const unsigned size = static_cast<unsigned>(pattern->getVertices().size());
  std::vector<std::vector<unsigned>> found;
  for (const auto& mapping : matcher.match(pattern, &molecule, size, false, 0)) {
    // The two lists of a mapping run in parallel but need not follow pattern order. If pattern
    // atoms 1, 0 are paired with molecule atoms 7, 4, the result is stored as 4, 7.
    std::vector<unsigned> atoms(size);
    for (std::size_t k = 0; k < mapping.first.size(); ++k)
      atoms[static_cast<std::size_t>(mapping.first[k]->getIndex())] = mapping.second[k]->getIndex();
    found.push_back(atoms);
  }
  // Sorting removes the order of the search from the text, so 7,4 and 4,7 print as "4,7;7,4". No
  // match gives an empty string.
  std::sort(found.begin(), found.end());
  std::string text;
  for (const auto& atoms : found) {
    if (!text.empty()) text += ';';
    for (std::size_t k = 0; k < atoms.size(); ++k)
      text += (k ? "," : "") + std::to_string(atoms[k]);
  }
  return text;
}

TEST(SmartsRdkitReferenceTest, MatchesAsRdkitDoesInTheDialect) {
  const auto molecules = readAll("smarts_molecules.sdf");
  ASSERT_EQ(molecules.size(), 10u);
  const auto expected = answers();
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/smarts_peer_patterns.txt");
  ASSERT_TRUE(in);
  std::string text;
  int patterns = 0;
  SmartsParser parser;
  while (safeGetline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    ++patterns;
    SCOPED_TRACE(text);
    const auto pattern = parser.parse(text);
    ASSERT_TRUE(pattern);
    for (std::size_t k = 0; k < molecules.size(); ++k) {
      SCOPED_TRACE(molecules[k]->getName());
      const auto answer = expected.find("match\t" + text + "\t" + std::to_string(k));
      // A missing answer line stops the test, so it cannot pass for an answer with no matches.
      ASSERT_NE(answer, expected.end());
      EXPECT_EQ(ourMatches(pattern, *molecules[k]), answer->second);
    }
  }
  // Without this, a pattern file holding nothing but comments would pass.
  EXPECT_GT(patterns, 0);
}

TEST(SmartsRdkitReferenceTest, CountsAutomorphismsAsRdkitDoes) {
  const auto molecules = readAll("smarts_symmetric.sdf");
  ASSERT_EQ(molecules.size(), 4u);
  const auto expected = answers();
  for (std::size_t k = 0; k < molecules.size(); ++k) {
    SCOPED_TRACE(molecules[k]->getName());
    // Both views show the same molecule, so each mapping found takes its heavy atoms onto
    // themselves and the number of mappings is the automorphism count.
    HeavyAtomMolecule a(molecules[k].get()), b(molecules[k].get());
    ViewGraphMatcher matcher;
    const auto& found = matcher.match(&a, &b, 0, false, 0);
    EXPECT_EQ(std::to_string(found.size()), expected.at("automorphisms\t" + std::to_string(k)));
  }
}

TEST(SmartsRdkitReferenceTest, FindsTheSmallestSymmetricRmsdAsRdkitDoes) {
  // The hook outlives this test, so the matcher found here is kept and put back at the end.
  const ViewMatcher installed = hooks().viewMatcher;
  installGraphMatcher();
  const auto conformers = readAll("smarts_conformers.sdf");
  ASSERT_EQ(conformers.size(), 8u);
  const auto expected = answers();
  // Conformers come in neighbouring pairs: 0 and 1 belong to answer 0, 6 and 7 to answer 3.
  // Writing k + 1 < size avoids subtracting from an unsigned size.
  for (std::size_t k = 0; k + 1 < conformers.size(); k += 2) {
    SCOPED_TRACE(conformers[k]->getName());
    // No RMSD is negative, so -1 would show that no result was written.
    double rmsd = -1;
    ASSERT_TRUE(getMinimumSymmetricRmsd(conformers[k], conformers[k + 1], 0.0, rmsd));
    const std::string& text = expected.at("bestrms\t" + std::to_string(k / 2));
    const std::optional<double> best = ::model::wholeNumber<double>(text);
    ASSERT_TRUE(best.has_value()) << text;
    // The expected value has passed through text and comes from another program's arithmetic, so
    // exact equality would be too strict.
    EXPECT_NEAR(rmsd, *best, 2e-6);
  }
  hooks().viewMatcher = installed;
}

}  // namespace
}  // namespace conformer::formats

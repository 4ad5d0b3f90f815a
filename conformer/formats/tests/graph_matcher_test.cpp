/*
 * Checks the search for common induced subgraphs in its two uses: SMARTS patterns against
 * molecules, and heavy-atom views against each other. A mapping is a pair of parallel lists, where
 * entry k of the first is matched with entry k of the second. match searches freely and takes a
 * minimum size, a flag that raises this minimum as mappings are found, and a limit on their
 * number, 0 meaning no limit. matchFrom extends given starting pairs, and its last argument
 * confines the search to the neighbourhood of the first one.
 */
#include "conformer/formats/graph_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "conformer/formats/pattern_matching.h"
#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/view_matching.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using conformer::model::testing::build;

// Joins each atom to the one before it, so n atoms get n - 1 single bonds and a single atom gets
// none. Indices follow the order of the list, which the tests rely on when they name end and
// middle atoms.
std::shared_ptr<Molecule> chain(std::initializer_list<conformer::model::testing::AtomSpec> atoms) {
  auto m = build(atoms, {});
  for (std::size_t k = 1; k < m->getNumberOfAtoms(); ++k)
    m->addBond(m->getAtom(k - 1), m->getAtom(k), SINGLEBOND);
  return m;
}

// Ties the atom to vertex 0 of the pattern, so the search asks whether the pattern can start at
// this atom, not whether it contains it. The pattern needs at least one vertex.
PatternMatcher::Mapping anchor(const std::shared_ptr<SMARTSPattern>& p, Atom* atom) {
  PatternMatcher::Mapping initial;
  initial.first.push_back(p->getVertices()[0]);
  initial.second.push_back(atom);
  return initial;
}

bool sameElement(Atom* a, Atom* b) {
  return a->getElement() == b->getElement();
}

TEST(GraphMatcherTest, MatchesInducedSubgraphsOnly) {
  const auto path = parseSmarts("CCC");
  auto cyclopropane = conformer::model::testing::ring(3, 6, SINGLEBOND);
  auto propane = chain({{6}, {6}, {6}});
  PatternMatcher matcher;
  // The path's ends share no edge, while every two atoms of the ring are bonded.
  EXPECT_TRUE(
      matcher.matchFrom(path, cyclopropane.get(), anchor(path, cyclopropane->getAtom(0)), true)
          .first.empty());
  const auto found =
      matcher.matchFrom(path, propane.get(), anchor(path, propane->getAtom(0)), true);
  ASSERT_EQ(found.first.size(), 3u);
  // The starting pair stays at the front of the mapping.
  EXPECT_EQ(found.second.front(), propane->getAtom(0));
  EXPECT_EQ(std::set<Atom*>(found.second.begin(), found.second.end()).size(), 3u);
  // Anchored on the middle atom the path has nowhere to go.
  EXPECT_TRUE(matcher.matchFrom(path, propane.get(), anchor(path, propane->getAtom(1)), true)
                  .first.empty());
  EXPECT_TRUE(matcher.match(path, cyclopropane.get(), 0, false, 0).empty());
  // The path fits once in each direction: atoms 0, 1, 2 and atoms 2, 1, 0.
  EXPECT_EQ(matcher.match(path, propane.get(), 0, false, 0).size(), 2u);
}

TEST(GraphMatcherTest, AnswerOnlySearchAgreesWithTheFullOne) {
  // One matcher for every search, as typing keeps it: the answer-only search leaves nothing
  // behind that changes a later full one, and the other way round.
  SmilesParser parser;
  const auto molecule = parser.parseMolecule("OC(=O)c1ccc(cc1)C1CC1N(C)C(=S)NC#N");
  ASSERT_TRUE(molecule);
  PatternMatcher matcher;
  // Counts the successful starts over all pairs of pattern and atom.
  int found = 0;
  for (const char* text : {"C(=O)O", "c1ccccc1", "C1CC1", "NC(=S)N", "C#N", "cC", "OC=O", "N(C)C",
                           "c1ccc(cc1)C1CC1", "CCCC", "S=CN", "[#6]~[#7]"}) {
    SCOPED_TRACE(text);
    const auto pattern = parseSmarts(text);
    ASSERT_TRUE(pattern);
    for (const auto& atom : molecule->getAtoms()) {
      const bool full =
          !matcher.matchFrom(pattern, molecule.get(), anchor(pattern, atom.get()), true)
               .first.empty();
      EXPECT_EQ(matcher.existsFrom(pattern, molecule.get(), anchor(pattern, atom.get())), full);
      found += full;
    }
  }
  // Two searches that both find nothing would agree as well. Twelve patterns are tried, so more
  // than twelve hits show that the agreement was also tested on real matches; the benzene pattern
  // alone can start at six ring atoms.
  EXPECT_GT(found, 12);
}

TEST(GraphMatcherTest, NeighbourhoodLimitKeepsFarAtomsOut) {
  // Two unbonded pattern atoms, C and N; the nitrogen is four bonds from the anchor.
  auto pattern = SMARTSPattern::create();
  pattern->addVertex(AtomExpression::createPrimitive(AtomExpression::aliphatic_atom, 6));
  pattern->addVertex(AtomExpression::createPrimitive(AtomExpression::aliphatic_atom, 7));
  auto molecule = chain({{6}, {6}, {6}, {6}, {7}});
  PatternMatcher matcher;
  const auto start = anchor(pattern, molecule->getAtom(0));
  // Without the limit the distance does not matter, and the nitrogen at index 4 is taken.
  EXPECT_EQ(matcher.matchFrom(pattern, molecule.get(), start, false).second.back(),
            molecule->getAtom(4));
  EXPECT_TRUE(matcher.matchFrom(pattern, molecule.get(), start, true).first.empty());
  // Within reach it is found.
  EXPECT_FALSE(
      matcher.matchFrom(pattern, molecule.get(), anchor(pattern, molecule->getAtom(2)), true)
          .first.empty());
}

TEST(GraphMatcherTest, AnchoredSearchNeedsItsAnchorAndRoom) {
  const auto pattern = parseSmarts("CO");
  auto methanol = build({{6}, {8}}, {{0, 1}});
  auto carbon = build({{6}}, {});
  PatternMatcher matcher;
  // The neighbourhood is the first initial pair's: without one there is nothing to search.
  EXPECT_TRUE(matcher.matchFrom(pattern, methanol.get(), {}, true).first.empty());
  // With the limit off, an empty start is simply a free search, and both atoms are mapped.
  EXPECT_EQ(matcher.matchFrom(pattern, methanol.get(), {}, false).first.size(), 2u);
  // A molecule smaller than the pattern is not searched.
  EXPECT_TRUE(matcher.matchFrom(pattern, carbon.get(), anchor(pattern, carbon->getAtom(0)), false)
                  .first.empty());
  // An anchor atom of another molecule is no vertex of this one.
  EXPECT_TRUE(matcher.matchFrom(pattern, methanol.get(), anchor(pattern, carbon->getAtom(0)), false)
                  .first.empty());
}

TEST(GraphMatcherTest, ExtendsTheLaterVertexOnATie) {
  const auto pattern = parseSmarts("CO");
  auto methanol = build({{6}, {8}}, {{0, 1}});
  PatternMatcher matcher;
  // Carbon and oxygen have one candidate each, so neither is the more constrained choice. The
  // oxygen, vertex 1, is expected first in the mapping; code that reads mappings by position
  // depends on this order.
  const auto& found = matcher.match(pattern, methanol.get(), 0, false, 0);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0].first.size(), 2u);
  EXPECT_EQ(found[0].first[0], pattern->getVertices()[1]);
  EXPECT_EQ(found[0].second[0], methanol->getAtom(1));
}

TEST(GraphMatcherTest, RecordsNothingWhenAVertexHasNoCandidate) {
  const auto pattern = parseSmarts("CN");
  auto propane = chain({{6}, {6}, {6}});
  PatternMatcher matcher;
  // The carbon vertex alone would fit three atoms, but the nitrogen fits none. Even with a minimum
  // of 0 no partial mapping is recorded.
  EXPECT_TRUE(matcher.match(pattern, propane.get(), 0, false, 0).empty());
}

TEST(GraphMatcherTest, LimitsTheNumberOfMappings) {
  auto benzene = conformer::model::testing::ring(6, 6, AROMBOND);
  HeavyAtomMolecule a(benzene.get()), b(benzene.get());
  ViewGraphMatcher matcher;
  const auto& all = matcher.match(&a, &b, 0, false, 0);
  // A six-membered ring maps onto itself in 6 rotations times 2 directions, 12 ways in all.
  ASSERT_EQ(all.size(), 12u);
  // Both views show the same molecule, so the identity mapping holds equal atom pointers in its
  // two lists.
  const auto identity =
      std::find_if(all.begin(), all.end(), [](const auto& m) { return m.first == m.second; });
  EXPECT_NE(identity, all.end());
  // Copied before the next search, so the comparison below does not depend on what the matcher
  // does with its earlier result.
  const std::vector<AtomMapping> first = all;
  const auto& limited = matcher.match(&a, &b, 0, false, 5);
  ASSERT_EQ(limited.size(), 5u);
  // The limit cuts the list short without changing its order: these are the first five of the
  // twelve.
  EXPECT_TRUE(std::equal(limited.begin(), limited.end(), first.begin()));
}

TEST(GraphMatcherTest, RaisingTheMinimumRecordsNoSmallerMapping) {
  auto propanol = chain({{6}, {6}, {6}, {8}});
  auto butane = chain({{6}, {6}, {6}, {6}});
  HeavyAtomMolecule a(propanol.get()), b(butane.get());
  ViewGraphMatcher matcher{ViewGraphs(sameElement)};
  auto sizes = [](const std::vector<AtomMapping>& found) {
    std::vector<std::size_t> out;
    for (const auto& m : found) out.push_back(m.first.size());
    return out;
  };
  // The same search with the minimum fixed at 1 and then rising. The falling sizes in the plain
  // result show that this pair of molecules does offer smaller mappings after larger ones, so the
  // sorted sizes come from the flag.
  const auto plain = sizes(matcher.match(&a, &b, 1, false, 0));
  const auto raised = sizes(matcher.match(&a, &b, 1, true, 0));
  ASSERT_FALSE(raised.empty());
  EXPECT_TRUE(std::is_sorted(raised.begin(), raised.end()));
  EXPECT_FALSE(std::is_sorted(plain.begin(), plain.end()));
  // The oxygen has no partner in butane, which leaves the three carbons as the largest common
  // part.
  EXPECT_EQ(raised.back(), 3u);
}

TEST(GraphMatcherTest, LargerFirstGraphLeavesItsSurplusUnmapped) {
  auto hexane = chain({{6}, {6}, {6}, {6}, {6}, {6}});
  auto propane = chain({{6}, {6}, {6}});
  HeavyAtomMolecule a(hexane.get()), b(propane.get());
  ViewGraphMatcher matcher{ViewGraphs(sameElement)};
  const auto& found = matcher.match(&a, &b, 0, false, 0);
  // Four placements of a three-atom path in hexane, each in two directions.
  EXPECT_EQ(found.size(), 8u);
  for (const auto& m : found) {
    // Each mapping covers the whole smaller graph; three of the six hexane carbons stay out of it.
    ASSERT_EQ(m.first.size(), 3u);
    EXPECT_EQ(std::set<Atom*>(m.second.begin(), m.second.end()).size(), 3u);
  }
}

TEST(GraphMatcherTest, EmptyGraphsGiveNothing) {
  auto empty = std::make_shared<Molecule>();
  auto methane = build({{6}}, {});
  HeavyAtomMolecule a(empty.get()), b(methane.get());
  ViewGraphMatcher matcher;
  // An empty graph is tried on either side, and a null pattern or molecule below gives the same
  // empty result.
  EXPECT_TRUE(matcher.match(&a, &b, 0, false, 0).empty());
  EXPECT_TRUE(matcher.match(&b, &a, 0, false, 0).empty());
  PatternMatcher patterns;
  EXPECT_TRUE(patterns.match(nullptr, methane.get(), 0, false, 0).empty());
  EXPECT_TRUE(patterns.match(parseSmarts("C"), nullptr, 0, false, 0).empty());
}

}  // namespace
}  // namespace conformer::formats

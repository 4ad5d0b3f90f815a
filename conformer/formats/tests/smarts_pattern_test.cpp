/*
 * Checks the pattern graph apart from the parser's grammar: connectivity, adding vertices and
 * edges, lookups through a vertex's graph, node counts and deep copies. Graphs are either built by
 * hand from primitives or parsed from short texts. Ownership runs through many of the checks: the
 * pattern keeps its vertices alive, while edges do not keep their ends and vertices do not keep
 * their graph. A copy must therefore rebuild those links to point at its own nodes, which the last
 * test verifies link by link.
 */
#include "conformer/formats/smarts_pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/tests/smarts_test_support.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {
namespace {

using testing::describe;
using A = AtomExpression;
using B = BondExpression;

TEST(SmartsPatternTest, TellsConnectedPatterns) {
  auto empty = SMARTSPattern::create();
  EXPECT_TRUE(empty->isConnected());
  auto single = SMARTSPattern::create();
  single->addVertex(A::createPrimitive(A::any_atom, 0));
  EXPECT_TRUE(single->isConnected());
  // "C1.CC1" is connected although it has a dot, because ring 1 joins atom 0 to atom 2, which is
  // bonded to atom 1. In "C-,.C" one alternative is the dot, and that is enough to separate the
  // atoms. A dot inside $() concerns the nested pattern and leaves the outer one connected.
  const struct {
    const char* text;
    bool connected;
  } cases[] = {{"CC", true},     {"C.C", false},   {"C(.C)C", false},
               {"C1.CC1", true}, {"C-,.C", false}, {"[$(C.C)]C", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto pattern = parseSmarts(c.text);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->isConnected(), c.connected);
  }
}

TEST(SmartsPatternTest, AddsVerticesOnceAndReplacesEdges) {
  auto pattern = SMARTSPattern::create();
  auto a = A::createPrimitive(A::aliphatic_atom, 6);
  auto b = A::createPrimitive(A::aliphatic_atom, 8);
  pattern->addVertex(a);
  pattern->addVertex(a);
  EXPECT_EQ(pattern->getVertices().size(), 1u);
  // The edge's target was never added: adding the edge adds it.
  pattern->addEdge(B::createPrimitive(a, b, B::singlebond, 0));
  ASSERT_EQ(pattern->getVertices().size(), 2u);
  EXPECT_EQ(b->getIndex(), 1);
  // One edge is entered under both of its ends, so it counts as two.
  EXPECT_EQ(pattern->countEdgeEntries(), 2);
  // The ends are swapped on purpose: an edge from b to a replaces the one from a to b, as the pair
  // has no direction.
  pattern->addEdge(B::createPrimitive(b, a, B::doublebond, 0));
  EXPECT_EQ(pattern->countEdgeEntries(), 2);
  EXPECT_EQ(pattern->getEdge(a, b)->getPrimitive(), B::doublebond);
  EXPECT_EQ(pattern->getEdge(b, a), pattern->getEdge(a, b));
  EXPECT_FALSE(pattern->getEdge(A::create(A::primitive), a));
  // An edge whose end is gone is ignored.
  auto gone = B::createPrimitive(a, A::createPrimitive(A::any_atom, 0), B::any_bond, 0);
  pattern->addEdge(gone);
  EXPECT_EQ(pattern->getVertices().size(), 2u);
}

TEST(SmartsPatternTest, VerticesFindEdgesAndNeighboursThroughTheirGraph) {
  const auto pattern = parseSmarts("CC(O)N");
  ASSERT_TRUE(pattern);
  const auto& v = pattern->getVertices();
  EXPECT_EQ(v[1]->getNeighbours().size(), 3u);
  EXPECT_TRUE(v[1]->getEdge(v[3]));
  EXPECT_FALSE(v[0]->getEdge(v[3]));
  // Without a graph there is nothing to look up; with one, the vertex must be shared.
  A unowned;
  EXPECT_TRUE(unowned.getNeighbours().empty());
  unowned.setGraph(pattern);
  // The lookup needs a shared_ptr to the vertex itself, and an object on the stack has none.
  EXPECT_THROW(unowned.getNeighbours(), std::bad_weak_ptr);
  EXPECT_THROW(unowned.getEdge(v[0]), std::bad_weak_ptr);
  // A vertex outlives its dropped graph with an empty answer.
  auto lone = parseSmarts("CO");
  auto first = lone->getVertices()[0];
  // Here first keeps the vertex alive but not the pattern, so the lookups below find no graph and
  // return null or an empty list.
  lone.reset();
  EXPECT_FALSE(first->getEdge(v[1]));
  EXPECT_EQ(first->getNeighbours().size(), 0u);
}

TEST(SmartsPatternTest, BinaryBondsTakeTheirEndsFromTheLeftOperand) {
  auto a = A::create(A::primitive), b = A::create(A::primitive), c = A::create(A::primitive);
  auto left = B::createPrimitive(a, b, B::singlebond, 0);
  auto right = B::createPrimitive(b, c, B::doublebond, 0);
  // The operands join different atoms, a-b and b-c, so the result shows which of them supplied the
  // ends.
  auto both = B::createBinary(B::logicalor, left, right);
  EXPECT_EQ(both->getSource(), a);
  EXPECT_EQ(both->getTarget(), b);
  auto negated = B::createNot(right);
  EXPECT_EQ(negated->getSource(), b);
  EXPECT_EQ(negated->getTarget(), c);
  // One disconnection among the operands is enough, even under an AND.
  EXPECT_TRUE(B::createBinary(B::high_and, left, B::createPrimitive(a, b, B::disconnection, 0))
                  ->containsNoBond());
  EXPECT_FALSE(both->containsNoBond());
}

TEST(SmartsPatternTest, CountsExpressionNodes) {
  const auto pattern = parseSmarts("[C,N;!$(CO)]");
  ASSERT_TRUE(pattern);
  // low_and, or, C, N, not, and the recursive node with its one edge (two entries).
  EXPECT_EQ(pattern->getVertices()[0]->getSize(), 5 + 1 + 2);
}

// Gathers the addresses of an expression and the nodes below it. A recursive node is followed
// through its pattern's vertices, which already include its left operand. Bonds are not gathered.
void collect(const A* e, std::set<const void*>& seen) {
  if (!e) return;
  seen.insert(e);
  if (e->getPattern()) {
    seen.insert(e->getPattern().get());
    for (const auto& v : e->getPattern()->getVertices()) collect(v.get(), seen);
  } else {
    collect(e->getLeft().get(), seen);
    collect(e->getRight().get(), seen);
  }
}

// The direct copy and the archive round trip.
TEST(SmartsPatternTest, CopiesDeeplyWithoutSharing) {
  using Copy = std::shared_ptr<SMARTSPattern> (*)(const std::shared_ptr<SMARTSPattern>&);
  for (Copy copyOf : {&copySMARTSPattern, &cloneSMARTSPattern}) {
    SCOPED_TRACE(copyOf == &copySMARTSPattern ? "copy" : "archive");
    // The text packs the links a copy must remake into one pattern: a ring bond between atoms 0
    // and 2, a nested pattern in atom 0, a branch at atom 3 and a separate last atom.
    const auto source = parseSmarts("[C;!$(C=O)]1CC=1[N+](C)O.C");
    ASSERT_TRUE(source);
    source->isConnected();
    const auto copy = copyOf(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(describe(*copy), describe(*source));
    EXPECT_EQ(copy->getSmarts(), source->getSmarts());
    EXPECT_EQ(copy->isConnected(), source->isConnected());
    std::set<const void*> original, copied;
    original.insert(source.get());
    for (const auto& v : source->getVertices()) collect(v.get(), original);
    copied.insert(copy.get());
    for (const auto& v : copy->getVertices()) {
      collect(v.get(), copied);
      EXPECT_EQ(v->getGraph(), copy);
      // Each edge's ends are the copy's vertices.
      for (const auto& [neighbour, edge] : copy->edgesOf(v)) {
        EXPECT_TRUE(copy->holds(neighbour));
        // The edge is met once from each end, so v may be either its source or its target.
        EXPECT_TRUE(edge->getSource() == v || edge->getTarget() == v);
        EXPECT_TRUE(copy->holds(edge->getSource()) && copy->holds(edge->getTarget()));
      }
      for (const auto& neighbour : v->getNeighbours()) EXPECT_TRUE(copy->holds(neighbour.lock()));
    }
    // Both patterns are still alive, so an address found in both sets means a shared node and not
    // reused memory.
    for (const void* p : copied) EXPECT_EQ(original.count(p), 0u);
    // Ring partners point into the copy, and the recursive node at the nested copy's first
    // atom, whose graph is the nested copy.
    const auto& first = copy->getVertices()[0];
    ASSERT_EQ(first->getRingPartners().size(), 1u);
    EXPECT_EQ(first->getRingPartners()[0].lock(), copy->getVertices()[2]);
    // The right operand of the low AND is the NOT, and its left operand is the recursive node.
    const auto& recursive = first->getRight()->getLeft();
    ASSERT_EQ(recursive->getKind(), A::recursive_smarts);
    EXPECT_EQ(recursive->getLeft(), recursive->getPattern()->getVertices()[0]);
    EXPECT_EQ(recursive->getLeft()->getGraph(), recursive->getPattern());
    EXPECT_EQ(recursive->getPattern()->getSmarts(),
              source->getVertices()[0]->getRight()->getLeft()->getPattern()->getSmarts());
    // And the first atom, "[C;!$(C=O)]", tells carbons as the source's does.
    SmilesParser parser;
    const auto molecule = parser.parseMolecule("OC(C)C=O");
    ASSERT_TRUE(molecule);
    std::vector<bool> expected, found;
    for (const auto& atom : molecule->getAtoms()) {
      expected.push_back(source->getVertices()[0]->evaluate(atom.get()));
      found.push_back(first->evaluate(atom.get()));
    }
    EXPECT_EQ(found, expected);
    // The comparison above covered the hydrogens too. Of the five heavy atoms in "OC(C)C=O", atoms
    // 1 and 2 are carbons without a double-bonded oxygen and match; atom 3 is the carbonyl carbon,
    // which the negated $(C=O) excludes.
    expected.resize(5);  // the heavy atoms
    EXPECT_EQ(expected, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_FALSE(copyOf(nullptr));
  }
}

}  // namespace
}  // namespace conformer::formats

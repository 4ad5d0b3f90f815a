#include "conformer/formats/smiles_grammar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "conformer/model/element_data.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using NodeList = std::vector<std::unique_ptr<SmilesNode>>;

// Kind 0 marks a node no rule has named yet; reduce() names it when a rule passes it on.
std::unique_ptr<SmilesNode> makeNode(int kind, std::string text = {}) {
  auto node = std::make_unique<SmilesNode>();
  node->kind = kind;
  node->text = std::move(text);
  return node;
}

// What a rule adds to the tree: a body that produced one node passes it on (naming it, and
// its unnamed first descendants, after the rule); any other body becomes the children of a
// new node of the rule.
void reduce(int rule, NodeList&& produced, NodeList& out) {
  if (produced.size() == 1) {
    for (SmilesNode* n = produced.front().get(); n && n->kind == 0;
         n = n->children.empty() ? nullptr : n->children.front().get())
      n->kind = rule;
    out.push_back(std::move(produced.front()));
    return;
  }
  auto node = makeNode(rule);
  node->children = std::move(produced);
  out.push_back(std::move(node));
}

// A terminal that yields a leaf still to be named by its rule.
std::unique_ptr<SmilesNode> leaf(const char* from, const char* to) {
  return makeNode(0, std::string(from, to));
}

// A symbol table's entries by first character, longest first, so the longest symbol at a
// place is one short list away rather than a walk over the whole table per atom. Longest
// rather than first: "C" must not cut "Cl" short.
class SymbolIndex {
 public:
  explicit SymbolIndex(const std::map<std::string, int>& table) {
    for (const auto& [symbol, number] : table) {
      (void)number;
      if (!symbol.empty()) m_byFirst[static_cast<unsigned char>(symbol[0])].push_back(symbol);
    }
    for (auto& symbols : m_byFirst)
      std::stable_sort(
          symbols.begin(), symbols.end(),
          [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  }
  // The length of the longest symbol at the start of [p, end); 0 for none.
  std::size_t longest(const char* p, const char* end) const {
    if (p == end) return 0;
    const auto room = static_cast<std::size_t>(end - p);
    for (const std::string& symbol : m_byFirst[static_cast<unsigned char>(*p)])
      if (room >= symbol.size() && std::string_view(p, symbol.size()) == symbol)
        return symbol.size();
    return 0;
  }

 private:
  std::array<std::vector<std::string>, 256> m_byFirst;
};

const SymbolIndex& organicIndex() {
  static const SymbolIndex index(SMILESGrammar::organicSubset());
  return index;
}

const SymbolIndex& aromaticIndex() {
  static const SymbolIndex index(SMILESGrammar::aromaticSubset());
  return index;
}

// Backtracking descent over [p, m_end): a rule works on a copy of the position and writes it
// back, and adds to `out`, only when it matched, so a failed try leaves both as they were.
class Matcher {
 public:
  explicit Matcher(const char* last) : m_end(last) {}

  bool reaction(const char*& p, NodeList& out) {
    const char* start = p;
    NodeList asReaction;
    const char* q = start;
    // Both readings are tried; the reaction wins only where it reads further than the plain
    // SMILES, so a text without '>' stays a plain SMILES.
    const bool reactionMatched = component(kReactantRule, q, asReaction) && literal(q, '>') &&
                                 component(kAgentRule, q, asReaction) && literal(q, '>') &&
                                 component(kProductRule, q, asReaction);
    const char* reactionEnd = q;
    NodeList asSmiles;
    const char* s = start;
    const bool smilesMatched = smiles(s, asSmiles);
    if (reactionMatched && (!smilesMatched || reactionEnd > s)) {
      p = reactionEnd;
      reduce(kReactionRule, std::move(asReaction), out);
      return true;
    }
    if (!smilesMatched) return false;
    p = s;
    reduce(kReactionRule, std::move(asSmiles), out);
    return true;
  }

  bool tooDeep() const { return m_tooDeep; }

 private:
  bool atEnd(const char* p) const { return p == m_end; }

  bool literal(const char*& p, char c) const {
    if (atEnd(p) || *p != c) return false;
    ++p;
    return true;
  }

  // Unsigned decimal digits, `count` of them when not 0; the value is checked by the walk.
  bool digits(const char*& p, std::size_t count = 0) const {
    const char* q = p;
    while (!atEnd(q) && std::isdigit(static_cast<unsigned char>(*q)) &&
           (count == 0 || static_cast<std::size_t>(q - p) < count))
      ++q;
    if (q == p || (count != 0 && static_cast<std::size_t>(q - p) != count)) return false;
    p = q;
    return true;
  }

  // A terminal consumed without a node: its rule makes an empty node of its own.
  bool marker(const char*& p, char c, int rule, NodeList& out) const {
    if (!literal(p, c)) return false;
    reduce(rule, {}, out);
    return true;
  }

  // The node is made even for an empty body, so a reaction always has its three parts in order.
  bool component(int rule, const char*& p, NodeList& out) {
    NodeList body;
    // An empty component is allowed: "CC>>CO" has no agent.
    smiles(p, body);  // or nothing
    auto node = makeNode(rule);
    node->children = std::move(body);
    out.push_back(std::move(node));
    return true;
  }

  bool smiles(const char*& p, NodeList& out) {
    NodeList body;
    const char* q = p;
    if (!chain(q, body)) return false;
    for (;;) {
      // After each branch an optional ring closure, bond and chain carry the main chain on; what
      // does not match is given back.
      const char* atBranch = q;
      const std::size_t kept = body.size();
      if (!branch(q, body)) {
        q = atBranch;
        body.resize(kept);
        break;
      }
      const char* afterBranch = q;
      NodeList tail;
      ringClosure(q, tail);
      explicitBond(q, tail);
      if (chain(q, tail)) {
        for (auto& node : tail) body.push_back(std::move(node));
      } else {
        q = afterBranch;
      }
    }
    p = q;
    reduce(kSmilesRule, std::move(body), out);
    return true;
  }

  bool branch(const char*& p, NodeList& out) {
    const char* q = p;
    NodeList body;
    if (!marker(q, '(', kStartBranchRule, body)) return false;
    // Recursive descent: the cap keeps a hostile "((((…" from exhausting the stack.
    if (m_depth >= SMILESGrammar::kMaxBranchDepth) {
      m_tooDeep = true;
      return false;
    }
    // A bond may open the branch, as in "C(=O)O".
    explicitBond(q, body);
    ++m_depth;
    const bool inner = smiles(q, body);
    --m_depth;
    if (!inner || !marker(q, ')', kEndBranchRule, body)) return false;
    p = q;
    reduce(kBranchRule, std::move(body), out);
    return true;
  }

  bool chain(const char*& p, NodeList& out) {
    NodeList body;
    const char* q = p;
    // An atom, its ring closures, then bond-and-atom pairs; an unwritten bond is left to the walk.
    if (!atom(q, body)) return false;
    ringClosure(q, body);
    for (;;) {
      const char* before = q;
      // A bond without an atom after it is given back for the caller's rules to try.
      const std::size_t kept = body.size();
      explicitBond(q, body);
      if (!atom(q, body)) {
        q = before;
        body.resize(kept);
        break;
      }
      ringClosure(q, body);
    }
    p = q;
    reduce(kChainRule, std::move(body), out);
    return true;
  }

  bool ringClosure(const char*& p, NodeList& out) {
    NodeList body;
    const char* q = p;
    for (;;) {
      const char* before = q;
      const std::size_t kept = body.size();
      // A bond symbol may stand before each ring number, as in "C=1CCCCC1".
      ringClosureBondType(q, body);
      if (!ringClosureNumber(q, body)) {
        q = before;
        body.resize(kept);
        break;
      }
    }
    // No ring number at all is no match, so the caller gets no empty ring-closure node.
    if (body.empty()) return false;
    p = q;
    reduce(kRingClosureRule, std::move(body), out);
    return true;
  }

  bool ringClosureNumber(const char*& p, NodeList& out) const {
    const char* q = p;
    // '%' takes exactly two digits (rings 10 to 99); a bare digit is a ring number of its own.
    if (literal(q, '%')) {
      const char* from = q;
      if (!digits(q, 2)) return false;
      NodeList body;
      body.push_back(leaf(from, q));
      reduce(kRingClosureNumberRule, std::move(body), out);
      p = q;
      return true;
    }
    if (!digits(q, 1)) return false;
    NodeList body;
    body.push_back(leaf(p, q));
    reduce(kRingClosureNumberRule, std::move(body), out);
    p = q;
    return true;
  }

  // The bond symbols shared by ring_closure_bondType and explicit_bond, in their order.
  bool bondSymbol(const char*& p, NodeList& out, bool withDisconnection) const {
    // '.' separates components; it is never a ring-closure bond.
    return marker(p, '=', kDoubleBondRule, out) || marker(p, '#', kTripleBondRule, out) ||
           marker(p, ':', kAromBondRule, out) || marker(p, '-', kSingleBondRule, out) ||
           (withDisconnection && marker(p, '.', kDisconnectionRule, out)) ||
           directionalBond(p, out);
  }

  bool ringClosureBondType(const char*& p, NodeList& out) const {
    NodeList body;
    if (!bondSymbol(p, body, false)) return false;
    reduce(kRingClosureBondTypeRule, std::move(body), out);
    return true;
  }

  bool explicitBond(const char*& p, NodeList& out) const {
    NodeList body;
    if (!bondSymbol(p, body, true)) return false;
    reduce(kExplicitBondRule, std::move(body), out);
    return true;
  }

  bool directionalBond(const char*& p, NodeList& out) const {
    const char* q = p;
    if (!literal(q, '\\') && !literal(q, '/')) return false;
    NodeList body;
    body.push_back(leaf(p, q));
    reduce(kDirectionalBondRule, std::move(body), out);
    p = q;
    return true;
  }

  bool symbolLeaf(const SymbolIndex& table, int rule, const char*& p, NodeList& out) const {
    const std::size_t n = table.longest(p, m_end);
    if (n == 0) return false;
    NodeList body;
    body.push_back(leaf(p, p + n));
    reduce(rule, std::move(body), out);
    p += n;
    return true;
  }

  bool atom(const char*& p, NodeList& out) {
    NodeList body;
    const char* q = p;
    // The organic-subset table holds "*" too, so a star outside brackets reads there as element 0.
    if (symbolLeaf(organicIndex(), kOrganicSubsetRule, q, body) ||
        symbolLeaf(aromaticIndex(), kAromaticOrganicSubsetRule, q, body) ||
        marker(q, '*', kStarRule, body) || bracketAtom(q, body)) {
      p = q;
      reduce(kAtomRule, std::move(body), out);
      return true;
    }
    return false;
  }

  // The symbols a bracket may hold at p, in the order they are tried: the element symbols
  // from the longest down, then the aromatic symbol, then the star. A longer symbol may
  // swallow the start of what follows, so the shorter ones get their turn when the rest of
  // the bracket does not match.
  struct SymbolCandidate {
    int rule;
    std::size_t length;
  };
  std::vector<SymbolCandidate> bracketSymbols(const char* p) const {
    std::vector<SymbolCandidate> candidates;
    std::string_view rest(p, static_cast<std::size_t>(m_end - p));
    while (!rest.empty()) {
      std::size_t length = 0;
      if (elementSymbolTable().findLongestPrefix(rest, &length) < 0 || length == 0) break;
      candidates.push_back({kElementSymbolRule, length});
      // Cut the view one character short of the symbol found, so the next look finds the next
      // shorter symbol ("Sn" then "S").
      rest = rest.substr(0, length - 1);
    }
    if (const std::size_t n = aromaticIndex().longest(p, m_end))
      candidates.push_back({kAromaticOrganicSubsetRule, n});
    if (!atEnd(p) && *p == '*') candidates.push_back({kStarRule, 1});
    return candidates;
  }

  bool bracketAtom(const char*& p, NodeList& out) const {
    const char* q = p;
    NodeList before;
    if (!literal(q, '[')) return false;
    {
      NodeList body;
      body.push_back(leaf(p, q));
      reduce(kBracketRule, std::move(body), before);
    }
    const char* massFrom = q;
    // A mass number (isotope) comes before the symbol.
    if (digits(q)) {
      NodeList body;
      body.push_back(leaf(massFrom, q));
      reduce(kMassRule, std::move(body), before);
    }
    // Each symbol is tried with the rest of the bracket; the first that reads up to ']' wins.
    for (const SymbolCandidate& candidate : bracketSymbols(q)) {
      const char* r = q + candidate.length;
      NodeList after;
      properties(r, after);
      atomClass(r, after);
      if (!literal(r, ']')) continue;
      // The symbol node is the bracket atom's root, with '[', the mass and the properties as its
      // children: the walk adds the atom at the symbol, so each child finds it already made.
      auto root = makeNode(candidate.rule, candidate.rule == kStarRule
                                               ? std::string()
                                               : std::string(q, q + candidate.length));
      root->children = std::move(before);
      for (auto& node : after) root->children.push_back(std::move(node));
      out.push_back(std::move(root));
      p = r;
      return true;
    }
    return false;
  }

  // Hydrogen count, charge and chirality mark, each at most once, in the order written: the
  // longest match of the six orders, the first of them on a tie.
  void properties(const char*& p, NodeList& out) const {
    static const int kOrders[6][3] = {
        {kHCountRule, kChargeRule, kChiValRule}, {kHCountRule, kChiValRule, kChargeRule},
        {kChargeRule, kHCountRule, kChiValRule}, {kChargeRule, kChiValRule, kHCountRule},
        {kChiValRule, kHCountRule, kChargeRule}, {kChiValRule, kChargeRule, kHCountRule},
    };
    const char* best = p;
    NodeList bestNodes;
    for (const auto& order : kOrders) {
      const char* q = p;
      NodeList nodes;
      if (!property(order[0], q, nodes)) continue;
      property(order[1], q, nodes);
      property(order[2], q, nodes);
      if (q > best) {
        best = q;
        bestNodes = std::move(nodes);
      }
    }
    p = best;
    for (auto& node : bestNodes) out.push_back(std::move(node));
  }

  bool property(int rule, const char*& p, NodeList& out) const {
    switch (rule) {
      case kHCountRule:
        return hcount(p, out);
      case kChargeRule:
        return charge(p, out);
      default:
        return chival(p, out);
    }
  }

  bool hcount(const char*& p, NodeList& out) const {
    const char* q = p;
    if (!literal(q, 'H')) return false;
    const char* from = q;
    NodeList body;
    // A bare 'H' keeps no leaf: the walk reads a missing count as one hydrogen.
    if (digits(q)) body.push_back(leaf(from, q));
    reduce(kHCountRule, std::move(body), out);
    p = q;
    return true;
  }

  bool charge(const char*& p, NodeList& out) const {
    if (atEnd(p) || (*p != '+' && *p != '-')) return false;
    const char sign = *p;
    const char* q = p + 1;
    // A count after one sign ("+2"), or the sign repeated ("++").
    if (!digits(q))
      while (!atEnd(q) && *q == sign) ++q;
    NodeList body;
    body.push_back(leaf(p, q));
    reduce(kChargeRule, std::move(body), out);
    p = q;
    return true;
  }

  bool chival(const char*& p, NodeList& out) const {
    const char* q = p;
    if (!literal(q, '@')) return false;
    NodeList body;
    // "@@" is complete in itself; a single '@' may take a class and an order number.
    if (literal(q, '@')) {
      body.push_back(leaf(p, q));
    } else {
      chiclass(q, body);
      const char* from = q;
      if (digits(q)) {
        NodeList order;
        order.push_back(leaf(from, q));
        reduce(kChiOrderRule, std::move(order), body);
      }
    }
    reduce(kChiValRule, std::move(body), out);
    p = q;
    return true;
  }

  bool chiclass(const char*& p, NodeList& out) const {
    static const char* const kClasses[] = {"th", "al", "sq", "bp", "oh"};
    // Every class name is two letters; a shorter rest cannot hold one.
    if (m_end - p < 2) return false;
    for (const char* c : kClasses) {
      // Class letters are matched in either case.
      if (std::tolower(static_cast<unsigned char>(p[0])) == c[0] &&
          std::tolower(static_cast<unsigned char>(p[1])) == c[1]) {
        NodeList body;
        body.push_back(leaf(p, p + 2));
        reduce(kChiClassRule, std::move(body), out);
        p += 2;
        return true;
      }
    }
    return false;
  }

  bool atomClass(const char*& p, NodeList& out) const {
    const char* q = p;
    // An atom class ("[CH4:2]") only stands inside brackets, after the properties.
    if (!literal(q, ':')) return false;
    const char* from = q;
    if (!digits(q)) return false;
    NodeList body;
    body.push_back(leaf(from, q));
    reduce(kAtomClassRule, std::move(body), out);
    p = q;
    return true;
  }

  const char* m_end;
  int m_depth = 0;
  bool m_tooDeep = false;
};

}  // namespace

SMILESGrammar::SMILESGrammar() {
  ruleNames();
  organicSubset();
  aromaticSubset();
}

SMILESGrammar::Match SMILESGrammar::match(const char* first, const char* last) const {
  Match result;
  Matcher matcher(last);
  NodeList nodes;
  const char* p = first;
  // Nothing matched leaves no root; `stop` tells the caller how far the text was read.
  if (matcher.reaction(p, nodes)) result.root = std::move(nodes.front());
  result.stop = p;
  result.tooDeep = matcher.tooDeep();
  return result;
}

const std::map<int, std::string>& SMILESGrammar::ruleNames() {
  static const std::map<int, std::string> names = {
      {1, "smiles"},
      {2, "branch"},
      {3, "chain"},
      {4, "ring_closure"},
      {5, "ring_closure_number"},
      {6, "ring_closure_bondType"},
      {7, "bracket"},
      {8, "atom"},
      {9, "explicit_bond"},
      {10, "triplebond"},
      {11, "doublebond"},
      {12, "arombond"},
      {13, "singlebond"},
      {14, "charge"},
      {15, "startbr"},
      {16, "endbr"},
      {17, "directional_bond"},
      {18, "mass"},
      {19, "hcount"},
      {20, "chival"},
      {21, "chiorder"},
      {22, "chiclass"},
      {23, "disconnection"},
      {24, "aromatic_organic_subset"},
      {25, "organic_subset"},
      {26, "element_symbol"},
      {27, "atomclass"},
      {29, "reaction"},
      {30, "reactant"},
      {31, "agent"},
      {32, "product"},
  };
  return names;
}

const std::map<std::string, int>& SMILESGrammar::organicSubset() {
  static const std::map<std::string, int> table = {
      // Element numbers; the star is element 0, an unknown atom.
      {"B", 5},  {"C", 6}, {"N", 7},   {"O", 8},   {"P", 15}, {"*", 0},
      {"S", 16}, {"F", 9}, {"Cl", 17}, {"Br", 35}, {"I", 53},
  };
  return table;
}

const std::map<std::string, int>& SMILESGrammar::aromaticSubset() {
  static const std::map<std::string, int> table = {
      {"c", 6}, {"n", 7}, {"p", 15}, {"o", 8}, {"s", 16},
  };
  return table;
}

const SMILESGrammar& smilesGrammar() {
  static const SMILESGrammar grammar;
  return grammar;
}

}  // namespace conformer::formats

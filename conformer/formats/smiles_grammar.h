// The SMILES language the reader accepts and the syntax tree its walk reads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace conformer::formats {

// One node of the syntax tree: its kind is the identifier of the grammar rule that made it
// (1 to 32), its text the characters it stands for (empty for a node that only groups).
struct SmilesNode {
  int kind = 0;
  std::string text;
  std::vector<std::unique_ptr<SmilesNode>> children;
};

// Rule identifiers, the node kinds of the tree.
enum SmilesRule : int {
  kSmilesRule = 1,
  kBranchRule = 2,
  kChainRule = 3,
  kRingClosureRule = 4,
  kRingClosureNumberRule = 5,
  kRingClosureBondTypeRule = 6,
  kBracketRule = 7,
  kAtomRule = 8,
  kExplicitBondRule = 9,
  kTripleBondRule = 10,
  kDoubleBondRule = 11,
  kAromBondRule = 12,
  kSingleBondRule = 13,
  kChargeRule = 14,
  kStartBranchRule = 15,
  kEndBranchRule = 16,
  kDirectionalBondRule = 17,
  kMassRule = 18,
  kHCountRule = 19,
  kChiValRule = 20,
  kChiOrderRule = 21,
  kChiClassRule = 22,
  kDisconnectionRule = 23,
  kAromaticOrganicSubsetRule = 24,
  kOrganicSubsetRule = 25,
  kElementSymbolRule = 26,
  kAtomClassRule = 27,
  kStarRule = 28,
  kReactionRule = 29,
  kReactantRule = 30,
  kAgentRule = 31,
  kProductRule = 32,
};

// A parsing-expression grammar matched by hand-written recursive descent: ordered choices,
// greedy repetitions that never give back, the longer of the two forms of `reaction` (the
// plain SMILES on a tie) and the longest of the six orders of a bracket's hydrogen count,
// charge and chirality mark. No white space is skipped. One deliberate extension: a bracket
// symbol whose rest does not match is tried again as a shorter symbol. Stateless; one object
// may serve any number of threads.
class SMILESGrammar {
 public:
  // Branches may nest this deep; deeper text is not matched, so that outside input cannot
  // exhaust the stack of the matcher or of the walk.
  static constexpr int kMaxBranchDepth = 1000;

  struct Match {
    // Null when no prefix matched.
    std::unique_ptr<SmilesNode> root;
    // End of the matched prefix (the first position when nothing matched).
    const char* stop = nullptr;
    // The match stopped at a branch nested deeper than kMaxBranchDepth.
    bool tooDeep = false;
  };

  SMILESGrammar();
  // Matches the start rule against the longest prefix of [first, last) it accepts.
  Match match(const char* first, const char* last) const;

  // Rule identifier to name; rule 28 has none.
  static const std::map<int, std::string>& ruleNames();
  // Symbol to element number: the organic subset (with "*" as 0) and the aromatic symbols.
  static const std::map<std::string, int>& organicSubset();
  static const std::map<std::string, int>& aromaticSubset();
};

// The one grammar object of the program.
const SMILESGrammar& smilesGrammar();

}  // namespace conformer::formats

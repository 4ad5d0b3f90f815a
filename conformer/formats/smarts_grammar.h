// The grammar of the program's SMARTS dialect: it checks a text and hands the reader's walk
// the atoms, bonds, branches and ring closures in text order.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conformer::model {
class ElementSymbolTable;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// The symbol tables the grammar reads and the element sets the evaluation tests, built once
// on first use.
struct SmartsTables {
  std::set<int> organicElements;          // B, C, N, O, P, S, F, Cl, Br, I
  std::set<int> electronegativeElements;  // N, O, F, Cl, Br
  // Longest match first: "Cl" before "C".
  std::vector<std::pair<std::string, int>> organic;
  std::vector<std::pair<std::string, int>> aromatic;
  const ElementSymbolTable* elements = nullptr;
  // By rule number; index 0 is unused.
  std::vector<std::string> ruleNames;
};
const SmartsTables& initSmartsTables();

struct SmartsSyntax;

// One item of an atom or bond expression, in text order. `primitive` holds the atom or the
// bond primitive code, as the item belongs to an atom or a bond.
struct SmartsItem {
  enum class Type { Primitive, Recursive, Not, HighAnd, Or, LowAnd };
  Type type = Type::Primitive;
  int primitive = 0;
  int value = 0;
  std::string text;                      // the chirality class
  std::shared_ptr<SmartsSyntax> nested;  // the pattern of "$(…)"
};

struct SmartsEvent {
  enum class Type { Atom, Bond, OpenBranch, CloseBranch, RingClosure };
  Type type = Type::Atom;
  std::vector<SmartsItem> items;
  int ringNumber = 0;
};

struct SmartsSyntax {
  std::vector<SmartsEvent> events;
};

class SMARTSGrammar {
 public:
  // Branches and "$(…)" together; deeper texts are refused rather than allowed to exhaust
  // the stack of the reader and of the matching.
  static constexpr int kMaxNesting = 100;

  struct Result {
    std::size_t consumed = 0;  // the text the grammar took; all of it on success
    bool tooDeep = false;
  };

  static const SMARTSGrammar& instance();
  // Fills `syntax` with the events of the part of `text` that was taken.
  Result parse(std::string_view text, SmartsSyntax& syntax) const;

 private:
  SMARTSGrammar() = default;
};

}  // namespace conformer::formats

#include "conformer/formats/smarts_grammar.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/element_data.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

const SmartsTables& initSmartsTables() {
  static const SmartsTables tables = [] {
    SmartsTables t;
    // The elements of the organic subset, B C N O P S F Cl Br I, and those "#N" stands for.
    t.organicElements = {5, 6, 7, 8, 15, 16, 9, 17, 35, 53};
    t.electronegativeElements = {7, 8, 9, 17, 35};
    // Two-letter symbols first, as the first match wins: "Cl" before "C".
    t.organic = {{"Cl", 17}, {"Br", 35}, {"B", 5},  {"C", 6}, {"N", 7},
                 {"O", 8},   {"P", 15},  {"S", 16}, {"F", 9}, {"I", 53}};
    t.aromatic = {{"c", 6}, {"n", 7}, {"p", 15}, {"o", 8}, {"s", 16}};
    // Any element symbol, for bracket atoms.
    t.elements = &elementSymbolTable();
    // Index 0 is left empty so that the names stand at the rule numbers used below.
    t.ruleNames = {"",
                   "smarts",
                   "branch",
                   "chain",
                   "ring_closure",
                   "ring_closure_number",
                   "ring_closure_bondType",
                   "element_of_group",
                   "atom",
                   "explicit_bond",
                   "triplebond",
                   "doublebond",
                   "arombond",
                   "singlebond",
                   "charge",
                   "startbr",
                   "endbr",
                   "directional_bond",
                   "mass",
                   "hcount",
                   "chival",
                   "chiorder",
                   "chiclass",
                   "disconnection",
                   "electronegative",
                   "any_atom",
                   "aromatic_atom",
                   "aliphatic_atom",
                   "bond_primitive",
                   "any_bond",
                   "any_ring_bond",
                   "smarts_atomic_primitive",
                   "degree",
                   "implicit_H_count",
                   "ring_membership",
                   "ring_size",
                   "valence",
                   "connectivity",
                   "ring_connectivity",
                   "atomic_number",
                   "chirality_or_unspec",
                   "bond_up_or_unspecified",
                   "bond_down_or_unspecified",
                   "logical_op",
                   "logicalnot",
                   "high_and",
                   "low_and",
                   "logicalor",
                   "recursive_smarts",
                   "organic_subset",
                   "aromatic_organic_subset",
                   "element_symbol",
                   "heavy_element",
                   "heavy_noncarbon",
                   "organic_of_group",
                   "heavy_connectivity",
                   "pi_electrons"};
    return t;
  }();
  return tables;
}

namespace {

using A = AtomExpression;
using B = BondExpression;
using Item = SmartsItem;

// Ordered choice without return: every rule either takes its text and reports true, or
// leaves the position and the collected events as it found them and reports false.
class Scanner {
 public:
  Scanner(std::string_view text, std::vector<SmartsEvent>& events)
      : m_text(text), m_events(&events), m_tables(initSmartsTables()) {}

  std::size_t position() const { return m_pos; }
  bool tooDeep() const { return m_tooDeep; }

  // Rule 1.
  bool smarts() {
    // Once the nesting cap is hit every rule fails, so the whole scan unwinds at once.
    if (m_tooDeep) return false;
    const Mark start = mark();
    if (!chain()) return reset(start);
    for (;;) {
      const Mark beforeBranch = mark();
      if (!branch()) {
        reset(beforeBranch);
        break;
      }
      const Mark afterBranch = mark();
      ringClosure();
      explicitBond();
      if (!chain()) reset(afterBranch);
    }
    return true;
  }

 private:
  struct Mark {
    std::size_t pos;
    std::size_t events;
  };
  Mark mark() const { return {m_pos, m_events->size()}; }
  bool reset(const Mark& m) {
    m_pos = m.pos;
    m_events->resize(m.events);
    return false;
  }

  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek(std::size_t ahead = 0) const {
    return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
  }
  bool literal(char c) {
    // peek() gives '\0' past the end; the end check keeps a '\0' argument from matching there.
    if (peek() != c || atEnd()) return false;
    ++m_pos;
    return true;
  }
  bool literal(std::string_view s) {
    if (m_text.substr(m_pos, s.size()) != s) return false;
    m_pos += s.size();
    return true;
  }

  // A run of digits that fits an int; a run that does not is no number at all, so that the
  // rule needing it fails.
  bool number(int& value) {
    std::size_t end = m_pos;
    while (end < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[end]))) ++end;
    if (end == m_pos) return false;
    const std::optional<int> v =
        ::model::wholeNumber<int>(std::string_view(m_text).substr(m_pos, end - m_pos));
    if (!v) return false;
    value = *v;
    m_pos = end;
    return true;
  }
  // A number outside the bounds is not taken.
  bool boundedNumber(int low, int high, int& value) {
    const std::size_t start = m_pos;
    int v = 0;
    if (!number(v)) return false;
    if (v < low || v > high) {
      m_pos = start;
      return false;
    }
    value = v;
    return true;
  }

  bool enterNesting() {
    if (++m_depth > SMARTSGrammar::kMaxNesting) m_tooDeep = true;
    return !m_tooDeep;
  }

  void push(SmartsEvent::Type type, std::vector<Item> items = {}, int ringNumber = 0) {
    m_events->push_back({type, std::move(items), ringNumber});
  }

  // Rule 2.
  bool branch() {
    const Mark start = mark();
    if (!literal('(')) return false;
    const bool entered = enterNesting();
    bool ok = false;
    if (entered) {
      push(SmartsEvent::Type::OpenBranch);
      // A bond may open the branch, as in "C(=O)O".
      explicitBond();
      ok = smarts() && literal(')');
      if (ok) push(SmartsEvent::Type::CloseBranch);
    }
    // Given back even when the cap was hit: enterNesting() counted this level either way.
    --m_depth;
    return ok || reset(start);
  }

  // Rule 3.
  bool chain() {
    const Mark start = mark();
    if (!atom()) return reset(start);
    ringClosure();
    for (;;) {
      const Mark next = mark();
      explicitBond();
      if (!atom()) {
        reset(next);
        break;
      }
      ringClosure();
    }
    return true;
  }

  // Rules 4 to 6.
  bool ringClosure() {
    bool any = false;
    for (;;) {
      const Mark next = mark();
      // A bond symbol may stand before each ring number, as in "C=1CCCCC1".
      explicitBond();
      int n = 0;
      if (!ringClosureNumber(n)) {
        reset(next);
        break;
      }
      push(SmartsEvent::Type::RingClosure, {}, n);
      any = true;
    }
    return any;
  }
  bool ringClosureNumber(int& n) {
    // A bare digit is a ring of its own (0 to 9); '%' needs exactly two digits, "%1" is none.
    if (std::isdigit(static_cast<unsigned char>(peek()))) {
      n = peek() - '0';
      ++m_pos;
      return true;
    }
    if (peek() == '%' && std::isdigit(static_cast<unsigned char>(peek(1))) &&
        std::isdigit(static_cast<unsigned char>(peek(2)))) {
      n = (peek(1) - '0') * 10 + (peek(2) - '0');
      m_pos += 3;
      return true;
    }
    return false;
  }

  bool tableSymbol(const std::vector<std::pair<std::string, int>>& table, int& element) {
    for (const auto& [symbol, number] : table)
      if (literal(std::string_view(symbol))) {
        element = number;
        return true;
      }
    return false;
  }

  // Rule 8.
  bool atom() {
    if (m_tooDeep) return false;
    int element = 0;
    std::vector<Item> items;
    if (tableSymbol(m_tables.organic, element)) {
      items.push_back(primitive(A::aliphatic_atom, element));
    } else if (tableSymbol(m_tables.aromatic, element)) {
      items.push_back(primitive(A::aromatic_atom, element));
    } else if (literal('*')) {
      items.push_back(primitive(A::any_atom, 0));
    } else if (literal('a')) {
      // 'a' here and 'A' below carry element 0: any aromatic, any aliphatic atom.
      items.push_back(primitive(A::aromatic_atom, 0));
    } else if (literal('A')) {
      items.push_back(primitive(A::aliphatic_atom, 0));
    } else if (!bracketAtom(items)) {
      return false;
    }
    push(SmartsEvent::Type::Atom, std::move(items));
    return true;
  }

  static Item primitive(int code, int value) {
    Item item;
    item.primitive = code;
    item.value = value;
    return item;
  }
  static Item op(Item::Type type) {
    Item item;
    item.type = type;
    return item;
  }

  bool bracketAtom(std::vector<Item>& items) {
    const std::size_t start = m_pos;
    if (literal('[') && expression(items, &Scanner::atomicPrimitive) && literal(']')) return true;
    // The caller's list was empty; clearing it drops what a half-read bracket added.
    m_pos = start;
    items.clear();
    return false;
  }

  // An optional "!", a primitive, then any number of (an optional operator, an optional "!",
  // a primitive): the items of a bracket atom and of an explicit bond.
  bool expression(std::vector<Item>& items, bool (Scanner::*primitiveRule)(std::vector<Item>&)) {
    const std::size_t start = m_pos;
    const std::size_t initial = items.size();
    if (literal('!')) items.push_back(op(Item::Type::Not));
    if (!(this->*primitiveRule)(items)) {
      m_pos = start;
      items.resize(initial);
      return false;
    }
    for (;;) {
      const std::size_t pos = m_pos;
      const std::size_t count = items.size();
      // The operator is optional: two primitives side by side, "[CH2]", still read on.
      logicalOp(items);
      if (literal('!')) items.push_back(op(Item::Type::Not));
      if (!(this->*primitiveRule)(items)) {
        m_pos = pos;
        items.resize(count);
        return true;
      }
    }
  }

  // Rule 43.
  bool logicalOp(std::vector<Item>& items) {
    if (literal('&'))
      items.push_back(op(Item::Type::HighAnd));
    else if (literal(';'))
      items.push_back(op(Item::Type::LowAnd));
    else if (literal(','))
      items.push_back(op(Item::Type::Or));
    else
      return false;
    return true;
  }

  // A letter and an optional number, `fallback` without one.
  bool letterCount(char letter, int code, int fallback, std::vector<Item>& items) {
    if (!literal(letter)) return false;
    int n = fallback;
    // No number leaves `n` at the fallback.
    number(n);
    items.push_back(primitive(code, n));
    return true;
  }

  // Rule 31, in its order of alternatives.
  bool atomicPrimitive(std::vector<Item>& items) {
    if (m_tooDeep) return false;
    int n = 0;
    // Leading digits in a bracket are the mass: "[13C]".
    if (number(n)) return items.push_back(primitive(A::mass, n)), true;
    // 'H' is taken as a hydrogen count before any element, so "[H]" means one attached
    // hydrogen; "#1" names the element.
    if (letterCount('H', A::hcount, 1, items)) return true;
    std::size_t length = 0;
    // The whole symbol table, longest first, so "[Cl]" and "[Sn]" are not read as "C" or "S".
    const int element = m_tables.elements->findLongestPrefix(m_text.substr(m_pos), &length);
    if (element > 0 && length > 0) {
      m_pos += length;
      return items.push_back(primitive(A::aliphatic_atom, element)), true;
    }
    if (tableSymbol(m_tables.organic, n))
      return items.push_back(primitive(A::aliphatic_atom, n)), true;
    if (tableSymbol(m_tables.aromatic, n))
      return items.push_back(primitive(A::aromatic_atom, n)), true;
    if (literal('*')) return items.push_back(primitive(A::any_atom, 0)), true;
    if (literal('a')) return items.push_back(primitive(A::aromatic_atom, 0)), true;
    if (literal('A')) return items.push_back(primitive(A::aliphatic_atom, 0)), true;
    if (chirality(items)) return true;
    if (charge(items)) return true;
    if (letterCount('D', A::degree, 1, items)) return true;
    if (letterCount('h', A::implicit_H_count, -1, items)) return true;
    if (letterCount('R', A::ring_membership, -1, items)) return true;
    if (letterCount('r', A::ring_size, -1, items)) return true;
    if (letterCount('v', A::valence, 1, items)) return true;
    if (letterCount('X', A::connectivity, 1, items)) return true;
    if (letterCount('x', A::ring_connectivity, -1, items)) return true;
    // A "?" after the chirality is never reached: the chirality has taken the "@" already.
    if (recursive(items)) return true;
    // The forms below that need a number give their letters back when none follows.
    const std::size_t start = m_pos;
    if (literal("#G")) {
      if (boundedNumber(1, 18, n)) return items.push_back(primitive(A::element_of_group, n)), true;
      m_pos = start;
    }
    if (literal("#N")) return items.push_back(primitive(A::electronegative, 0)), true;
    if (literal("#Q")) return items.push_back(primitive(A::heavy_element, 0)), true;
    if (literal("#X")) return items.push_back(primitive(A::heavy_noncarbon, 0)), true;
    if (literal("#O")) {
      n = 0;
      // "#O" without a group reads as group 0.
      boundedNumber(1, 18, n);
      return items.push_back(primitive(A::organic_of_group, n)), true;
    }
    if (literal('Q')) {
      if (number(n)) return items.push_back(primitive(A::heavy_connectivity, n)), true;
      m_pos = start;
    }
    if (literal('i')) {
      n = -1;
      boundedNumber(0, 2, n);
      return items.push_back(primitive(A::pi_electrons, n)), true;
    }
    if (literal('#')) {
      if (number(n)) return items.push_back(primitive(A::atomic_number, n)), true;
      m_pos = start;
    }
    if (literal('^')) {
      if (boundedNumber(1, 6, n)) return items.push_back(primitive(A::hybridization, n)), true;
      m_pos = start;
    }
    return false;
  }

  // Rules 20 to 22. With both a class and an order the class is kept and the order becomes
  // its value; chirality never matches either way.
  bool chirality(std::vector<Item>& items) {
    if (literal("@@")) return items.push_back(primitive(A::clockwise, 0)), true;
    if (!literal('@')) return false;
    std::string chiralClass;
    static const char* const kClasses[] = {"TH", "AL", "SQ", "BP", "OH"};
    for (const char* c : kClasses)
      if (std::toupper(static_cast<unsigned char>(peek())) == c[0] &&
          std::toupper(static_cast<unsigned char>(peek(1))) == c[1]) {
        chiralClass = std::string(m_text.substr(m_pos, 2));
        m_pos += 2;
        break;
      }
    int order = 0;
    const bool hasOrder = number(order);
    if (!chiralClass.empty()) {
      Item item = primitive(A::chiclass, hasOrder ? order : 0);
      item.text = chiralClass;
      items.push_back(item);
    } else if (hasOrder) {
      items.push_back(primitive(A::chiorder, order));
    } else {
      items.push_back(primitive(A::anticlockwise, 0));
    }
    return true;
  }

  // Rule 14: the longest of a run of one sign, or a sign and a number.
  bool charge(std::vector<Item>& items) {
    const char sign = peek();
    if (sign != '+' && sign != '-') return false;
    std::size_t run = 0;
    while (peek(run) == sign) ++run;
    const std::size_t start = m_pos;
    ++m_pos;
    int n = 0;
    // A number only after a single sign; a run of signs counts itself.
    if (number(n) && m_pos - start > run) {
      items.push_back(primitive(A::charge, sign == '+' ? n : -n));
      return true;
    }
    m_pos = start + run;
    // A run of signs as long as the text could be counted past int; it is clamped instead.
    const int count = static_cast<int>(std::min<std::size_t>(run, std::numeric_limits<int>::max()));
    items.push_back(primitive(A::charge, sign == '+' ? count : -count));
    return true;
  }

  // Rule 48.
  bool recursive(std::vector<Item>& items) {
    const std::size_t start = m_pos;
    if (!literal("$(")) return false;
    bool ok = false;
    if (enterNesting()) {
      auto nested = std::make_shared<SmartsSyntax>();
      // The nested pattern gathers its events in its own list; the outer list is put back after.
      std::vector<SmartsEvent>* outer = m_events;
      m_events = &nested->events;
      ok = smarts() && literal(')');
      m_events = outer;
      if (ok) {
        Item item = op(Item::Type::Recursive);
        item.nested = std::move(nested);
        items.push_back(std::move(item));
      }
    }
    --m_depth;
    if (!ok) m_pos = start;
    return ok;
  }

  // Rule 9.
  bool explicitBond() {
    std::vector<Item> items;
    if (!expression(items, &Scanner::bondPrimitive)) return false;
    push(SmartsEvent::Type::Bond, std::move(items));
    return true;
  }

  // Rule 28.
  bool bondPrimitive(std::vector<Item>& items) {
    static const std::pair<char, int> kSimple[] = {
        {'=', B::doublebond},    {'#', B::triplebond}, {':', B::arombond},     {'-', B::singlebond},
        {'.', B::disconnection}, {'~', B::any_bond},   {'@', B::any_ring_bond}};
    for (const auto& [c, code] : kSimple)
      if (literal(c)) return items.push_back(primitive(code, 0)), true;
    // The forms with '?' before the bare ones, so they are not cut short.
    if (literal("/?")) return items.push_back(primitive(B::bond_up_or_unspecified, 0)), true;
    if (literal("\\?")) return items.push_back(primitive(B::bond_down_or_unspecified, 0)), true;
    if (literal('/')) return items.push_back(primitive(B::bond_up, 0)), true;
    if (literal('\\')) return items.push_back(primitive(B::bond_down, 0)), true;
    return false;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::vector<SmartsEvent>* m_events;
  const SmartsTables& m_tables;
  int m_depth = 0;
  bool m_tooDeep = false;
};

}  // namespace

const SMARTSGrammar& SMARTSGrammar::instance() {
  static const SMARTSGrammar grammar;
  return grammar;
}

SMARTSGrammar::Result SMARTSGrammar::parse(std::string_view text, SmartsSyntax& syntax) const {
  // A syntax passed in again starts empty.
  syntax.events.clear();
  Scanner scanner(text, syntax.events);
  // What does not parse is the caller's to report; the position says where it stopped.
  scanner.smarts();
  return {scanner.position(), scanner.tooDeep()};
}

}  // namespace conformer::formats

// SMARTS patterns back to text in the reader's dialect.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

#include "conformer/formats/ring_closure_numbers.h"
#include "conformer/formats/smarts_grammar.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/element_data.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

std::string textOf(const AtomExpression& e) {
  std::ostringstream out;
  e.write(out);
  return out.str();
}

// Two operands written side by side must not read as one token: "C" and "r5" would read as
// chromium, "D" (one) and a mass 2 as "D2", "+" and "+" as a charge of two, "@" and "TH" as
// a chirality class.
bool canJuxtapose(const std::string& left, const std::string& right) {
  if (left.empty() || right.empty()) return false;
  const unsigned char last = static_cast<unsigned char>(left.back());
  const unsigned char next = static_cast<unsigned char>(right.front());
  if (std::isdigit(next)) return false;
  if (std::islower(next) && std::isupper(last) &&
      getAtomicNumber(std::string{static_cast<char>(last), static_cast<char>(next)}) > 0)
    return false;
  if ((next == '+' || next == '-') && (last == '+' || last == '-')) return false;
  if (last == '@') return false;
  return true;
}

// Atoms the reader takes without brackets.
bool writesBare(const AtomExpression& e) {
  if (e.getKind() != AtomExpression::primitive) return false;
  const int v = e.getValue();
  switch (e.getPrimitive()) {
    case AtomExpression::any_atom:
      return true;
    case AtomExpression::aliphatic_atom:
      // Outside brackets only the organic subset reads; any other element needs them.
      return v <= 0 || initSmartsTables().organicElements.count(v) > 0;
    case AtomExpression::aromatic_atom:
      return v <= 0 || v == 6 || v == 7 || v == 8 || v == 15 || v == 16;
    default:
      return false;
  }
}

void writeRingNumber(std::ostream& out, int number) {
  // Two digits need the '%', or "12" would read as the ring bonds 1 and 2.
  if (number > 9) out << '%';
  out << number;
}

}  // namespace

std::ostream& BondExpression::write(std::ostream& out) const {
  // In the order of the primitive codes: ~ (any) first, . (disconnection) last.
  static const char* const kForms[] = {"~", "-", "=", "#", ":", "/", "\\", "/?", "\\?", "@", "."};
  switch (m_kind) {
    case primitive:
      if (m_primitive >= 0 && m_primitive <= disconnection) out << kForms[m_primitive];
      break;
    case high_and:
    case low_and:
    case logicalor:
      if (m_left) m_left->write(out);
      out << (m_kind == high_and ? "&" : m_kind == low_and ? ";" : ",");
      if (m_right) m_right->write(out);
      break;
    case logicalnot:
      out << '!';
      if (m_left) m_left->write(out);
      break;
    default:
      break;
  }
  return out;
}

std::ostream& AtomExpression::write(std::ostream& out) const {
  const int v = m_values[2];
  switch (m_kind) {
    case primitive:
      switch (m_primitive) {
        case any_atom:
          out << '*';
          break;
        case mass:
          out << v;
          break;
        case aromatic_atom: {
          if (v < 1) {
            out << 'a';
            break;
          }
          std::string symbol = getElementSymbol(v);
          // Aromatic elements are spelt in lower case: "c", "n", "se".
          for (char& c : symbol) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          out << symbol;
          break;
        }
        case aliphatic_atom:
          if (v < 1)
            out << 'A';
          else
            out << getElementSymbol(v);
          break;
        case atomic_number:
          out << '#' << v;
          break;
        case hcount:
        case connectivity:
        case degree:
        case valence:
          out << (m_primitive == hcount         ? 'H'
                  : m_primitive == connectivity ? 'X'
                  : m_primitive == degree       ? 'D'
                                                : 'v');
          // 1 is these primitives' default: "H" alone means H1.
          if (v != 1) out << v;
          break;
        case ring_connectivity:
        case implicit_H_count:
        case ring_membership:
        case ring_size:
        case pi_electrons:
          out << (m_primitive == ring_connectivity  ? 'x'
                  : m_primitive == implicit_H_count ? 'h'
                  : m_primitive == ring_membership  ? 'R'
                  : m_primitive == ring_size        ? 'r'
                                                    : 'i');
          // A negative value writes the bare letter, whose meaning the reader supplies
          // ("R": in some ring).
          if (v >= 0) out << v;
          break;
        case charge:
          out << (v < 0 ? '-' : '+');
          if (v != 1 && v != -1) out << (v < 0 ? -static_cast<long long>(v) : v);
          break;
        case hybridization:
          out << '^' << v;
          break;
        case clockwise:
          out << "@@";
          break;
        case anticlockwise:
          out << '@';
          break;
        case chiorder:
          out << '@' << v;
          break;
        case chiclass:
          out << '@' << m_text;
          if (v > 0) out << v;
          break;
        case heavy_connectivity:
          out << 'Q' << v;
          break;
        case heavy_element:
          out << "#Q";
          break;
        case heavy_noncarbon:
          out << "#X";
          break;
        case electronegative:
          out << "#N";
          break;
        case organic_of_group:
          out << "#O";
          if (v > 0) out << v;
          break;
        case element_of_group:
          out << "#G" << v;
          break;
        default:
          break;
      }
      break;
    case recursive_smarts:
      out << "$(";
      if (m_pattern) m_pattern->write(out, m_left);
      out << ')';
      break;
    case logicalnot:
      out << '!';
      if (m_left) m_left->write(out);
      break;
    case high_and: {
      const std::string left = m_left ? textOf(*m_left) : "";
      const std::string right = m_right ? textOf(*m_right) : "";
      // An "and" of an "or" or a ";" needs the lowest precedence to keep its operands. A NOT
      // binds tighter than any "and" and needs none: with ";" the "and" in "[C&!N,O]" would
      // come back as "[C;!N,O]", which no longer matches O.
      auto loose = [](const Ptr& e) {
        return e && (e->m_kind == logicalor || e->m_kind == low_and);
      };
      const char* separator = loose(m_left) || loose(m_right) ? ";"
                              : canJuxtapose(left, right)     ? ""
                                                              : "&";
      out << left << separator << right;
      break;
    }
    case logicalor:
    case low_and:
      if (m_left) m_left->write(out);
      out << (m_kind == logicalor ? ',' : ';');
      if (m_right) m_right->write(out);
      break;
    default:
      break;
  }
  return out;
}

// Depth first from the start atom, every vertex once; an edge to an atom already written
// becomes a ring closure, and unreached vertices start new components after ".". The walk
// keeps its own stacks, as a long chain would otherwise recurse once per atom.
std::ostream& SMARTSPattern::write(std::ostream& out,
                                   const std::shared_ptr<AtomExpression>& start) const {
  const std::size_t count = m_vertices.size();
  if (count == 0) return out;
  constexpr std::size_t kUnvisited = static_cast<std::size_t>(-1);
  auto neighbours = [this](std::size_t v) {
    std::vector<std::size_t> list;
    for (const auto& entry : m_adjacency[v])
      if (holds(entry.first)) list.push_back(static_cast<std::size_t>(entry.first->getIndex()));
    // By vertex index, so one pattern always gives the same text.
    std::sort(list.begin(), list.end());
    return list;
  };

  std::vector<std::size_t> order, position(count, kUnvisited), parent(count, kUnvisited);
  std::vector<std::vector<std::size_t>> children(count);
  std::vector<std::vector<std::pair<std::size_t, int>>> closures(count);  // partner, number
  std::vector<std::size_t> roots;
  std::size_t first = holds(start) ? static_cast<std::size_t>(start->getIndex()) : 0;
  for (;;) {
    roots.push_back(first);
    struct Frame {
      std::size_t vertex;
      std::vector<std::size_t> neighbours;
      std::size_t next;
    };
    std::vector<Frame> stack;
    position[first] = order.size();
    order.push_back(first);
    stack.push_back({first, neighbours(first), 0});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.neighbours.size()) {
        stack.pop_back();
        continue;
      }
      const std::size_t v = f.vertex, w = f.neighbours[f.next++];
      // Stepping back along the tree edge closes nothing.
      if (w == parent[v]) continue;
      if (position[w] != kUnvisited) {
        // A ring edge is met from both ends; it is noted once, from its later atom.
        if (position[w] < position[v]) {
          closures[w].push_back({v, 0});
          closures[v].push_back({w, 0});
        }
        continue;
      }
      parent[w] = v;
      children[v].push_back(w);
      position[w] = order.size();
      order.push_back(w);
      stack.push_back({w, neighbours(w), 0});
    }
    const auto next = std::find(position.begin(), position.end(), kUnvisited);
    if (next == position.end()) break;
    first = static_cast<std::size_t>(next - position.begin());
  }

  auto byPosition = [&](const std::pair<std::size_t, int>& a,
                        const std::pair<std::size_t, int>& b) {
    return position[a.first] < position[b.first];
  };
  // Each atom's closures in the order its partners stand in the text.
  for (auto& list : closures) std::sort(list.begin(), list.end(), byPosition);
  RingClosureSpans allocated;
  for (std::size_t v : order)
    for (auto& [partner, number] : closures[v]) {
      // Numbers are given at the earlier end and copied to the later one.
      if (position[partner] < position[v]) continue;
      number = static_cast<int>(allocateRingNumber(static_cast<int>(position[v]),
                                                   static_cast<int>(position[partner]), allocated));
      for (auto& back : closures[partner])
        if (back.first == v) back.second = number;
    }

  auto edgeText = [this](std::size_t a, std::size_t b) {
    std::ostringstream text;
    const auto found = m_adjacency[a].find(m_vertices[b]);
    // The plain '~' is what the reader makes of an omitted bond, so it is left out.
    if (found != m_adjacency[a].end() && found->second && !found->second->isPlainAnyBond())
      found->second->write(text);
    return text.str();
  };
  auto writeAtom = [&](std::size_t v) {
    const AtomExpression& e = *m_vertices[v];
    const bool bare = writesBare(e);
    if (!bare) out << '[';
    e.write(out);
    if (!bare) out << ']';
    for (const auto& [partner, number] : closures[v]) {
      // The bond's text goes at the opening end of the closure only.
      if (position[partner] > position[v]) out << edgeText(v, partner);
      writeRingNumber(out, number);
    }
  };

  for (std::size_t r = 0; r < roots.size(); ++r) {
    if (r > 0) out << '.';
    struct Frame {
      std::size_t vertex;
      std::size_t next;
      bool closeBranch;
    };
    std::vector<Frame> stack{{roots[r], 0, false}};
    writeAtom(roots[r]);
    while (!stack.empty()) {
      Frame& f = stack.back();
      const std::vector<std::size_t>& list = children[f.vertex];
      if (f.next == list.size()) {
        if (f.closeBranch) out << ')';
        stack.pop_back();
        continue;
      }
      const std::size_t v = f.vertex, c = list[f.next++];
      // Every child but the last is a branch in parentheses.
      const bool branch = f.next < list.size();
      if (branch) out << '(';
      out << edgeText(v, c);
      writeAtom(c);
      stack.push_back({c, 0, branch});
    }
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const SMARTSPattern& pattern) {
  return pattern.write(out, nullptr);
}

}  // namespace conformer::formats

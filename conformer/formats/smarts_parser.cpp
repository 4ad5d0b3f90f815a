#include "conformer/formats/smarts_parser.h"

#include <utility>

#include "conformer/formats/smarts_grammar.h"

namespace conformer::formats {

namespace {

using Type = SmartsItem::Type;

template <class Expr>
using Folding = std::vector<std::pair<Type, std::shared_ptr<Expr>>>;

// Folds an item list into one tree: "!" takes the item after it, then "&" (or two items
// side by side), then ",", then ";" each take their neighbours, every pass left to right.
template <class Expr>
std::shared_ptr<Expr> fold(Folding<Expr> list) {
  // The grammar lets one '!' stand before a primitive, so each Not takes the item after it.
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].first == Type::Not && !list[i].second->getLeft()) {
      list[i].second->setLeft(list[i + 1].second);
      list[i].first = Type::Primitive;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  for (const Type pass : {Type::HighAnd, Type::Or, Type::LowAnd})
    for (std::size_t i = 1; i + 1 < list.size();) {
      if (list[i].first != pass) {
        ++i;
        continue;
      }
      const std::shared_ptr<Expr> node = list[i].second;
      node->setLeft(list[i - 1].second);
      node->setRight(list[i + 1].second);
      // The node takes its left operand's place, so a run of one operator groups from the left.
      list[i - 1] = {Type::Primitive, node};
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
                 list.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
  return list.empty() ? nullptr : list.front().second;
}

// The node kind of an operator item, in the codes of the expression class.
template <class Expr>
int operatorKind(Type t) {
  switch (t) {
    case Type::Not:
      return Expr::logicalnot;
    case Type::HighAnd:
      return Expr::high_and;
    case Type::Or:
      return Expr::logicalor;
    default:
      return Expr::low_and;
  }
}

bool isOperand(Type t) {
  return t == Type::Primitive || t == Type::Recursive;
}

}  // namespace

SmartsParser::SmartsParser() {
  clear();
}

void SmartsParser::clear() {
  m_pattern.reset();
  m_ringAtoms.clear();
  m_ringBonds.clear();
  m_current.reset();
  m_atoms.clear();
  m_pendingBond.reset();
  m_branches.clear();
  m_text.clear();
  m_messages.clear();
  m_ok = true;
}

std::shared_ptr<SMARTSPattern> SmartsParser::parse(std::string_view text, std::size_t* stop) {
  clear();
  m_text = std::string(text);
  SmartsSyntax syntax;
  const SMARTSGrammar::Result result = SMARTSGrammar::instance().parse(m_text, syntax);
  if (stop) *stop = result.consumed;
  if (result.tooDeep) {
    m_messages.push_back("Branches and recursive SMARTS nested more than " +
                         std::to_string(SMARTSGrammar::kMaxNesting) + " deep after " +
                         m_text.substr(0, result.consumed));
    return nullptr;
  }
  // The whole text must be read, and an empty text is no pattern.
  if (result.consumed < m_text.size() || syntax.events.empty()) {
    m_messages.push_back("Syntax error after " + m_text.substr(0, result.consumed));
    return nullptr;
  }
  m_pattern = SMARTSPattern::create();
  m_pattern->setSmarts(m_text);
  if (walk(syntax) && m_branches.empty() && m_ringAtoms.empty()) return m_pattern;
  // Every branch and ring still open is reported, not the first alone.
  while (!m_branches.empty()) {
    m_messages.push_back("Branch at atom n:o " + std::to_string(m_branches.back()->getNumber()) +
                         " not closed.");
    m_branches.pop_back();
  }
  for (const auto& [n, atom] : m_ringAtoms)
    m_messages.push_back("Ring n:o " + std::to_string(n) + ", opened at atom n:o " +
                         std::to_string(atom->getNumber()) + ", is not closed.");
  m_ringAtoms.clear();
  m_pattern.reset();
  return nullptr;
}

bool SmartsParser::tryParse(std::string_view text, std::size_t* stop) {
  return parse(text, stop) != nullptr;
}

bool SmartsParser::walk(const SmartsSyntax& syntax) {
  if (!m_pattern) m_pattern = SMARTSPattern::create();
  for (const SmartsEvent& event : syntax.events) {
    switch (event.type) {
      case SmartsEvent::Type::Atom:
        addAtom(buildAtom(event.items));
        break;
      case SmartsEvent::Type::Bond:
        // Held until the next atom or ring digit gives the bond its ends.
        m_pendingBond = buildBond(event.items);
        break;
      case SmartsEvent::Type::OpenBranch:
        m_current->setBranchCount(m_current->getBranchCount() + 1);
        // The atom the branch hangs on, to come back to at the ')'.
        m_branches.push_back(m_current);
        break;
      case SmartsEvent::Type::CloseBranch:
        // The atom the branch hung on takes the next bond.
        m_current = m_branches.back();
        m_branches.pop_back();
        break;
      case SmartsEvent::Type::RingClosure:
        if (!closeRing(event.ringNumber)) {
          m_ok = false;
          return false;
        }
        break;
    }
  }
  return m_ok;
}

AtomExpression::Ptr SmartsParser::buildAtom(const std::vector<SmartsItem>& items) {
  using A = AtomExpression;
  Folding<A> list;
  for (const SmartsItem& item : items) {
    const bool joins =
        item.type == Type::Primitive || item.type == Type::Recursive || item.type == Type::Not;
    // Two operands side by side join by the high-precedence and: "[C+]" is C & +.
    if (joins && !list.empty() && isOperand(list.back().first))
      list.emplace_back(Type::HighAnd, A::create(A::high_and));
    switch (item.type) {
      case Type::Primitive: {
        A::Ptr p = A::createPrimitive(item.primitive, item.value);
        p->setText(item.text);
        list.emplace_back(item.type, p);
        break;
      }
      case Type::Recursive: {
        // The nested text's own faults are not reported; what it built so far is used.
        SmartsParser nested;
        nested.walk(*item.nested);
        list.emplace_back(
            item.type,
            A::createRecursive(nested.m_pattern,
                               nested.m_atoms.empty() ? nullptr : nested.m_atoms.front()));
        break;
      }
      default:
        list.emplace_back(item.type, A::create(operatorKind<A>(item.type)));
        break;
    }
  }
  return fold(std::move(list));
}

BondExpression::Ptr SmartsParser::buildBond(const std::vector<SmartsItem>& items) {
  using B = BondExpression;
  Folding<B> list;
  for (const SmartsItem& item : items) {
    const bool joins = item.type == Type::Primitive || item.type == Type::Not;
    // Bonds likewise: "-@" is single and in a ring.
    if (joins && !list.empty() && list.back().first == Type::Primitive)
      list.emplace_back(Type::HighAnd, B::create(nullptr, nullptr, B::high_and));
    if (item.type == Type::Primitive || item.type == Type::Recursive)
      list.emplace_back(Type::Primitive, B::createPrimitive(nullptr, nullptr, item.primitive, 0));
    else
      list.emplace_back(item.type, B::create(nullptr, nullptr, operatorKind<B>(item.type)));
  }
  return fold(std::move(list));
}

void SmartsParser::addAtom(const AtomExpression::Ptr& atom) {
  m_pattern->addVertex(atom);
  atom->setGraph(m_pattern);
  if (m_current) {
    if (m_pendingBond) {
      m_pendingBond->setSource(m_current);
      // An omitted bond is the plain '~' here, and the writer leaves it out again.
      m_pendingBond->setTarget(atom);
    } else {
      m_pendingBond = BondExpression::createPrimitive(m_current, atom, BondExpression::any_bond, 0);
    }
    m_pattern->addEdge(m_pendingBond);
  }
  // Atoms are numbered from 0 in the order written.
  atom->setNumber(static_cast<int>(m_atoms.size()));
  m_atoms.push_back(atom);
  m_current = atom;
  m_pendingBond.reset();
}

bool SmartsParser::closeRing(int n) {
  const AtomExpression::Ptr c = m_current;
  const auto open = m_ringAtoms.find(n);
  if (open == m_ringAtoms.end()) {
    // The opening keeps an empty partner slot, filled once the closing atom is known, so the
    // partners stay in the order the ring digits were written.
    m_ringAtoms[n] = c;
    m_ringBonds[n] = m_pendingBond;
    c->getRingIndex()[n] = static_cast<int>(c->getRingPartners().size());
    c->getRingPartners().emplace_back();
    m_pendingBond.reset();
    return true;
  }
  const AtomExpression::Ptr o = open->second;
  m_ringAtoms.erase(open);
  const std::string ring = std::to_string(n);
  if (o == c) {
    m_messages.push_back("Ring " + ring + " opens and closes on the same atom.");
    return false;
  }
  // A closure onto a bonded neighbour would double the bond; over a disconnection it may.
  const BondExpression::Ptr existing = c->getEdge(o);
  if (existing && existing->getPrimitive() != BondExpression::disconnection) {
    m_messages.push_back("Ring " + ring +
                         " closes on atom to which the ring opening atom is already connected to.");
    return false;
  }
  c->getRingPartners().push_back(o);
  const auto slot = o->getRingIndex().find(n);
  if (slot != o->getRingIndex().end())
    o->getRingPartners()[static_cast<std::size_t>(slot->second)] = c;
  BondExpression::Ptr bond = m_ringBonds[n];
  m_ringBonds.erase(n);
  // A bond may stand at either end of the closure ("C=1CC1" or "C1CC=1"), not at both.
  if (bond && m_pendingBond) {
    m_messages.push_back("Duplicate ring closure bond expression for ring " + ring +
                         " between atoms " + std::to_string(o->getNumber()) + " and " +
                         std::to_string(c->getNumber()));
    return false;
  }
  // Neither end gave a bond: the omitted one, as between neighbours.
  if (!bond && !m_pendingBond) {
    m_pattern->addEdge(BondExpression::createPrimitive(c, o, BondExpression::any_bond, 0));
  } else {
    if (!bond) bond = m_pendingBond;
    bond->setSource(c);
    bond->setTarget(o);
    // A ring closed by '.' joins nothing.
    if (bond->getPrimitive() != BondExpression::disconnection) m_pattern->addEdge(bond);
  }
  m_pendingBond.reset();
  return true;
}

std::shared_ptr<SMARTSPattern> parseSmarts(SmartsParser& parser, const std::string& text,
                                           std::size_t* stop) {
  return parser.parse(text, stop);
}

std::shared_ptr<SMARTSPattern> parseSmarts(const char* text) {
  if (!text) return nullptr;
  SmartsParser parser;
  return parser.parse(text);
}

}  // namespace conformer::formats

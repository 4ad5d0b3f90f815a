#include "conformer/formats/smiles_parser.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <optional>

#include "conformer/formats/smiles_grammar.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Bond codes of the pending bond symbol: "-", "=", "#", ".", ":", "/" and the backslash.
constexpr int kSlash = 5;
constexpr int kBackslash = 6;
constexpr int kDot = 3;
constexpr int kBondTypes[7] = {SINGLEBOND, DOUBLEBOND, TRIPLEBOND, NOBOND,
                               AROMBOND,   SINGLEBOND, SINGLEBOND};
// Hybridization both atoms of the bond get; 0 for none.
constexpr int kBondHybridizations[7] = {0, kSp2, kSp, 0, kSp2, 0, 0};

// The store's electron arithmetic and the writer's hydrogen counts work in this range.
constexpr long long kMaxChargeOrHydrogens = 127;

Bond* bondWithCode(Molecule* m, Atom* a, Atom* b, int code) {
  Bond* bond = m->addBond(a, b, kBondTypes[code]);
  if (const int h = kBondHybridizations[code]) {
    a->setHybridization(static_cast<std::uint8_t>(h));
    b->setHybridization(static_cast<std::uint8_t>(h));
  }
  return bond;
}

}  // namespace

SmilesParser::SmilesParser() {
  clear();
}

SmilesParser::~SmilesParser() = default;

void SmilesParser::clear() {
  records.clear();
  currentRecord.reset();
  previousRecord.reset();
  branchStack.clear();
  ringOpenings.clear();
  directionalBonds.clear();
  ringBondSpecs.clear();
  atoms.clear();
  text.clear();
  messages.clear();
  atomCount = 0;
  currentAtom = previousAtom = nullptr;
  molecule = nullptr;
  explicitBond = aromaticAtom = false;
  pendingBond = 0;
  // 1 is no role; the reaction's parts set 2, 3 and 4 as the walk reaches them.
  reactionRole = 1;
  walkOk = true;
}

Molecule* SmilesParser::parse(const std::string& input, std::string::size_type* stop) {
  const char* end = nullptr;
  Molecule* m = parseRange(input.data(), input.data() + input.size(), &end);
  if (stop) *stop = static_cast<std::string::size_type>(end - input.data());
  return m;
}

std::unique_ptr<Molecule> SmilesParser::parseMolecule(const std::string& input) {
  return std::unique_ptr<Molecule>(parse(input));
}

bool SmilesParser::validate(const std::string& input, std::string::size_type* stop) {
  std::unique_ptr<Molecule> m(parse(input, stop));
  return m != nullptr;
}

Molecule* SmilesParser::parseRange(const char* first, const char* last, const char** stop) {
  clear();
  text.assign(first, last);
  const SMILESGrammar::Match match = smilesGrammar().match(first, last);
  // Set on failure too, so the caller can show how far the text was read.
  if (stop) *stop = match.stop;
  // The whole text must match; a prefix that parses is still an error.
  if (!match.root || match.stop != last) {
    messages.push_back("Syntax error after " + std::string(first, match.stop));
    if (match.tooDeep)
      messages.push_back("Branches are nested deeper than " +
                         std::to_string(SMILESGrammar::kMaxBranchDepth) + " levels.");
    return nullptr;
  }
  const bool ok = walk(match.root.get());
  // Every branch and ring must be closed before the molecule counts as read.
  if (ok && branchStack.empty() && ringOpenings.empty()) {
    if (finish()) {
      // The caller owns the molecule from here; clear() only forgets the pointer.
      Molecule* result = molecule;
      return result;
    }
    delete molecule;
    molecule = nullptr;
    return nullptr;
  }
  while (!branchStack.empty()) {
    messages.push_back("Branch at atom n:o " + std::to_string(branchStack.back()->number) +
                       " not closed.");
    branchStack.pop_back();
  }
  for (const auto& [ring, atom] : ringOpenings)
    messages.push_back("Ring n:o " + std::to_string(ring) + ", opened at atom n:o " +
                       std::to_string(atom ? atom->getIndex() : 0) + ", is not closed.");
  delete molecule;
  molecule = nullptr;
  return nullptr;
}

bool SmilesParser::readNumber(const std::string& digits, long long limit, const char* what,
                              long long& value) {
  // A number past long long is no whole number and is reported as out of range like any other.
  const std::optional<long long> whole = ::model::wholeNumber<long long>(digits);
  value = whole.value_or(0);
  if (whole && value <= limit) return true;
  messages.push_back("The " + std::string(what) + " " + digits + " of atom n:o " +
                     std::to_string(currentRecord ? currentRecord->number : 0) +
                     " is out of range (at most " + std::to_string(limit) + ").");
  return false;
}

bool SmilesParser::walk(const SmilesNode* node) {
  walkOk = true;
  if (!molecule) {
    molecule = new Molecule();
    // The text itself names the molecule until a name is given.
    molecule->setName(text);
  }
  switch (node->kind) {
    // Structure only: the content is in the children, walked below.
    case kSmilesRule:
    case kBranchRule:
    case kChainRule:
    case kRingClosureBondTypeRule:
    case kAtomRule:
    case kExplicitBondRule:
      break;
    case kRingClosureRule:
      pendingBond = 0;
      break;
    case kRingClosureNumberRule:
      if (!closeRing(node)) return false;
      break;
    case kBracketRule:
      // Inside brackets the hydrogens are only those written; no implicit ones are added later.
      if (currentRecord) currentRecord->explicitHydrogens = true;
      return true;
    case kTripleBondRule:
    case kDoubleBondRule:
    case kAromBondRule:
    case kSingleBondRule:
    case kDisconnectionRule:
      explicitBond = true;
      // Indices into the bond-code tables above.
      pendingBond = node->kind == kTripleBondRule   ? 2
                    : node->kind == kDoubleBondRule ? 1
                    : node->kind == kAromBondRule   ? 4
                    : node->kind == kSingleBondRule ? 0
                                                    : kDot;
      return true;
    case kDirectionalBondRule:
      explicitBond = true;
      pendingBond = !node->text.empty() && node->text[0] == '/' ? kSlash : kBackslash;
      return true;
    case kChargeRule: {
      const std::string& t = node->text;
      const int sign = t[0] == '-' ? -1 : 1;
      long long magnitude = 1;
      if (t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1]))) {
        if (!readNumber(t.substr(1), kMaxChargeOrHydrogens, "charge", magnitude)) return false;
      } else if (!readNumber(std::to_string(t.size()), kMaxChargeOrHydrogens, "charge",
                             magnitude)) {
        // "++" or "---": the charge is the number of signs.
        return false;
      }
      if (currentAtom) currentAtom->setFormalCharge(sign * static_cast<int>(magnitude));
      return true;
    }
    case kStartBranchRule:
      openBranch();
      return true;
    case kEndBranchRule:
      closeBranch();
      return true;
    case kMassRule: {
      long long mass = 0;
      if (!readNumber(node->text, kMaxMassNumber, "mass", mass)) return false;
      if (currentAtom) currentAtom->setIsotope(static_cast<int>(mass));
      return true;
    }
    case kHCountRule:
      return addHydrogenCount(node);
    case kChiValRule:
      if (currentRecord) currentRecord->chiral = true;
      // "@@" (two characters) is clockwise, "@" anticlockwise.
      if (node->text.size() == 2) {
        if (currentRecord) currentRecord->chiralOrder = 2;
        return true;
      }
      if (currentRecord) currentRecord->chiralOrder = 1;
      // A single '@' goes on to its class and order among the children.
      break;
    case kChiOrderRule: {
      long long order = 0;
      if (!readNumber(node->text, INT_MAX, "chirality order", order)) return false;
      if (currentRecord) currentRecord->chiralClassNumber = static_cast<int>(order);
      return true;
    }
    case kChiClassRule:
      if (currentRecord) currentRecord->chiralClass = node->text;
      return true;
    case kAromaticOrganicSubsetRule:
    case kOrganicSubsetRule:
    case kElementSymbolRule: {
      if (node->text.empty()) break;
      int element = 0;
      if (node->kind == kAromaticOrganicSubsetRule) {
        aromaticAtom = true;
        element = SMILESGrammar::aromaticSubset().at(node->text);
      } else if (node->kind == kOrganicSubsetRule) {
        element = SMILESGrammar::organicSubset().at(node->text);
      } else {
        element = getAtomicNumber(node->text);
      }
      // An aromatic atom is sp2 from the start; any other atom waits for perception.
      if (!addAtom(element, node->kind == kAromaticOrganicSubsetRule ? kSp2 : kNotPerceived))
        return false;
      break;
    }
    case kAtomClassRule: {
      long long atomClass = -1;
      if (!node->text.empty() && !readNumber(node->text, INT_MAX, "atom class", atomClass))
        return false;
      if (currentAtom) {
        currentAtom->setName(std::to_string(atomClass));
        currentAtom->setAtomMapNumber(static_cast<int>(atomClass));
      }
      break;
    }
    case kStarRule:
      if (!addAtom(0, kNotPerceived)) return false;
      break;
    case kReactionRule:
      // Only a text with '>' has a reaction node; a plain SMILES has its smiles node as the root.
      molecule->setHasReactionRoles(true);
      break;
    case kReactantRule:
      reactionRole = 2;
      break;
    case kAgentRule:
      reactionRole = 3;
      // A new component: nothing bonds across the '>'.
      currentAtom = nullptr;
      break;
    case kProductRule:
      reactionRole = 4;
      currentAtom = nullptr;
      break;
    default:
      // The grammar makes no other kinds.
      assert(false);
      break;
  }
  // Children in text order, so atoms, bonds and ring numbers are met as they were written.
  for (const auto& child : node->children) {
    walkOk = walk(child.get());
    if (!walkOk) return false;
  }
  // "@TH1" and "@TH2" are the tetrahedral classes' names for "@" and "@@".
  if (node->kind == kChiValRule && currentRecord && currentRecord->chiralClassNumber == 2 &&
      currentRecord->chiralClass.size() == 2 &&
      std::tolower(static_cast<unsigned char>(currentRecord->chiralClass[0])) == 't' &&
      std::tolower(static_cast<unsigned char>(currentRecord->chiralClass[1])) == 'h')
    currentRecord->chiralOrder = 2;
  return true;
}

bool SmilesParser::addAtom(int element, int hybridization) {
  // The bond to the new atom is drawn from the atom before it, kept here.
  previousRecord = currentRecord;
  previousAtom = currentAtom;
  Atom* atom = molecule->addAtom(element, 0, kNotPerceived, -1);
  if (!atom) {
    messages.push_back("Failed to allocate an Atom object. Out of memory?");
    return false;
  }
  atom->setHybridization(static_cast<std::uint8_t>(hybridization));
  atom->getChain()->setReactionRole(reactionRole);
  atoms.push_back(atom);
  currentAtom = atom;
  auto record = std::make_shared<SmilesAtomData>();
  record->atom = atom;
  // 0-based, counting the hydrogens of "[CH4]"-style counts too, so a record's number is its
  // atom's index in the molecule; closeRing() looks records up by that index.
  record->number = atomCount;
  record->aromatic = aromaticAtom;
  records.push_back(record);
  currentRecord = record;
  ++atomCount;
  // Names are the symbol and the 1-based number in text order, "C1", "O2", ….
  atom->setName(getElementSymbol(element) + std::to_string(atomCount));
  if (explicitBond) {
    if (!previousAtom) {
      messages.push_back("The SMILES begins with a bond specification.");
      return false;
    }
    // '.' makes no bond: the next atom starts a new component.
    if (pendingBond != kDot) {
      Bond* bond = bondWithCode(molecule, previousAtom, atom, pendingBond);
      // Stored as (from, to) so "/" and "\" keep their sense whichever end is walked first.
      if (pendingBond == kSlash) directionalBonds[bond] = {atom, previousAtom};
      if (pendingBond == kBackslash) directionalBonds[bond] = {previousAtom, atom};
    }
  } else if (previousAtom) {
    // The type guessed for a bond to an atom without bonds is always single; asking the
    // guess would perceive the growing chain's rings once per atom.
    // Two aromatic atoms written side by side share an aromatic bond; anything else is single.
    const int type =
        previousRecord && previousRecord->aromatic && aromaticAtom ? AROMBOND : SINGLEBOND;
    molecule->addBond(previousAtom, atom, type);
  }
  explicitBond = false;
  pendingBond = 0;
  aromaticAtom = false;
  return true;
}

bool SmilesParser::addHydrogenCount(const SmilesNode* node) {
  // "[HH]" would bond a hydrogen to a hydrogen by count, which SMILES does not allow.
  if (!currentAtom || currentAtom->getElement() == 1) {
    messages.push_back("Connected hydrogen atoms must be explicit: use [H][H].");
    return false;
  }
  long long count = 1;
  if (!node->text.empty() &&
      !readNumber(node->text, kMaxChargeOrHydrogens, "hydrogen count", count))
    return false;
  currentRecord->explicitHydrogens = true;
  // Each counted hydrogen becomes an atom, listed among the neighbours in text order.
  for (long long k = 0; k < count; ++k) {
    Atom* h = molecule->addAtom(1, 0, kNotPerceived, -1);
    molecule->addBond(currentAtom, h, SINGLEBOND);
    atoms.push_back(h);
    auto record = std::make_shared<SmilesAtomData>();
    record->atom = h;
    record->number = atomCount;
    records.push_back(record);
    currentRecord->neighbours.push_back(h);
    ++atomCount;
  }
  return true;
}

void SmilesParser::openBranch() {
  // A branch with no atom before it hangs on a placeholder record.
  if (!currentAtom) currentRecord = std::make_shared<SmilesAtomData>();
  ++currentRecord->openBranches;
  branchStack.push_back(currentRecord);
}

void SmilesParser::closeBranch() {
  // The atom written last before ')' is the one that ends the branch.
  if (!records.empty()) records.back()->closesBranch = true;
  if (branchStack.empty()) return;
  currentRecord = branchStack.back();
  branchStack.pop_back();
  currentAtom = currentRecord->atom;
  if (!currentAtom) {
    // The placeholder had no atom: continue from the first atom outside any branch.
    for (const auto& record : records)
      if (record->openBranches == 0) {
        currentRecord = record;
        currentAtom = record->atom;
        break;
      }
  }
}

bool SmilesParser::closeRing(const SmilesNode* node) {
  long long value = 0;
  // Ring numbers are one or two digits ("%nn" for two).
  if (!readNumber(node->text, 99, "ring number", value)) return false;
  const unsigned t = static_cast<unsigned>(value);
  Atom* c = currentAtom;
  const auto open = ringOpenings.find(t);
  if (open == ringOpenings.end()) {
    // A free number opens a ring; it is freed again below once the ring closes, so "C1CC1C1CC1"
    // uses 1 twice.
    ringOpenings[t] = c;
    ringBondSpecs[t] = {explicitBond, pendingBond};
    // The partner is not yet known: hold its place so the neighbour order follows the text.
    currentRecord->ringSlots[t] = currentRecord->neighbours.size();
    currentRecord->neighbours.push_back(nullptr);
    pendingBond = 0;
    explicitBond = false;
    return true;
  }
  Atom* a = open->second;
  const std::string ring = std::to_string(t);
  if (a == c) {
    messages.push_back("Ring " + ring + " opens and closes on the same atom.");
    return false;
  }
  if (a->getBond(c)) {
    messages.push_back("Ring " + ring +
                       " closes on atom to which the ring opening atom is already connected to.");
    return false;
  }
  // A ring bond across a '>' would join two reaction components.
  if (reactionRole != a->getChain()->getReactionRole()) {
    messages.push_back("Ring " + ring +
                       " closes on atom in a different reaction component than the opening atom.");
    return false;
  }
  currentRecord->neighbours.push_back(a);
  // Records are in atom order, one per atom, so the opening atom's index finds its record.
  SmilesAtomData& opening = *records.at(a->getIndex());
  opening.neighbours.at(opening.ringSlots.at(t)) = c;
  const auto [openExplicit, openCode] = ringBondSpecs.at(t);
  int code = -1;
  bool slashPair = false;  // (opening atom, closing atom) rather than the reverse
  // A bond symbol on both ends must agree; a direction on both ends must be mirrored.
  if (explicitBond && openExplicit) {
    if ((pendingBond == kSlash && openCode != kBackslash) ||
        (pendingBond == kBackslash && openCode != kSlash)) {
      messages.push_back("Inconsistent ring closure bond directions for ring n:o " + ring + ".");
      return false;
    }
    if (pendingBond != kSlash && pendingBond != kBackslash && openCode != kSlash &&
        openCode != kBackslash && openCode != pendingBond) {
      messages.push_back("Inconsistent ring closure bond types for ring n:o " + ring + ".");
      return false;
    }
    code = pendingBond;
    slashPair = code == kSlash;
  } else if (explicitBond) {
    code = pendingBond;
    slashPair = code == kSlash;
  } else if (openExplicit) {
    // Written only at the opening: the closing end sees the mirror of a direction.
    pendingBond = code = openCode;
    slashPair = code == kBackslash;
  }
  if (code < 0) {
    // An unwritten ring bond follows the plain rule: aromatic between two aromatic atoms.
    const bool aromatic = currentRecord->aromatic && opening.aromatic;
    molecule->addBond(c, a, aromatic ? AROMBOND : SINGLEBOND);
  } else if (code != kDot) {
    Bond* bond = bondWithCode(molecule, c, a, code);
    if (code == kSlash || code == kBackslash)
      directionalBonds[bond] = slashPair ? std::make_pair(a, c) : std::make_pair(c, a);
  }
  ringBondSpecs.erase(t);
  ringOpenings.erase(open);
  pendingBond = 0;
  explicitBond = false;
  return true;
}

}  // namespace conformer::formats

/*
 * Gives a typical length for a bond from the two elements, their hybridizations and the bond type.
 * A flat list of rows is turned once into nested maps, which later lookups share read-only. A
 * lookup first puts the two atoms into the order the rows use, then descends one key at a time. If
 * a key is missing at some level, the length is estimated from covalent radii instead, and `found`
 * stays false. The overload for a bond only picks the type and passes its atoms on.
 */
#include "conformer/model/bond_length.h"

#include <utility>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"

namespace conformer::model {

namespace {

// Element, hybridization (4 sp3, 5 sp2, 6 sp), bond type, element, hybridization, length in
// pm. A row names the lower element first and, for two alike, the lower hybridization.
struct Row {
  int firstElement, firstHybridization, type, secondElement, secondHybridization, length;
};

// The order inside a row matters: a row with the higher element first would be stored but never
// matched, because lookups sort their atoms first.
const Row kRows[] = {
    {1, 4, 1, 1, 4, 74},    {1, 4, 1, 5, 4, 119},   {1, 4, 1, 6, 4, 109},   {1, 4, 1, 6, 5, 108},
    {1, 4, 1, 6, 6, 107},   {1, 4, 1, 7, 4, 101},   {1, 4, 1, 7, 5, 101},   {1, 4, 1, 8, 4, 96},
    {1, 4, 1, 8, 5, 96},    {1, 4, 1, 9, 4, 92},    {1, 4, 1, 14, 4, 148},  {1, 4, 1, 15, 4, 144},
    {1, 4, 1, 16, 4, 134},  {1, 4, 1, 17, 4, 127},  {1, 4, 1, 32, 4, 153},  {1, 4, 1, 33, 4, 152},
    {1, 4, 1, 34, 4, 146},  {1, 4, 1, 35, 4, 141},  {1, 4, 1, 50, 4, 170},  {1, 4, 1, 53, 4, 161},
    {5, 4, 1, 17, 4, 175},  {6, 4, 1, 6, 4, 153},   {6, 4, 1, 6, 5, 151},   {6, 4, 1, 6, 6, 147},
    {6, 4, 1, 7, 4, 147},   {6, 4, 1, 8, 4, 143},   {6, 4, 1, 9, 4, 140},   {6, 4, 1, 14, 4, 185},
    {6, 4, 1, 15, 4, 161},  {6, 4, 1, 15, 5, 161},  {6, 4, 1, 16, 4, 182},  {6, 4, 1, 17, 4, 179},
    {6, 4, 1, 32, 4, 195},  {6, 4, 1, 34, 4, 197},  {6, 4, 1, 35, 4, 197},  {6, 4, 1, 50, 4, 216},
    {6, 4, 1, 53, 4, 216},  {6, 4, 1, 82, 4, 230},  {6, 5, 1, 6, 5, 138},   {6, 5, 1, 7, 4, 147},
    {6, 5, 1, 7, 5, 147},   {6, 5, 1, 8, 4, 136},   {6, 5, 1, 9, 4, 136},   {6, 5, 1, 17, 4, 174},
    {6, 5, 1, 35, 4, 190},  {6, 5, 1, 53, 4, 210},  {7, 4, 1, 8, 4, 130},   {7, 4, 1, 9, 4, 136},
    {7, 4, 1, 17, 4, 175},  {7, 5, 1, 8, 4, 122},   {7, 5, 1, 8, 5, 122},   {8, 4, 1, 8, 4, 147},
    {8, 4, 1, 14, 4, 163},  {8, 4, 1, 15, 4, 161},  {8, 4, 1, 15, 5, 161},  {8, 4, 1, 16, 4, 144},
    {8, 4, 1, 33, 4, 178},  {9, 4, 1, 9, 4, 142},   {9, 4, 1, 14, 4, 160},  {9, 4, 1, 15, 4, 154},
    {9, 4, 1, 16, 4, 156},  {9, 4, 1, 32, 4, 168},  {9, 4, 1, 33, 4, 171},  {9, 4, 1, 53, 4, 191},
    {14, 4, 1, 14, 4, 233}, {14, 4, 1, 16, 4, 200}, {14, 4, 1, 17, 4, 202}, {14, 4, 1, 35, 4, 215},
    {14, 4, 1, 43, 4, 243}, {15, 4, 1, 15, 4, 221}, {15, 4, 1, 17, 4, 203}, {16, 4, 1, 16, 4, 205},
    {16, 4, 1, 17, 4, 207}, {17, 4, 1, 17, 4, 199}, {17, 4, 1, 32, 4, 210}, {17, 4, 1, 33, 4, 216},
    {17, 4, 1, 50, 4, 233}, {17, 4, 1, 51, 4, 232}, {17, 4, 1, 53, 4, 232}, {17, 4, 1, 82, 4, 242},
    {32, 4, 1, 32, 4, 241}, {32, 4, 1, 35, 4, 230}, {33, 4, 1, 33, 4, 243}, {33, 4, 1, 35, 4, 233},
    {33, 4, 1, 53, 4, 254}, {35, 4, 1, 35, 4, 228}, {35, 4, 1, 50, 4, 250}, {50, 4, 1, 53, 4, 270},
    {53, 4, 1, 53, 4, 267}, {53, 4, 1, 82, 4, 279}, {6, 5, 2, 6, 5, 132},   {6, 5, 2, 7, 5, 134},
    {6, 5, 2, 8, 5, 119},   {7, 5, 2, 7, 5, 126},   {7, 5, 2, 8, 5, 122},   {8, 5, 2, 15, 5, 148},
    {8, 5, 2, 16, 5, 150},  {15, 4, 2, 16, 4, 186}, {16, 4, 2, 16, 4, 149}, {34, 4, 2, 34, 4, 215},
    {6, 6, 3, 6, 6, 118},   {6, 6, 3, 7, 6, 114},   {6, 5, 4, 6, 5, 138},   {6, 5, 4, 7, 5, 134},
    {6, 5, 4, 8, 5, 125},
};

const BondLengthTable& table() {
  // Built on the first call and kept for the rest of the program; initialization of a local static
  // is thread-safe.
  static const BondLengthTable t = makeBondLengthTable();
  return t;
}

}  // namespace

BondLengthTable makeBondLengthTable() {
  // Only the first element indexes the vector, unchecked in the loop below, so it must be less
  // than this size. The second element is a map key and has no such bound.
  BondLengthTable t(makeElementSymbolTable().size());
  for (const Row& r : kRows)
    t[r.firstElement][r.firstHybridization][r.type][r.secondElement][r.secondHybridization] =
        r.length;
  return t;
}

// Both atoms must be non-null, but they may come in either order.
int getBondLength(const Atom* a, const Atom* b, int type, bool* found) {
  // Cleared up front so that every path without a matching row reports false.
  if (found) *found = false;
  // The cast is needed because asking for the hybridization may store it in the atom.
  Atom* first = const_cast<Atom*>(a);
  Atom* second = const_cast<Atom*>(b);
  int h1 = first->getHybridization();
  int h2 = second->getHybridization();
  // Into the rows' order: by element, and for two alike by hybridization.
  if (h2 < h1) {
    std::swap(first, second);
    std::swap(h1, h2);
  }
  // Elements are compared last so that they take priority, while two alike keep the hybridization
  // order from above. For sp2 carbon and sp3 nitrogen, the first swap puts nitrogen in front and
  // this one restores carbon, matching the row {6, 5, 1, 7, 4, 147}.
  if (second->getElement() < first->getElement()) {
    std::swap(first, second);
    std::swap(h1, h2);
  }
  // An element number outside the table throws std::out_of_range here. The steps below use find,
  // since operator[] would insert empty entries and cannot be used on the shared const table.
  const auto& byHybridization = table().at(static_cast<std::size_t>(first->getElement()));
  if (const auto i = byHybridization.find(h1); i != byHybridization.end())
    if (const auto j = i->second.find(type); j != i->second.end())
      if (const auto k = j->second.find(second->getElement()); k != j->second.end())
        if (const auto l = k->second.find(h2); l != k->second.end()) {
          if (found) *found = true;
          return l->second;
        }
  // No row: the sum of the covalent radii, shortened for the bond order and for sp2 or sp
  // ends of a single bond.
  int length = getCovalentRadius(first->getElement()) + getCovalentRadius(second->getElement());
  switch (type) {
    case DOUBLEBOND:
      return length - 20;
    case TRIPLEBOND:
      return length - 34;
    case AROMBOND:
      return length - 15;
    case SINGLEBOND:
      // Each end counts separately: a single bond between sp2 and sp carbon has no row, so it gets
      // the radius sum less 3 + 8 = 11 pm.
      for (int h : {h1, h2}) length -= h == kSp ? 8 : h == kSp2 ? 3 : 0;
      return length;
    default:
      return length;
  }
}

// Aromaticity overrides the stored type, so an aromatic bond between two sp2 carbons gives 138
// even if it is stored as double, which would give 132.
int getBondLength(const Bond* bond, bool* found) {
  if (!bond) {
    if (found) *found = false;
    // Negative, so it cannot be mistaken for a length from the table; check for it before doing
    // arithmetic with the result.
    return -1;
  }
  return getBondLength(bond->getFirstAtom(), bond->getSecondAtom(),
                       bond->isAromatic() ? AROMBOND : bond->getType(), found);
}

}  // namespace conformer::model

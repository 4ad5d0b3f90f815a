// Cells of 200 molecules with partial charges of many decimals, neutral and charged, and what
// a file's charges of such a cell get wrong: the tests of the charge writers share them.
#pragma once

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "molfile/element_names.h"

namespace registry::testing {

struct Kind {
  std::vector<int> elements;
  std::vector<double> charges;
  std::vector<std::array<int, 3>> bonds;  // atoms from 1 and the order
  std::vector<int> formal;                // per atom
  int whole = 0;
};

// The charges given and a last one that makes them sum to `whole`.
inline std::vector<double> closing(std::vector<double> charges, int whole) {
  double sum = 0;
  for (double q : charges) sum += q;
  charges.push_back(whole - sum);
  return charges;
}

// Ethanol with charges of seven decimals whose roundings to six lean one way (2e-6 a molecule).
inline Kind ethanol() {
  return {{6, 6, 8, 1, 1, 1, 1, 1, 1},
          closing({-0.0941667, 0.1318667, -0.5997667, 0.0345333, 0.0345333, 0.0345333, 0.0420333,
                   0.0420333},
                  0),
          {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {2, 7, 1}, {2, 8, 1}, {3, 9, 1}},
          {0, 0, 0, 0, 0, 0, 0, 0, 0},
          0};
}

// Methylammonium, +1, in thirds and elevenths.
inline Kind methylammonium() {
  const double t = 1.0 / 3;
  return {{7, 6, 1, 1, 1, 1, 1, 1},
          closing({-t, 2 * t / 11, t + t / 11, t + t / 11, t + t / 11, t / 13, t / 13}, 1),
          {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 8, 1}},
          {1, 0, 0, 0, 0, 0, 0, 0},
          1};
}

// Acetate, -1, in sevenths.
inline Kind acetate() {
  const double s = 1.0 / 7;
  return {{6, 6, 8, 8, 1, 1, 1},
          closing({-s, 3 * s, -4 * s - s / 3, -4 * s + s / 3, s / 9, s / 9}, -1),
          {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}},
          {0, 0, 0, -1, 0, 0, 0},
          -1};
}

// Ethanol's atoms with a whole charge spread in ninths, for the polymer tools, whose types have
// no charged nitrogen or carboxylate.
inline Kind chargedEthanol(int whole) {
  Kind kind = ethanol();
  for (double& q : kind.charges) q += whole / 9.0;
  kind.whole = whole;
  return kind;
}

// Small offsets from each molecule's place, enough for readers that build bonds by distance.
inline constexpr double kPlaces[][3] = {{0, 0, 0},        {1.5, 0, 0},       {2.0, 1.3, 0},
                                        {-0.4, 1.0, 0},   {-0.4, -0.5, 0.9}, {-0.4, -0.5, -0.9},
                                        {1.9, -0.6, 0.9}, {1.9, -0.6, -0.9}, {2.9, 1.6, 0}};

struct Cell {
  fileio::MoleculeData record;
  std::vector<std::size_t> firstAtom, atomCount;
  std::vector<int> whole;
};

// `copies` molecules of each kind in turn, 10 Å apart.
inline Cell cellOf(const std::vector<Kind>& kinds, int copies) {
  Cell cell;
  for (int c = 0; c < copies; ++c)
    for (const Kind& kind : kinds) {
      const auto first = cell.record.atoms.size();
      cell.firstAtom.push_back(first);
      cell.atomCount.push_back(kind.elements.size());
      cell.whole.push_back(kind.whole);
      const auto n = static_cast<double>(cell.firstAtom.size() - 1);
      for (std::size_t i = 0; i < kind.elements.size(); ++i) {
        fileio::MoleculeAtom a;
        a.element = kind.elements[i];
        a.symbol = molfile::builtInElementNames().symbol(a.element);
        a.x = 10.0 * std::fmod(n, 15.0) + kPlaces[i][0];
        a.y = 10.0 * std::floor(n / 15.0) + kPlaces[i][1];
        a.z = kPlaces[i][2];
        a.charge = kind.charges[i];
        a.formalCharge = kind.formal[i];
        cell.record.atoms.push_back(a);
      }
      for (const auto& b : kind.bonds)
        cell.record.bonds.push_back(
            {b[0] + static_cast<int>(first), b[1] + static_cast<int>(first), b[2]});
    }
  cell.record.hasCharges = true;
  for (int w : cell.whole) cell.record.charge += w;
  return cell;
}

// What differs from whole charges: each molecule's sum and the cell's, to 1e-6.
inline std::string chargeFaults(const Cell& cell, const std::vector<double>& charges) {
  if (charges.size() != cell.record.atoms.size())
    return std::to_string(charges.size()) + " charges for " +
           std::to_string(cell.record.atoms.size()) + " atoms";
  std::ostringstream out;
  double total = 0;
  for (std::size_t m = 0; m < cell.firstAtom.size(); ++m) {
    double sum = 0;
    for (std::size_t i = 0; i < cell.atomCount[m]; ++i) sum += charges[cell.firstAtom[m] + i];
    total += sum;
    if (std::fabs(sum - cell.whole[m]) > 1e-6 && out.tellp() == 0)
      out << "molecule " << m + 1 << " sums to " << sum << ", not " << cell.whole[m] << "; ";
  }
  if (std::fabs(total - cell.record.charge) > 1e-6)
    out << "the cell sums to " << total << ", not " << cell.record.charge;
  return out.str();
}

}  // namespace registry::testing

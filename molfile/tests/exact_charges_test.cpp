#include "model/exact_charges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"

namespace molfile {
namespace {

// A cell of `copies` molecules of the charges given (each a chain of bonded atoms), with
// `ions` lone atoms of charge +1 after them.
model::MoleculeData cell(const std::vector<double>& charges, int copies, int ions) {
  model::MoleculeData m;
  for (int c = 0; c < copies; ++c) {
    const int first = static_cast<int>(m.atoms.size()) + 1;
    for (std::size_t i = 0; i < charges.size(); ++i) {
      model::MoleculeAtom a;
      a.element = i == 0 ? 8 : 6;
      a.symbol = i == 0 ? "O" : "C";
      a.x = static_cast<double>(c) * 5;
      a.y = static_cast<double>(i);
      a.charge = charges[i];
      m.atoms.push_back(a);
      if (i > 0)
        m.bonds.push_back({first + static_cast<int>(i) - 1, first + static_cast<int>(i), 1});
    }
  }
  for (int k = 0; k < ions; ++k) {
    model::MoleculeAtom a;
    a.element = 11;
    a.symbol = "Na";
    a.z = 10.0 + k;
    a.charge = 1.0;
    m.atoms.push_back(a);
  }
  m.hasCharges = true;
  return m;
}

double sum(const model::MoleculeData& m, std::size_t first, std::size_t count) {
  double s = 0;
  for (std::size_t i = first; i < first + count; ++i) s += m.atoms[i].charge;
  return s;
}

// Charges of many decimals whose roundings all lean one way: 200 molecules rounded each on its
// own would carry a net charge; written and read back, each molecule and the cell sum to their
// whole charges, and no atom moves by more than a unit of the last decimal.
TEST(ExactChargesTest, EachMoleculeOfAWrittenCellSumsToItsWholeCharge) {
  const struct {
    const char* label;
    std::vector<double> charges;
    double whole;
  } cases[] = {
      {"neutral, roundings apart", {-0.6831336, 0.2277112, 0.2277112, 0.2277112}, 0},
      {"cation, roundings down", {0.3333334, 0.3333333, 0.3333333}, 1},
      {"anion of sevenths",
       {-1.0 / 7, -1.0 / 7, -1.0 / 7, -1.0 / 7, -1.0 / 7, -1.0 / 7, -1.0 / 7},
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const model::MoleculeData written = cell(c.charges, 200, 3);
    const model::MoleculeData read = readMol2File(
        model::ReadInput::ofText("cell.mol2", mol2Text(written, builtInElementNames())),
        builtInElementNames());
    ASSERT_EQ(read.atoms.size(), written.atoms.size());
    const std::size_t n = c.charges.size();
    for (std::size_t mol = 0; mol < 200; ++mol)
      ASSERT_NEAR(sum(read, mol * n, n), c.whole, 1e-9) << "molecule " << mol + 1;
    EXPECT_NEAR(sum(read, 0, read.atoms.size()), 200 * c.whole + 3, 1e-6);
    for (std::size_t i = 0; i < read.atoms.size(); ++i)
      EXPECT_NEAR(read.atoms[i].charge, written.atoms[i].charge, 1e-6 + 1e-12) << "atom " << i + 1;
  }
}

// The rounding of charges and bonds alone, as the LAMMPS and polymer writers take it: at
// fifteen decimals a molecule a few ten-thousandths from its whole charge lacks far more units
// than it has atoms; each atom takes its share, and a molecule far from a whole charge, or an
// atom of no bond, keeps its own sum.
TEST(ExactChargesTest, MoleculesOfTheBondsSumToTheirWholeChargesAtAnyPrecision) {
  const std::vector<double> charges = {0.3334, 0.3333, 0.3334, -0.25, 0.5, 0.3333333333};
  const std::vector<std::pair<int, int>> bonds = {{1, 2}, {3, 2}, {4, 5}, {7, 1}, {0, 6}};
  for (const int decimals : {4, 6, 15}) {
    SCOPED_TRACE(decimals);
    const std::vector<std::string> texts = model::exactChargeTexts(charges, bonds, decimals);
    ASSERT_EQ(texts.size(), charges.size());
    double sums[3] = {0, 0, 0};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const double q = std::stod(texts[i]);
      sums[i < 3 ? 0 : i < 5 ? 1 : 2] += q;
      EXPECT_NEAR(q, charges[i], 1e-4) << "atom " << i + 1;
      EXPECT_EQ(texts[i].size() - texts[i].find('.') - 1, static_cast<std::size_t>(decimals));
    }
    EXPECT_NEAR(sums[0], 1.0, 1e-15);
    EXPECT_NEAR(sums[1], 0.25, 1e-15);
    EXPECT_NEAR(sums[2], decimals == 4 ? 0.3333 : decimals == 6 ? 0.333333 : 0.3333333333, 1e-15);
  }
}

TEST(ExactChargesTest, UnitsAsText) {
  const struct {
    long long units;
    int decimals;
    const char* text;
  } cases[] = {{-417000, 6, "-0.417000"},  {5, 6, "0.000005"}, {0, 6, "0.000000"},
               {-1234567, 6, "-1.234567"}, {12, 0, "12"},      {-3, 1, "-0.3"}};
  for (const auto& c : cases) EXPECT_EQ(model::chargeUnitsText(c.units, c.decimals), c.text);
}

// A charge the units cannot hold (read from a file that states one) is refused with the atom
// named, not summed into an overflow and written as another number; the largest that fits is
// written as it stands.
TEST(ExactChargesTest, RefusesChargesBeyondTheUnits) {
  const double refused[] = {3.3e33, -1.0e5, std::nan(""), INFINITY};
  for (double charge : refused) {
    SCOPED_TRACE(charge);
    model::MoleculeData m = cell({-0.5, 0.25, 0.25}, 1, 0);
    m.atoms[1].charge = charge;
    try {
      (void)model::exactChargeUnits(m, 6);
      ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("of atom 2 is out of range (at most 10000 in size)"),
                std::string::npos)
          << e.what();
    }
    EXPECT_THROW((void)mol2Text(m, builtInElementNames()), std::runtime_error);
  }
  model::MoleculeData largest = cell({-10000.0, 10000.0}, 1, 0);
  EXPECT_EQ(model::exactChargeUnits(largest, 6),
            (std::vector<long long>{-10000000000, 10000000000}));
}

}  // namespace
}  // namespace molfile

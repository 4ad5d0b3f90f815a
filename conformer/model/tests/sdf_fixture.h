// Reads the V2000 records of small SD fixtures into the model for the tests: atoms, bonds,
// CHG and ISO lines and data items. Only what the fixtures use; no error recovery.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/element_data.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/text_parsing.h"

namespace conformer::model::testing {

struct FixtureAtom {
  int element = 0;
  int charge = 0;
  // A value of -1 means that no ISO entry named the atom; fixtureMolecule relies on it to tell
  // plain hydrogens from labelled ones.
  int isotope = -1;
  Coordinate position;
};

struct FixtureRecord {
  std::string name;
  std::vector<FixtureAtom> atoms;
  std::vector<std::array<int, 3>> bonds;  // 0-based atoms and bond type
  std::map<std::string, std::string> data;
};

// Reads a fixed-width integer column. A field that does not parse is recorded as a test failure
// with the whole line, but reading goes on; a line that ends before the column starts makes substr
// throw.
inline int fixtureField(const std::string& line, std::size_t from, std::size_t width) {
  std::int32_t value = 0;
  const std::string text = line.substr(from, width);
  EXPECT_TRUE(parseIntField(text.begin(), text.end(), &value)) << line;
  return value;
}

inline double fixtureReal(const std::string& line, std::size_t from, std::size_t width) {
  double value = 0;
  const std::string text = line.substr(from, width);
  EXPECT_TRUE(parseDoubleField(text.begin(), text.end(), &value)) << line;
  return value;
}

inline std::vector<FixtureRecord> readFixtureSdf(std::istream& in) {
  std::vector<FixtureRecord> records;
  std::string line, title;
  while (safeGetline(in, title)) {
    FixtureRecord r;
    r.name = title;
    safeGetline(in, line);
    safeGetline(in, line);
    // A stray blank line after the last record is taken for a title and then runs out of lines
    // here, so no empty record is added.
    if (!safeGetline(in, line)) break;
    const int atoms = fixtureField(line, 0, 3), bonds = fixtureField(line, 3, 3);
    for (int i = 0; i < atoms && safeGetline(in, line); ++i)
      r.atoms.push_back(
          {getAtomicNumber(trim(line.substr(31, 3))),
           0,
           -1,
           {fixtureReal(line, 0, 10), fixtureReal(line, 10, 10), fixtureReal(line, 20, 10)}});
    for (int i = 0; i < bonds && safeGetline(in, line); ++i)
      r.bonds.push_back(
          {fixtureField(line, 0, 3) - 1, fixtureField(line, 3, 3) - 1, fixtureField(line, 6, 3)});
    // Charges and isotopes come from these property lines alone: the atom loop stores 0 and -1
    // whatever the atom line holds.
    while (safeGetline(in, line) && line != "M  END") {
      const bool charge = line.rfind("M  CHG", 0) == 0, isotope = line.rfind("M  ISO", 0) == 0;
      if (!charge && !isotope) continue;
      const int n = fixtureField(line, 6, 3);
      for (int k = 0; k < n; ++k) {
        // Each entry takes eight columns, atom then value. With k = 1 the atom is read from column
        // 17 and the value from column 21; atom numbers in the file start at 1.
        const int atom = fixtureField(line, 9 + 8 * k, 4) - 1;
        const int value = fixtureField(line, 13 + 8 * k, 4);
        (charge ? r.atoms[atom].charge : r.atoms[atom].isotope) = value;
      }
    }
    while (safeGetline(in, line) && line != "$$$$") {
      // The search for the closing bracket starts after the opening one, so the > that begins a
      // data header is not taken for it.
      const auto open = line.find('<'), close = line.find('>', open + 1);
      if (line.rfind(">", 0) != 0 || open == std::string::npos || close == std::string::npos)
        continue;
      std::string value, dataLine;
      // The blank line that ends an item is consumed here; several value lines are joined by
      // newlines.
      while (safeGetline(in, dataLine) && !dataLine.empty())
        value += (value.empty() ? "" : "\n") + dataLine;
      r.data[line.substr(open + 1, close - open - 1)] = value;
    }
    records.push_back(std::move(r));
  }
  return records;
}

// The record as a molecule; with `withHydrogens` false, plain hydrogens are left out.
// `fixtureIndex` maps each molecule atom to its record atom.
inline std::shared_ptr<Molecule> fixtureMolecule(const FixtureRecord& r, bool withHydrogens,
                                                 bool withCharges, std::vector<int>& fixtureIndex) {
  auto m = std::make_shared<Molecule>();
  // Indexed by record atom, with null for those left out, so the bond loop can use the record's
  // numbers and drop bonds to missing hydrogens.
  std::vector<Atom*> atoms(r.atoms.size(), nullptr);
  fixtureIndex.clear();
  for (std::size_t i = 0; i < r.atoms.size(); ++i) {
    const FixtureAtom& a = r.atoms[i];
    if (a.element == 1 && a.isotope == -1 && !withHydrogens) continue;
    atoms[i] = m->addAtom(a.element, withCharges ? a.charge : 0, kNotPerceived, a.isotope);
    atoms[i]->setPosition(a.position);
    // Record atoms O, H, H, C without hydrogens give 0, 3.
    fixtureIndex.push_back(static_cast<int>(i));
  }
  for (const auto& b : r.bonds)
    if (atoms[b[0]] && atoms[b[1]]) m->addBond(atoms[b[0]], atoms[b[1]], b[2]);
  return m;
}

}  // namespace conformer::model::testing

// MMFF94 against its own reference implementation on the force field's validation suite:
// the 761 molecules in both forms (dative and hypervalent nitro groups, N-oxides and the like)
// beside the logs of the reference implementation, which give every term with its atoms'
// types, ideal values and constants. Types, parameters and term energies are compared row by
// row, the tables' totals and the total energy to the logs' printed precision. The logs give
// no charges: each atom's charge is compared with RDKit's wherever RDKit's types are the
// reference's, and every molecule's electrostatic energy with the log's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/forcefield/tests/mmff94_reference_log.h"
#include "conformer/forcefield/tests/mmff94_suite.h"
#include "conformer/model/atom.h"
#include "platform/run_captured.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

namespace fs = std::filesystem;
using testing::LogMolecule;
using testing::LogRow;
using testing::LogTable;

const std::string kSuite = qvSourcePath("../shared/mmff94-validation");

// The stored values carry the energy forms' unit factors; the logs print the published ones.
constexpr double kHalfMdyne = 71.96625;
constexpr double kMdyne = 143.9325;
constexpr double kDegree = 180.0 / std::numbers::pi;

// Parameters: half a unit in the last printed place, and a little for the reference's own
// rounding of the values it printed from.
constexpr double kPrinted3 = 0.0006;
// The total: the suite's coordinates carry four decimals, which moves it by a few 1e-5.
constexpr double kTotal = 1e-4;
// The term tables were printed from coordinates a little off the suite's (their bond lengths
// differ from the suite's by up to 5e-4 Å), which moves a strained term by a few 1e-3 kcal/mol
// and the tables' sums by up to 1e-2, while the total agrees to 1e-4.
double termTolerance(double energy) {
  return 0.004 + 1e-3 * std::fabs(energy);
}
double tableTolerance(double energy) {
  return 0.01 + 1e-3 * std::fabs(energy);
}

const std::vector<LogMolecule>& referenceLog() {
  static const std::vector<LogMolecule> log = testing::unpackReferenceLog(kSuite);
  return log;
}

// RDKit's types and charges on the suite, by form and name. The logs print no charges;
// MMFF94's charges follow from the types, bonds and formal charges, so RDKit's stand in for
// the reference's on every molecule where RDKit's types are the reference's.
struct PeerCharges {
  std::vector<int> types;
  std::vector<double> charges;
};

const std::map<std::string, PeerCharges>& rdkitCharges() {
  static const std::map<std::string, PeerCharges> read = [] {
    std::map<std::string, PeerCharges> byName;
    const fs::path file =
        fs::temp_directory_path() / ("qv_mmff94_suite_charges_" + std::to_string(::getpid()));
    const auto run = platform::runCaptured(
        "/usr/bin/python3",
        {std::string(QV_TEST_DATA_DIR) + "/mmff94_suite_charges.py", kSuite, file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(file);
    std::string line;
    PeerCharges* current = nullptr;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      if (key == "molecule") {
        std::string form, name;
        words >> form >> name;
        current = &byName[form + " " + name];
      } else if (current && key == "types") {
        for (double v : testing::readNumbers(words)) current->types.push_back(static_cast<int>(v));
      } else if (current && key == "charges") {
        current->charges = testing::readNumbers(words);
      }
    }
    fs::remove(file);
    return byName;
  }();
  return read;
}

std::vector<std::shared_ptr<Molecule>> readSuite(const std::string& file) {
  std::vector<std::shared_ptr<Molecule>> molecules;
  std::ifstream sd(kSuite + "/" + file);
  while (std::unique_ptr<Molecule> m = MDLFormat::instance().read(sd))
    molecules.push_back(std::shared_ptr<Molecule>(std::move(m)));
  return molecules;
}

// What differs in one molecule, by cause: the first few details of each.
class Differences {
 public:
  void add(const std::string& cause, const std::string& detail) {
    auto& list = m_byCause[cause];
    if (list.size() < 3) list.push_back(detail);
  }
  bool empty() const { return m_byCause.empty(); }
  std::string causes() const {
    std::string text;
    for (const auto& [cause, details] : m_byCause) text += (text.empty() ? "" : ", ") + cause;
    return text;
  }
  std::string report() const {
    std::string text;
    for (const auto& [cause, details] : m_byCause) {
      text += "\n  " + cause + ":";
      for (const std::string& d : details) text += "\n    " + d;
    }
    return text;
  }

 private:
  std::map<std::string, std::vector<std::string>> m_byCause;
};

std::string atomsText(const std::vector<int>& atoms) {
  std::string text;
  for (int a : atoms) text += (text.empty() ? "" : "-") + std::to_string(a);
  return text;
}

std::string numbersText(const std::vector<double>& values) {
  std::ostringstream out;
  out.precision(4);
  out << std::fixed;
  for (double v : values) out << " " << v;
  return out.str();
}

// Compares the numbers of a row with ours: parameters to the printed precision, the energy
// (at `energyAt`) to the energy tolerance.
void compareValues(Differences& d, const std::string& what, const LogRow& row,
                   const std::vector<std::pair<std::size_t, double>>& parameters,
                   std::size_t energyAt, double energy, int termClass) {
  bool parametersDiffer = row.termClass != termClass;
  for (const auto& [at, value] : parameters)
    if (!(std::fabs(row.values.at(at) - value) <= kPrinted3)) parametersDiffer = true;
  const bool energyDiffers =
      !(std::fabs(row.values.at(energyAt) - energy) <= termTolerance(energy));
  if (!parametersDiffer && !energyDiffers) return;
  std::vector<double> ours;
  for (const auto& [at, value] : parameters) ours.push_back(value);
  const std::string text = atomsText(row.atoms) + " types " + atomsText(row.types) + " class " +
                           std::to_string(row.termClass) + "/" + std::to_string(termClass) +
                           ": log" + numbersText(row.values) + ", ours" + numbersText(ours) +
                           " E " + std::to_string(energy);
  d.add(parametersDiffer ? what + " parameters" : what + " energy", text);
}

int atomNumber(const AtomRecord* record) {
  return record->atom->getIndex() + 1;
}

// Every term of the observer against the log's rows of its table; a row without a term of
// ours, or a term of ours with energy and no row, is a difference of its own.
void compareTerms(Differences& d, const LogMolecule& log, EnergyObserver& o) {
  // Bonds by their sorted atom pair.
  std::map<std::vector<int>, const BondTerm*> bonds;
  for (const auto& t : o.getStretchTerms())
    if (t && t->type) {
      std::vector<int> key = {atomNumber(t->atom1), atomNumber(t->atom2)};
      std::sort(key.begin(), key.end());
      bonds[key] = t.get();
    }
  for (const LogRow& row : log.rows[static_cast<int>(LogTable::Bond)]) {
    std::vector<int> key = row.atoms;
    std::sort(key.begin(), key.end());
    const auto found = bonds.find(key);
    if (found == bonds.end()) {
      d.add("bond missing", atomsText(row.atoms));
      continue;
    }
    const BondTerm& t = *found->second;
    // Values: length, ideal, difference, energy, force constant.
    compareValues(d, "bond", row, {{1, t.type->values[0]}, {4, t.type->values[1] / kHalfMdyne}}, 3,
                  t.energy, t.context);
    bonds.erase(found);
  }
  for (const auto& [key, t] : bonds) d.add("bond extra", atomsText(key));

  // Angles by outer atoms sorted around the centre.
  auto angleKey = [](int i, int j, int k) {
    return std::vector<int>{std::min(i, k), j, std::max(i, k)};
  };
  std::map<std::vector<int>, const AngleTerm*> angles;
  for (const auto& t : o.getAngleTerms())
    if (t && t->type)
      angles[angleKey(atomNumber(t->atom1), atomNumber(t->centre), atomNumber(t->atom2))] = t.get();
  for (const LogRow& row : log.rows[static_cast<int>(LogTable::Angle)]) {
    const auto found = angles.find(angleKey(row.atoms[0], row.atoms[1], row.atoms[2]));
    if (found == angles.end()) {
      d.add("angle missing", atomsText(row.atoms));
      continue;
    }
    const AngleTerm& t = *found->second;
    // Values: angle, ideal, difference, energy, force constant.
    compareValues(d, "angle", row,
                  {{1, t.type->values[0] * kDegree}, {4, t.type->values[1] / kHalfMdyne}}, 3,
                  t.energy, t.context);
  }

  // Stretch-bends: the log gives each end's constant in a row of its own (the row's first
  // atom is the end whose bond the constant multiplies); ours holds both in one term.
  std::map<std::vector<int>, std::vector<const LogRow*>> stretchBendRows;
  for (const LogRow& row : log.rows[static_cast<int>(LogTable::StretchBend)])
    stretchBendRows[angleKey(row.atoms[0], row.atoms[1], row.atoms[2])].push_back(&row);
  for (const auto& t : o.getStretchBendTerms()) {
    if (!t || !t->type || !t->angleTerm || !t->angleTerm->type) continue;
    const AngleTerm& a = *t->angleTerm;
    const int i = atomNumber(a.atom1), j = atomNumber(a.centre), k = atomNumber(a.atom2);
    const auto found = stretchBendRows.find(angleKey(i, j, k));
    if (found == stretchBendRows.end()) {
      // A linear centre has no stretch-bend: the term stays with its constants but no energy.
      const bool linear = a.centre->getType()->propertyValues.at(3) == 1.0;
      if (t->energy != 0.0 || (!linear && (t->type->values[0] != 0.0 || t->type->values[1] != 0.0)))
        d.add("stretch-bend extra", atomsText({i, j, k}));
      continue;
    }
    double logEnergy = 0.0;
    for (const LogRow* row : found->second) {
      logEnergy += row->values.at(3);
      const bool fromI = row->atoms[0] == i;
      const double constant = (fromI ? t->type->values[0] : t->type->values[1]) / kMdyne;
      // With the same type at both ends the term may be read from either end, which turns
      // the class of a conjugated first bond (1, 6, 9) into that of a second (2, 7, 10).
      const int mirrored =
          t->context == 1 || t->context == 6 || t->context == 9
              ? t->context + 1
              : (t->context == 2 || t->context == 7 || t->context == 10 ? t->context - 1
                                                                        : t->context);
      const bool sameEnds = row->types[0] == row->types[2];
      const int termClass = sameEnds && row->termClass == mirrored ? mirrored : t->context;
      // Values: angle, its difference, the bond's difference, energy, force constant.
      compareValues(d, "stretch-bend", *row, {{4, constant}}, 3, row->values.at(3), termClass);
    }
    if (!(std::fabs(logEnergy - t->energy) <= termTolerance(logEnergy)))
      d.add("stretch-bend energy", atomsText({i, j, k}) + ": log " + std::to_string(logEnergy) +
                                       ", ours " + std::to_string(t->energy));
    stretchBendRows.erase(found);
  }
  for (const auto& [key, rows] : stretchBendRows) d.add("stretch-bend missing", atomsText(key));

  // Out-of-plane terms by centre: the log gives each neighbour's Wilson angle a row.
  std::map<int, std::vector<const LogRow*>> outOfPlaneRows;
  for (const LogRow& row : log.rows[static_cast<int>(LogTable::OutOfPlane)])
    outOfPlaneRows[row.atoms[1]].push_back(&row);
  for (const auto& t : o.getOutOfPlaneTerms()) {
    if (!t || !t->type) continue;
    const int j = atomNumber(t->centre);
    const auto found = outOfPlaneRows.find(j);
    if (found == outOfPlaneRows.end()) {
      if (t->type->values[0] != 0.0) d.add("out-of-plane extra", std::to_string(j));
      continue;
    }
    double logEnergy = 0.0;
    for (const LogRow* row : found->second) {
      logEnergy += row->values.at(1);
      // Values: Wilson angle, energy, force constant.
      compareValues(d, "out-of-plane", *row, {{2, t->type->values[0] / kHalfMdyne}}, 1,
                    row->values.at(1), row->termClass);
    }
    if (!(std::fabs(logEnergy - t->energy) <= termTolerance(logEnergy)))
      d.add("out-of-plane energy", std::to_string(j) + ": log " + std::to_string(logEnergy) +
                                       ", ours " + std::to_string(t->energy));
    outOfPlaneRows.erase(found);
  }
  for (const auto& [centre, rows] : outOfPlaneRows)
    d.add("out-of-plane missing", std::to_string(centre));

  // Torsions by their atoms in the direction that starts with the lower number.
  auto torsionKey = [](std::vector<int> a) {
    if (a.front() > a.back()) std::reverse(a.begin(), a.end());
    return a;
  };
  std::map<std::vector<int>, const TorsionTerm*> torsions;
  for (const auto& t : o.getTorsionTerms())
    if (t && t->type)
      torsions[torsionKey({atomNumber(t->atomA), atomNumber(t->atomB), atomNumber(t->atomC),
                           atomNumber(t->atomD)})] = t.get();
  for (const LogRow& row : log.rows[static_cast<int>(LogTable::Torsion)]) {
    const auto found = torsions.find(torsionKey(row.atoms));
    if (found == torsions.end()) {
      d.add("torsion missing", atomsText(row.atoms));
      continue;
    }
    const TorsionTerm& t = *found->second;
    // Values: angle, energy, V1, V2, V3.
    compareValues(
        d, "torsion", row,
        {{2, 2.0 * t.type->values[0]}, {3, 2.0 * t.type->values[1]}, {4, 2.0 * t.type->values[2]}},
        1, t.energy, t.context);
    torsions.erase(found);
  }
  for (const auto& [key, t] : torsions)
    if (t->energy != 0.0) d.add("torsion extra", atomsText(key));
}

// Our partial charges against RDKit's where RDKit types the molecule as the reference does;
// false when RDKit's types differ from the log's, so its charges say nothing of the reference.
bool compareCharges(Differences& d, const LogMolecule& log, const std::vector<AtomRecord>& records,
                    const PeerCharges* peer) {
  if (!peer || peer->types.size() != records.size() || peer->charges.size() != records.size())
    return false;
  for (const auto& [atom, type] : log.types)
    if (atom > static_cast<int>(peer->types.size()) ||
        peer->types[static_cast<std::size_t>(atom - 1)] != type)
      return false;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!(std::fabs(records[i].partialCharge - peer->charges[i]) <= 1e-4)) {
      std::ostringstream text;
      text << "atom " << i + 1 << ": RDKit " << peer->charges[i] << ", ours "
           << records[i].partialCharge;
      d.add("charges", text.str());
    }
  return true;
}

Differences compareMolecule(const std::shared_ptr<MMFF94>& ff, const LogMolecule& log,
                            const std::shared_ptr<Molecule>& molecule, const PeerCharges* peer,
                            bool& chargesCompared) {
  chargesCompared = false;
  Differences d;
  std::shared_ptr<EnergyObserver> o;
  std::vector<std::string> messages;
  ff->setMessageSink([&messages](const std::string& m) { messages.push_back(m); });
  try {
    o = ff->createEnergyObserver(molecule);
  } catch (const std::exception& e) {
    d.add("set-up refused", e.what());
  }
  ff->setMessageSink({});
  if (!o) return d;
  for (const std::string& m : messages) d.add("messages", m);
  const auto& records = o->getRecords();
  for (const auto& [atom, type] : log.types) {
    const int ours =
        atom <= static_cast<int>(records.size())
            ? testing::mmffNumber(records[static_cast<std::size_t>(atom - 1)].getType())
            : -1;
    if (ours != type)
      d.add("types", "atom " + std::to_string(atom) + ": log " + std::to_string(type) + ", ours " +
                         std::to_string(ours));
  }
  o->getChargeModel()->assignCharges();
  chargesCompared = compareCharges(d, log, records, peer);
  EnergyObserverList list = {o};
  const double table[] = {ff->getStretchEnergy(list, false), ff->getAngleEnergy(list, false),
                          ff->getStretchBendEnergy(list, false),
                          ff->getOutOfPlaneEnergy(list, false), ff->getTorsionEnergy(list, false)};
  const char* names[] = {"bond total", "angle total", "stretch-bend total", "out-of-plane total",
                         "torsion total"};
  for (std::size_t t = 0; t < testing::kLogTables; ++t)
    if (!(std::fabs(table[t] - log.tableTotals[t]) <= tableTolerance(log.tableTotals[t])))
      d.add(names[t],
            "log " + std::to_string(log.tableTotals[t]) + ", ours " + std::to_string(table[t]));
  const double vdw = ff->getVdWEnergy(list, false);
  if (!(std::fabs(vdw - log.vdw) <= tableTolerance(log.vdw)))
    d.add("vdW total", "log " + std::to_string(log.vdw) + ", ours " + std::to_string(vdw));
  const double electrostatic = ff->getElectrostaticEnergy(list, false);
  if (!(std::fabs(electrostatic - log.electrostatic) <= tableTolerance(log.electrostatic)))
    d.add("electrostatic total",
          "log " + std::to_string(log.electrostatic) + ", ours " + std::to_string(electrostatic));
  const double total = ff->getEnergy(list, false);
  if (!(std::fabs(total - log.total) <= kTotal)) {
    // Where the total alone differs, the sums show which part holds the rest.
    std::ostringstream parts;
    parts.precision(5);
    parts << std::fixed << "log " << log.total << ", ours " << total << "; sums log/ours:";
    for (std::size_t t = 0; t < testing::kLogTables; ++t)
      parts << " " << log.tableTotals[t] << "/" << table[t];
    parts << " vdW " << log.vdw << "/" << vdw << " electrostatic " << log.electrostatic << "/"
          << electrostatic;
    d.add("total", parts.str());
  }
  compareTerms(d, log, *o);
  return d;
}

TEST(MMFF94ValidationSuitePeerTest, LogReadsEveryMoleculeAndRow) {
  const auto& log = referenceLog();
  ASSERT_EQ(log.size(), 761u);
  for (const LogMolecule& m : log) {
    SCOPED_TRACE(m.name);
    EXPECT_TRUE(m.unreadRows.empty()) << m.unreadRows.front();
    EXPECT_FALSE(m.rows[static_cast<int>(LogTable::Bond)].empty());
    for (const auto& rows : m.rows)
      for (const LogRow& row : rows)
        EXPECT_TRUE(std::find(row.atoms.begin(), row.atoms.end(), 0) == row.atoms.end())
            << "a row names an atom no other row numbers";
  }
}

// Molecules whose types or terms still differ from the reference, with the cause found so far.
// A molecule that differs and is not listed fails the test, and so does a listed one that has
// come to agree, so the list can only shrink.
const std::map<std::string, std::string> kNotYetEqualInBothForms = {};
const std::map<std::string, std::string> kNotYetEqualInDativeForm = {};

class MMFF94ValidationSuite : public ::testing::TestWithParam<const char*> {};

TEST_P(MMFF94ValidationSuite, TypesChargesTermsAndEnergiesEqualTheReference) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const auto& log = referenceLog();
  const auto molecules = readSuite(GetParam());
  ASSERT_EQ(molecules.size(), log.size());
  const bool dative = std::string(GetParam()).find("dative") != std::string::npos;
  const auto notYetEqual = [dative](const std::string& name) {
    return kNotYetEqualInBothForms.count(name) > 0 ||
           (dative && kNotYetEqualInDativeForm.count(name) > 0);
  };
  std::map<std::string, std::vector<std::string>> byCauses;
  int equal = 0;
  std::vector<std::string> stillDifferent;
  std::vector<std::string> chargesNotCompared;
  // QV_MMFF94_SUITE_ONLY="NAME,NAME" compares only those molecules and prints what differs,
  // listed or not: the way to work on a few.
  const char* only = std::getenv("QV_MMFF94_SUITE_ONLY");
  const std::string onlyList = only ? "," + std::string(only) + "," : std::string();
  for (std::size_t i = 0; i < log.size(); ++i) {
    ASSERT_EQ(molecules[i]->getName(), log[i].name);
    if (only && onlyList.find("," + log[i].name + ",") == std::string::npos) continue;
    const auto peer = rdkitCharges().find(std::string(GetParam()) + " " + log[i].name);
    bool chargesCompared = false;
    const Differences d =
        compareMolecule(ff, log[i], molecules[i],
                        peer == rdkitCharges().end() ? nullptr : &peer->second, chargesCompared);
    if (!chargesCompared) chargesNotCompared.push_back(log[i].name);
    if (only) std::cout << log[i].name << (d.empty() ? ": equal" : d.report()) << "\n";
    if (d.empty()) {
      ++equal;
      EXPECT_FALSE(notYetEqual(log[i].name))
          << log[i].name << " now equals the reference: take it off the list";
      continue;
    }
    if (notYetEqual(log[i].name)) {
      stillDifferent.push_back(log[i].name);
      continue;
    }
    ADD_FAILURE() << log[i].name << d.report();
    byCauses[d.causes()].push_back(log[i].name);
  }
  std::cout << equal << " of " << log.size() << " equal the reference; listed as not yet equal:";
  for (const std::string& n : stillDifferent) std::cout << " " << n;
  std::cout << "\ncharges not compared atom by atom, RDKit's types differing from the log's:";
  for (const std::string& n : chargesNotCompared) std::cout << " " << n;
  std::cout << "\n";
  std::string summary;
  for (const auto& [causes, names] : byCauses) {
    summary += "\n" + std::to_string(names.size()) + " " + causes + ":";
    for (const std::string& n : names) summary += " " + n;
  }
  EXPECT_TRUE(byCauses.empty()) << equal << " of " << log.size() << " equal" << summary;
}

INSTANTIATE_TEST_SUITE_P(BothForms, MMFF94ValidationSuite,
                         ::testing::ValuesIn(testing::kSuiteForms), testing::SuiteFormName());

}  // namespace
}  // namespace conformer::forcefield

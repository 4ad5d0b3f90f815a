#include "conformer/model/element_data.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "conformer/model/numeric_utilities.h"
#include "model/element_symbols.h"
#include "model/element_tables.h"

namespace conformer::model {

namespace et = ::model::element_tables;

namespace {

// The dummy atom 0, then the elements 1 (H) to 118 (Og).
constexpr int kElementCount = 119;

bool inRange(int element) {
  return element >= 0 && element < kElementCount;
}

struct SymbolData {
  std::vector<std::string> symbols;
  std::vector<std::set<int>> groups;  // index 0 is group 1
  ElementSymbolTable table;
};

SymbolData& symbolData() {
  static SymbolData data = [] {
    SymbolData d;
    d.symbols = makeElementSymbolTable();
    d.groups.assign(18, {});
    // The dummy atom (0) has group 0 and belongs to no group's list.
    for (int z = 1; z < kElementCount; ++z) d.groups[et::kGroups[z] - 1].insert(z);
    // Element 0's symbol is "Lp", the lone pair, so that text reads as the dummy atom.
    for (int z = 0; z < kElementCount; ++z) d.table.add(d.symbols[z], z);
    return d;
  }();
  return data;
}

const std::vector<double>& weights() {
  static const std::vector<double> t = makeAtomicWeightTable();
  return t;
}
const std::vector<std::map<int, double>>& isotopes() {
  static const std::vector<std::map<int, double>> t = makeIsotopeTable();
  return t;
}
const std::vector<int>& vdwRadii() {
  static const std::vector<int> t = makeVdWRadiusTable();
  return t;
}
const std::vector<int>& covalentRadii() {
  static const std::vector<int> t = makeCovalentRadiusTable();
  return t;
}
const std::vector<std::vector<int>>& normalValences() {
  static const std::vector<std::vector<int>> t = makeNormalValenceTable();
  return t;
}
struct MetalFlags {
  std::vector<int> metals;
  std::vector<int> metalloids;
};
const MetalFlags& metalFlags() {
  static const MetalFlags flags = [] {
    MetalFlags f;
    f.metals = makeMetalTables(f.metalloids);
    return f;
  }();
  return flags;
}

double electronegativity(int element, int scale) {
  if (!inRange(element)) return -1.0;
  // Stored in thousandths; the columns are Allred-Rochow, Pauling and absolute.
  return et::kElectronegativities[element][scale] * 0.001;
}

}  // namespace

void ElementSymbolTable::add(const std::string& symbol, int number) {
  // The first number given a symbol keeps it; elements without a symbol add nothing.
  if (symbol.empty() || m_numbers.count(symbol)) return;
  m_numbers.emplace(symbol, number);
  m_longest = std::max(m_longest, symbol.size());
}

int ElementSymbolTable::findLongestPrefix(std::string_view text, std::size_t* matchedLength) const {
  // Longest first, so "Cl" is read as chlorine and not as carbon followed by "l".
  for (std::size_t n = std::min(m_longest, text.size()); n > 0; --n) {
    const auto it = m_numbers.find(text.substr(0, n));
    if (it != m_numbers.end()) {
      if (matchedLength) *matchedLength = n;
      return it->second;
    }
  }
  if (matchedLength) *matchedLength = 0;
  return -1;
}

const ElementSymbolTable& elementSymbolTable() {
  return symbolData().table;
}

std::vector<std::string> makeElementSymbolTable() {
  // Element 0 is the dummy atom, shown as "Lp" (lone pair); the others are the store's table.
  std::vector<std::string> symbols{"Lp"};
  for (int n = 1; n < kElementCount; ++n) symbols.emplace_back(::model::ElementSymbolOf(n));
  return symbols;
}

std::vector<double> makeAtomicWeightTable() {
  return std::vector<double>(et::kAtomicWeights, et::kAtomicWeights + kElementCount);
}

std::vector<std::map<int, double>> makeIsotopeTable() {
  std::vector<std::map<int, double>> table(kElementCount);
  for (int i = 0; i < et::kIsotopeCount; ++i)
    table[et::kIsotopes[i].element][et::kIsotopes[i].massNumber] = et::kIsotopes[i].mass;
  return table;
}

std::vector<int> makeVdWRadiusTable() {
  return std::vector<int>(et::kVdWRadii, et::kVdWRadii + kElementCount);
}

std::vector<int> makeCovalentRadiusTable() {
  return std::vector<int>(et::kCovalentRadii, et::kCovalentRadii + kElementCount);
}

std::vector<std::vector<int>> makeNormalValenceTable() {
  std::vector<std::vector<int>> table(kElementCount);
  // The organic subset's normal valences, lowest first; other elements have none.
  table[5] = {3};
  table[6] = {4};
  table[7] = {3};
  table[8] = {2};
  table[9] = {1};
  table[15] = {3, 5};
  table[16] = {2, 4, 6};
  table[17] = {1};
  table[35] = {1};
  table[53] = {1};
  return table;
}

std::vector<int> makeMetalTables(std::vector<int>& metalloids) {
  std::vector<int> metals(kElementCount, 1);
  // Every element counts as a metal but those listed: the nonmetals, with the metalloids B, Si,
  // As and Te among them (Ge and Sb count as metals).
  for (int z : {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 33, 34, 35, 36, 52, 53, 54, 85, 86})
    metals[z] = 0;
  metalloids.assign(kElementCount - 1, 0);
  // Here the six usual metalloids, Ge and Sb included, though those two count as metals above.
  for (int z : {5, 14, 32, 33, 51, 52}) metalloids[z] = 1;
  return metals;
}

std::vector<std::vector<double>> makeAbsoluteHardnessTable() {
  // NaN where no hardness is tabulated, so a missing value cannot pass for a real one.
  std::vector<std::vector<double>> table(kElementCount, {std::numeric_limits<double>::quiet_NaN()});
  for (int i = 0; i < et::kHardnessCount; ++i)
    table[et::kHardness[i].element][0] = et::kHardness[i].hardness;
  table[0][0] = 0.0;
  return table;
}

bool isValidAtomicNumber(int element) {
  return inRange(element);
}

const std::string& getElementSymbol(int element) {
  static const std::string empty;
  return inRange(element) ? symbolData().symbols[element] : empty;
}

int getAtomicNumber(const std::string& symbol) {
  if (symbol.empty()) return -1;
  std::size_t length = 0;
  const int number = elementSymbolTable().findLongestPrefix(symbol, &length);
  // The whole text must be one symbol: "Cx" is no carbon.
  return length == symbol.size() ? number : -1;
}

int getAtomicNumber(const char* symbol) {
  return symbol ? getAtomicNumber(std::string(symbol)) : -1;
}

double getAtomicWeight(int element) {
  return inRange(element) ? weights()[element] : -1.0;
}

double getIsotopeMass(int element, int massNumber) {
  if (!inRange(element)) return -1.0;
  const auto& masses = isotopes()[element];
  const auto it = masses.find(massNumber);
  return it == masses.end() ? -1.0 : it->second;
}

std::vector<int> getIsotopeMassNumbers(int element) {
  std::vector<int> numbers;
  if (!inRange(element)) return numbers;
  for (const auto& [massNumber, mass] : isotopes()[element]) numbers.push_back(iround(mass));
  return numbers;
}

int getVdWRadius(int element) {
  // In pm, as tabulated; -1 for no element.
  return inRange(element) ? vdwRadii()[element] : -1;
}
int getCovalentRadius(int element) {
  // In pm as well, like the van der Waals radii.
  return inRange(element) ? covalentRadii()[element] : -1;
}

int getValenceElectrons(int element) {
  if (!inRange(element)) return -1;
  // Helium sits in group 18, yet has two valence electrons, not eight.
  if (element == 2) return 2;
  const int group = et::kGroups[element];
  // Transition metals count their two s electrons; main groups 13 to 18 give 3 to 8.
  if (group >= 3 && group <= 12) return 2;
  return group % 10;
}

const std::vector<int>& getNormalValences(int element) {
  // Out of range reads the dummy's empty list.
  return normalValences()[inRange(element) ? element : 0];
}

const std::vector<int>& getMetalTable() {
  return metalFlags().metals;
}
const std::vector<int>& getMetalloidTable() {
  return metalFlags().metalloids;
}

bool isTransitionMetal(int element) {
  if (!inRange(element)) return false;
  const int group = et::kGroups[element];
  return group >= 3 && group <= 12;
}

int getGroup(int element) {
  return inRange(element) ? et::kGroups[element] : -1;
}

int getPeriod(int element) {
  if (!inRange(element)) return -1;
  // Each bound is the noble gas that closes its period.
  if (element <= 2) return 1;
  if (element <= 10) return 2;
  if (element <= 18) return 3;
  if (element <= 36) return 4;
  if (element <= 54) return 5;
  if (element <= 86) return 6;
  return 7;
}

const std::set<int>& getGroupData(int group) {
  static const std::set<int> empty;
  if (group < 1 || group > 18) return empty;
  return symbolData().groups[group - 1];
}

double getAllredRochowElectronegativity(int element) {
  return electronegativity(element, 0);
}
double getPaulingElectronegativity(int element) {
  return electronegativity(element, 1);
}
double getAbsoluteElectronegativity(int element) {
  return electronegativity(element, 2);
}

double getAbsoluteHardness(int element) {
  // The table is made on first use; the lock keeps a reader from seeing it half built.
  static std::mutex lock;
  static std::vector<std::vector<double>> table;
  std::lock_guard<std::mutex> guard(lock);
  if (table.empty()) table = makeAbsoluteHardnessTable();
  if (!inRange(element)) return std::numeric_limits<double>::quiet_NaN();
  return table[element][0];
}

}  // namespace conformer::model

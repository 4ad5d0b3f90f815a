// Per-element data: symbols, weights, isotopes, radii, valences, groups and
// electronegativities. Element numbers run from 0 ("Lp", lone pairs and dummy atoms) to
// 118; a number outside that range gives the documented out-of-range value, never an error.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace conformer::model {

// Longest-prefix lookup from element symbol to number, as the SMILES and SMARTS grammars
// match symbols in running text.
class ElementSymbolTable {
 public:
  // Adds a symbol unless it is there already.
  void add(const std::string& symbol, int number);
  // Number of the longest symbol that is a prefix of `text` and its length in
  // `matchedLength`; -1 and length 0 when no symbol is a prefix. Case-sensitive.
  int findLongestPrefix(std::string_view text, std::size_t* matchedLength) const;
  std::size_t size() const { return m_numbers.size(); }

 private:
  std::map<std::string, int, std::less<>> m_numbers;
  std::size_t m_longest = 0;
};

const ElementSymbolTable& elementSymbolTable();

bool isValidAtomicNumber(int element);
// The symbol, or a reference to an empty string out of range.
const std::string& getElementSymbol(int element);
// Whole-text, case-sensitive match ("Cl" 17, "cl", "Na+" and "" -1).
int getAtomicNumber(const std::string& symbol);
int getAtomicNumber(const char* symbol);

// Standard atomic weight (u), -1 out of range.
double getAtomicWeight(int element);
// Mass (u) of one isotope, -1 for an element out of range or an untabulated mass number.
double getIsotopeMass(int element, int massNumber);
// The tabulated isotopes' masses rounded half away from zero, ascending.
std::vector<int> getIsotopeMassNumbers(int element);
// Radii in pm, -1 out of range.
int getVdWRadius(int element);
int getCovalentRadius(int element);
// Helium 2, groups 3 to 12 two, otherwise the group modulo 10; -1 out of range.
int getValenceElectrons(int element);
// The element's normal valences (B, C, N, O, P, S and the halogens F to I), else empty.
const std::vector<int>& getNormalValences(int element);
// Flags by element number: 119 metal flags, 118 metalloid flags (elements 0 to 117).
const std::vector<int>& getMetalTable();
const std::vector<int>& getMetalloidTable();
bool isTransitionMetal(int element);
// IUPAC group 0 to 18 (lanthanides and actinides 3, element 0 group 0), -1 out of range.
int getGroup(int element);
int getPeriod(int element);
// The element numbers of group 1 to 18, or a reference to an empty set.
const std::set<int>& getGroupData(int group);
// Electronegativity; -0.001 where the scale has no value, -1 out of range.
double getAllredRochowElectronegativity(int element);
double getPaulingElectronegativity(int element);
double getAbsoluteElectronegativity(int element);  // eV
// Absolute hardness (eV); NaN where there is none and out of range.
double getAbsoluteHardness(int element);

// Table builders; each returns the filled table. The getters above build them once, on
// first use, so no table depends on the order of static initialisation.
std::vector<std::string> makeElementSymbolTable();
std::vector<double> makeAtomicWeightTable();
std::vector<std::map<int, double>> makeIsotopeTable();
std::vector<int> makeVdWRadiusTable();
std::vector<int> makeCovalentRadiusTable();
std::vector<std::vector<int>> makeNormalValenceTable();
// Metal flags; the metalloid flags are filled into `metalloids`.
std::vector<int> makeMetalTables(std::vector<int>& metalloids);
std::vector<std::vector<double>> makeAbsoluteHardnessTable();

}  // namespace conformer::model

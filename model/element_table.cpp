#include "model/element_table.h"

#include <map>

#include "model/run_time_text.h"

namespace model {

// Declared for writing only in fileio/forms/process_tables.h; the views below are bound to it
// before any code runs, as they refer to an object of static storage.
ElementTableEntries ElementEntries;

const ElementTexts& ElementSymbol = ElementEntries.symbol;
const ElementTexts& ElementTypeName = ElementEntries.typeName;
const ElementValues& ElementMass = ElementEntries.mass;
const ElementValues& ElementRadius = ElementEntries.radius;
const ElementValues& ElementCovRadius = ElementEntries.covRadius;
const FixedArray<FixedArray<int, 0, kLastElementIndex>, 0, 3>& ElementRGB = ElementEntries.rgb;
const int& nel = ElementEntries.count;
const int& nelatoms = ElementEntries.atomCount;

int ElementIndexOf(std::string_view symbol) {
  const int count = std::min(nel, kLastElementIndex + 1);
  for (int i = 0; i < count; ++i)
    if (SameText(ElementSymbol[i], symbol)) return i;
  // The thirty bead pseudo-elements lie beyond the element part; a file of beads ("CGA")
  // reads them back once the DPD start-up has given them their symbols.
  for (int i = std::max(count, kFirstBeadElement); i < kFirstBeadElement + 30; ++i)
    if (!ElementSymbol[i].empty() && SameText(ElementSymbol[i], symbol)) return i;
  return -1;
}

std::string NormalizeElementSymbol(std::string_view text) {
  std::string letters;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters += c;
  const int i = ElementIndexOf(letters);
  return i < 0 ? letters : ElementSymbol[i];
}

bool IsDummyElement(int element) {
  return element >= kFirstDummyElement && element < nel;
}

std::string GetPartialMolFormula(const std::vector<int>& elements, int lastIndex) {
  std::map<int, int> counts;
  int unknown = 0;
  const int last = std::min(lastIndex, static_cast<int>(elements.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const int e = elements[static_cast<std::size_t>(i)];
    if (e >= 0 && e < kFormulaElementCount)
      ++counts[e];
    else
      ++unknown;
  }
  std::string formula;
  const auto part = [&](const std::string& name, int n) {
    formula += name;
    if (n > 1) formula += std::to_string(n);
  };
  for (const auto& [element, n] : counts) part(ElementSymbol[element], n);
  if (unknown > 0) part("(unknown)", unknown);
  return formula;
}

std::string GetMolFormulaOfList(const std::vector<std::string>& symbols) {
  std::vector<int> elements;
  elements.reserve(symbols.size());
  for (const auto& s : symbols) elements.push_back(ElementIndexOf(s));
  return GetPartialMolFormula(elements, static_cast<int>(elements.size()) - 1);
}

}  // namespace model

// The element table of the point-group tool: numbers, symbols and weights from the element
// and settings file, and how input symbols are matched against it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pointgroup {

// Three parallel lists; the index is the element index of an atom.
struct ElementTable {
  std::vector<int> numbers;
  std::vector<std::string> symbols;  // as written in the file
  std::vector<double> weights;       // used only to weight the centre of the molecule

  std::size_t size() const { return symbols.size(); }
  void clear();
  void add(int number, std::string symbol, double weight);
};

// Index of the first stored symbol equal to `symbol`, both taken in upper case; none when no
// symbol matches.
std::optional<int> LookUpElement(const std::string& symbol, const ElementTable& table);
// The same index, or 0 (the table's first row) when none matches.
int FindElementIndex(const std::string& symbol, const ElementTable& table);

// The stored symbol with every character after the first in lower case (CL gives Cl), or
// "Lp" when the index lies outside the table.
std::string ElementLabel(int index, const ElementTable& table);

// Weight of an element index; 0 outside the table.
double weightOf(int index, const ElementTable& table);

}  // namespace pointgroup

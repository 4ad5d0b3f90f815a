#include "tools/pointgroup/element_table.h"

namespace pointgroup {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool inTable(int index, const ElementTable& table) {
  return index >= 0 && static_cast<std::size_t>(index) < table.size();
}

}  // namespace

void ElementTable::clear() {
  numbers.clear();
  symbols.clear();
  weights.clear();
}

void ElementTable::add(int number, std::string symbol, double weight) {
  numbers.push_back(number);
  symbols.push_back(std::move(symbol));
  weights.push_back(weight);
}

int FindElementIndex(const std::string& symbol, const ElementTable& table) {
  std::string wanted = symbol;
  for (char& c : wanted) c = upper(c);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table.symbols[i] == wanted) return static_cast<int>(i);
  return 0;
}

std::string ElementLabel(int index, const ElementTable& table) {
  if (!inTable(index, table)) return "Lp";
  std::string label = table.symbols[static_cast<std::size_t>(index)];
  for (std::size_t i = 1; i < label.size(); ++i) label[i] = lower(label[i]);
  return label;
}

double weightOf(int index, const ElementTable& table) {
  return inTable(index, table) ? table.weights[static_cast<std::size_t>(index)] : 0.0;
}

}  // namespace pointgroup

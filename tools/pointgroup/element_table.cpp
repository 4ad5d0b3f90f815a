#include "tools/pointgroup/element_table.h"

#include "model/run_time_text.h"

namespace pointgroup {
namespace {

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

std::optional<int> LookUpElement(const std::string& symbol, const ElementTable& table) {
  // The element files the suite ships spell symbols as chemists do (Cl), older ones in
  // capitals (CL); the input may use either.
  const std::string wanted = model::UpperCase(symbol);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (model::UpperCase(table.symbols[i]) == wanted) return static_cast<int>(i);
  return std::nullopt;
}

int FindElementIndex(const std::string& symbol, const ElementTable& table) {
  return LookUpElement(symbol, table).value_or(0);
}

std::string ElementLabel(int index, const ElementTable& table) {
  if (!inTable(index, table)) return "Lp";
  const std::string& label = table.symbols[static_cast<std::size_t>(index)];
  if (label.empty()) return label;
  // "CL" becomes "Cl": capitals in the table, the usual spelling on output.
  return label.front() + model::LowerCase(std::string_view(label).substr(1));
}

double weightOf(int index, const ElementTable& table) {
  return inTable(index, table) ? table.weights[static_cast<std::size_t>(index)] : 0.0;
}

}  // namespace pointgroup

/*
 * Reads symbols by index, and finds numbers by a case-blind linear scan of the same table.
 */
#include "model/element_symbols.h"

#include "model/element_tables.h"
#include "model/run_time_text.h"

namespace model {

using element_tables::kSymbols;

const char* ElementSymbolOf(int n) {
  if (n < 1 || n > kLastElement) return "";
  return kSymbols[n];
}

std::string AtomicNumberToSymbol(int n) {
  // Elements 113 to 118 also give "Dummy" here, though ElementSymbolOf names them.
  if (n < 1 || n > kLastAtomicNumber) return "Dummy";
  return kSymbols[n];
}

int SymbolToAtomicNumber(std::string_view symbol) {
  const std::string wanted = UpperCase(symbol);
  for (int n = 1; n <= kLastAtomicNumber; ++n)
    if (UpperCase(kSymbols[n]) == wanted) return n;
  return 0;
}

}  // namespace model

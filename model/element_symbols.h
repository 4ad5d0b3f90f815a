// The fixed table of atomic numbers and element symbols, H (1) to Cn (112).
#pragma once

#include <string>
#include <string_view>

namespace model {

inline constexpr int kLastAtomicNumber = 112;

// "H" .. "Cn" in capitalised spelling; "Dummy" for any other number.
std::string AtomicNumberToSymbol(int n);
// The atomic number of the symbol without regard to case; 0 for anything else.
int SymbolToAtomicNumber(std::string_view symbol);

}  // namespace model

// The element symbols of the element table (model/element_tables.h), H (1) to Og (118) as
// IUPAC names them, and the store's fixed range of it, H (1) to Cn (112).
#pragma once

#include <string>
#include <string_view>

namespace model {

// The store's element functions below know H to Cn; the table goes on to Og for the
// readers and the conformer generator, which know the whole period 7.
inline constexpr int kLastAtomicNumber = 112;
inline constexpr int kLastElement = 118;

// The symbol of element n (1 .. kLastElement) in capitalised spelling, "" for any other n.
const char* ElementSymbolOf(int n);

// "H" .. "Cn" in capitalised spelling; "Dummy" for any other number.
std::string AtomicNumberToSymbol(int n);
// The atomic number of the symbol without regard to case; 0 for anything else.
int SymbolToAtomicNumber(std::string_view symbol);

}  // namespace model

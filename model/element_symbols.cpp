#include "model/element_symbols.h"

#include <array>

#include "model/run_time_text.h"

namespace model {

namespace {
// Since 2016 IUPAC names 113 to 118 Nh, Fl, Mc, Lv, Ts and Og: files written since carry
// those, and the placeholder names (Uut, Uup, Uus, Uuo) are no symbols any more.
constexpr std::array<const char*, kLastElement + 1> kSymbols = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
}  // namespace

const char* ElementSymbolOf(int n) {
  if (n < 1 || n > kLastElement) return "";
  return kSymbols[static_cast<std::size_t>(n)];
}

std::string AtomicNumberToSymbol(int n) {
  if (n < 1 || n > kLastAtomicNumber) return "Dummy";
  return kSymbols[static_cast<std::size_t>(n)];
}

int SymbolToAtomicNumber(std::string_view symbol) {
  const std::string wanted = UpperCase(symbol);
  for (int n = 1; n <= kLastAtomicNumber; ++n)
    if (UpperCase(kSymbols[static_cast<std::size_t>(n)]) == wanted) return n;
  return 0;
}

}  // namespace model

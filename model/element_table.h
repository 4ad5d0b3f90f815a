// The main program's element table (entries 0 to 299) and the routines on element symbols.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/fixed_array.h"

namespace model {

inline constexpr int kLastElementIndex = 299;
// Entries 201 onward are the coarse-grained bead pseudo-elements.
inline constexpr int kFirstBeadElement = 201;
// The dummy entries at the end of the table's element part start here (the ghost atom;
// Gaussian's dummy atom -1 and ghost -2 are stored as 111 and 109).
inline constexpr int kFirstDummyElement = 109;
// Elements beyond the table's first 103 count as "(unknown)" in formulas.
inline constexpr int kFormulaElementCount = 103;

using ElementTexts = FixedArray<std::string, 0, kLastElementIndex>;
using ElementValues = FixedArray<double, 0, kLastElementIndex>;

// Filled by the settings reader from the element and settings file.
extern ElementTexts ElementSymbol;
extern ElementTexts ElementTypeName;
extern ElementValues ElementMass;
// Display radius in Å (the van der Waals column of the element file).
extern ElementValues ElementRadius;
// Covalent radius in Å.
extern ElementValues ElementCovRadius;
// Rows 1 red, 2 green, 3 blue (0 .. 255) per element index; row 0 unused.
extern FixedArray<FixedArray<int, 0, kLastElementIndex>, 0, 3> ElementRGB;
// Number of entries in use.
extern int nel;
// Number of element entries read from the settings file.
extern int nelatoms;

// Index of the symbol among the first nel entries, without regard to case; -1 when absent.
int ElementIndexOf(std::string_view symbol);
// Drops every character that is not an ASCII letter and returns the table's spelling of the
// symbol; the letters as they are when the table has no such symbol.
std::string NormalizeElementSymbol(std::string_view text);
// True for the dummy entries at the end of the element part (kFirstDummyElement .. nel - 1).
bool IsDummyElement(int element);
// Molecular formula of the elements[0 .. lastIndex] (element indices), in the order of the
// table ("H2O"); indices outside the first 103 entries count as "(unknown)".
std::string GetPartialMolFormula(const std::vector<int>& elements, int lastIndex);
// The same for a list of element symbols (looked up with ElementIndexOf).
std::string GetMolFormulaOfList(const std::vector<std::string>& symbols);

}  // namespace model

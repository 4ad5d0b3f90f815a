// The main program's element table (entries 0 to 299) and the routines on element symbols.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/element_ranges.h"
#include "model/fixed_array.h"

namespace model {

// Elements beyond the table's first 103 count as "(unknown)" in formulas.
inline constexpr int kFormulaElementCount = 103;

using ElementTexts = FixedArray<std::string, 0, kLastElementIndex>;
using ElementValues = FixedArray<double, 0, kLastElementIndex>;

// The element table's entries: what the element and settings file gives each entry, and the
// beads' pseudo-elements the start adds.
struct ElementTableEntries {
  ElementTexts symbol;
  ElementTexts typeName;
  ElementValues mass;
  // Display radius in Å (the van der Waals column of the element file).
  ElementValues radius;
  // Covalent radius in Å.
  ElementValues covRadius;
  // Rows 1 red, 2 green, 3 blue (0 .. 255) per element index; row 0 unused.
  FixedArray<FixedArray<int, 0, kLastElementIndex>, 0, 3> rgb;
  // Number of entries in use.
  int count = 0;
  // Number of element entries read from the settings file.
  int atomCount = 0;
};

// The element table is the process's configuration: the window's start fills it from the
// element and settings file (a console program's main does the same), and afterwards only the
// main window's own menus change a colour or a radius. Every reader, writer and engine input
// looks an element up in it, so handing it down each of those calls would thread one argument
// through nearly every function of the suite; headless code sees it through these read-only
// views instead, and its one writable name is declared on the window side
// (fileio/forms/process_tables.h).
extern const ElementTexts& ElementSymbol;
extern const ElementTexts& ElementTypeName;
extern const ElementValues& ElementMass;
extern const ElementValues& ElementRadius;
extern const ElementValues& ElementCovRadius;
extern const FixedArray<FixedArray<int, 0, kLastElementIndex>, 0, 3>& ElementRGB;
extern const int& nel;
extern const int& nelatoms;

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

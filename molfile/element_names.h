// How a reader below the store names elements. The main program reads and writes with the
// store's element table (read at start-up, with its beads and dummies: fileio's readers hand
// theirs in); the conformer generator and the console tools with the built-in one.
#pragma once

#include <string>

namespace molfile {

// The largest mass number an isotope may have.
inline constexpr int kMostMassNumber = 999;

struct ElementNames {
  // The element-table index of a symbol as files write it ("CL", "cl", "Cl1", "C.ar"); 0
  // when the table has no such element.
  int (*index)(const std::string& text) = nullptr;
  // The symbol of an index, "" for none.
  std::string (*symbol)(int element) = nullptr;
};

// H .. Og by their atomic numbers (model/element_symbols.h).
const ElementNames& builtInElementNames();

// The letters of `text` before its first character that is no letter ("Cl1" -> "Cl",
// "C.ar" -> "C"), looked up in `lookup` as they stand, then their first two letters, then the
// first: "CA1" from a program that upper-cases names is Ca only when Ca is in the table.
// 0 when none is; `lookup` gives -1 for an unknown symbol.
int elementOfLetters(const std::string& text, int (*lookup)(const std::string&));

}  // namespace molfile

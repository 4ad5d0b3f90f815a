#include "molfile/element_names.h"

#include "model/element_symbols.h"

namespace molfile {

namespace {

int builtInLookup(const std::string& letters) {
  const int n = model::SymbolToAtomicNumber(letters);
  return n > 0 ? n : -1;
}

int builtInIndex(const std::string& text) {
  return elementOfLetters(text, builtInLookup);
}

std::string builtInSymbol(int element) {
  return model::ElementSymbolOf(element);
}

}  // namespace

const ElementNames& builtInElementNames() {
  static const ElementNames names{builtInIndex, builtInSymbol};
  return names;
}

int elementOfLetters(const std::string& text, int (*lookup)(const std::string&)) {
  std::string letters;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      letters += c;
    else
      break;
  }
  if (letters.empty()) return 0;
  int i = lookup(letters);
  // "CA1" written by a program that upper-cases names: try the first letter alone only
  // when the two letters are no element.
  if (i < 0 && letters.size() > 1) i = lookup(letters.substr(0, 2));
  if (i < 0) i = lookup(letters.substr(0, 1));
  return i < 0 ? 0 : i;
}

}  // namespace molfile

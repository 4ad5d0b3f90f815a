#include "fileio/molecule_data.h"

#include "model/element_table.h"

namespace fileio {

int elementOfSymbol(const std::string& text) {
  std::string letters;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      letters += c;
    else
      break;
  }
  if (letters.empty()) return 0;
  int i = model::ElementIndexOf(letters);
  // "CA1" written by a program that upper-cases names: try the first letter alone only
  // when the two letters are no element.
  if (i < 0 && letters.size() > 1) i = model::ElementIndexOf(letters.substr(0, 2));
  if (i < 0) i = model::ElementIndexOf(letters.substr(0, 1));
  return i < 0 ? 0 : i;
}

}  // namespace fileio

/*
 * Joins the store's element table to the table-neutral symbol parsing in molfile, pairing
 * symbol-to-index and index-to-symbol lookups in one shared object.
 */
#include "fileio/molecule_data.h"

#include "model/element_table.h"
#include "molfile/element_names.h"

namespace fileio {

namespace {

int storeIndexOf(const std::string& letters) {
  return model::ElementIndexOf(letters);
}

// "" beyond the table: a caller may ask of another table's numbers.
std::string storeSymbol(int element) {
  // The last index is itself valid, hence <=; both bounds must be tested before the array is
  // touched.
  return element >= 0 && element <= model::kLastElementIndex ? model::ElementSymbol[element]
                                                             : std::string();
}

}  // namespace

int elementOfSymbol(const std::string& text) {
  return molfile::elementOfLetters(text, storeIndexOf);
}

const molfile::ElementNames& storeElementNames() {
  static const molfile::ElementNames names{elementOfSymbol, storeSymbol};
  return names;
}

}  // namespace fileio

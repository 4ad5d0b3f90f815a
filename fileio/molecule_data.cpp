#include "fileio/molecule_data.h"

#include "model/element_table.h"
#include "molfile/element_names.h"

namespace fileio {

namespace {

int storeIndexOf(const std::string& letters) { return model::ElementIndexOf(letters); }

}  // namespace

int elementOfSymbol(const std::string& text) {
  return molfile::elementOfLetters(text, storeIndexOf);
}

}  // namespace fileio

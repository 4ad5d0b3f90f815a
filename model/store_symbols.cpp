#include "model/store_symbols.h"

#include "model/element_table.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace model {

void AssignElementNumbers() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    int e = ElementIndexOf(s.AtomSymbol[i]);
    if (e < 0) e = ElementIndexOf(NormalizeElementSymbol(s.AtomSymbol[i]));
    s.AtomElement[i] = e < 0 ? 0 : e;
  }
}

void NormalizeAtomSymbols() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    std::string& symbol = s.AtomSymbol[i];
    if (symbol.size() < 2 || symbol.rfind("CG", 0) == 0) continue;
    symbol = UpperCase(symbol.substr(0, 1)) + LowerCase(symbol.substr(1));
  }
}

std::string GetMoleculeChangedPrompt() {
  if (Language == "JP") return "分子は変更されました.\r\n変更を保存しますか?";
  return "The molecule has changed.\r\nDou you want to save the changes?";
}

std::string ReadInitDatHeader() {
  try {
    TFileReader reader(AppPath + "initdat.xjx");
    std::string header, line;
    for (int i = 0; i < 2 && reader.line_input(line); ++i) header += line + "\r\n";
    return header;
  } catch (const FileError&) {
    return {};
  }
}

}  // namespace model

#include "model/store_symbols.h"

#include <vector>

#include "model/element_table.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace model {

void AssignElementNumbers() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    int e = ElementIndexOf(s.AtomSymbol[i]);
    // A second try on the letters alone, for labels with digits such as "C12" or "H3".
    if (e < 0) e = ElementIndexOf(NormalizeElementSymbol(s.AtomSymbol[i]));
    s.AtomElement[i] = e < 0 ? 0 : e;
  }
}

void NormalizeAtomSymbols() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    ShortText& symbol = s.AtomSymbol[i];
    // Bead symbols (CGA and the like) are written in capitals and keep them.
    if (symbol.size() < 2 || symbol.view().starts_with("CG")) continue;
    symbol = UpperCase(symbol.substr(0, 1)) + LowerCase(symbol.substr(1));
  }
}

std::string GetMoleculeChangedPrompt() {
  if (Language == "JP") return "分子は変更されました.\r\n変更を保存しますか?";
  return "The molecule has changed.\r\nDo you want to save the changes?";
}

std::string ReadInitDatHeader(const std::string& userFolder) {
  try {
    TFileReader reader(userFolder + "initdat.xjx");
    std::string header, line;
    for (int i = 0; i < 2 && reader.line_input(line); ++i) header += line + "\r\n";
    return header;
  } catch (const FileError&) {
    return {};
  }
}

std::optional<std::string> WriteInitDat(const std::string& keywords,
                                        const std::string& userFolder) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t start = 0; start <= keywords.size();) {
    std::size_t end = keywords.find('\n', start);
    if (end == std::string::npos) end = keywords.size();
    line = keywords.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    // A leading "*" line is a comment in a MOPAC input; the head takes the lines after it.
    if (lines.empty() && !line.empty() && line[0] == '*') continue;
    lines.push_back(line);
    if (lines.size() == 3) break;
  }
  lines.resize(3);
  // MOPAC's own Z-matrix layout: symbol, then each value with its optimisation flag, then the
  // three reference atoms.
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  text += " C    0.000000 0    0.000000 0    0.000000 0    0  0  0\n";
  text += " H    1.100000 1    0.000000 0    0.000000 0    1  0  0\n";
  const std::string path = userFolder + "initdat.xjx";
  try {
    WriteFileReplacing(path, text);
  } catch (const FileError& e) {
    return "ERROR: failed to save " + path + " (" + e.what() + ")";
  }
  return std::nullopt;
}

}  // namespace model

#include "engines/qm/nwchem/nwchem_input.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/nwchem/nwchem_geometry.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

std::string keyOf(const std::string& line) { return firstToken(withoutComment(line)); }

// The charge and multiplicity in force at the deck's first task, as NWChem reads them at that
// task: the last CHARGE before it, and the multiplicity the task's module reads (DFT's MULT, or
// the SCF block's word or NOPEN); a multiplicity of 0 where the deck names none.
std::pair<int, int> firstTaskSpinState(const std::vector<DeckLine>& lines, int charge) {
  std::string block;
  int dft = 0, scf = 0;
  for (const DeckLine& l : lines) {
    const std::vector<std::string> f = fileio::splitFields(withoutComment(l.text));
    if (f.empty()) continue;
    const std::string key = model::UpperCase(f[0]);
    int number = 0;
    if (key == "END") block.clear();
    if (key == "SCF" || key == "DFT" || key == "TDDFT" || key == "GEOMETRY" || key == "BASIS")
      block = key;
    if (key == "CHARGE" && block.empty() && f.size() >= 2) {
      double value = 0;
      if (model::TryStrToFloat(f[1], value) && value == static_cast<int>(value))
        charge = static_cast<int>(value);
    }
    if (block == "DFT" && key == "MULT" && f.size() >= 2 && model::TryStrToInt(f[1], number))
      dft = number;
    if (block == "SCF" && key == "NOPEN" && f.size() >= 2 && model::TryStrToInt(f[1], number))
      scf = number + 1;
    if (block == "SCF" && f.size() == 1 && fileio::multiplicityNamedIn(key) > 0)
      scf = fileio::multiplicityNamedIn(key);
    if (key == "TASK" && block.empty()) {
      const std::string theory = f.size() > 1 ? model::LowerCase(f[1]) : "scf";
      const bool density = theory == "dft" || theory == "tddft" || theory == "sodft";
      return {charge, density ? dft : scf};
    }
  }
  return {charge, dft > 0 ? dft : scf};
}

}  // namespace

fileio::FormatReadResult nwchemInputResult(const model::ReadInput& input) {
  fileio::LineSource in(input);
  std::vector<DeckLine> lines;
  for (std::string line; in.next(line);) lines.push_back({in.line(), line});
  // The geometry the first task runs on: the block of the name SET GEOMETRY gives before it,
  // else the one named "geometry" (a GEOMETRY line without a name), else the first.
  std::string wanted = "geometry";
  std::size_t firstBlock = lines.size(), named = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = fileio::splitFields(withoutComment(lines[i].text));
    if (f.empty()) continue;
    const std::string key = model::UpperCase(f[0]);
    if (key == "TASK") break;
    if (key == "SET" && f.size() >= 3 && model::LowerCase(f[1]) == "geometry")
      wanted = model::LowerCase(f[2]);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = fileio::splitFields(withoutComment(lines[i].text));
    if (f.empty() || model::UpperCase(f[0]) != "GEOMETRY") continue;
    if (firstBlock == lines.size()) firstBlock = i;
    std::string name = "geometry";
    // The first word after GEOMETRY that is no option names the block.
    if (f.size() > 1) {
      static const char* const kOptions[] = {"units", "angstrom_to_au", "ang2au", "print",
                                             "noprint", "center", "nocenter", "bqbq", "autosym",
                                             "noautosym", "autoz", "noautoz", "adjust", "nuc",
                                             "nucl", "nucleus"};
      bool option = false;
      for (const char* o : kOptions) option = option || model::SameText(f[1], o);
      if (!option) name = model::LowerCase(f[1]);
    }
    if (name == wanted && named == lines.size()) named = i;
    // A block's body is passed over: its END is no GEOMETRY line's.
    for (++i; i < lines.size() && keyOf(lines[i].text) != "END"; ++i) {
      const std::string k = keyOf(lines[i].text);
      if (k == "ZMATRIX" || k == "ZMAT" || k == "ZMT" || k == "SYSTEM" || k == "ZCOORD")
        while (++i < lines.size() && keyOf(lines[i].text) != "END" && keyOf(lines[i].text) != "ZEND") {
        }
    }
  }
  const std::size_t chosen = named < lines.size() ? named : firstBlock;
  if (chosen == lines.size())
    throw model::ParseError::expected(input.name(), lines.empty() ? 1 : lines.back().number,
                                      "a GEOMETRY block", "the end of the file");
  std::size_t at = chosen;
  fileio::MoleculeData m = readNwchemGeometry(lines, at, input.name());
  std::tie(m.charge, m.multiplicity) = firstTaskSpinState(lines, 0);
  // The keywords keep the block's GEOMETRY and END lines without the atoms, which the store
  // holds; every other line stays as it stands.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > chosen && i < at) continue;
    text += (i == at ? std::string("END") : lines[i].text) + "\r\n";
  }
  // At most one blank line between blocks, as the keyword setup writes them.
  for (std::size_t pos; (pos = text.find("\r\n\r\n\r\n")) != std::string::npos;) text.erase(pos, 2);
  // The input names no title the molecule could take: it keeps the one shown.
  return {.molecule = std::move(m),
          .settings = {.keepsShownTitle = true,
                       .keywordTexts = fileio::KeywordTexts{.keywords = std::move(text),
                                                            .tail = std::string()}}};
}

}  // namespace qm::nwchem

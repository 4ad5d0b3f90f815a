#include "engines/qm/gamess/gamess_input_writer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "engines/qm/gamess_input.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/run_time_text.h"

namespace qm::gamess {

namespace {

constexpr const char* kCrLf = "\r\n";

// Replaces the first occurrence of `from` (any case) by `to`.
bool replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = model::UpperCase(text).find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

std::string ordinaryAtomLine(const fileio::MoleculeAtom& a, double scale) {
  const std::string symbol = model::Copy(model::Trim(a.symbol), 1, 2);
  return fileio::padRight(symbol, 2) + fileio::padLeft(std::to_string(a.element) + ".0", 6) +
         fileio::spacedField(a.x * scale, 12, 6) + fileio::spacedField(a.y * scale, 12, 6) +
         fileio::spacedField(a.z * scale, 12, 6) + kCrLf;
}

}  // namespace

void askForCartesian(std::string& text) {
  if (replaceFirst(text, "COORD=ZMTMPC", "COORD=CART")) return;
  if (replaceFirst(text, "COORD=ZMT ", "COORD=CART ")) return;
  if (replaceFirst(text, "COORD=ZMT\r", "COORD=CART\r")) return;
  (void)replaceFirst(text, "COORD=ZMT\n", "COORD=CART\n");
}

std::string gamessDefaultsForMolecule(const std::string& text, int charge, int multiplicity) {
  std::string out = text;
  const std::string upper = model::UpperCase(out);
  const std::size_t contrl = upper.find("$CONTRL");
  if (contrl == std::string::npos) return out;
  // The group's first line: a group that goes on over lines keeps them.
  const std::size_t stop =
      std::min({upper.find("$END", contrl), upper.find_first_of("\r\n", contrl), out.size()});
  std::string group = out.substr(contrl, stop - contrl);
  // Sets KEY=value in the group: replaces the word, or adds it when `add` says so.
  const auto set = [&group](const std::string& key, const std::string& value, bool add) {
    std::vector<std::string> words = fileio::splitFields(group);
    bool found = false;
    for (std::string& w : words)
      if (model::UpperCase(w).rfind(key + "=", 0) == 0) {
        w = key + "=" + value;
        found = true;
      }
    if (!found && add) words.push_back(key + "=" + value);
    std::string joined;
    for (const std::string& w : words) joined += w + " ";
    group = joined;
  };
  // A neutral singlet is GAMESS's default, so those values are only replaced, never added.
  set("ICHARG", std::to_string(charge), charge != 0);
  set("MULT", std::to_string(multiplicity), multiplicity != 1);
  // RHF holds no open shell.
  if (multiplicity != 1 && model::UpperCase(group).find("SCFTYP=RHF") != std::string::npos)
    set("SCFTYP", "UHF", false);
  return out.replace(contrl, stop - contrl, group);
}

std::string chooseGamessKeywords(const std::string& keywordText, std::string& title, int charge,
                                 int multiplicity, const std::string& userFolder) {
  return fileio::DetectInputType(keywordText) == "gamess"
             ? keywordText
             : gamessDefaultsForMolecule(LoadGamessDefaults(title, userFolder), charge,
                                         multiplicity);
}

void writeGamessInput(const fileio::MoleculeData& m, const GamessInputSettings& s,
                      const std::string& path) {
  requirePossibleGamessSpinState(s.head, m);
  // Cartesian atoms under COORD=ZMTMPC would be misread.
  std::string head = s.head;
  askForCartesian(head);
  bool isFragment = false;
  std::string out = gamessInputHead(keywordTextLines(head), m.title, isFragment);
  const double scale = gamessLengthScale(head);
  int number = 0;
  for (const fileio::MoleculeAtom& a : m.atoms) {
    ++number;
    // GAMESS's Cartesian input has no dummy atoms, unless the caller asks for all of them.
    if (model::IsDummyElement(a.element) && !s.allAtoms) continue;
    out += isFragment
               ? gamessFragmentAtomLine(number, a.symbol, a.x * scale, a.y * scale, a.z * scale)
               : ordinaryAtomLine(a, scale);
  }
  out += std::string(" $END") + kCrLf + s.tail;
  fileio::writeFileAtomically(path, out);
}

}  // namespace qm::gamess

#include "engines/qm/gamess/gamess_input_writer.h"

#include <stdexcept>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "engines/qm/gamess_input.h"
#include "engines/qm/hooks.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace qm::gamess {

std::string GamessKeywords;
bool WriteAllAtoms = false;

namespace {

constexpr const char* kCrLf = "\r\n";

// Replaces the first occurrence of `from` (any case) by `to`.
bool replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = model::UpperCase(text).find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

// The head asks for the Cartesian atoms that follow it.
void askForCartesian(std::string& text) {
  if (replaceFirst(text, "COORD=ZMTMPC", "COORD=CART")) return;
  if (replaceFirst(text, "COORD=ZMT ", "COORD=CART ")) return;
  if (replaceFirst(text, "COORD=ZMT\r", "COORD=CART\r")) return;
  (void)replaceFirst(text, "COORD=ZMT\n", "COORD=CART\n");
}

std::string ordinaryAtomLine(const fileio::MoleculeAtom& a, double scale) {
  const std::string symbol = model::Copy(model::Trim(a.symbol), 1, 2);
  return fileio::padRight(symbol, 2) + fileio::padLeft(std::to_string(a.element) + ".0", 6) +
         fileio::fixedField(a.x * scale, 12, 6) + fileio::fixedField(a.y * scale, 12, 6) +
         fileio::fixedField(a.z * scale, 12, 6) + kCrLf;
}

}  // namespace

std::string chooseGamessKeywords() {
  GamessKeywords =
      fileio::DetectInputType(KeywordText) == "gamess" ? KeywordText : LoadGamessDefaults();
  return GamessKeywords;
}

void WriteGamessInput(const std::string& path) {
  const bool batch = !model::BatchMode.empty();
  if (fileio::DetectInputType(KeywordText) != "gamess") {
    if (batch) {
      (void)chooseGamessKeywords();
    } else {
      const Hooks& installed = hooks();
      if (!installed.keywordSetup || !installed.keywordSetup("gamess") ||
          fileio::DetectInputType(KeywordText) != "gamess")
        throw std::runtime_error("the keyword text is not a gamess input head");
    }
  }
  const bool fragment = model::LowerCase(KeywordText).find("$fmoxyz") != std::string::npos;
  model::WriteDebugLog(std::string("fmosave ifmo=") + (fragment ? "1" : "0"));
  askForCartesian(KeywordText);
  // The batch text is switched too: Cartesian atoms under COORD=ZMTMPC would be misread.
  std::string source = batch ? GamessKeywords : KeywordText;
  askForCartesian(source);
  const fileio::MoleculeData m = fileio::moleculeFromStore();
  bool isFragment = false;
  std::string out = gamessInputHead(keywordTextLines(source), m.title, isFragment);
  const double scale = gamessLengthScale(source);
  int number = 0;
  for (const fileio::MoleculeAtom& a : m.atoms) {
    ++number;
    if (model::IsDummyElement(a.element) && !WriteAllAtoms) continue;
    out += isFragment
               ? gamessFragmentAtomLine(number, a.symbol, a.x * scale, a.y * scale, a.z * scale)
               : ordinaryAtomLine(a, scale);
  }
  out += std::string(" $END") + kCrLf + TailText;
  fileio::writeFileAtomically(path, out);
}

void saveGamessFile(const std::string& path) {
  // Internal coordinates under a head that does not ask for them would be read as Cartesian
  // ones, so the Z-matrix form is kept for COORD=ZMTMPC.
  const bool zmatrixHead = fileio::DetectInputType(KeywordText) != "gamess" ||
                           model::UpperCase(KeywordText).find("COORD=ZMTMPC") != std::string::npos;
  if (SaveAsXyz || !zmatrixHead)
    WriteGamessInput(path);
  else
    SaveMOP(path, "inp", 0);
}

}  // namespace qm::gamess

// The Fermi energy of a finished pw.x run, read from its output.
#include <fstream>
#include <regex>
#include <string>

#include "engines/solid/qe.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

double numberOr0(const std::string& text) {
  return model::StrToFloatDotDef(model::Trim(text), 0);
}

}  // namespace

double TQE::GetFermiEnergyQE(const std::string& file, const QENote& note,
                             const std::string& language) {
  if (!model::FileExists(file)) {
    tell(note, "WARNING: " + file + " was not found.");
    return 0;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    tell(note, "WARNING: failed to load " + file + ".");
    return 0;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Insulators print the highest occupied level (with the lowest unoccupied one when empty
  // bands were asked for), metals the Fermi energy; the last of a relaxation's steps counts.
  static const std::regex both("highest occupied, lowest unoccupied level");
  // The first number after the colon: with two levels given, the highest occupied one.
  static const std::regex bothValue("^.*: +([^ ]+) .*$");
  static const std::regex fermi("the Fermi energy is");
  static const std::regex fermiValue("^.* is +([^ ]+) .*$");
  static const std::regex highest("^ *highest occupied level \\(ev\\):");
  std::smatch m;
  bool found = false;
  double value = 0;
  for (const std::string& line : lines) {
    if (!std::regex_search(line, both)) continue;
    found = true;
    value = std::regex_match(line, m, bothValue) ? numberOr0(m[1].str()) : 0;
  }
  if (!found) {
    for (const std::string& line : lines) {
      if (!std::regex_search(line, fermi)) continue;
      found = true;
      value = std::regex_match(line, m, fermiValue) ? numberOr0(m[1].str()) : 0;
    }
  }
  if (!found) {
    for (const std::string& line : lines) {
      if (!std::regex_search(line, highest)) continue;
      found = true;
      value = numberOr0(line.substr(line.rfind(':') + 1));
    }
  }
  if (!found) {
    tell(note, language == "JP"
                   ? "WARNING: pwoutファイルからFermiエネルギーを取得できませんでした。"
                     "プロットされるエネルギーの基準値はFermiエネルギーに設定されません。"
                   : "WARNING: failed to obtain the Fermi energy from " + file + ". " +
                         "Energy would not be shifted to the Fermi energy.");
    return 0;
  }
  return value;
}

}  // namespace solid

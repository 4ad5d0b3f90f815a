#include "engines/md/lammps/lammps_summary.h"

#include <array>
#include <map>

#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace lammps {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// "^fix *.* nvt" and the like: the command word, then the key anywhere after a blank.
bool commandWith(const std::string& s, std::string_view command, std::string_view key) {
  return startsWith(s, command) && s.find(key, command.size()) != std::string::npos;
}

int fieldInt(const std::vector<std::string_view>& f, std::size_t k) {
  int v = 0;
  return k < f.size() && model::TryStrToInt(f[k], v) ? v : 0;
}

}  // namespace

std::string summaryOfInput(std::string_view text) {
  long steps = 0;
  long interval = 0;
  double dt = 0;
  std::string ensemble;
  for (const std::string_view raw : model::SplitLineViews(text)) {
    // "#" starts a comment in a LAMMPS input.
    const std::string line = model::Trim(raw.substr(0, raw.find('#')));
    const auto f = model::splitFieldViews(line);
    if (startsWith(line, "run ")) steps = fieldInt(f, 1);
    // "dump ID group xtc N file": N, the interval, is the fifth word.
    if (commandWith(line, "dump", " xtc")) interval = fieldInt(f, 4);
    if (commandWith(line, "fix", " nvt"))
      ensemble = "NVT";
    else if (commandWith(line, "fix", " npt"))
      ensemble = "NPT";
    if (startsWith(line, "timestep ")) {
      double v = 0;
      dt = f.size() > 1 && model::TryStrToFloat(f[1], v) ? v : 0.0;
    }
  }
  std::string out = "ensemble : " + ensemble + "\r\n";
  out += "simulation time : " + model::FloatToStrDot(static_cast<double>(steps) * dt / 1000) +
         " ps\r\n";
  out += "number of steps : " + std::to_string(steps) + "\r\n";
  // Without an xtc dump there are no snapshots to count.
  if (interval > 0) out += "number of snapshots : " + std::to_string(steps / interval) + "\r\n";
  out += "delta t : " + model::FloatToStrDot(dt / 1000) + " ps";
  return out;
}

std::string GetSummaryInFile(const std::string& infile) {
  try {
    return summaryOfInput(model::ReadFileBytes(infile));
  } catch (const model::FileError&) {
    return summaryOfInput("");
  }
}

std::string GetUnit(const std::vector<std::string>& terms, const std::string& lmp_unit) {
  static const std::map<std::string, std::array<const char*, 3>> labels = {
      {"Temp", {"(K)", "(K)", "(epsilon/kb)"}},
      {"E_pair", {"(kcal/mol)", "(eV)", "(epsilon)"}},
      {"E_mol", {"(kcal/mol)", "(eV)", "(epsilon)"}},
      {"TotEng", {"(kcal/mol)", "(eV)", "(epsilon)"}},
      {"Press", {"(atm)", "(bar)", "(epsilon/sigma^3)"}},
      {"Volume", {"(A^3)", "(A^3)", "(sigma^3)"}},
      {"Density", {"(g/cm^3)", "(g/cm^3)", "(m/sigma^3)"}},
      {"Time", {"(fs)", "(ps)", "(m^(1/2)*sigma/epsilon^(1/2))"}},
  };
  // The columns are real, metal and lj units; other unit styles get no labels.
  const int column = lmp_unit == "real" ? 0 : lmp_unit == "metal" ? 1 : lmp_unit == "lj" ? 2 : -1;
  std::string out;
  for (const std::string& term : terms) {
    if (!out.empty()) out += ", ";
    const auto it = labels.find(term);
    if (column >= 0 && it != labels.end()) out += it->second[static_cast<std::size_t>(column)];
  }
  return out;
}

}  // namespace lammps

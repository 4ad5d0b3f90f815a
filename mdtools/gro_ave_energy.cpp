#include "mdtools/gro_ave_energy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "engines/md/gromacs/gro_file.h"
#include "mdtools/energy_data.h"
#include "mdtools/gmx_tools.h"
#include "model/file_reader.h"
#include "model/number_text.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;

void show(const AveEnergyHost& host, const std::string& text) {
  if (host.message) host.message(text);
}
ToolOutcome runWith(const AveEnergyHost& host, const ToolRun& run) {
  return host.run ? host.run(run) : runTool(run);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
std::string firstField(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  return word;
}
std::string field(const std::string& text, int index) {
  std::istringstream in(text);
  std::string word;
  for (int i = 0; i <= index && in >> word; ++i) {
    if (i == index) return word;
  }
  return {};
}
// gmx energy prints numbers with a decimal point whatever the user's locale.
// A field that does not parse gives the caller's fallback: 0 for an energy, 1 where it divides.
double number(const std::string& text, double fallback) {
  try {
    return model::StrToFloatDot(trimmed(text));
  } catch (const std::exception&) {
    return fallback;
  }
}
std::string fixed(double v) {
  return model::printfFixed(v, 5, 10);
}
std::string sci(double v) {
  // C's "%10.5e".
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 5).ptr;
  const std::string text(buffer, end);
  return std::string(text.size() < 10 ? 10 - text.size() : 0, ' ') + text;
}

}  // namespace

TGroAveEnergy TGroAveEnergy::Create(const std::string& _filename, const std::string& _grofile,
                                    const AveEnergyHost& host) {
  TGroAveEnergy ave;
  ave.sFilename = _filename;
  ave.sGrofile = _grofile;
  ave.ReadGroAveEnergy(host);
  return ave;
}

void TGroAveEnergy::ReadGroAveEnergy(const AveEnergyHost& host) {
  if (!fs::exists(sFilename)) {
    show(host, "ERROR: failed to load " + sFilename);
    return;
  }
  const std::string output = sFilename + ".ave.log";
  if (GenGenergyLogAve(sFilename, output, sGrofile, host) && SetEnergies(output, host))
    bLoaded = true;
}

std::string TGroAveEnergy::GetGenergyList(const std::string& input, const AveEnergyHost& host) {
  const std::string list = input + ".list.log";
  std::error_code ec;
  // An old listing that cannot be removed would be read as this run's term list.
  if (fs::exists(list) && !fs::remove(list, ec)) {
    show(host, "ERROR: failed to delete previous log file.");
    return {};
  }
  ToolRun run = energyListingRun(host.sfx, fs::path(input).filename().string());
  // gmx runs in the edr file's folder, so it is given the bare file name.
  run.folder = fs::path(input).parent_path().string();
  run.logFile = list;
  const ToolOutcome outcome = runWith(host, run);
  if (!outcome.startError.empty()) {
    show(host, "ERROR: failed to exec g_energy");
    return {};
  }
  if (!fs::exists(list)) {
    show(host, "ERROR: failed to obtain log from g_energy.");
    return {};
  }
  std::vector<std::string> terms;
  try {
    terms = readGmxTermListing(list);
  } catch (const std::exception& e) {
    show(host, e.what());
    return {};
  }
  std::string out;
  // gmx energy reads the terms to average from standard input as their 1-based listing numbers,
  // each after a blank.
  for (std::size_t k = 1; k <= terms.size(); ++k) out += " " + std::to_string(k);
  return out;
}

bool TGroAveEnergy::GenGenergyLogAve(const std::string& input_edr, const std::string& output,
                                     const std::string& input_gro, const AveEnergyHost& host) {
  int nmol = 0;
  if (!input_gro.empty() && fs::exists(input_gro)) {
    const gromacs::TGro gro = gromacs::TGro::Create(input_gro);
    if (!gro.IsValid()) {
      // The reader's own report first, as it was shown before the summary.
      if (!gro.failure.empty()) show(host, gro.failure);
      show(host, "ERROR: failed to obtain Nmol from gro file.");
      return false;
    }
    nmol = gro.GetNmol();
  }
  const std::string list = GetGenergyList(input_edr, host);
  if (list.empty()) {
    show(host, "ERROR: failed to obtain stdin for g_energy");
    return false;
  }
  // One blank stands before each number, so the blanks count the terms.
  const int count = static_cast<int>(std::count(list.begin(), list.end(), ' '));
  ToolRun run = energyAverageRun(host.sfx, fs::path(input_edr).filename().string(), count, nmol);
  run.folder = fs::path(input_edr).parent_path().string();
  run.logFile = output;
  std::error_code ec;
  // A log left from an earlier run would pass for this run's averages.
  fs::remove(output, ec);
  const ToolOutcome outcome = runWith(host, run);
  if (!outcome.startError.empty()) {
    show(host, "ERROR: failed to exec g_energy");
    return false;
  }
  if (!fs::exists(output) || !outcome.ended()) {
    show(host, "ERROR: failed to obtain average values.");
    return false;
  }
  return true;
}

bool TGroAveEnergy::SetEnergies(const std::string& input, const AveEnergyHost& host) {
  std::vector<std::string> lines;
  try {
    lines = model::TFileReader(input).GetStringList();
  } catch (const std::exception&) {
    show(host, "ERROR: failed to load " + input);
    return false;
  }
  static const std::regex potential("^Potential "), temperature("^Temperature .*.K.$"),
      volume("^Volume  *= .*m.3/mol"), kappa("^Isothermal Compressibility Kappa  *= ");
  for (const std::string& line : lines) {
    // The average is the first field past column 20, beyond gmx energy's padded term name.
    const std::string tail = line.size() > 20 ? line.substr(20) : std::string();
    if (std::regex_search(line, potential)) {
      sPotentialEnergy = firstField(tail);
    } else if (std::regex_search(line, temperature)) {
      sTemperature = firstField(tail);
    } else if (std::regex_search(line, volume)) {
      // "Volume = <value> m^3/mol": the value is the line's third word.
      sMolarVolume = field(trimmed(line), 2);
    } else if (std::regex_search(line, kappa)) {
      // This term's name runs past column 20, so its value is taken after the "=".
      sIsothermalCompressibility = firstField(line.substr(line.rfind('=') + 1));
    }
  }
  return true;
}

double solubilityParameter(const SubstanceValues& s) {
  const double dE = number(s.vaporEnergy, 0) - number(s.liquidEnergy, 0);
  // dE/Vm is in kJ/m^3; a thousandth of that is J/cm^3, the unit of the row.
  return std::sqrt(dE / number(s.molarVolume, 1) / 1000.0);
}

std::vector<TableRow> substanceTable(const SubstanceValues& s, const std::string& species,
                                     double rho, double& kappa) {
  auto sp = [&species](std::string text) {
    while (text.find("%SPECIES%") != std::string::npos)
      text.replace(text.find("%SPECIES%"), 9, species);
    return text;
  };
  std::vector<TableRow> rows = {
      {"Molar Volume", sp("Vm%SPECIES%"), "[m^3/mol]", ""},
      {"Temperature", "T", "[K]", ""},
      // A compressibility is a volume per energy: m^3/J (1/Pa).
      {"Isothermal Compressibility", "Kt", "[m^3/J]", ""},
      {"Dimensionless Compressibility", sp("K=Vm%SPECIES%/(R*T*Kt)"), "[-]", ""},
      {"DPD Parameter", "Aii=(K-1)/(" + model::printfFixed(0.202, 1) + "*rho)", "[-]", ""},
      {"Liquid Potential Energy", "El", "[kJ/mol]", ""},
      {"Vapor  Potential Energy", "Ev", "[kJ/mol]", ""},
      {"Cohesive Energy", "dE=Ev-El", "[kJ/mol]", ""},
      {"Solubility Parameter", sp("d%SPECIES%=sqrt(dE/Vm%SPECIES%)"), "[(J/cm^3)^1/2]", ""},
  };
  if (s.liquid) {
    const double vm = number(s.molarVolume, 1), t = number(s.liquidTemp, 1),
                 kt = number(s.liquidKt, 1);
    // R in J/(mol K) and Kt in m^3/J leave K without a unit.
    kappa = vm / (kGasConstant * t * kt);
    rows[0][3] = s.molarVolume;
    rows[1][3] = s.liquidTemp;
    rows[2][3] = s.liquidKt;
    rows[3][3] = fixed(kappa);
    // The DPD repulsion of a pure liquid: Aii = (K - 1) / (2 alpha rho), with alpha = 0.101.
    rows[4][3] = fixed((kappa - 1) / (0.202 * rho));
    rows[5][3] = s.liquidEnergy;
  }
  if (s.vapor) rows[6][3] = s.vaporEnergy;
  if (s.liquid && s.vapor) {
    rows[7][3] = fixed(number(s.vaporEnergy, 0) - number(s.liquidEnergy, 0));
    rows[8][3] = fixed(solubilityParameter(s));
  }
  return rows;
}

std::vector<TableRow> pairTable(const SubstanceValues& a, const SubstanceValues& b, double rho,
                                double& chi) {
  // The usual DPD fits of Aij - Aii against chi: 3.27 at rho = 3, 1.45 at rho = 5.
  const double c = rho == 3.0 ? 3.27 : 1.45;
  std::vector<TableRow> rows = {
      {"(Aij-Aii) / Chi", "", "[-]", fixed(c)},
      {"Volume of a Bead", "Vb=Min(Vma,Vmb)", "[m^3/mol]", ""},
      {"Chi Parameter", "Chi=Vb*(da-db)/RT", "[-]", ""},
      {"DPD Parameter", "Aij-Aii", "[-]", ""},
  };
  if (a.liquid && a.vapor && b.liquid && b.vapor) {
    const double vb = std::min(number(a.molarVolume, 0), number(b.molarVolume, 0));
    const double da = solubilityParameter(a), db = solubilityParameter(b);
    // One temperature for the pair: the mean of the two liquids'.
    const double t = (number(a.liquidTemp, 1) + number(b.liquidTemp, 1)) / 2.0;
    // Vb times 1e6 is in cm^3/mol, which with delta in (J/cm^3)^1/2 gives J/mol over RT: chi has no
    // unit.
    chi = vb * 1e6 * (da - db) * (da - db) / (kGasConstant * t);
    rows[1][3] = sci(vb);
    rows[2][3] = fixed(chi);
    rows[3][3] = fixed(c * chi);
  }
  return rows;
}

}  // namespace mdtools

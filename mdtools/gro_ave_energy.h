// TGroAveEnergy: the averages and fluctuation properties gmx energy gives of one energy
// file (molar volume, compressibility, potential energy, temperature), and the tables of
// cohesive energies, solubility, chi and DPD parameters computed from two substances.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mdtools/md_tool_run.h"

namespace mdtools {

// How TGroAveEnergy runs gmx energy (the window passes its pumped, cancellable wait) and
// shows its messages. Empty slots: runTool, and no message.
struct AveEnergyHost {
  std::function<ToolOutcome(const ToolRun&)> run;
  std::function<void(const std::string&)> message;
  std::string sfx;  // "_d" for double precision
};

struct TGroAveEnergy {
  std::string sFilename;
  std::string sGrofile;
  std::string sMolarVolume;                // m^3/mol, as printed
  std::string sIsothermalCompressibility;  // m^3/J
  std::string sPotentialEnergy;            // kJ/mol (per molecule when normalised)
  std::string sTemperature;                // K
  bool bLoaded = false;

  static TGroAveEnergy Create(const std::string& _filename, const std::string& _grofile,
                              const AveEnergyHost& host = {});
  void ReadGroAveEnergy(const AveEnergyHost& host);
  bool GenGenergyLogAve(const std::string& input_edr, const std::string& output,
                        const std::string& input_gro, const AveEnergyHost& host);
  // " 1 2 ... N" for the N terms gmx energy lists, "" on failure (message shown).
  std::string GetGenergyList(const std::string& input, const AveEnergyHost& host);
  // Reads an averages log; false (message shown) when it cannot be read.
  bool SetEnergies(const std::string& input, const AveEnergyHost& host = {});
  bool IsValid() const { return bLoaded; }
};

// The values of one substance as the window stores them (texts as read).
struct SubstanceValues {
  bool liquid = false, vapor = false;  // the files of that phase are chosen
  std::string molarVolume, liquidEnergy, liquidTemp, liquidKt, vaporEnergy;
};

// One table row: name, symbol, unit, value.
using TableRow = std::vector<std::string>;
inline constexpr double kGasConstant = 8.3144598;  // J/(mol K)

// The nine rows of a substance's table ("a" or "b" for %SPECIES%), values shown only when
// the phases they need are chosen. kappa receives K = Vm / (R T Kt).
std::vector<TableRow> substanceTable(const SubstanceValues& s, const std::string& species,
                                     double rho, double& kappa);
// The four rows of the pair's table; chi receives the chi parameter. T is the mean of the two
// liquid temperatures.
std::vector<TableRow> pairTable(const SubstanceValues& a, const SubstanceValues& b, double rho,
                                double& chi);
// The solubility parameter in (J/cm^3)^1/2 of a substance with both phases chosen.
double solubilityParameter(const SubstanceValues& s);

}  // namespace mdtools

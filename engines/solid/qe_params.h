// The run parameters of one Quantum ESPRESSO run (TQEParams), its run control (TQECtrl), the
// named presets and the predicates that decide which keywords the pw.x input carries.
#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/vector3.h"

namespace solid {

// Every numeric field is the text the user typed and is written verbatim ("1d-6" stays).
// Units are those the keyword dialog shows beside each field.
class TQEParams {
 public:
  // Preset "SCF", then Reset. The argument is ignored.
  TQEParams() = default;
  explicit TQEParams(const std::string& dummy);
  static TQEParams Create(const std::string& dummy = "") { return TQEParams(dummy); }
  // Every field but Preset back to its default; the k-point lines emptied.
  void Reset();
  // Stores the name; unless it is "(custom)", Reset and apply the preset's changes. A name
  // that is no preset leaves the defaults.
  void ChangePreset(const std::string& input);

  std::string Preset = "SCF";
  std::string Task = "SCF";
  std::string Occupations = "(default)";
  // "Automatic" with no k-point lines: the mesh comes from the cell and KSpacing.
  std::string Ktype = "Automatic";
  std::string Smearing = "Gaussian";
  std::string MixingMode = "plain";
  std::string Verbosity = "High";
  std::string MDMethod = "Car-Parrinello";
  std::string IonDynamics = "none";
  std::string EleDynamics = "none";
  std::string WaveExt = "none";
  std::string PotExt = "none";
  std::string Ortho = "ortho";
  std::string CellDynamics = "none";
  std::string VariableCell = "all";
  std::string InitialIonVel = "default";
  std::string InitialEleVel = "default";
  std::string IonTempControl = "rescaling";
  std::string VdwCorr = "None";
  std::string ESMBC = "no ESM (pbc)";
  std::string CutoffWaveFunc = "20.";         // Ry
  std::string CutoffChargeDensity = "80.";    // Ry
  std::string ThresholdSCFEnergy = "1d-6";    // Ry
  std::string ThresholdRelaxEnergy = "1d-4";  // Ry
  std::string ThresholdRelaxForce = "1d-3";   // Ry/bohr
  std::string IonTemp = "300.";               // K
  std::string Charge = "0.";                  // e
  std::string MixingBeta = "0.7";
  std::string TimeStep = "5.";   // a.u.
  std::string Degauss = "0.05";  // Ry
  std::string Emass = "400.";
  std::string EmassCutoff = "2.5";
  std::string Pressure = "0.001";  // kbar
  std::string IonTempTol = "20.";  // K
  std::string TargetFermi = "0.";  // Ry
  std::string Efield = "0.";       // Ry/bohr
  bool AutoSetNbands = true;
  bool NoSym = false;
  bool DetectIbrav = true;
  bool UseESM = false;
  bool ConstantMu = false;
  std::string Nbands = "8";
  std::string NMDStep = "50";
  std::string EleMaxStep = "100";
  // The widest spacing of the automatic k-point mesh along each reciprocal vector (2π/length
  // convention), 1/Å.
  std::string KSpacing = "0.5";
  std::vector<std::string> Kpoints;

  // Each setter marks the record "(custom)" when the value really changes.
  void SetTask(const std::string& v) { set(Task, v); }
  void SetOccupations(const std::string& v) { set(Occupations, v); }
  void SetKtype(const std::string& v) { set(Ktype, v); }
  void SetSmearing(const std::string& v) { set(Smearing, v); }
  void SetMixingMode(const std::string& v) { set(MixingMode, v); }
  void SetVerbosity(const std::string& v) { set(Verbosity, v); }
  void SetMDMethod(const std::string& v) { set(MDMethod, v); }
  void SetIonDynamics(const std::string& v) { set(IonDynamics, v); }
  void SetEleDynamics(const std::string& v) { set(EleDynamics, v); }
  void SetWaveExt(const std::string& v) { set(WaveExt, v); }
  void SetPotExt(const std::string& v) { set(PotExt, v); }
  void SetOrtho(const std::string& v) { set(Ortho, v); }
  void SetCellDynamics(const std::string& v) { set(CellDynamics, v); }
  void SetVariableCell(const std::string& v) { set(VariableCell, v); }
  void SetInitialIonVel(const std::string& v) { set(InitialIonVel, v); }
  void SetInitialEleVel(const std::string& v) { set(InitialEleVel, v); }
  void SetIonTempControl(const std::string& v) { set(IonTempControl, v); }
  void SetVdwCorr(const std::string& v) { set(VdwCorr, v); }
  void SetESMBC(const std::string& v) { set(ESMBC, v); }
  void SetCutoffWaveFunc(const std::string& v) { set(CutoffWaveFunc, v); }
  void SetCutoffChargeDensity(const std::string& v) { set(CutoffChargeDensity, v); }
  void SetThresholdSCFEnergy(const std::string& v) { set(ThresholdSCFEnergy, v); }
  void SetThresholdRelaxEnergy(const std::string& v) { set(ThresholdRelaxEnergy, v); }
  void SetThresholdRelaxForce(const std::string& v) { set(ThresholdRelaxForce, v); }
  void SetIonTemp(const std::string& v) { set(IonTemp, v); }
  void SetCharge(const std::string& v) { set(Charge, v); }
  void SetMixingBeta(const std::string& v) { set(MixingBeta, v); }
  void SetTimeStep(const std::string& v) { set(TimeStep, v); }
  void SetDegauss(const std::string& v) { set(Degauss, v); }
  void SetEmass(const std::string& v) { set(Emass, v); }
  void SetEmassCutoff(const std::string& v) { set(EmassCutoff, v); }
  void SetPressure(const std::string& v) { set(Pressure, v); }
  void SetIonTempTol(const std::string& v) { set(IonTempTol, v); }
  void SetTargetFermi(const std::string& v) { set(TargetFermi, v); }
  void SetEfield(const std::string& v) { set(Efield, v); }
  void SetAutoSetNbands(bool v) { set(AutoSetNbands, v); }
  void SetNoSym(bool v) { set(NoSym, v); }
  void SetDetectIbrav(bool v) { set(DetectIbrav, v); }
  void SetUseESM(bool v) { set(UseESM, v); }
  void SetConstantMu(bool v) { set(ConstantMu, v); }
  void SetNbands(const std::string& v) { set(Nbands, v); }
  void SetNMDStep(const std::string& v) { set(NMDStep, v); }
  void SetEleMaxStep(const std::string& v) { set(EleMaxStep, v); }
  void SetKSpacing(const std::string& v) { set(KSpacing, v); }
  // Always "(custom)": the dialog hands over its own text, never the record's list.
  void SetKpoints(const std::vector<std::string>& lines);
  // The setters' rule for a field named by its member, so a table of fields can set it.
  template <typename T>
  void Set(T TQEParams::*field, const T& value) {
    set(this->*field, value);
  }

  bool IsForSCF() const { return Task == "SCF"; }
  bool IsForNonSCF() const { return Task == "non-SCF"; }
  bool IsForBands() const { return Task == "Bands"; }
  bool IsForRelaxation() const { return Task == "Relax"; }
  bool IsForMD() const { return Task == "MD"; }
  bool IsForBOMD() const { return IsForMD() && MDMethod == "Born-Oppenheimer"; }
  bool IsForCPMD() const { return IsForMD() && MDMethod == "Car-Parrinello"; }
  bool IsForIonDynamics() const { return IsForMD() || IsForRelaxation(); }
  bool IsForCellDynamics() const { return CellDynamics != "none"; }
  bool IsForEleDynamics() const { return IsForCPMD() && EleDynamics != "none"; }
  bool IsForIonVerlet() const { return IsForMD() && IonDynamics == "verlet"; }
  bool IsForConstantIonTemp() const {
    return IsForIonVerlet() && IonTempControl != "not_controlled";
  }
  bool IsForESM() const { return UseESM; }
  bool IsForESMBC2() const { return UseESM && ESMBC == "Metal-slab-metal (bc2)"; }
  bool IsForESMBC3() const { return UseESM && ESMBC == "Vacuum-slab-metal (bc3)"; }
  bool IsForConstantMu() const { return (IsForESMBC2() || IsForESMBC3()) && ConstantMu; }
  bool DoSmearing() const { return Occupations == "Smearing"; }
  bool IsGamma() const { return Ktype == "Gamma"; }
  // An automatic card whose grid is still to come from the cell (no k-point line given).
  bool IsMeshFromCell() const;

  // The namelists with the placeholders %WORKDIR%, %PSEUDODIR%, %IBRAV%, %CELLDM%, %NAT%,
  // %NTYP% and %RESTARTMODE%, one line per entry, no line ends.
  std::vector<std::string> GetInputFileHeader() const;
  // The K_POINTS card and an empty line; nothing for Car-Parrinello MD. A mesh from the cell
  // is the line "%KMESH(<KSpacing>)%", which the input writer fills.
  std::vector<std::string> GetInputFileFooter() const;

 private:
  template <typename T>
  void set(T& field, const T& value) {
    if (field != value) Preset = "(custom)";
    field = value;
  }
};

// Checks of a typed text, blanks around it allowed. pw.x reads Fortran numbers, so "1d-6"
// passes as a number.
bool IsIntegerAtLeastZero(const std::string& text);
bool IsNumberAtLeastZero(const std::string& text);
bool IsPlainDecimal(const std::string& text);
bool IsPositiveNumber(const std::string& text);

// The automatic mesh for a cell (vectors in Å): along each reciprocal vector b (length 2π/d,
// d the spacing of that vector's lattice planes) the fewest points, at least 1, that leave
// no step wider than the spacing (1/Å). {1, 1, 1}: the Gamma point suffices.
std::array<int, 3> KMeshFromCell(const std::array<model::TVector3, 3>& cell, double spacing);
// The footer line that stands for an automatic mesh still to come from the cell: the input
// writer puts the grid there (or the Gamma point), made with the spacing inside the brackets.
inline constexpr const char* kMeshPlaceholder = "%KMESH(";

// A field the keyword dialog edits: its control's name, the member it shows and sets, and
// the check a run asks of it with the refusal when it fails (none: no check of its own).
struct QEField {
  const char* control;
  std::variant<std::string TQEParams::*, bool TQEParams::*> member;
  bool (*check)(const std::string& text) = nullptr;
  const char* refusal = "";
};
// Every field the dialog edits, once each: the texts, then the check boxes. The checks come
// in the order a run asks them.
std::span<const QEField> QEFields();

// The presets in the order the keyword dialog offers them, "(custom)" first.
const std::vector<std::string>& QEPresetNames();

struct TQECtrl {
  std::string TypeOutDir = "Create";  // "Create", "Continue", "Select..."
  std::string OutDir;                 // the picked folder of "Select..."
  std::string NMPI = "1";
  bool MPI = false;
  bool Backup = true;
};

}  // namespace solid

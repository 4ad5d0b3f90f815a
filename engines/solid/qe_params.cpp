#include "engines/solid/qe_params.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/number_text.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

bool isBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

// pw.x's calculation names; molecular dynamics with moving electrons runs under cp.x as "cp".
std::string calculationKind(const TQEParams& p) {
  if (p.Task == "non-SCF") return "nscf";
  if (p.Task == "Bands") return "bands";
  if (p.Task == "Relax") return p.IsForCellDynamics() ? "vc-relax" : "relax";
  if (p.Task == "MD") {
    if (p.IsForCPMD()) return "cp";
    return p.IsForCellDynamics() ? "vc-md" : "md";
  }
  return "scf";
}

// "Metal-slab-metal (bc2)" gives bc2: the text inside the last pair of parentheses.
std::string esmBoundary(const std::string& text) {
  std::string rest = text;
  const std::size_t open = rest.rfind('(');
  if (open != std::string::npos) rest.erase(0, open + 1);
  const std::size_t close = rest.find(')');
  if (close != std::string::npos) rest.erase(close);
  return rest;
}

}  // namespace

bool IsIntegerAtLeastZero(const std::string& text) {
  int value = 0;
  return model::TryStrToInt(model::Trim(text), value) && value >= 0;
}

// Text that is no number counts as -1.
bool IsNumberAtLeastZero(const std::string& text) {
  return model::StrToFloatDotDef(model::Trim(text), -1.0) >= 0.0;
}

bool IsPlainDecimal(const std::string& text) {
  return model::IsDecimalNumber(model::Trim(text));
}

bool IsPositiveNumber(const std::string& text) {
  return model::StrToFloatDotDef(model::Trim(text), -1.0) > 0.0;
}

bool TQEParams::IsMeshFromCell() const {
  return Ktype == "Automatic" && std::all_of(Kpoints.begin(), Kpoints.end(), isBlank);
}

std::array<int, 3> KMeshFromCell(const std::array<model::TVector3, 3>& cell, double spacing) {
  const auto cross = [](const model::TVector3& u, const model::TVector3& v) {
    return model::TVector3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
  };
  const auto dot = [](const model::TVector3& u, const model::TVector3& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  const double volume = std::fabs(dot(cell[0], cross(cell[1], cell[2])));
  std::array<int, 3> mesh{1, 1, 1};
  if (!(volume > 0) || !(spacing > 0)) return mesh;
  constexpr double kTwoPi = 6.283185307179586;
  for (std::size_t i = 0; i < 3; ++i) {
    const model::TVector3 b = cross(cell[(i + 1) % 3], cell[(i + 2) % 3]);
    const double length = kTwoPi * std::sqrt(dot(b, b)) / volume;
    // A hair below a whole number of steps is that number: 4.0000001 is no reason for a fifth.
    mesh[i] = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-6)));
  }
  return mesh;
}

namespace {

using P = TQEParams;
const QEField kFields[] = {
    {"ComboBoxTask", &P::Task},
    {"EditNMDStep", &P::NMDStep},
    {"EditNbands", &P::Nbands},
    {"ComboBoxKType", &P::Ktype},
    {"EditCharge", &P::Charge},
    {"ComboBoxEleDynamics", &P::EleDynamics},
    {"ComboBoxIonDynamics", &P::IonDynamics},
    {"ComboBoxCellDynamics", &P::CellDynamics},
    {"EditCutoffWaveFunc", &P::CutoffWaveFunc, IsNumberAtLeastZero,
     "ERROR: Invalid cutoff for wave function."},
    {"EditCutoffChargeDensity", &P::CutoffChargeDensity, IsNumberAtLeastZero,
     "ERROR: Invalid cutoff for charge density."},
    {"EditThresholdSCFEnergy", &P::ThresholdSCFEnergy, IsNumberAtLeastZero,
     "ERROR: Invalid threshold for SCF(Energy)."},
    {"EditThresholdRelaxEnergy", &P::ThresholdRelaxEnergy, IsNumberAtLeastZero,
     "ERROR: Invalid threshold for Relax(Energy)."},
    {"EditThresholdRelaxForce", &P::ThresholdRelaxForce, IsNumberAtLeastZero,
     "ERROR: Invalid threshold for Relax(Force)."},
    {"EditEleMaxStep", &P::EleMaxStep, IsIntegerAtLeastZero, "ERROR: Invalid electron max step."},
    {"EditKSpacing", &P::KSpacing, IsPositiveNumber, "ERROR: Invalid k-point spacing."},
    {"ComboBoxOccupation", &P::Occupations},
    {"ComboBoxSmearing", &P::Smearing},
    {"EditDegauss", &P::Degauss, IsNumberAtLeastZero, "ERROR: Invalid degauss parameter."},
    {"EditMixingBeta", &P::MixingBeta, IsNumberAtLeastZero,
     "ERROR: Invalid mixing beta parameter."},
    {"ComboBoxMixingMode", &P::MixingMode},
    {"ComboBoxVariableCell", &P::VariableCell},
    {"ComboBoxVdwCorr", &P::VdwCorr},
    {"EditTimeStep", &P::TimeStep, IsNumberAtLeastZero, "ERROR: Invalid time step."},
    {"ComboBoxMDMethod", &P::MDMethod},
    {"ComboBoxPotExt", &P::PotExt},
    {"ComboBoxWaveExt", &P::WaveExt},
    {"ComboBoxOrtho", &P::Ortho},
    {"EditIonTemp", &P::IonTemp, IsNumberAtLeastZero, "ERROR: Invalid Ion Temperature."},
    {"EditPressure", &P::Pressure, IsPlainDecimal, "ERROR: Invalid pressure."},
    {"ComboBoxIonTempControl", &P::IonTempControl},
    {"ComboBoxInitialIonVel", &P::InitialIonVel},
    {"ComboBoxInitialEleVel", &P::InitialEleVel},
    {"EditIonTempTol", &P::IonTempTol, IsNumberAtLeastZero,
     "ERROR: Invalid tolerance for Ion Temperature."},
    {"EditEmass", &P::Emass, IsNumberAtLeastZero, "ERROR: Invalid effective electron mass."},
    {"EditEmassCutoff", &P::EmassCutoff, IsNumberAtLeastZero,
     "ERROR: Invalid electron mass cutoff."},
    {"ComboBoxESMBC", &P::ESMBC},
    {"EditEfield", &P::Efield},
    {"EditTargetFermi", &P::TargetFermi},
    {"ComboBoxVerbosity", &P::Verbosity},
    {"CheckBoxAutoSetNbands", &P::AutoSetNbands},
    {"CheckBoxDetectIbrav", &P::DetectIbrav},
    {"CheckBoxNoSymmetry", &P::NoSym},
    {"CheckBoxUseESM", &P::UseESM},
    {"CheckBoxConstantMu", &P::ConstantMu},
};

}  // namespace

// The member initialisers are the defaults, so construction is already a Reset.
TQEParams::TQEParams(const std::string& /*dummy*/) {
  // SCF is the preset whose values are the member defaults.
  Preset = "SCF";
}

void TQEParams::Reset() {
  const std::string preset = Preset;
  *this = TQEParams();  // the member initialisers
  Preset = preset;
}

void TQEParams::ChangePreset(const std::string& input) {
  Preset = input;
  // "(custom)" keeps every value as the user left it.
  if (input == "(custom)") return;
  Reset();
  if (input == "non-SCF") {
    Task = "non-SCF";
    Ktype = "Cartesian(2pi/a)";
    // Gamma, X, L and W of an fcc lattice in 2pi/a, each of weight 1.
    Kpoints = {"0.0 0.0 0.0 1", "1.0 0.0 0.0 1", "0.5 0.5 0.5 1", "0.5 1.0 0.0 1"};
    AutoSetNbands = false;
  } else if (input == "Bands") {
    Task = "Bands";
    Ktype = "Crystal";
    AutoSetNbands = false;
  } else if (input == "DOS") {
    Task = "non-SCF";
    Ktype = "Automatic";
    // An 8x8x8 grid shifted by half a step on each axis.
    Kpoints = {"8 8 8 1 1 1"};
    Occupations = "Tetrahedra";
  } else if (input == "Relax") {
    Task = "Relax";
    IonDynamics = "sd";
  } else if (input == "Relax(variable cell)") {
    Task = "Relax";
    IonDynamics = "sd";
    CellDynamics = "sd";
  }
}

void TQEParams::SetKpoints(const std::vector<std::string>& lines) {
  // Handing the list its own value is no edit, so the preset stays.
  if (&lines != &Kpoints) Preset = "(custom)";
  Kpoints = std::vector<std::string>(lines);
}

std::span<const QEField> QEFields() {
  return kFields;
}

const std::vector<std::string>& QEPresetNames() {
  static const std::vector<std::string> names = {
      "(custom)", "SCF", "non-SCF", "Bands", "DOS", "Relax", "Relax(variable cell)"};
  return names;
}

std::vector<std::string> TQEParams::GetInputFileHeader() const {
  std::vector<std::string> h;
  auto quoted = [&h](const std::string& prefix, const std::string& value) {
    h.push_back(prefix + value + "',");
  };
  auto plain = [&h](const std::string& prefix, const std::string& value) {
    h.push_back(prefix + value + ",");
  };
  h.push_back("&control");
  // The %...% placeholders are filled in when the run starts.
  h.push_back("  prefix = 'xj',");
  h.push_back("  outdir = '%WORKDIR%',");
  h.push_back("  pseudo_dir = '%PSEUDODIR%',");
  quoted("  verbosity = '", model::LowerCase(Verbosity));
  quoted("  calculation = '", calculationKind(*this));
  if (IsForIonDynamics()) {
    // Relax and MD need the forces printed, and a moving cell the stress too.
    h.push_back("  tprnfor = .TRUE.,");
    plain("  etot_conv_thr = ", ThresholdRelaxEnergy);
    plain("  forc_conv_thr = ", ThresholdRelaxForce);
    plain("  nstep = ", NMDStep);
  }
  if (IsForCellDynamics()) h.push_back("  tstress = .TRUE.,");
  if (IsForMD()) plain("  dt = ", TimeStep);
  // cp.x restarts from its own saved state, so its mode is chosen when the run starts.
  h.push_back(IsForCPMD() ? "  restart_mode = '%RESTARTMODE%',"
                          : "  restart_mode = 'from_scratch',");
  // The wave functions saved whole, for the post-processing programs to read.
  h.push_back("  wf_collect = .TRUE.,");
  if (IsForConstantMu()) h.push_back("  lfcpopt = .TRUE.,");
  h.push_back("/");
  h.push_back("&system");
  // %IBRAV% and %CELLDM% come from the lattice found in the cell; ibrav 0 means the
  // CELL_PARAMETERS card.
  if (DetectIbrav) {
    h.push_back("  ibrav = %IBRAV%,");
    h.push_back("  %CELLDM%");
  } else {
    h.push_back("  ibrav = 0,");
  }
  h.push_back("  nat = %NAT%,");
  h.push_back("  ntyp = %NTYP%,");
  plain("  ecutwfc = ", CutoffWaveFunc);
  plain("  ecutrho = ", CutoffChargeDensity);
  // Otherwise pw.x chooses the number of bands itself.
  if (!AutoSetNbands) plain("  nbnd = ", Nbands);
  // "(default)" leaves the occupations to pw.x.
  if (Occupations != "(default)") quoted("  occupations = '", model::LowerCase(Occupations));
  if (IsForCPMD()) {
    // The small box grid cp.x uses for the augmentation charges of ultrasoft pseudopotentials.
    h.push_back("  nr1b = 24,");
    h.push_back("  nr2b = 24,");
    h.push_back("  nr3b = 24,");
  }
  plain("  nosym = ", NoSym ? ".TRUE." : ".FALSE.");
  plain("  tot_charge = ", Charge);
  if (DoSmearing()) {
    quoted("  smearing = '", model::LowerCase(Smearing));
    plain("  degauss = ", Degauss);
  }
  if (VdwCorr != "None") quoted("  vdw_corr = '", model::LowerCase(VdwCorr));
  if (UseESM) {
    h.push_back("  assume_isolated = 'esm',");
    quoted("  esm_bc = '", esmBoundary(ESMBC));
  }
  if (IsForESMBC2()) plain("  esm_efield = ", Efield);
  if (IsForConstantMu()) plain("  fcp_mu = ", TargetFermi);
  h.push_back("/");
  h.push_back("&electrons");
  plain("  conv_thr = ", ThresholdSCFEnergy);
  plain("  mixing_beta = ", MixingBeta);
  quoted("  mixing_mode = '", MixingMode);
  plain("  electron_maxstep = ", EleMaxStep);
  if (IsForCPMD()) {
    plain("  emass = ", Emass);
    plain("  emass_cutoff = ", EmassCutoff);
    quoted("  electron_dynamics = '", EleDynamics);
    quoted("  electron_velocities = '", InitialEleVel);
    quoted("  orthogonalization = '", Ortho);
  }
  h.push_back("/");
  if (IsForIonDynamics()) {
    h.push_back("&ions");
    if (IsForMD()) {
      quoted("  ion_dynamics =  '", IonDynamics);
      quoted("  ion_velocities =  '", InitialIonVel);
    }
    if (IsForIonVerlet()) quoted("  ion_temperature =  '", IonTempControl);
    if (IsForConstantIonTemp()) {
      plain("  tempw = ", IonTemp);
      plain("  tolp = ", IonTempTol);
    }
    if (IsForBOMD()) {
      quoted("  pot_extrapolation =  '", PotExt);
      quoted("  wfc_extrapolation =  '", WaveExt);
    }
    h.push_back("/");
  }
  const bool cellBlock =
      (!IsForCPMD() && IsForIonDynamics()) || (IsForCPMD() && IsForCellDynamics());
  if (cellBlock) {
    h.push_back("&cell");
    if (IsForCellDynamics()) quoted("  cell_dofree = '", VariableCell);
    if (IsForMD()) {
      quoted("  cell_dynamics =  '", CellDynamics);
      plain("  press = ", Pressure);
    }
    h.push_back("/");
  }
  return h;
}

std::vector<std::string> TQEParams::GetInputFileFooter() const {
  std::vector<std::string> f;
  // cp.x takes no K_POINTS card: it runs at the Gamma point only.
  if (IsForCPMD()) return f;
  std::string option = "gamma";
  if (Ktype == "Automatic")
    option = "automatic";
  else if (Ktype == "Cartesian(2pi/a)")
    option = "tpiba";
  else if (Ktype == "Crystal")
    option = "crystal";
  // pw.x knows the path forms tpiba_b and crystal_b only; a gamma or automatic card of a
  // band run stays as it is rather than becoming a card pw.x refuses.
  if (IsForBands() && (option == "tpiba" || option == "crystal")) option += "_b";
  f.push_back("K_POINTS {" + option + "}");
  if (IsMeshFromCell()) {
    f.push_back(std::string(kMeshPlaceholder) + model::Trim(KSpacing) + ")%");
    f.push_back("");
    return f;
  }
  // An explicit list starts with its count; an automatic card is one grid line.
  if (option != "automatic" && option != "gamma") {
    // Blank lines left in the list are not points.
    const auto count = std::count_if(Kpoints.begin(), Kpoints.end(),
                                     [](const std::string& line) { return !isBlank(line); });
    f.push_back(std::to_string(count));
  }
  f.insert(f.end(), Kpoints.begin(), Kpoints.end());
  f.push_back("");
  return f;
}

}  // namespace solid

#include "engines/solid/qe_start_checks.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_keywords.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

constexpr const char* kUndefined = "(Undefined)";

// Fields at runs of blanks; a tab stays inside its field, so "4\t4 4 0 0 0" has 5.
std::size_t blankFields(const std::string& line) {
  std::size_t count = 0;
  bool inField = false;
  for (char c : line) {
    if (c == ' ') {
      inField = false;
    } else if (!inField) {
      inField = true;
      ++count;
    }
  }
  return count;
}

bool positiveInteger(const std::string& text) {
  int value = 0;
  return model::TryStrToInt(model::Trim(text), value) && value > 0;
}

bool anyNumber(const std::string& text) {
  return model::IsRealNumber(model::Trim(text));
}

}  // namespace

bool IsValidKpoints(const TQEParams& params) {
  std::vector<std::size_t> fields;
  for (const std::string& line : params.Kpoints) {
    const std::string trimmed = model::Trim(line);
    if (!trimmed.empty()) fields.push_back(blankFields(trimmed));
  }
  // An automatic card is one line: the grid nk1 nk2 nk3 and the offsets k1 k2 k3; without one
  // the grid comes from the cell and the spacing.
  if (params.IsMeshFromCell()) return IsPositiveNumber(params.KSpacing);
  if (params.Ktype == "Automatic") return fields.size() == 1 && fields[0] == 6;
  if (params.Ktype == "Gamma") return true;
  if (params.Ktype == "Cartesian(2pi/a)" || params.Ktype == "Crystal") {
    // An explicit point is three coordinates and a weight.
    return !fields.empty() &&
           std::all_of(fields.begin(), fields.end(), [](std::size_t n) { return n == 4; });
  }
  return true;
}

std::string QEStartRefusal(const TQEParams& p, const TQECtrl& ctrl,
                           const QEAttributeTables& attributes, const std::string& pseudoDir,
                           const fileio::MoleculeData& molecule, bool cellExists, bool jp) {
  if (!cellExists) {
    return jp ? "セルが設定されていません。「LAMMPSキーワード設定」を使用してください。"
              : "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\"";
  }
  if (ctrl.TypeOutDir == "Create" && p.IsForBands()) {
    return jp ? "ERROR: Bands計算は事前に作成されたSCF計算の出力ディレクトリから開始する必要があり"
                "ます。\"Output Directory\"に\"Continue\"または\"Select...\"を指定してください。"
              : "ERROR: Band calculation requires previously-created output directory. Select "
                "\"Continue\" or \"Select...\" for output directory.";
  }
  if (ctrl.TypeOutDir == "Create" && p.IsForNonSCF()) {
    return "ERROR: Non-SCF calculation requires previously-created output directory. Select "
           "\"Continue\" or \"Select...\" for output directory.";
  }
  if (!attributes.CoversModelSpecies(MoleculeSpecies(molecule)) ||
      attributes.PseudoFiles.size() != attributes.Elements.size()) {
    return "ERROR: Set attributes.";
  }
  const auto& files = attributes.PseudoFiles;
  if (std::find(files.begin(), files.end(), kUndefined) != files.end()) {
    return "ERROR: Set pseudo potentials.";
  }
  if (std::string mixed = attributes.MixedFunctionalRefusal(pseudoDir); !mixed.empty())
    return mixed;
  if (!p.IsForCPMD()) {
    const std::vector<std::string> elements = MoleculeAtomElements(molecule);
    const std::string occupations = p.Occupations == "(default)" ? "" : p.Occupations;
    if (std::string refusal = OccupationsRefusal(
            occupations,
            SmearingNeed(attributes, pseudoDir, elements, model::StrToFloatDotDef(p.Charge, 0)));
        !refusal.empty())
      return refusal;
  }
  if (!p.AutoSetNbands && !positiveInteger(p.Nbands)) return "ERROR: Invalid # of bands.";
  if (!IsValidKpoints(p)) return "ERROR: Invalid setting for K points.";
  if (ctrl.MPI && !positiveInteger(ctrl.NMPI)) return "ERROR: Invalid setting for MPI.";
  if (!IsPlainDecimal(p.Charge)) return "ERROR: Invalid total charge.";
  if (p.IsForConstantMu() && !p.IsForRelaxation()) {
    return "ERROR: Constant mu method must be used for relaxation.";
  }
  if (!IsIntegerAtLeastZero(p.NMDStep)) return "ERROR: Invalid number of steps.";

  for (const QEField& f : QEFields()) {
    if (f.check && !f.check(p.*std::get<std::string TQEParams::*>(f.member))) return f.refusal;
  }
  // Both go into the input as typed once their method is on, and pw.x stops at a value it
  // cannot read, long after the run was queued.
  if (p.IsForESMBC2() && !anyNumber(p.Efield)) return "ERROR: Invalid electric field.";
  if (p.IsForConstantMu() && !anyNumber(p.TargetFermi)) {
    return "ERROR: Invalid target Fermi energy.";
  }
  // What the writer would refuse of these keywords is refused here, before anything is kept.
  return QEKeywordsRefusal(p.GetInputFileHeader(), attributes, pseudoDir);
}

std::string RelativePotentialTarget(double fermiEv, double volts) {
  // eV to Ry, 13.60569 eV each.
  return model::printfFixed((fermiEv + volts) / 13.60569, 5, 10);
}

}  // namespace solid

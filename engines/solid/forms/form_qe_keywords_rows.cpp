// The controls of the Quantum ESPRESSO keyword dialog, page by page. Each field stands in a
// cell of a two-column grid: its label on the left, the control on the right; check boxes
// and buttons span the cell.
#include <deque>
#include <string>
#include <vector>

#include "engines/solid/forms/form_qe_keywords.h"
#include "ui/rows.h"

namespace solid {

namespace {

// "(custom)" is where the preset goes once any field is changed by hand.
const char* const kPresets[] = {
    "(custom)", "SCF", "non-SCF", "Bands", "DOS", "Relax", "Relax(variable cell)"};
// Create makes <name>_qe_data beside the input; Continue takes the outdir the input names;
// Select... a folder that holds a finished run.
const char* const kOutDirs[] = {"Create", "Continue", "Select..."};
const char* const kTasks[] = {"SCF", "non-SCF", "Bands", "Relax", "MD"};
// The K_POINTS card's tpiba, crystal, gamma and automatic.
const char* const kKTypes[] = {"Cartesian(2pi/a)", "Crystal", "Gamma", "Automatic"};
const char* const kDynamics[] = {"none", "sd", "cg", "damp", "verlet"};
const char* const kCellDynamics[] = {"none", "bfgs", "sd", "pr", "damp-pr"};
const char* const kOccupations[] = {"(default)", "Smearing", "Tetrahedra", "Fixed"};
const char* const kMixingModes[] = {"plain", "TF", "local-TF"};
const char* const kSmearings[] = {"Gaussian", "Methfessel-Paxton", "Marzari-Vanderbilt",
                                  "Fermi-Dirac"};
const char* const kCellAxes[] = {"all", "x",   "y",     "z",      "xy",   "xz",
                                 "yz",  "xyz", "shape", "volume", "2Dxy", "2Dshape"};
const char* const kVdw[] = {"None", "Grimme-D2", "Tkatchenko-Scheffler", "XDM"};
const char* const kMDMethods[] = {"Born-Oppenheimer", "Car-Parrinello"};
const char* const kPotExt[] = {"none", "atomic", "first_order", "second_order"};
const char* const kWaveExt[] = {"none", "first_order", "second_order"};
const char* const kOrtho[] = {"ortho", "Gram-Schmidt"};
const char* const kIonTempControl[] = {"rescaling", "not_controlled"};
const char* const kVelocities[] = {"default", "zero"};
const char* const kESMBC[] = {"no ESM (pbc)", "Vacuum-slab-vacuum (bc1)", "Metal-slab-metal (bc2)",
                              "Vacuum-slab-metal (bc3)"};
const char* const kVerbosity[] = {"High", "Low"};
// Light sets every mass to 1.0; Manual keeps the masses typed in the grid.
const char* const kMassTypes[] = {"Default", "Light", "Manual"};
// The papers for the ESM method and for its constant-μ (FCP) extension.
const char* const kCitation[] = {
    "M. Otani and O. Sugino, Phys. Rev. B 73, 115407 (2006).",
    "N. Bonnet, T. Morishita, O. Sugino and M. Otani, Phys. Rev. Lett. 109, 266101 (2012)."};

struct Cell {
  ui::Kind kind;
  const char* name;
  const char* page;
  int col, row;
  const char* label;
  // The tool tip, mostly the engine keyword the control sets; empty for none.
  const char* hint = "";
  std::span<const char* const> items = {};
  unsigned options = 0;
  int width = 0;  // of the control; 0: the cell's
};

constexpr unsigned kList = ui::kDropDownList;

// col 0 is the page's left column, 1 its right; row counts cells down from 0.
const Cell kCells[] = {
    {ui::Kind::ComboBox, "ComboBoxTask", "TabSheetBasic", 0, 0, "Calculation", "calculation",
     kTasks, kList},
    {ui::Kind::Edit, "EditNMDStep", "TabSheetBasic", 0, 1, "# of Steps", "nstep"},
    {ui::Kind::CheckBox, "CheckBoxAutoSetNbands", "TabSheetBasic", 0, 2,
     "Automatically Set # of Bands"},
    {ui::Kind::Edit, "EditNbands", "TabSheetBasic", 0, 3, "# of Bands", "nbnd"},
    {ui::Kind::ComboBox, "ComboBoxKType", "TabSheetBasic", 0, 4, "K Points", "K_POINTS", kKTypes,
     kList},
    {ui::Kind::Edit, "EditCharge", "TabSheetBasic", 1, 0, "Total Charge [e]", "tot_charge"},
    {ui::Kind::ComboBox, "ComboBoxEleDynamics", "TabSheetBasic", 1, 1, "Electron Dynamics",
     "electron_dynamics", kDynamics, kList},
    {ui::Kind::ComboBox, "ComboBoxIonDynamics", "TabSheetBasic", 1, 2, "Ion Dynamics",
     "ion_dynamics", kDynamics, kList},
    {ui::Kind::ComboBox, "ComboBoxCellDynamics", "TabSheetBasic", 1, 3, "Cell Dynamics",
     "cell_dynamics", kCellDynamics, kList},
    {ui::Kind::Button, "ButtonKPath", "TabSheetBasic", 1, 4, "k-path editor"},
    {ui::Kind::CheckBox, "CheckBoxDetectIbrav", "TabSheetBasic", 1, 5,
     "Automatically Convert to Primitive Cell", "Detect primitive cell and set ibrav"},
    {ui::Kind::CheckBox, "CheckBoxNoSymmetry", "TabSheetBasic", 1, 6, "No Symmetry", "nosym"},
    {ui::Kind::Edit, "EditKSpacing", "TabSheetBasic", 1, 7, "k Spacing [1/Å]",
     "the automatic mesh's widest step when no grid line is given"},

    {ui::Kind::Label, "LabelCutoffEnergy", "TabSheetAdvance", 0, 0, "Cutoff Energy [Ry]"},
    {ui::Kind::Edit, "EditCutoffWaveFunc", "TabSheetAdvance", 0, 1, "Wave Function", "ecutwfc"},
    {ui::Kind::Edit, "EditCutoffChargeDensity", "TabSheetAdvance", 0, 2, "Chrage Density",
     "ecutrho"},
    {ui::Kind::Label, "LabelThreshold", "TabSheetAdvance", 0, 3, "Convergence Threshold"},
    {ui::Kind::Edit, "EditThresholdSCFEnergy", "TabSheetAdvance", 0, 4, "SCF (Energy) [Ry]",
     "conv_thr"},
    {ui::Kind::Edit, "EditThresholdRelaxEnergy", "TabSheetAdvance", 0, 5, "Relax (Energy) [Ry]",
     "etot_conv_thr"},
    {ui::Kind::Edit, "EditThresholdRelaxForce", "TabSheetAdvance", 0, 6, "Relax (Force) [Ry/bohr]",
     "forc_conv_thr"},
    {ui::Kind::Edit, "EditEleMaxStep", "TabSheetAdvance", 0, 7, "Electron Max Step"},
    {ui::Kind::ComboBox, "ComboBoxOccupation", "TabSheetAdvance", 1, 0, "Occupations",
     "occupations", kOccupations, kList},
    {ui::Kind::ComboBox, "ComboBoxSmearing", "TabSheetAdvance", 1, 1, "Smearing", "smearing",
     kSmearings, kList},
    {ui::Kind::Edit, "EditDegauss", "TabSheetAdvance", 1, 2, "degauss [Ry]", "degauss"},
    {ui::Kind::Edit, "EditMixingBeta", "TabSheetAdvance", 1, 3, "Mixing Beta", "mixing_beta"},
    {ui::Kind::ComboBox, "ComboBoxMixingMode", "TabSheetAdvance", 1, 4, "Mixing Mode",
     "mixing_mode", kMixingModes, kList},
    {ui::Kind::ComboBox, "ComboBoxVariableCell", "TabSheetAdvance", 1, 5, "Variable Cell Axis",
     "cell_dofree", kCellAxes, kList},
    {ui::Kind::ComboBox, "ComboBoxVdwCorr", "TabSheetAdvance", 1, 6, "vdW Correction", "", kVdw,
     kList},

    {ui::Kind::Edit, "EditTimeStep", "TabSheetDynamics", 0, 0, "Time Step [a.u.]", "dt"},
    {ui::Kind::ComboBox, "ComboBoxMDMethod", "TabSheetDynamics", 0, 1, "Method", "pw.x or cp.x",
     kMDMethods, kList},
    {ui::Kind::ComboBox, "ComboBoxPotExt", "TabSheetDynamics", 0, 2, "Potential Extrapolation",
     "pot_extrapolation", kPotExt, kList},
    {ui::Kind::ComboBox, "ComboBoxWaveExt", "TabSheetDynamics", 0, 3, "Wave Func Extrapolation",
     "wfc_extrapolation", kWaveExt, kList},
    {ui::Kind::Edit, "EditEmass", "TabSheetDynamics", 0, 4, "Effective Electron Mass", "emass"},
    {ui::Kind::Edit, "EditEmassCutoff", "TabSheetDynamics", 0, 5, "Electron Mass Cutoff",
     "emass_cutoff"},
    {ui::Kind::ComboBox, "ComboBoxOrtho", "TabSheetDynamics", 0, 6, "Orthogonalization",
     "orthogonalization", kOrtho, kList},
    {ui::Kind::Edit, "EditIonTemp", "TabSheetDynamics", 1, 0, "Temperature [K]", "tempw"},
    {ui::Kind::Edit, "EditPressure", "TabSheetDynamics", 1, 1, "Pressure [kbar]", "press"},
    {ui::Kind::ComboBox, "ComboBoxIonTempControl", "TabSheetDynamics", 1, 2, "Ion Temp Control",
     "ion_temperature", kIonTempControl, kList},
    {ui::Kind::ComboBox, "ComboBoxInitialIonVel", "TabSheetDynamics", 1, 3, "Initial Ion Velocity",
     "ion_temperature(pw.x) or ion_velocities(cp.x)", kVelocities, kList},
    {ui::Kind::ComboBox, "ComboBoxInitialEleVel", "TabSheetDynamics", 1, 4,
     "Initial Electron Velocity", "electron_velocities", kVelocities, kList},
    {ui::Kind::Edit, "EditIonTempTol", "TabSheetDynamics", 1, 5, "Ion Temp Tolerance [K]", "tolp"},

    {ui::Kind::CheckBox, "CheckBoxUseESM", "TabSheetESM", 0, 0, "Enable ESM Method",
     "assumu_isolated = 'esm'"},
    // Wider than the others, so the boundary names read in full.
    {ui::Kind::ComboBox, "ComboBoxESMBC", "TabSheetESM", 0, 1, "Boundary Condition", "esm_bc",
     kESMBC, kList, 200},
    {ui::Kind::Edit, "EditEfield", "TabSheetESM", 0, 2, "Electric Field [Ry/bohr]", "esm_efield"},
    {ui::Kind::CheckBox, "CheckBoxConstantMu", "TabSheetESM", 0, 3, "Enable Constant-μ", "lfcpopt"},
    {ui::Kind::Edit, "EditTargetFermi", "TabSheetESM", 0, 4, "Target Fermi Energy [Ry]", "fcp_mu"},
    {ui::Kind::Button, "ButtonEnterRelativePotential", "TabSheetESM", 1, 4,
     "Enter Relative Potential..."},

    {ui::Kind::ComboBox, "ComboBoxVerbosity", "TabSheetOptions", 0, 0, "Verbosity", "verbosity",
     kVerbosity, kList},
    {ui::Kind::CheckBox, "CheckBoxBackup", "TabSheetOptions", 0, 1, "Backup Working Directory"},

    {ui::Kind::ComboBox, "ComboBoxMassType", "TabSheetAttributes", 0, 0, "Mass", "", kMassTypes,
     kList},
    // Its items, the kinds of file every species has, are filled at run time.
    {ui::Kind::ComboBox,
     "ComboBoxPseudoType",
     "TabSheetAttributes",
     1,
     0,
     "Pseudo Potential",
     "",
     {},
     kList},
};

// Two columns fill the 584-wide page; a cell holds its label, a 5-pixel gap and the control.
constexpr int kColumnWidth = 285, kLabelWidth = 140, kRowHeight = 27, kControlWidth = 125;

std::vector<ui::Row> buildRows() {
  // Label names and texts must outlive the rows.
  // A deque, since growing it moves no string: the names the rows point to stay put.
  static std::deque<std::string> labelNames;
  std::vector<ui::Row> rows = {
      {ui::Kind::Label, "LabelPreset", "", {8, 12, 80, 13}, "Preset"},
      {ui::Kind::ComboBox, "ComboBoxPreset", "", {90, 8, 150, 21}, "", kPresets, kList},
      {ui::Kind::Label, "LabelTypeOutDir", "", {256, 12, 100, 13}, "Output Directory"},
      {ui::Kind::ComboBox,
       "ComboBoxTypeOutDir",
       "",
       {356, 8, 100, 21},
       "",
       kOutDirs,
       kList | ui::kShowHint,
       -1,
       "outdir"},
      {ui::Kind::CheckBox, "CheckBoxMPI", "", {470, 10, 70, 17}, "Use MPI"},
      {ui::Kind::Edit, "EditNMPI", "", {542, 8, 50, 21}},
      {ui::Kind::Edit,
       "EditOutDir",
       "",
       {8, 36, 584, 21},
       "",
       {},
       ui::kReadOnly | ui::kShowHint,
       -1,
       "outdir"},
      {ui::Kind::PageControl, "PageControl1", "", {8, 64, 584, 400}},
      {ui::Kind::TabSheet, "TabSheetBasic", "PageControl1", {}, "Basic"},
      {ui::Kind::TabSheet, "TabSheetAdvance", "PageControl1", {}, "Advance"},
      {ui::Kind::TabSheet, "TabSheetDynamics", "PageControl1", {}, "Dynamics"},
      {ui::Kind::TabSheet, "TabSheetESM", "PageControl1", {}, "ESM"},
      {ui::Kind::TabSheet, "TabSheetOptions", "PageControl1", {}, "Options"},
      {ui::Kind::TabSheet, "TabSheetAttributes", "PageControl1", {}, "Attributes"},
  };
  for (const Cell& c : kCells) {
    const int x = 8 + c.col * kColumnWidth, y = 8 + c.row * kRowHeight;
    const unsigned hint = *c.hint ? ui::kShowHint : 0u;
    // Check boxes, buttons and headings carry their own text and span the cell, unlabelled.
    if (c.kind == ui::Kind::CheckBox || c.kind == ui::Kind::Button || c.kind == ui::Kind::Label) {
      // 10 pixels short of the column, so a long text stops before the next column's label.
      const int width = c.kind == ui::Kind::Button ? 170 : kColumnWidth - 10;
      const int height = c.kind == ui::Kind::Button ? 25 : 17;
      rows.push_back(
          {c.kind, c.name, c.page, {x, y, width, height}, c.label, {}, hint, -1, c.hint});
      continue;
    }
    labelNames.push_back(std::string("Label") + c.name);
    // 4 pixels down puts the 13-high label level with the text of its 21-high control.
    rows.push_back(
        {ui::Kind::Label, labelNames.back().c_str(), c.page, {x, y + 4, kLabelWidth, 13}, c.label});
    rows.push_back({c.kind,
                    c.name,
                    c.page,
                    {x + kLabelWidth + 5, y, c.width ? c.width : kControlWidth, 21},
                    "",
                    c.items,
                    c.options | hint,
                    -1,
                    c.hint});
  }
  // clang-format off
  const ui::Row extra[] = {
    // The k-point list fills the left column below its type, row 4 of the grid.
    {ui::Kind::Memo, "MemoKpoints", "TabSheetBasic", {8, 8 + 5 * kRowHeight, 270, 150}},
    {ui::Kind::Label, "LabelCitation", "TabSheetESM", {8, 8 + 6 * kRowHeight, 100, 13}, "Citation"},
    {ui::Kind::Memo, "MemoESMCitation", "TabSheetESM", {8, 26 + 6 * kRowHeight, 560, 60}, "", kCitation, ui::kReadOnly},
    // Below the mass and pseudopotential drop-downs of the page's first row.
    {ui::Kind::StringGrid, "StringGridAttributes", "TabSheetAttributes", {8, 40, 560, 250}},
    // Hidden until a file cell is clicked; it is then moved over that cell.
    {ui::Kind::ComboBox, "ComboBoxPseudo", "TabSheetAttributes", {0, 0, 100, 24}, "", {}, kList | ui::kHidden},
    {ui::Kind::Button, "ButtonUpdatePseudo", "TabSheetAttributes", {8, 300, 170, 25}, "Reload pseudo Files"},
    {ui::Kind::Button, "ButtonOpenPseudoDir", "TabSheetAttributes", {186, 300, 170, 25}, "Open pseudo Directory..."},
    {ui::Kind::Button, "ButtonSet", "", {412, 474, 85, 25}, "Set"},
    {ui::Kind::Button, "ButtonCancel", "", {505, 474, 85, 25}, "Cancel"},
    {ui::Kind::OpenDialog, "OpenDialogPwout"},
};
  // clang-format on
  rows.insert(rows.end(), std::begin(extra), std::end(extra));
  return rows;
}

}  // namespace

std::span<const ui::Row> TFormQEKeywords::rows() {
  static const std::vector<ui::Row> all = buildRows();
  return all;
}

}  // namespace solid

// The controls of the GROMACS keyword dialog, tab by tab.
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "ui/rows.h"

namespace gromacs {

namespace {

const char* const kChargeMethods[] = {"AM1-BCC", "Gasteiger", "User"};
const char* const kNoYes[] = {"no", "yes"};
const char* const kPbc[] = {"xyz", "no", "xy"};
const char* const kVdwTypes[] = {"Cut-off", "Shift", "Switch", "Encad-Shift", "User"};
const char* const kTcoupl[] = {"no",       "berendsen",        "nose-hoover",
                               "andersen", "andersen-massive", "v-rescale"};
const char* const kPcoupl[] = {"no", "berendsen", "parrinello-Rahman", "MTTK"};
const char* const kScaling[] = {"no", "all", "com"};
const char* const kConstraints[] = {"none", "hbonds", "all-bonds", "h-angles", "all-angles"};
const char* const kAlgorithms[] = {"LINCS", "SHAKE"};
const char* const kNsTypes[] = {"grid", "simple"};
const char* const kCutoffSchemes[] = {"Verlet", "group"};
const char* const kPmeOrders[] = {"4", "6", "8", "10"};
const char* const kDispCorr[] = {"no", "EnerPres", "Ener"};

using ui::Kind;

// clang-format off
// A parameter of the two "Parameters" tabs: its label, and 134 pixels to the right its edit or
// drop-down list, in the tab's left (8) or right (308) column.
#define QV_PARAM_EDIT(tab, left, top, name, caption)                                          \
  {Kind::Label, "Label" #name, "TabSheetParameters" #tab, {left, top + 4, 130, 13}, caption}, \
  {Kind::Edit, "Edit" #name, "TabSheetParameters" #tab, {left + 134, top, 80, 21}}
#define QV_PARAM_COMBO(tab, left, top, name, caption, items)                                  \
  {Kind::Label, "Label" #name, "TabSheetParameters" #tab, {left, top + 4, 130, 13}, caption}, \
  {Kind::ComboBox, "ComboBox" #name, "TabSheetParameters" #tab, {left + 134, top, 150, 21},   \
   "", items, ui::kDropDownList}
// One of the four solvent slots: its number, its solvent and its molecule count.
#define QV_SOLVENT_SLOT(n, top)                                                               \
  {Kind::Label, "LabelSolvent" #n, "GroupBoxSolvate", {8, top + 4, 14, 13}, #n},              \
  {Kind::ComboBox, "ComboBoxSolvent" #n, "GroupBoxSolvate", {26, top, 140, 21}, "", {},       \
   ui::kDropDownList},                                                                        \
  {Kind::Edit, "EditNmol" #n, "GroupBoxSolvate", {170, top, 70, 21}}

const ui::Row kRows[] = {
    {Kind::PageControl, "PageControl1", "", {8, 8, 624, 440}},
    {Kind::TabSheet, "TabSheetPreprocess", "PageControl1", {}, "Preprocess"},
    {Kind::TabSheet, "TabSheetParameters1", "PageControl1", {}, "Parameters (1)"},
    {Kind::TabSheet, "TabSheetParameters2", "PageControl1", {}, "Parameters (2)"},
    {Kind::TabSheet, "TabSheetOptions", "PageControl1", {}, "Options"},
    {Kind::TabSheet, "TabSheetForceField", "PageControl1", {}, "Force Field"},
    {Kind::GroupBox, "GroupBoxPdb2gmx", "TabSheetPreprocess", {8, 4, 296, 250}, "pdb2gmx"},
    {Kind::RadioButton, "RadioButtonAcpype", "GroupBoxPdb2gmx", {8, 18, 92, 17}, "Use acpype", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonPdb2gmx", "GroupBoxPdb2gmx", {102, 18, 100, 17}, "Use pdb2gmx"},
    {Kind::RadioButton, "RadioButtonNoSolute", "GroupBoxPdb2gmx", {204, 18, 86, 17}, "No Solute"},
    {Kind::Label, "LabelChargeMethod", "GroupBoxPdb2gmx", {8, 42, 60, 13}, "Method"},
    {Kind::RadioGroup, "RadioGroupChargeMethod", "GroupBoxPdb2gmx", {8, 56, 280, 40}, "", kChargeMethods},
    {Kind::Label, "LabelCharge", "GroupBoxPdb2gmx", {8, 106, 70, 13}, "Net Charge"},
    {Kind::Edit, "EditCharge", "GroupBoxPdb2gmx", {90, 102, 50, 21}, "0"},
    {Kind::CheckBox, "CheckBoxIgnoreH", "GroupBoxPdb2gmx", {8, 128, 120, 17}, "Ignore H atom", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxLigand", "GroupBoxPdb2gmx", {130, 128, 160, 17}, "Use acpype for ligand"},
    {Kind::Label, "LabelForceField", "GroupBoxPdb2gmx", {8, 154, 70, 13}, "Force Field"},
    {Kind::ComboBox, "ComboBoxForceField", "GroupBoxPdb2gmx", {90, 150, 196, 21}, "", {}, ui::kDropDownList},
    {Kind::CheckBox, "CheckBoxUseUserItp", "GroupBoxPdb2gmx", {8, 178, 110, 17}, "Use user's itp"},
    {Kind::Edit, "EditUserItp", "GroupBoxPdb2gmx", {120, 176, 166, 21}},
    {Kind::Label, "LabelWaterModel", "GroupBoxPdb2gmx", {8, 206, 70, 13}, "Water Model"},
    {Kind::ComboBox, "ComboBoxWaterModel", "GroupBoxPdb2gmx", {90, 202, 100, 21}, "", {}, ui::kDropDownList},
    {Kind::GroupBox, "GroupBoxEditconf", "TabSheetPreprocess", {312, 4, 296, 130}, "editconf"},
    {Kind::Label, "LabelBoxType", "GroupBoxEditconf", {8, 22, 60, 13}, "Box Type"},
    {Kind::ComboBox, "ComboBoxBoxType", "GroupBoxEditconf", {80, 18, 110, 21}, "", {}, ui::kDropDownList},
    {Kind::Button, "ButtonImportBox", "GroupBoxEditconf", {200, 16, 80, 25}, "Import"},
    {Kind::CheckBox, "CheckBoxDistance", "GroupBoxEditconf", {8, 48, 100, 17}, "Distance [nm]", {}, ui::kChecked},
    {Kind::Edit, "EditDistance", "GroupBoxEditconf", {110, 46, 50, 21}, "1.5"},
    {Kind::Label, "LabelBox", "GroupBoxEditconf", {8, 76, 60, 13}, "Box [nm]"},
    {Kind::Edit, "EditBoxA", "GroupBoxEditconf", {80, 72, 50, 21}, "3.0"},
    {Kind::Edit, "EditBoxB", "GroupBoxEditconf", {134, 72, 50, 21}, "3.0"},
    {Kind::Edit, "EditBoxC", "GroupBoxEditconf", {188, 72, 50, 21}, "3.0"},
    {Kind::Label, "LabelAngles", "GroupBoxEditconf", {8, 102, 60, 13}, "Angles"},
    {Kind::Edit, "EditAnglesBC", "GroupBoxEditconf", {80, 98, 50, 21}, "90.0"},
    {Kind::Edit, "EditAnglesCA", "GroupBoxEditconf", {134, 98, 50, 21}, "90.0"},
    {Kind::Edit, "EditAnglesAB", "GroupBoxEditconf", {188, 98, 50, 21}, "90.0"},
    {Kind::GroupBox, "GroupBoxSolvate", "TabSheetPreprocess", {312, 134, 296, 124}, "solvate / insert-molecules"},
    {Kind::Label, "LabelSolventHead", "GroupBoxSolvate", {26, 16, 100, 13}, "Solvent"},
    {Kind::Label, "LabelNmolHead", "GroupBoxSolvate", {170, 16, 100, 13}, "maxsol/nmol"},
    QV_SOLVENT_SLOT(1, 32),
    QV_SOLVENT_SLOT(2, 54),
    QV_SOLVENT_SLOT(3, 76),
    QV_SOLVENT_SLOT(4, 98),
    {Kind::GroupBox, "GroupBoxGenion", "TabSheetPreprocess", {312, 262, 296, 128}, "genion"},
    {Kind::CheckBox, "CheckBoxAddIons", "GroupBoxGenion", {8, 16, 80, 17}, "Add Ions"},
    {Kind::CheckBox, "CheckBoxNeutral", "GroupBoxGenion", {100, 16, 80, 17}, "Neutral", {}, ui::kChecked},
    {Kind::Label, "LabelConcentration", "GroupBoxGenion", {8, 40, 146, 13}, "Concentration [mol/liter]"},
    {Kind::Edit, "EditConcentration", "GroupBoxGenion", {160, 36, 60, 21}, "0.15"},
    {Kind::Label, "LabelPositiveion", "GroupBoxGenion", {8, 62, 70, 13}, "Positive Ion"},
    {Kind::ComboBox, "ComboBoxPositiveionSelect", "GroupBoxGenion", {90, 58, 70, 21}, "", {}, ui::kDropDownList},
    {Kind::Edit, "EditPositiveionNumber", "GroupBoxGenion", {166, 58, 50, 21}, "0"},
    {Kind::Label, "LabelNegativeion", "GroupBoxGenion", {8, 84, 70, 13}, "Negative Ion"},
    {Kind::ComboBox, "ComboBoxNegativeionSelect", "GroupBoxGenion", {90, 80, 70, 21}, "", {}, ui::kDropDownList},
    {Kind::Edit, "EditNegativeionNumber", "GroupBoxGenion", {166, 80, 50, 21}, "0"},
    {Kind::Label, "LabelReplaced", "GroupBoxGenion", {8, 106, 96, 13}, "Replaced Solvent"},
    {Kind::ComboBox, "ComboBoxReplaced", "GroupBoxGenion", {110, 102, 110, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelVolRho", "TabSheetPreprocess", {8, 394, 600, 13}, "Estimated Volume = *** [Å^3] Density = *** [g/cm^3]"},
    {Kind::CheckBox, "CheckBoxExtend", "TabSheetParameters1", {8, 8, 180, 17}, "Extending Simulation"},
    QV_PARAM_COMBO(1, 8, 32, GenVel, "gen-vel", kNoYes),
    QV_PARAM_COMBO(1, 8, 56, Integrator, "integrator", {}),
    QV_PARAM_EDIT(1, 8, 80, Dt, "dt [ps]"),
    QV_PARAM_EDIT(1, 8, 104, Nsteps, "nsteps"),
    QV_PARAM_EDIT(1, 8, 128, Emtol, "emtol [kJ/mol/nm]"),
    QV_PARAM_EDIT(1, 8, 152, Emstep, "emstep [nm]"),
    QV_PARAM_COMBO(1, 8, 176, Pbc, "pbc", kPbc),
    QV_PARAM_COMBO(1, 8, 200, Coulombtype, "coulombtype", {}),
    QV_PARAM_EDIT(1, 8, 224, Rcoulomb, "rcoulomb [nm]"),
    QV_PARAM_COMBO(1, 8, 248, Vdwtype, "vdwtype", kVdwTypes),
    QV_PARAM_EDIT(1, 8, 272, RvdwSwitch, "rvdw-switch [nm]"),
    QV_PARAM_EDIT(1, 8, 296, Rvdw, "rvdw [nm]"),
    QV_PARAM_COMBO(1, 8, 320, Tcoupl, "tcoupl", kTcoupl),
    QV_PARAM_EDIT(1, 8, 344, TcGrps, "tc-grps"),
    QV_PARAM_EDIT(1, 8, 368, TauT, "tau-t [ps]"),
    QV_PARAM_EDIT(1, 308, 8, RefT, "ref-t [K]"),
    QV_PARAM_COMBO(1, 308, 32, Pcoupl, "pcoupl", kPcoupl),
    QV_PARAM_EDIT(1, 308, 56, TauP, "tau-p [ps]"),
    QV_PARAM_EDIT(1, 308, 80, Compressibility, "compressibility [1/bar]"),
    QV_PARAM_EDIT(1, 308, 104, RefP, "ref-p [bar]"),
    QV_PARAM_COMBO(1, 308, 128, RefcoordScaling, "refcoord-scaling", kScaling),
    QV_PARAM_COMBO(2, 8, 8, Constraints, "constraints", kConstraints),
    QV_PARAM_COMBO(2, 8, 32, ConstraintAlgorithm, "constraint-algorithm", kAlgorithms),
    QV_PARAM_EDIT(2, 8, 56, Nstxout, "nstxout"),
    QV_PARAM_EDIT(2, 8, 80, Nstvout, "nstvout"),
    QV_PARAM_EDIT(2, 8, 104, Nstenergy, "nstenergy"),
    QV_PARAM_EDIT(2, 8, 128, NstxoutCompressed, "nstxout-compressed"),
    QV_PARAM_EDIT(2, 8, 152, Nstlist, "nstlist"),
    QV_PARAM_COMBO(2, 8, 176, NsType, "ns-type", kNsTypes),
    QV_PARAM_COMBO(2, 8, 200, CutoffScheme, "cutoff-scheme", kCutoffSchemes),
    {Kind::CheckBox, "CheckBoxBufferTolerance", "TabSheetParameters2", {8, 224, 180, 17}, "Use buffer-tolerance"},
    QV_PARAM_EDIT(2, 8, 248, BufferTolerance, "verlet-buffer-tolerance"),
    QV_PARAM_EDIT(2, 8, 272, Rlist, "rlist"),
    QV_PARAM_EDIT(2, 8, 296, FourierNx, "fourier-nx"),
    QV_PARAM_EDIT(2, 8, 320, FourierNy, "fourier-ny"),
    QV_PARAM_EDIT(2, 8, 344, FourierNz, "fourier-nz"),
    QV_PARAM_COMBO(2, 8, 368, PmeOrder, "pme-order", kPmeOrders),
    QV_PARAM_EDIT(2, 308, 8, EwaldRtol, "ewald-rtol"),
    QV_PARAM_COMBO(2, 308, 32, DispCorr, "DispCorr", kDispCorr),
    QV_PARAM_EDIT(2, 308, 56, LincsOrder, "lincs-order"),
    QV_PARAM_EDIT(2, 308, 80, LincsIter, "lincs-iter"),
    QV_PARAM_COMBO(2, 308, 104, Continuation, "continuation", kNoYes),
    QV_PARAM_EDIT(2, 308, 128, ShakeTol, "shake-tol"),
    {Kind::CheckBox, "CheckBoxFlexible", "TabSheetParameters2", {308, 200, 92, 17}, "-DFLEXIBLE"},
    {Kind::CheckBox, "CheckBoxPosres", "TabSheetParameters2", {400, 200, 82, 17}, "-DPOSRES"},
    {Kind::CheckBox, "CheckBoxPosresLigand", "TabSheetParameters2", {482, 200, 130, 17}, "-DPOSRES_LIGAND"},
    {Kind::Label, "LabelPrintNoseVar", "TabSheetParameters2", {308, 232, 190, 13}, "print-nose-hoover-chain-variables"},
    {Kind::ComboBox, "ComboBoxPrintNoseVar", "TabSheetParameters2", {508, 228, 60, 21}, "", kNoYes, ui::kDropDownList},
    {Kind::Label, "LabelOtherSettings", "TabSheetParameters2", {308, 258, 120, 13}, "Other Parameters"},
    {Kind::Memo, "MemoOtherSettings", "TabSheetParameters2", {308, 276, 300, 128}},
    {Kind::GroupBox, "GroupBoxMdrun", "TabSheetOptions", {8, 8, 400, 120}, "mdrun"},
    {Kind::CheckBox, "CheckBoxMPI", "GroupBoxMdrun", {8, 20, 160, 17}, "MPI (for Remote Job)"},
    {Kind::Label, "LabelProcs", "GroupBoxMdrun", {180, 22, 90, 13}, "# of Processes", {}, ui::kDisabled},
    {Kind::Edit, "EditProcs", "GroupBoxMdrun", {280, 18, 50, 21}, "1", {}, ui::kDisabled},
    {Kind::Label, "LabelThreads", "GroupBoxMdrun", {180, 48, 90, 13}, "# of Threads"},
    {Kind::Edit, "EditThreads", "GroupBoxMdrun", {280, 44, 50, 21}, "1"},
    {Kind::CheckBox, "CheckBoxVerbose", "GroupBoxMdrun", {8, 46, 160, 17}, "Verbose Output", {}, ui::kChecked},
    {Kind::Label, "LabelMaxwarn", "GroupBoxMdrun", {180, 74, 90, 13}, "maxwarn"},
    {Kind::Edit, "EditMaxwarn", "GroupBoxMdrun", {280, 70, 50, 21}, "10"},
    {Kind::CheckBox, "CheckBoxBackup", "TabSheetOptions", {8, 136, 230, 17}, "Backup Working Directory", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxConcat", "TabSheetOptions", {8, 160, 230, 17}, "Concatenate .edr and .trr File"},
    {Kind::CheckBox, "CheckBoxNoJump", "TabSheetOptions", {8, 184, 230, 17}, "Unwrap Atoms (trjconv -pbc nojump)", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxEnableDouble", "TabSheetOptions", {8, 208, 230, 17}, "Enable Double Precision"},
    {Kind::CheckBox, "CheckBoxRescaleVel", "TabSheetOptions", {8, 232, 230, 17}, "Rescale Velocities before Run to "},
    {Kind::Edit, "EditTempRescale", "TabSheetOptions", {240, 230, 50, 21}, "300"},
    {Kind::Label, "LabelTempRescale", "TabSheetOptions", {294, 234, 20, 13}, "[K]"},
    {Kind::CheckBox, "CheckBoxRescaleBox", "TabSheetOptions", {8, 256, 300, 17}, "Rescale Box Size before Run to Average Value"},
    {Kind::Button, "ButtonRestoreWorkDir", "TabSheetOptions", {8, 288, 180, 25}, "Restore Working Directory"},
    {Kind::Panel, "PanelForceField", "TabSheetForceField", {0, 0, 616, 412}},
    {Kind::Button, "ButtonOK", "", {232, 456, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {312, 456, 75, 25}, "Cancel"},
    {Kind::Button, "ButtonLoad", "", {392, 456, 75, 25}, "Load"},
    {Kind::Button, "ButtonSave", "", {472, 456, 75, 25}, "Save"},
    {Kind::Button, "ButtonReset", "", {552, 456, 75, 25}, "Reset"},
};
// clang-format on
#undef QV_PARAM_EDIT
#undef QV_PARAM_COMBO
#undef QV_SOLVENT_SLOT

}  // namespace

std::span<const ui::Row> TFormGromacsKeywords::rows() {
  return kRows;
}

}  // namespace gromacs

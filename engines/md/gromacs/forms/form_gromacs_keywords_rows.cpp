// The controls of the GROMACS keyword dialog, tab by tab.
#include <cassert>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "ui/rows.h"

namespace gromacs {

namespace {

// The captions are shown in this order, so moving one changes which button stands at which place
// in RadioGroupChargeMethod.
const char* const kChargeMethods[] = {"AM1-BCC", "Gasteiger", "User"};
// "no" comes first, so it is entry 0 of ComboBoxPrintNoseVar and "yes" is entry 1.
const char* const kNoYes[] = {"no", "yes"};

using ui::Kind;

// clang-format off
// A control and the label left of it, whose text sits 4 pixels lower; the rest is the control's.
#define QV_LABELLED(kind, name, parent, x, top, width, label, labelX, labelWidth, caption, ...) \
  {Kind::Label, label, parent, {labelX, top + 4, labelWidth, 13}, caption},                    \
  {kind, name, parent, {x, top, width, 21}, __VA_ARGS__}
// One of the four solvent slots: its number, its solvent and its molecule count.
#define QV_SOLVENT_SLOT(n, top) \
  QV_LABELLED(Kind::ComboBox, "ComboBoxSolvent" #n, "GroupBoxSolvate", 26, top, 140, "LabelSolvent" #n, 8, 14, #n, "", {}, ui::kDropDownList), \
  {Kind::Edit, "EditNmol" #n, "GroupBoxSolvate", {170, top, 70, 21}}

// Each row names its parent by string, and a parent's row stands before those of its children; ""
// puts a control on the form itself. Bounds count from the parent's corner, so GroupBoxEditconf
// sits at x 312 while its children start again at 8. A labelled entry expands to two rows, label
// first: EditCharge at top 102 gives LabelCharge at {8, 106, 70, 13} and the edit at {90, 102, 50,
// 21} with text "0". The two Parameters tabs get only their sheets here; rows() adds their
// contents.
const ui::Row kHead[] = {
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
    QV_LABELLED(Kind::Edit, "EditCharge", "GroupBoxPdb2gmx", 90, 102, 50, "LabelCharge", 8, 70, "Net Charge", "0"),
    QV_LABELLED(Kind::Edit, "EditLigandResidue", "GroupBoxPdb2gmx", 206, 102, 80, "LabelLigandResidue", 150, 54, "Ligand", ""),
    {Kind::CheckBox, "CheckBoxIgnoreH", "GroupBoxPdb2gmx", {8, 128, 120, 17}, "Ignore H atom", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxLigand", "GroupBoxPdb2gmx", {130, 128, 160, 17}, "Use acpype for ligand"},
    QV_LABELLED(Kind::ComboBox, "ComboBoxForceField", "GroupBoxPdb2gmx", 90, 150, 196, "LabelForceField", 8, 70, "Force Field", "", {}, ui::kDropDownList),
    {Kind::CheckBox, "CheckBoxUseUserItp", "GroupBoxPdb2gmx", {8, 178, 110, 17}, "Use user's itp"},
    {Kind::Edit, "EditUserItp", "GroupBoxPdb2gmx", {120, 176, 166, 21}},
    QV_LABELLED(Kind::ComboBox, "ComboBoxWaterModel", "GroupBoxPdb2gmx", 90, 202, 100, "LabelWaterModel", 8, 70, "Water Model", "", {}, ui::kDropDownList),
    {Kind::GroupBox, "GroupBoxEditconf", "TabSheetPreprocess", {312, 4, 296, 130}, "editconf"},
    QV_LABELLED(Kind::ComboBox, "ComboBoxBoxType", "GroupBoxEditconf", 80, 18, 110, "LabelBoxType", 8, 60, "Box Type", "", {}, ui::kDropDownList),
    {Kind::Button, "ButtonImportBox", "GroupBoxEditconf", {200, 16, 80, 25}, "Import"},
    {Kind::CheckBox, "CheckBoxDistance", "GroupBoxEditconf", {8, 48, 100, 17}, "Distance [nm]", {}, ui::kChecked},
    {Kind::Edit, "EditDistance", "GroupBoxEditconf", {110, 46, 50, 21}, "1.5"},
    QV_LABELLED(Kind::Edit, "EditBoxA", "GroupBoxEditconf", 80, 72, 50, "LabelBox", 8, 60, "Box [nm]", "3.0"),
    {Kind::Edit, "EditBoxB", "GroupBoxEditconf", {134, 72, 50, 21}, "3.0"},
    {Kind::Edit, "EditBoxC", "GroupBoxEditconf", {188, 72, 50, 21}, "3.0"},
    QV_LABELLED(Kind::Edit, "EditAnglesBC", "GroupBoxEditconf", 80, 98, 50, "LabelAngles", 8, 60, "Angles", "90.0"),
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
    QV_LABELLED(Kind::Edit, "EditConcentration", "GroupBoxGenion", 160, 36, 60, "LabelConcentration", 8, 146, "Concentration [mol/liter]", "0.15"),
    QV_LABELLED(Kind::ComboBox, "ComboBoxPositiveionSelect", "GroupBoxGenion", 90, 58, 70, "LabelPositiveion", 8, 70, "Positive Ion", "", {}, ui::kDropDownList),
    {Kind::Edit, "EditPositiveionNumber", "GroupBoxGenion", {166, 58, 50, 21}, "0"},
    QV_LABELLED(Kind::ComboBox, "ComboBoxNegativeionSelect", "GroupBoxGenion", 90, 80, 70, "LabelNegativeion", 8, 70, "Negative Ion", "", {}, ui::kDropDownList),
    {Kind::Edit, "EditNegativeionNumber", "GroupBoxGenion", {166, 80, 50, 21}, "0"},
    QV_LABELLED(Kind::ComboBox, "ComboBoxReplaced", "GroupBoxGenion", 110, 102, 110, "LabelReplaced", 8, 96, "Replaced Solvent", "", {}, ui::kDropDownList),
    {Kind::Label, "LabelVolRho", "TabSheetPreprocess", {8, 394, 600, 13}, "Estimated Volume = *** [Å^3] Density = *** [g/cm^3]"},
};
// The second tab's define flags and free text, the last two tabs and the buttons.
const ui::Row kTail[] = {
    {Kind::CheckBox, "CheckBoxFlexible", "TabSheetParameters2", {308, 200, 92, 17}, "-DFLEXIBLE"},
    {Kind::CheckBox, "CheckBoxPosres", "TabSheetParameters2", {400, 200, 82, 17}, "-DPOSRES"},
    {Kind::CheckBox, "CheckBoxPosresLigand", "TabSheetParameters2", {482, 200, 130, 17}, "-DPOSRES_LIGAND"},
    QV_LABELLED(Kind::ComboBox, "ComboBoxPrintNoseVar", "TabSheetParameters2", 508, 228, 60, "LabelPrintNoseVar", 308, 190, "print-nose-hoover-chain-variables", "", kNoYes, ui::kDropDownList),
    {Kind::Label, "LabelOtherSettings", "TabSheetParameters2", {308, 258, 120, 13}, "Other Parameters"},
    {Kind::Memo, "MemoOtherSettings", "TabSheetParameters2", {308, 276, 300, 128}},
    {Kind::GroupBox, "GroupBoxMdrun", "TabSheetOptions", {8, 8, 400, 120}, "mdrun"},
    {Kind::CheckBox, "CheckBoxMPI", "GroupBoxMdrun", {8, 20, 160, 17}, "MPI (for Remote Job)"},
    {Kind::Label, "LabelProcs", "GroupBoxMdrun", {180, 22, 90, 13}, "# of Processes", {}, ui::kDisabled},
    {Kind::Edit, "EditProcs", "GroupBoxMdrun", {280, 18, 50, 21}, "1", {}, ui::kDisabled},
    QV_LABELLED(Kind::Edit, "EditThreads", "GroupBoxMdrun", 280, 44, 50, "LabelThreads", 180, 90, "# of Threads", "1"),
    {Kind::CheckBox, "CheckBoxVerbose", "GroupBoxMdrun", {8, 46, 160, 17}, "Verbose Output", {}, ui::kChecked},
    QV_LABELLED(Kind::Edit, "EditMaxwarn", "GroupBoxMdrun", 280, 70, 50, "LabelMaxwarn", 180, 90, "maxwarn", "10"),
    {Kind::CheckBox, "CheckBoxBackup", "TabSheetOptions", {8, 136, 230, 17}, "Backup Working Directory", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxConcat", "TabSheetOptions", {8, 160, 230, 17}, "Concatenate .edr and .trr File"},
    {Kind::CheckBox, "CheckBoxNoJump", "TabSheetOptions", {8, 184, 230, 17}, "Unwrap Atoms (trjconv -pbc nojump)", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxEnableDouble", "TabSheetOptions", {8, 208, 230, 17}, "Enable Double Precision"},
    {Kind::CheckBox, "CheckBoxRescaleVel", "TabSheetOptions", {8, 232, 230, 17}, "Rescale Velocities before Run to "},
    {Kind::Edit, "EditTempRescale", "TabSheetOptions", {240, 230, 50, 21}, "300"},
    {Kind::Label, "LabelTempRescale", "TabSheetOptions", {294, 234, 20, 13}, "[K]"},
    {Kind::CheckBox, "CheckBoxRescaleBox", "TabSheetOptions", {8, 256, 300, 17}, "Rescale Box Size before Run to Average Value"},
    {Kind::Button, "ButtonRestoreWorkDir", "TabSheetOptions", {8, 288, 180, 25}, "Restore Working Directory"},
    // The force-field frame is placed into this panel by the form.
    {Kind::Panel, "PanelForceField", "TabSheetForceField", {0, 0, 616, 412}},
    {Kind::Button, "ButtonOK", "", {232, 456, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {312, 456, 75, 25}, "Cancel"},
    {Kind::Button, "ButtonLoad", "", {392, 456, 75, 25}, "Load"},
    {Kind::Button, "ButtonSave", "", {472, 456, 75, 25}, "Save"},
    {Kind::Button, "ButtonReset", "", {552, 456, 75, 25}, "Reset"},
};
// clang-format on
#undef QV_SOLVENT_SLOT
#undef QV_LABELLED

// A "Parameters" tab: the settings table's fields from the first key to the last, in its order,
// 16 to a column 24 pixels apart, the left column at 8 and the right at 308; a check box
// alone, any other control 134 pixels right of its label.
void addParameterRows(const char* sheet, std::string_view first, std::string_view last,
                      std::vector<ui::Row>& rows, std::deque<std::string>& texts) {
  // The order of this table is the order on the tab, so moving a field within it also moves its
  // control on the screen.
  const auto fields = SettingFields();
  // first has to be a key of the table, since the search below ends only on a match.
  auto field = fields.begin();
  while (field->key != first) ++field;
  // slot counts fields, not rows: a label and its control share one slot. The loop has no end
  // condition of its own because the field matching last must still get its rows before the break
  // at the bottom.
  for (int slot = 0;; ++slot, ++field) {
    // Reached when last is missing from the table or stands before first; in a build with asserts
    // this stops before the end iterator is read.
    assert(field != fields.end());
    const SettingField& f = *field;
    // Slot 15 lands at left 8, top 368, and slot 16 starts the right column at 308, 8. There is no
    // third column: slot 32 would fall on slot 16 again, so a range may hold at most 32 fields.
    const int left = slot < 16 ? 8 : 308, top = 8 + slot % 16 * 24;
    // The kind of control is read from the prefix of its name: "CheckBox", "Edit", and anything
    // else is built as a combo box. A string is made of it for the prefix tests and the cut below.
    const std::string control = f.control;
    if (control.starts_with("CheckBox")) {
      // The box carries its own caption, taken from f.label alone; the fallback to the .mdp name
      // and the unit applies only to the other kinds.
      rows.push_back({Kind::CheckBox, f.control, sheet, {left, top, 180, 17}, f.label});
    } else {
      const bool edit = control.starts_with("Edit");
      // Cuts the prefix, 4 characters for "Edit" and 8 for "ComboBox", so both EditXyz and
      // ComboBoxXyz would give LabelXyz. The row keeps only a pointer to the characters, so the
      // string has to live in texts rather than in a local.
      const char* label = texts.emplace_back("Label" + control.substr(edit ? 4 : 8)).c_str();
      // An empty label falls back to the .mdp name. The reference stays good while the unit is
      // appended, because it names the element in the deque itself; a name abc with unit ps
      // becomes "abc [ps]".
      std::string& caption = texts.emplace_back(*f.label ? f.label : f.mdp);
      // Only the bare .mdp name gets the unit; a caption of its own is shown as it stands.
      if (!*f.label && *f.unit) caption += " [" + std::string(f.unit) + "]";
      // c_str() is taken only now, after the unit was added, since appending can move the
      // characters and leave an earlier pointer dangling.
      rows.push_back({Kind::Label, label, sheet, {left, top + 4, 130, 13}, caption.c_str()});
      // The label ends at left + 130, which leaves a gap of 4 pixels. A combo box in the left
      // column ends at 8 + 134 + 150 = 292, short of the right column at 308.
      const ui::Bounds bounds{left + 134, top, edit ? 80 : 150, 21};
      // The edit's row has no starting text; the combo box gets its list from the field's key, and
      // as a drop-down list it takes no typed values.
      rows.push_back(edit ? ui::Row{Kind::Edit, f.control, sheet, bounds}
                          : ui::Row{Kind::ComboBox, f.control, sheet, bounds, "",
                                    FieldChoices(f.key), ui::kDropDownList});
    }
    // Tested after the rows are added, so last is included, and first equal to last gives exactly
    // one field.
    if (f.key == last) break;
  }
}

}  // namespace

// The list is built on the first call and shared by every later one, so the returned span stays
// valid after the call and between dialogs.
std::span<const ui::Row> TFormGromacsKeywords::rows() {
  // The made names and captions, which the rows point into; a deque never moves them.
  static std::deque<std::string> texts;
  // texts is declared before this vector, so it is constructed first and destroyed last, and the
  // pointers in the rows never outlive their strings. Being static, it is also usable in the
  // lambda without a capture.
  static const std::vector<ui::Row> all = [] {
    // The head goes first because it holds the tab sheets that the rows added next name as their
    // parents.
    std::vector<ui::Row> out(std::begin(kHead), std::end(kHead));
    // A field put into the settings table between these two keys appears on the tab with no change
    // here; one outside both ranges gets no row from these calls.
    addParameterRows("TabSheetParameters1", "EXTEND", "REFCOORD_SCALING", out, texts);
    // This tab has less room than the first: kTail puts CheckBoxFlexible at {308, 200}, exactly
    // where slot 24 would go (8 + 8 * 24 = 200). The range therefore has to stay within 24 fields,
    // the last of them at top 176.
    addParameterRows("TabSheetParameters2", "CONSTRAINTS", "SHAKE_TOL", out, texts);
    // The tail shares TabSheetParameters2 with the rows just added, filling the right column from
    // 200 down. Its buttons have the form as parent and sit at 456, below the page control, which
    // ends at 8 + 440 = 448.
    out.insert(out.end(), std::begin(kTail), std::end(kTail));
    return out;
  }();
  // The vector is const and never grows after this point, so the span over its elements cannot be
  // invalidated by a reallocation.
  return all;
}

}  // namespace gromacs

// The controls of the LAMMPS keyword dialog, page by page.
#include "engines/md/lammps/forms/form_lammps_keywords.h"
#include "ui/rows.h"

namespace lammps {

namespace {

// These are the column headings of ListViewCharge, left to right, so index 0 is the type column
// and index 1 the charge column. The array comes before kRows because the list view's row names
// it, and it has static storage, so it stays valid however long a row refers to it. A new heading
// goes in here and needs no change to that row, but the code that fills the list and reads it back
// must agree with the new column order.
const char* const kChargeColumns[] = {"Atom Type", "Charge"};
// The combo boxes in the table all take this style: the user picks an item and cannot type one.
// Their text is therefore an entry the form put in the list, or nothing. The style is the last
// value of a row, so each combo row writes an empty caption and an empty column list before it to
// reach that place. Leaving either out would put the style into the wrong field.
constexpr unsigned kList = ui::kDropDownList;

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::PageControl, "PageControl1", "", {8, 8, 664, 472}},
    {ui::Kind::TabSheet, "TabSheetData", "PageControl1", {}, ".data File"},
    {ui::Kind::TabSheet, "TabSheetIn", "PageControl1", {}, ".in File"},
    {ui::Kind::CheckBox, "CheckBoxSpecifyData", "TabSheetData", {12, 12, 140, 17}, "Specify data file"},
    {ui::Kind::Edit, "EditDataFile", "TabSheetData", {156, 10, 400, 21}},
    {ui::Kind::Button, "ButtonDataFile", "TabSheetData", {562, 9, 30, 23}, "..."},
    {ui::Kind::CheckBox, "CheckBoxMPI", "TabSheetData", {12, 42, 60, 17}, "MPI"},
    {ui::Kind::Edit, "EditProcs", "TabSheetData", {80, 40, 50, 21}},
    {ui::Kind::Label, "LabelProcs", "TabSheetData", {136, 43, 60, 13}, "processes"},
    {ui::Kind::GroupBox, "GroupBoxBox", "TabSheetData", {12, 72, 330, 200}, "Simulation Box"},
    {ui::Kind::Label, "LabelBoxDistance", "GroupBoxBox", {12, 24, 50, 13}, "Distance"},
    {ui::Kind::Edit, "EditBoxDistance", "GroupBoxBox", {70, 21, 60, 21}},
    {ui::Kind::Button, "ButtonAutoGenerate", "GroupBoxBox", {140, 19, 110, 25}, "Auto Generate"},
    {ui::Kind::Label, "LabelLow", "GroupBoxBox", {70, 56, 60, 13}, "Low"},
    {ui::Kind::Label, "LabelHigh", "GroupBoxBox", {150, 56, 60, 13}, "High"},
    {ui::Kind::Label, "LabelX", "GroupBoxBox", {12, 77, 50, 13}, "X"},
    {ui::Kind::Edit, "EditXlo", "GroupBoxBox", {70, 74, 74, 21}},
    {ui::Kind::Edit, "EditXhi", "GroupBoxBox", {150, 74, 74, 21}},
    {ui::Kind::Label, "LabelY", "GroupBoxBox", {12, 104, 50, 13}, "Y"},
    {ui::Kind::Edit, "EditYlo", "GroupBoxBox", {70, 101, 74, 21}},
    {ui::Kind::Edit, "EditYhi", "GroupBoxBox", {150, 101, 74, 21}},
    {ui::Kind::Label, "LabelZ", "GroupBoxBox", {12, 131, 50, 13}, "Z"},
    {ui::Kind::Edit, "EditZlo", "GroupBoxBox", {70, 128, 74, 21}},
    {ui::Kind::Edit, "EditZhi", "GroupBoxBox", {150, 128, 74, 21}},
    {ui::Kind::Label, "LabelTilt", "GroupBoxBox", {12, 166, 50, 13}, "XY XZ YZ"},
    {ui::Kind::Edit, "EditXY", "GroupBoxBox", {70, 163, 74, 21}},
    {ui::Kind::Edit, "EditXZ", "GroupBoxBox", {150, 163, 74, 21}},
    {ui::Kind::Edit, "EditYZ", "GroupBoxBox", {230, 163, 74, 21}},
    {ui::Kind::ListView, "ListViewCharge", "TabSheetData", {360, 72, 230, 200}, "", kChargeColumns},
    {ui::Kind::Label, "LabelUnits", "TabSheetIn", {12, 14, 90, 13}, "units"},
    // The lists are filled by the form: the units decide which atom and pair styles are offered.
    {ui::Kind::ComboBox, "ComboBoxUnits", "TabSheetIn", {110, 10, 130, 21}, "", {}, kList},
    {ui::Kind::Label, "LabelAtomStyle", "TabSheetIn", {12, 40, 90, 13}, "atom_style"},
    {ui::Kind::ComboBox, "ComboBoxAtomStyle", "TabSheetIn", {110, 36, 130, 21}, "", {}, kList},
    {ui::Kind::Label, "LabelBoundary", "TabSheetIn", {12, 66, 90, 13}, "boundary"},
    {ui::Kind::ComboBox, "ComboBoxBoundaryX", "TabSheetIn", {110, 62, 40, 21}, "", {}, kList},
    {ui::Kind::ComboBox, "ComboBoxBoundaryY", "TabSheetIn", {155, 62, 40, 21}, "", {}, kList},
    {ui::Kind::ComboBox, "ComboBoxBoundaryZ", "TabSheetIn", {200, 62, 40, 21}, "", {}, kList},
    {ui::Kind::CheckBox, "CheckBoxBoxTiltLarge", "TabSheetIn", {110, 88, 130, 17}, "box tilt large"},
    {ui::Kind::Label, "LabelPairStyle", "TabSheetIn", {12, 114, 90, 13}, "pair_style"},
    {ui::Kind::ComboBox, "ComboBoxPairStyle", "TabSheetIn", {110, 110, 130, 21}, "", {}, kList},
    {ui::Kind::Label, "LabelPotentialFile", "TabSheetIn", {12, 140, 90, 13}, "potential file"},
    {ui::Kind::ComboBox, "ComboBoxPotentialFile", "TabSheetIn", {110, 136, 130, 21}, "", {}, kList},
    {ui::Kind::Label, "LabelDumpInterval", "TabSheetIn", {12, 166, 90, 13}, "dump interval"},
    {ui::Kind::Edit, "EditDumpInterval", "TabSheetIn", {110, 162, 130, 21}},
    {ui::Kind::Label, "LabelDumpFormat", "TabSheetIn", {12, 192, 90, 13}, "dump format"},
    {ui::Kind::ComboBox, "ComboBoxDumpFormat", "TabSheetIn", {110, 188, 130, 21}, "", {}, kList},
    {ui::Kind::Label, "LabelThermo", "TabSheetIn", {12, 218, 90, 13}, "log interval"},
    {ui::Kind::Edit, "EditThermo", "TabSheetIn", {110, 214, 130, 21}},
    {ui::Kind::Label, "LabelEnsemble", "TabSheetIn", {12, 244, 90, 13}, "ensemble"},
    {ui::Kind::ComboBox, "ComboBoxEnsemble", "TabSheetIn", {110, 240, 130, 21}, "", {}, kList},
    // The three captions follow the chosen units; these are those of "real".
    {ui::Kind::Label, "LabelTemperature", "TabSheetIn", {12, 270, 95, 13}, "Temperature [K]"},
    {ui::Kind::Edit, "EditTemperature", "TabSheetIn", {110, 266, 130, 21}},
    {ui::Kind::Label, "LabelPressure", "TabSheetIn", {12, 296, 95, 13}, "Pressure [atm]"},
    {ui::Kind::Edit, "EditPressure", "TabSheetIn", {110, 292, 130, 21}},
    {ui::Kind::Label, "LabelTimeStep", "TabSheetIn", {12, 322, 95, 13}, "Time Step [fs]"},
    {ui::Kind::Edit, "EditTimeStep", "TabSheetIn", {110, 318, 130, 21}},
    {ui::Kind::Label, "LabelTimeStepNum", "TabSheetIn", {12, 348, 95, 13}, "Number of Steps"},
    {ui::Kind::Edit, "EditTimeStepNum", "TabSheetIn", {110, 344, 130, 21}},
    {ui::Kind::CheckBox, "CheckBoxVelocity", "TabSheetIn", {12, 374, 130, 17}, "Generate Velocity"},
    {ui::Kind::CheckBox, "CheckBoxRigid", "TabSheetIn", {150, 374, 90, 17}, "rigid"},
    {ui::Kind::CheckBox, "CheckBoxConstrainH", "TabSheetIn", {12, 398, 150, 17}, "Constrain Hydrogen"},
    // The generated input, beside the choices it comes from; it may be edited by hand.
    {ui::Kind::Memo, "MemoInContents", "TabSheetIn", {252, 10, 400, 420}},
    {ui::Kind::Button, "ButtonLoadSetting", "", {8, 490, 90, 25}, "Load Setting"},
    {ui::Kind::Button, "ButtonSaveSetting", "", {104, 490, 90, 25}, "Save Setting"},
    {ui::Kind::Button, "ButtonSaveDefault", "", {200, 490, 100, 25}, "Save as Default"},
    {ui::Kind::Button, "ButtonOK", "", {430, 490, 75, 25}, "OK"},
    {ui::Kind::Button, "ButtonCancel", "", {512, 490, 75, 25}, "Cancel"},
    {ui::Kind::Button, "ButtonApply", "", {594, 490, 75, 25}, "Apply"},
};
// clang-format on

}  // namespace

// A row names its parent by the parent's own name, and an empty parent means the form itself, as
// for PageControl1 and the bottom buttons. Parents stand before their children here, and a new row
// should keep that order. Bounds are left, top, width and height, counted from the parent: the
// page control covers 8 + 472 = 480 downwards, so the buttons at 490 clear it by 10. On the second
// page the choices end at 110 + 130 = 240 and the memo starts at 252.
std::span<const ui::Row> TFormLammpsKeywords::rows() {
  // The span takes its length from the array, so a row added to or removed from kRows needs no
  // count changed elsewhere. It copies nothing and stays valid for the whole program, because
  // kRows is a constant with static storage. kRows is local to its source file, so this method is
  // the way other code reaches it. Being static, it needs no form object and can be called while
  // one is still being built. Controls are looked up by the names in the rows, so renaming one
  // means changing its lookups too.
  return kRows;
}

}  // namespace lammps

#include "engines/md/forcefield/forms/form_md_cell_builder.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/forms/cell_build_commit.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "model/field_checks.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace forcefield {

namespace {

const char* const kMethods[] = {"Solvate", "Build from scratch"};
const char* const kColumns[] = {"Name", "# Mol", "Position", "Density", "Composition"};
const char* const kUnits[] = {"mol/L", "wt%", "Mole Fraction"};
const char* const kWaterModels[] = {"SPC", "SPC/E", "TIP3P", "TIP4P", "TIP5P"};
const char* const kBoxTypes[] = {"triclinic", "cubic", "dodecahedron", "octahedron"};
// The last column takes what the list has left.
constexpr int kColumnWidths[] = {120, 50, 75, 60};
// With masses in g/mol and volumes in Å^3 (1e-24 cm^3), densities come out in g/cm^3.
constexpr double kAvogadro = 6.0221413e23;

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::RadioGroup, "RadioGroupMethod", "", {8, 2, 417, 54}, "Method", kMethods},
    {ui::Kind::ListView, "ListViewSelected", "", {8, 60, 417, 146}, "", kColumns},
    {ui::Kind::ComboBox, "ComboBoxDensity", "", {255, 57, 60, 20}, "", kUnits, ui::kDropDownList},
    {ui::Kind::Button, "ButtonAdd", "", {8, 212, 100, 25}, "Add .mol2 File"},
    {ui::Kind::Button, "ButtonAddWater", "", {114, 212, 90, 25}, "Add Water"},
    {ui::Kind::Button, "ButtonDel", "", {210, 212, 75, 25}, "Delete"},
    {ui::Kind::Label, "LabelNatom", "", {8, 244, 300, 13}, "Total Number of  Atoms: "},
    {ui::Kind::PageControl, "PageControl1", "", {8, 264, 417, 162}},
    {ui::Kind::TabSheet, "TabSheetCell", "PageControl1", {}, "Simulation Cell"},
    {ui::Kind::RadioButton, "RadioButtonDistance", "TabSheetCell", {8, 8, 190, 17}, "Set Distance from solute [nm]"},
    {ui::Kind::Edit, "EditDistance", "TabSheetCell", {200, 6, 60, 21}},
    {ui::Kind::RadioButton, "RadioButtonBoxSize", "TabSheetCell", {8, 34, 190, 17}, "Set Box Size [nm]"},
    {ui::Kind::Edit, "EditBoxA", "TabSheetCell", {200, 32, 50, 21}},
    {ui::Kind::Edit, "EditBoxB", "TabSheetCell", {254, 32, 50, 21}},
    {ui::Kind::Edit, "EditBoxC", "TabSheetCell", {308, 32, 50, 21}},
    {ui::Kind::Label, "LabelAngles", "TabSheetCell", {150, 62, 40, 13}, "Angles"},
    {ui::Kind::Edit, "EditAnglesBC", "TabSheetCell", {200, 58, 50, 21}},
    {ui::Kind::Edit, "EditAnglesCA", "TabSheetCell", {254, 58, 50, 21}},
    {ui::Kind::Edit, "EditAnglesAB", "TabSheetCell", {308, 58, 50, 21}},
    {ui::Kind::RadioButton, "RadioButtonDensity", "TabSheetCell", {8, 86, 190, 17}, "Set Density [g/cm^3]"},
    {ui::Kind::Edit, "EditDensity", "TabSheetCell", {200, 84, 60, 21}},
    {ui::Kind::Label, "LabelBoxType", "TabSheetCell", {8, 112, 60, 13}, "Box Type"},
    {ui::Kind::ComboBox, "ComboBoxBoxType", "TabSheetCell", {80, 108, 110, 21}, "", kBoxTypes, ui::kDropDownList},
    {ui::Kind::Button, "ButtonImportBox", "TabSheetCell", {364, 30, 45, 25}, "Import"},
    {ui::Kind::TabSheet, "TabSheetOption", "PageControl1", {}, "Option"},
    {ui::Kind::Label, "LabelWaterModel", "TabSheetOption", {8, 12, 70, 13}, "Water Model"},
    {ui::Kind::ComboBox, "ComboBoxWaterModel", "TabSheetOption", {90, 8, 100, 21}, "", kWaterModels, ui::kDropDownList},
    {ui::Kind::Button, "ButtonGenerate", "", {190, 434, 75, 25}, "Build"},
    {ui::Kind::Button, "ButtonReset", "", {270, 434, 75, 25}, "Reset"},
    {ui::Kind::Button, "ButtonCancel", "", {350, 434, 75, 25}, "Cancel"},
};
// clang-format on

// Up to four decimals with thousands separators, the way the box and density edits show them.
std::string lengthText(double value) {
  return model::FormatFloat("#,###,##0.####", value);
}

std::string threeDecimals(double value) {
  return model::printfFixed(value, 3);
}

}  // namespace

TFormMDCellBuilder::TFormMDCellBuilder() : ui::Form("FormMDCellBuilder", "Solvate/Build MD Cell") {
  ui::Build(*this, kRows);
  SetClientSize(433, 467);
  QV_BIND(RadioGroupMethod), QV_BIND(ListViewSelected), QV_BIND(ComboBoxDensity);
  QV_BIND(ComboBoxBoxType), QV_BIND(ComboBoxWaterModel), QV_BIND(LabelNatom);
  QV_BIND(LabelWaterModel), QV_BIND(LabelAngles), QV_BIND(RadioButtonDistance);
  QV_BIND(RadioButtonBoxSize), QV_BIND(RadioButtonDensity), QV_BIND(EditDistance);
  QV_BIND(EditBoxA), QV_BIND(EditBoxB), QV_BIND(EditBoxC), QV_BIND(EditAnglesBC);
  QV_BIND(EditAnglesCA), QV_BIND(EditAnglesAB), QV_BIND(EditDensity), QV_BIND(ButtonImportBox);
  // Both methods on one line, as the group is one row high.
  RadioGroupMethod->SetColumns(2);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "RadioGroupMethod", [this] { methodChanged(); });
  ui::OnClick(*this, "ButtonAddWater", [this] { addWaterClick(); });
  ui::OnClick(*this, "ButtonAdd", [this] { addMol2Click(); });
  ui::OnClick(*this, "ButtonDel", [this] { deleteClick(); });
  ui::OnClick(*this, "ButtonImportBox", [this] { importClick(); });
  ui::OnClick(*this, "ButtonGenerate", [this] { buildClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "ButtonReset", [this] {
    if (ui::MessageDlg("WARNING: Are you sure you want to reset?", ui::TMsgDlgType::Warning,
                       ui::mbYesNo) == ui::mrYes)
      ResetSettings();
  });
  ui::OnClick(*this, {"RadioButtonDistance", "RadioButtonBoxSize", "RadioButtonDensity"}, [this] {
    UpdateBox();
    RefreshList();
  });
  ui::OnChange(*this, {"ComboBoxDensity"}, [this] {
    if (m_updating) return;
    UpdateDensityColumn();
    RefreshList();
  });
  // What the program writes into the edits only refreshes the list; what the user types
  // recomputes the box.
  ui::OnChange(*this,
               {"EditDistance", "EditBoxA", "EditBoxB", "EditBoxC", "EditAnglesBC", "EditAnglesCA",
                "EditAnglesAB", "EditDensity", "ComboBoxBoxType"},
               [this] {
                 if (!m_updating) {
                   // A cubic box has one edge: B and C follow A.
                   if (EditBoxA->Text() != EditBoxB->Text() && ComboBoxBoxType->Text() == "cubic") {
                     setProgramText(*EditBoxB, EditBoxA->Text());
                     setProgramText(*EditBoxC, EditBoxA->Text());
                   }
                   // A distance typed by the user makes the shown box and density stale.
                   bEditingEditDistance = ActiveControl() == EditDistance;
                   UpdateBox();
                   bEditingEditDistance = false;
                 }
                 RefreshList();
               });
}

std::vector<std::string> TFormMDCellBuilder::GetMolList() {
  // Water is built in; a prepared molecule counts only with its .itp and .smi beside it.
  std::vector<std::string> out = {"WATER"};
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(model::UserFolder()) / "GmxMolecules";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!fileio::HasPrimaryExtension("gromacs", p.extension().string())) continue;
    fs::path itp = p, smi = p;
    itp.replace_extension(".itp");
    smi.replace_extension(".smi");
    if (fs::exists(itp, ec) && fs::exists(smi, ec)) out.push_back(p.stem().string());
  }
  return out;
}

void TFormMDCellBuilder::FormShow() {
  std::error_code ec;
  // GetMolList looks for prepared molecules in this folder; made here so a first run finds it
  // empty rather than missing. A failure only leaves the list at water.
  std::filesystem::create_directories(std::filesystem::path(model::UserFolder()) / "GmxMolecules",
                                      ec);
  ResetSettings();
}

// Text the program puts into an edit, with the edits' change handler held off. The flag is put
// back as it was, not cleared, so a caller that already holds it off keeps it off.
void TFormMDCellBuilder::setProgramText(ui::Edit& edit, const std::string& text) {
  const bool was = m_updating;
  m_updating = true;
  edit.SetText(text);
  m_updating = was;
}

void TFormMDCellBuilder::ResetSettings() {
  const bool was = m_updating;
  m_updating = true;
  find<ui::PageControl>("PageControl1").SetActivePageIndex(0);
  RadioGroupMethod->SetItemIndex(0);
  ListViewSelected->ClearColumns();
  // The unit drop-down stands over the header of the fourth (density) column, past the list's
  // border and the first three columns; 305 is the four fixed widths and 22 the scroll bar.
  int left = ListViewSelected->Left() + 2;
  for (int c = 0; c < 5; ++c) {
    const int width = c < 4 ? kColumnWidths[c] : ListViewSelected->Width() - 305 - 22;
    ListViewSelected->AddColumn(kColumns[c], width);
    if (c < 3) left += width;
  }
  ComboBoxDensity->SetBounds(left, ListViewSelected->Top() + 1, kColumnWidths[3], 20);
  ComboBoxDensity->SetItemIndex(0);
  // The solute comes back as the first row, as "Solvate" is the method just chosen.
  MDmol.clear();
  AddSolute();
  // SPC/E water in a cubic box.
  ComboBoxWaterModel->SetItemIndex(1);
  ComboBoxBoxType->SetItemIndex(1);
  RadioButtonDensity->SetChecked(true);
  for (ui::Edit* e : {EditAnglesBC, EditAnglesCA, EditAnglesAB}) e->SetText("90.0");
  EditDensity->SetText("0.9");
  // The edits' handlers were held off above; box and list follow once from the reset values.
  m_updating = was;
  UpdateBox();
  RefreshList();
}

// The solute, the main window's molecules, is always the first row, and only once.
void TFormMDCellBuilder::AddSolute() {
  if (!MDmol.empty() && MDmol.front().Name == "[SOLUTE]") return;
  MDmol.insert(MDmol.begin(), soluteSpecies(fileio::moleculeFromStore()));
}

void TFormMDCellBuilder::RemoveSolute() {
  if (!MDmol.empty() && MDmol.front().Name == "[SOLUTE]") MDmol.erase(MDmol.begin());
}

void TFormMDCellBuilder::methodChanged() {
  if (m_updating) return;
  if (RadioGroupMethod->ItemIndex() == 1) {
    RemoveSolute();
    // Without a solute there is nothing to measure a distance from.
    if (RadioButtonDistance->Checked()) RadioButtonBoxSize->SetChecked(true);
  } else {
    AddSolute();
  }
  UpdateBox();
  RefreshList();
}

CellBuildSettings TFormMDCellBuilder::boxSettings() const {
  CellBuildSettings s;
  s.cygwinRoot = model::CygwinPath;
  s.strBoxType = ComboBoxBoxType->Text();
  s.strWaterModel = ComboBoxWaterModel->Text();
  s.bDistance = RadioButtonDistance->Checked();
  s.bBoxSize = RadioButtonBoxSize->Checked();
  s.bDensity = RadioButtonDensity->Checked();
  s.strDistance = EditDistance->Text();
  s.strBoxA = EditBoxA->Text();
  s.strBoxB = EditBoxB->Text();
  s.strBoxC = EditBoxC->Text();
  s.strAnglesBC = EditAnglesBC->Text();
  s.strAnglesCA = EditAnglesCA->Text();
  s.strAnglesAB = EditAnglesAB->Text();
  return s;
}

void TFormMDCellBuilder::UpdateBox() {
  const bool was = m_updating;
  m_updating = true;
  const double mass = GetTotalMass(MDmol);
  // Cleared first: a box size that gives no volume leaves the column empty.
  // Each branch below writes edits whose change handler would call this again; the flag set
  // above keeps it out.
  for (TMDMol& m : MDmol) m.Density.clear();
  if (RadioButtonBoxSize->Checked()) {
    EditDensity->SetText("");
    EditDistance->SetText("");
    const double volume = GetBoxVolume(boxSettings());
    if (volume > 0 && mass > 0) {
      // g/mol over Å^3: dividing by N_A and by 1e24 Å^3 a cm^3 gives g/cm^3.
      EditDensity->SetText(lengthText(mass / (volume * kAvogadro * 1e-24)));
      UpdateDensityColumn();
    }
  } else if (RadioButtonDistance->Checked()) {
    // The box follows from the distance only when the cell is built.
    if (bEditingEditDistance) {
      for (ui::Edit* e : {EditBoxA, EditBoxB, EditBoxC, EditDensity}) e->SetText("");
    }
    UpdateDensityColumn();
  } else if (RadioButtonDensity->Checked()) {
    for (ui::Edit* e : {EditBoxA, EditBoxB, EditBoxC, EditDistance}) e->SetText("");
    const double density = numberOrMinus(EditDensity->Text());
    if (mass > 0 && density > 0) {
      const double volume = mass / (density * kAvogadro * 1e-24);
      // The edge of the cube of that volume, Å to nm.
      const std::string edge = lengthText(std::cbrt(volume) * 0.1);
      for (ui::Edit* e : {EditBoxA, EditBoxB, EditBoxC}) e->SetText(edge);
    }
    UpdateDensityColumn();
  } else {
    // None of the three ways is checked.
    ui::ShowMessage("ERROR: failed to set simulation box.");
    UpdateDensityColumn();
  }
  m_updating = was;
}

void TFormMDCellBuilder::UpdateDensityColumn() {
  // The index follows kUnits: 0 mol/L, 1 wt%, 2 mole fraction.
  const int unit = ComboBoxDensity->ItemIndex();
  const double volume = GetBoxVolume(boxSettings());
  const double mass = GetTotalMass(MDmol);
  for (TMDMol& m : MDmol) {
    const double value = unit == 1   ? GetWeightPercent(m, mass)
                         : unit == 2 ? GetMoleFraction(m, MDmol)
                                     : GetMolarity(m, volume);
    m.Density = threeDecimals(value);
  }
}

// Refills the list from MDmol (one item a species, same order, so a list row is an MDmol
// index) and sets which controls the chosen sizing and box type leave free.
void TFormMDCellBuilder::RefreshList() {
  ListViewSelected->ClearItems();
  long atoms = 0;
  bool water = false;
  for (const TMDMol& m : MDmol) {
    ListViewSelected->AddItem(
        m.Name, {m.Nmol, m.bInsertRandom ? "Random" : "Fixed", m.Density, m.Composition});
    // Nsite is the atoms of one molecule.
    atoms += static_cast<long>(model::StrToIntDef(m.Nmol, 0)) * model::StrToIntDef(m.Nsite, 0);
    water = water || m.Name == "WATER";
  }
  LabelNatom->SetCaption("Total Number of  Atoms: " +
                         (MDmol.empty() ? std::string() : std::to_string(atoms)));
  const bool box = RadioButtonBoxSize->Checked();
  const bool triclinic = ComboBoxBoxType->Text() == "triclinic";
  ComboBoxWaterModel->SetEnabled(water);
  LabelWaterModel->SetEnabled(water);
  // The distance is measured from the solute, which only "Solvate" has.
  RadioButtonDistance->SetEnabled(RadioGroupMethod->ItemIndex() == 0);
  EditDistance->SetEnabled(RadioButtonDistance->Checked());
  // Only a triclinic box takes B, C and its angles; the other types are sized by A alone.
  EditBoxA->SetEnabled(box);
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           EditBoxB, EditBoxC, LabelAngles, EditAnglesBC, EditAnglesCA, EditAnglesAB})
    c->SetEnabled(box && triclinic);
  // Import copies the current MD cell, so it is offered only when there is one and the box is
  // typed in.
  ButtonImportBox->SetEnabled(box && md::CellExists);
  EditDensity->SetEnabled(RadioButtonDensity->Checked());
}

bool TFormMDCellBuilder::askCount(std::string& count) {
  // The question opens with an empty answer each time.
  count.clear();
  if (!ui::InputQuery("Add water", "Enter # of molecules", count)) return false;
  if (!model::IsInteger(count) || model::StrToIntDef(count, 0) <= 0) {
    ui::ShowMessage("ERROR: invalid number of molecules");
    return false;
  }
  return true;
}

void TFormMDCellBuilder::addWaterClick() {
  std::string count;
  if (!askCount(count)) return;
  MDmol.push_back(waterSpecies(count));
  UpdateBox();
  RefreshList();
}

void TFormMDCellBuilder::addMol2Click() {
  ui::OpenDialog dialog("OpenDialogMol2");
  dialog.SetFilter("mol2 (*.mol2)|*.mol2|all(*.*)|*.*");
  dialog.SetFilterIndex(1);
  // Opens beside the file the main window holds, where the user's molecules are likeliest to be.
  dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
  if (!dialog.Execute()) return;
  std::string count;
  if (!askCount(count)) return;
  bool random = true;
  // A single molecule may keep its own place; closing the question cancels the add.
  if (count == "1") {
    const int answer = ui::MessageDlg("Insert this molecule randomly?",
                                      ui::TMsgDlgType::Confirmation, ui::mbYesNo);
    if (answer != ui::mrYes && answer != ui::mrNo) return;
    random = answer == ui::mrYes;
  }
  TMDMol mol;
  try {
    mol = readMol2Species(dialog.FileName());
  } catch (const std::exception& e) {
    ui::ShowMessage("ERROR: Failed to load " + dialog.FileName() + "\n" + e.what());
    return;
  }
  mol.Nmol = count;
  mol.bInsertRandom = random;
  MDmol.push_back(std::move(mol));
  UpdateBox();
  RefreshList();
}

void TFormMDCellBuilder::deleteClick() {
  const int row = ListViewSelected->ItemIndex();
  // ItemIndex is -1 when no row is selected.
  if (row < 0 || row >= static_cast<int>(MDmol.size())) {
    ui::ShowMessage("ERROR: Select a molecular species in the list");
    return;
  }
  if (MDmol[static_cast<std::size_t>(row)].Name == "[SOLUTE]") {
    ui::MessageDlg(
        "WARNING: Molecules at the main window cannot be deleted. Change the method to \"Build "
        "from scratch\".",
        ui::TMsgDlgType::Warning, ui::mbOK);
    return;
  }
  MDmol.erase(MDmol.begin() + row);
  UpdateBox();
  RefreshList();
}

void TFormMDCellBuilder::importClick() {
  const md::TVector3 a = md::CellA(), b = md::CellB(), c = md::CellC();
  const bool was = m_updating;
  m_updating = true;
  // The flag set above keeps the edits' handler from copying A into B and C or recomputing the
  // box at each edit; the box follows once at the end.
  if (md::TMD::IsCubicCell(md::mainCell())) {
    ComboBoxBoxType->SetItemIndex(1);
    // The cell is kept in Å; the box edits are in nm.
    EditBoxA->SetText(lengthText(a.x * 0.1));
  } else {
    ComboBoxBoxType->SetItemIndex(0);
    // Degrees, as the angle edits take them; BC is α (between b and c), CA β, AB γ.
    const auto angle = [](const md::TVector3& u, const md::TVector3& v) {
      return std::acos((u.x * v.x + u.y * v.y + u.z * v.z) / (u.Norm() * v.Norm())) * 180 /
             std::numbers::pi;
    };
    EditBoxA->SetText(lengthText(a.Norm() * 0.1));
    EditBoxB->SetText(lengthText(b.Norm() * 0.1));
    EditBoxC->SetText(lengthText(c.Norm() * 0.1));
    EditAnglesBC->SetText(lengthText(angle(b, c)));
    EditAnglesCA->SetText(lengthText(angle(c, a)));
    EditAnglesAB->SetText(lengthText(angle(a, b)));
  }
  m_updating = was;
  UpdateBox();
  RefreshList();
}

bool TFormMDCellBuilder::ReadSettings() {
  const struct {
    ui::Edit* edit;
    const char* field;
  } checks[] = {{EditDistance, "Distance"},      {EditBoxA, "Box Vector Length"},
                {EditBoxB, "Box Vector Length"}, {EditBoxC, "Box Vector Length"},
                {EditAnglesBC, "Box Angles"},    {EditAnglesCA, "Box Angles"},
                {EditAnglesAB, "Box Angles"}};
  for (const auto& c : checks)
    // A disabled edit is not used by the chosen way of sizing the box.
    if (c.edit->Enabled() && !ui::Passes(model::InvalidFloat(c.edit->Text(), c.field)))
      return false;
  // Kept for BuildMDCell only once every used edit holds a number, so a failed check leaves the
  // last good settings.
  settings = boxSettings();
  return true;
}

void TFormMDCellBuilder::buildClick() {
  if (MDmol.empty()) {
    ui::ShowMessage("ERROR: at least one molecule must be specified.");
    return;
  }
  if (RadioButtonDistance->Checked() && ComboBoxBoxType->Text() == "triclinic") {
    ui::ShowMessage(
        "ERROR: Triclinic box can not be used with distance option. Set box size or density.");
    return;
  }
  if (!ReadSettings()) {
    ui::ShowMessage("ERROR: Found invalid settings.");
    return;
  }
  // The form stays open on a failed build, so the user can change the settings and try again.
  std::vector<std::string> notes;
  if (!ui::ShowFailureOf([&] { notes = BuildMDCellInStore(m_currentFile, MDmol, settings); }))
    return;
  for (const std::string& note : notes) ui::ShowMessage(note);
  SetModalResult(ui::mrOk);
}

}  // namespace forcefield

#include "mdtools/forms/form_interface_builder.h"

#include <deque>
#include <filesystem>
#include <vector>

#include "crystal/builder/cif_molecule.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mdtools/forms/cell_model_store.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_main_molecule.h"
#include "model/store_symbols.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"
#include "ui/strings.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kLatticeNames[6] = {"A", "B", "C", "Alpha", "Beta", "Gamma"};
const char* const kLatticeCaptions[6] = {"a [A]", "b [A]", "c [A]", "Alpha", "Beta", "Gamma"};
const char* const kAxisNames[3] = {"A", "B", "C"};

// The rows, with the names of the repeated controls made once and kept.
const std::vector<ui::Row>& rows() {
  // A deque never moves its strings, so the rows' name pointers stay valid as names are added.
  static std::deque<std::string> names;
  static const std::vector<ui::Row> table = [] {
    const auto name = [](std::string s) { return names.emplace_back(std::move(s)).c_str(); };
    std::vector<ui::Row> r = {
        {Kind::PageControl, "PageControlInterfaceBuilder", "", {8, 8, 444, 300}},
        {Kind::TabSheet, "TabSheetCell", "PageControlInterfaceBuilder", {}, "Cell"},
        {Kind::TabSheet, "TabSheetDirection", "PageControlInterfaceBuilder", {}, "Direction"},
        {Kind::TabSheet, "TabSheetRepeat", "PageControlInterfaceBuilder", {}, "Repeat"},
    };
    for (int c = 1; c <= 2; ++c) {
      const std::string n = std::to_string(c);
      const char* group = name("GroupBoxCell" + n);
      r.push_back({Kind::GroupBox,
                   group,
                   "TabSheetCell",
                   {8 + (c - 1) * 214, 8, 206, 250},
                   name("Cell " + n)});
      r.push_back({Kind::Edit, name("EditFile" + n), group, {8, 20, 136, 21}});
      r.push_back({Kind::Button, name("ButtonBrowse" + n), group, {148, 18, 50, 25}, "Browse"});
      for (int k = 0; k < 6; ++k) {
        r.push_back({Kind::Label,
                     name("Label" + std::string(kLatticeNames[k]) + n),
                     group,
                     {8, 56 + 30 * k, 60, 16},
                     kLatticeCaptions[k]});
        r.push_back({Kind::Edit,
                     name("Edit" + std::string(kLatticeNames[k]) + n),
                     group,
                     {80, 54 + 30 * k, 100, 21}});
      }
    }
    const std::vector<ui::Row> direction = {
        {Kind::GroupBox, "GroupBoxDirection", "TabSheetDirection", {8, 8, 120, 100}, "Direction"},
        {Kind::RadioButton,
         "RadioButtonDirectionA",
         "GroupBoxDirection",
         {8, 20, 90, 17},
         "a-axis"},
        {Kind::RadioButton,
         "RadioButtonDirectionB",
         "GroupBoxDirection",
         {8, 44, 90, 17},
         "b-axis"},
        {Kind::RadioButton,
         "RadioButtonDirectionC",
         "GroupBoxDirection",
         {8, 68, 90, 17},
         "c-axis",
         {},
         ui::kChecked},
        {Kind::GroupBox, "GroupBoxOrder", "TabSheetDirection", {8, 116, 120, 76}, "Order"},
        {Kind::RadioButton,
         "RadioButtonOrderNormal",
         "GroupBoxOrder",
         {8, 20, 90, 17},
         "Normal",
         {},
         ui::kChecked},
        {Kind::RadioButton, "RadioButtonOrderReverse", "GroupBoxOrder", {8, 44, 90, 17}, "Reverse"},
        {Kind::CheckBox,
         "CheckBoxAdjustInterface",
         "TabSheetDirection",
         {8, 200, 130, 17},
         "Adjust Interface"},
        {Kind::Label, "LabelInterval", "TabSheetDirection", {8, 230, 70, 16}, "Interval [A]"},
        {Kind::Edit, "EditInterval", "TabSheetDirection", {80, 228, 60, 21}, "3"},
        {Kind::Image, "ImageDirection", "TabSheetDirection", {170, 20, 240, 180}},
    };
    r.insert(r.end(), direction.begin(), direction.end());
    r.push_back({Kind::GroupBox, "GroupBoxLattice", "TabSheetRepeat", {8, 8, 200, 250}, "Cell"});
    for (int k = 0; k < 6; ++k) {
      r.push_back({Kind::Label,
                   name("LabelBuilt" + std::string(kLatticeNames[k])),
                   "GroupBoxLattice",
                   {8, 26 + 30 * k, 60, 16},
                   kLatticeCaptions[k]});
      r.push_back({Kind::Edit,
                   name("EditBuilt" + std::string(kLatticeNames[k])),
                   "GroupBoxLattice",
                   {80, 24 + 30 * k, 100, 21},
                   "",
                   {},
                   ui::kReadOnly});
    }
    for (int c = 1; c <= 2; ++c) {
      const std::string n = std::to_string(c);
      const char* group = name("GroupBoxNumber" + n);
      r.push_back({Kind::GroupBox,
                   group,
                   "TabSheetRepeat",
                   {216, 8 + (c - 1) * 124, 210, 116},
                   name("Number of Cell " + n)});
      for (int k = 0; k < 3; ++k) {
        r.push_back({Kind::Label,
                     name("LabelNumber" + std::string(kAxisNames[k]) + n),
                     group,
                     {8, 24 + 28 * k, 20, 16},
                     name(std::string(1, char('a' + k)))});
        r.push_back({Kind::Edit,
                     name("EditNumber" + std::string(kAxisNames[k]) + n),
                     group,
                     {40, 22 + 28 * k, 60, 21},
                     "1"});
      }
    }
    const std::vector<ui::Row> buttons = {
        {Kind::Button, "ButtonPrevious", "", {136, 316, 75, 25}, "Previous"},
        {Kind::Button, "ButtonNext", "", {216, 316, 75, 25}, "Next"},
        {Kind::Button, "ButtonBuild", "", {296, 316, 75, 25}, "Build"},
        {Kind::Button, "ButtonCancel", "", {376, 316, 75, 25}, "Cancel"},
        {Kind::OpenDialog, "OpenDialogCell"},
        {Kind::SaveDialog, "SaveDialogCell"},
    };
    r.insert(r.end(), buttons.begin(), buttons.end());
    return r;
  }();
  return table;
}

std::string extensionOf(const std::string& path) {
  const std::string e = fs::path(path).extension().string();
  return e.empty() ? e : e.substr(1);
}

}  // namespace

TFormInterfaceBuilder::TFormInterfaceBuilder()
    : ui::Form("FormInterfaceBuilder", "Interface Builder") {
  // Holds the page control (to 452 across) and the bottom buttons (to 341 down).
  SetClientSize(460, 350);
  ui::Build(*this, rows());
  QV_BIND(PageControlInterfaceBuilder);
  QV_BIND(RadioButtonDirectionA);
  QV_BIND(RadioButtonDirectionB);
  QV_BIND(RadioButtonDirectionC);
  QV_BIND(RadioButtonOrderNormal);
  QV_BIND(RadioButtonOrderReverse);
  QV_BIND(CheckBoxAdjustInterface);
  QV_BIND(EditInterval);
  QV_BIND(ImageDirection);
  QV_BIND(ButtonPrevious);
  QV_BIND(ButtonNext);
  QV_BIND(ButtonBuild);
  // Each count, the interval, the adjust box and the page refresh the built cell's constants.
  const auto changed = [this](ui::Component&) { UpdateControls(); };
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 1);
    EditFile[static_cast<std::size_t>(c)] = &find<ui::Edit>("EditFile" + n);
    for (int k = 0; k < 6; ++k)
      EditLattice[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] =
          &find<ui::Edit>("Edit" + std::string(kLatticeNames[k]) + n);
    for (int k = 0; k < 3; ++k) {
      ui::Edit& e = find<ui::Edit>("EditNumber" + std::string(kAxisNames[k]) + n);
      EditNumber[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = &e;
      ui::OnChange(e, changed);
    }
  }
  for (int k = 0; k < 6; ++k)
    EditBuilt[static_cast<std::size_t>(k)] =
        &find<ui::Edit>("EditBuilt" + std::string(kLatticeNames[k]));
  ui::OnChange(*EditInterval, changed);
  ui::OnClick(*CheckBoxAdjustInterface, changed);
  ui::OnChange(*PageControlInterfaceBuilder, changed);
  // The stacking axis decides which of cell 2's counts are its own, and which picture shows.
  for (ui::RadioButton* r : {RadioButtonDirectionA, RadioButtonDirectionB, RadioButtonDirectionC})
    ui::OnClick(*r, [this] {
      UpdateControls();
      UpdateDirectionImage();
    });
  // The order changes only the picture: the built cell's constants do not depend on it.
  for (ui::RadioButton* r : {RadioButtonOrderNormal, RadioButtonOrderReverse})
    ui::OnClick(*r, [this] { UpdateDirectionImage(); });
  ui::OnClick(*this, "ButtonBrowse1", [this] { ButtonBrowse1Click(); });
  ui::OnClick(*this, "ButtonBrowse2", [this] { ButtonBrowse2Click(); });
  ui::OnClick(*this, "ButtonBuild", [this] { ButtonBuildClick(); });
  ui::OnClick(*this, "ButtonNext", [this] { ButtonNextClick(); });
  ui::OnClick(*this, "ButtonPrevious", [this] { ButtonPreviousClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
  // The picture for the checked defaults, before the form is first shown.
  UpdateDirectionImage();
}

void TFormInterfaceBuilder::FormShow() {
  UpdateControls();
}

int TFormInterfaceBuilder::axis() const {
  return RadioButtonDirectionA->Checked() ? 0 : RadioButtonDirectionB->Checked() ? 1 : 2;
}

InterfaceInput TFormInterfaceBuilder::input() const {
  InterfaceInput in;
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t k = 0; k < 6; ++k) in.lattice[c][k] = EditLattice[c][k]->Text();
    for (std::size_t k = 0; k < 3; ++k) in.counts[c][k] = EditNumber[c][k]->Text();
  }
  in.interval = EditInterval->Text();
  in.axis = axis();
  in.adjust = CheckBoxAdjustInterface->Checked();
  return in;
}

void TFormInterfaceBuilder::ButtonNextClick() {
  const int page = PageControlInterfaceBuilder->ActivePageIndex();
  // Three pages: 0 the cells, 1 the direction, 2 the repeat counts.
  if (page != 2) PageControlInterfaceBuilder->SetActivePageIndex(page + 1);
  UpdateControls();
}

void TFormInterfaceBuilder::ButtonPreviousClick() {
  const int page = PageControlInterfaceBuilder->ActivePageIndex();
  if (page != 0) PageControlInterfaceBuilder->SetActivePageIndex(page - 1);
  UpdateControls();
}

void TFormInterfaceBuilder::UpdateControls() {
  // Copying the counts fires their own change events.
  if (m_updating) return;
  m_updating = true;
  const int page = PageControlInterfaceBuilder->ActivePageIndex();
  ButtonPrevious->SetEnabled(page != 0);
  ButtonNext->SetEnabled(page != 2);
  // Only cell 2's count along the stacking axis is its own; the in-plane ones follow cell 1.
  const auto stack = static_cast<std::size_t>(axis());
  for (std::size_t k = 0; k < 3; ++k) {
    EditNumber[1][k]->SetEnabled(k == stack);
    if (k != stack) EditNumber[1][k]->SetText(EditNumber[0][k]->Text());
  }
  UpdateBuildLattice();
  m_updating = false;
}

void TFormInterfaceBuilder::UpdateBuildLattice() {
  const std::array<std::string, 6> shown = InterfaceLattice(input());
  for (std::size_t k = 0; k < 6; ++k) EditBuilt[k]->SetText(shown[k]);
}

void TFormInterfaceBuilder::UpdateDirectionImage() {
  // The pictures are a1.png to c2.png in the program's InterfaceBuilder folder: the stacking axis,
  // then 1 for the normal order and 2 for the reverse.
  const std::string name = std::string(1, char('a' + axis())) +
                           (RadioButtonOrderReverse->Checked() ? "2" : "1") + ".png";
  try {
    ImageDirection->SetPicture(
        ui::Bitmap::LoadFromPng(fs::path(model::AppPath) / "InterfaceBuilder" / name));
    m_image = name;
  } catch (const std::runtime_error&) {
    // A missing picture leaves the last one.
    m_image.clear();
  }
}

bool TFormInterfaceBuilder::CheckInput() {
  const std::string message = CheckInterfaceInput(input());
  if (message.empty()) return true;
  ui::ShowMessage(message);
  return false;
}

std::string TFormInterfaceBuilder::SelectCellFile() {
  auto& dialog = find<ui::FileDialog>("OpenDialogCell");
  dialog.SetFilter("mol2(*.mol2),cif(*.cif)|*.mol2;*.cif|All(*.*)|*.*");
  // The filter index counts from 1: the mol2 and cif entry is preselected.
  dialog.SetFilterIndex(1);
  // The dialog starts at the molecule's folder and name.
  dialog.SetInitialDir(model::ExtractFilePath(windowFile.path));
  dialog.SetFileName(fs::path(windowFile.path).stem().string());
  while (dialog.Execute()) {
    const std::string chosen = dialog.FileName();
    const std::string ext = extensionOf(chosen);
    // Taken as given: an existing file, any name under "All", or a mol2 or cif name.
    if (model::FileExists(chosen) || dialog.FilterIndex() == 2 ||
        fileio::IsPrimaryExtension("mol2", ext) || fileio::IsPrimaryExtension("cif", ext))
      return chosen;
    // A bare name typed without extension may mean either kind; only an unambiguous one is taken.
    const std::string mol2 = chosen + ".mol2", cif = chosen + ".cif";
    const bool hasMol2 = model::FileExists(mol2), hasCif = model::FileExists(cif);
    if (hasMol2 != hasCif) return hasMol2 ? mol2 : cif;
    // Neither exists: the name goes on as typed, and the read reports it.
    if (!hasMol2) return chosen;
    ui::ShowMessage("Both " + mol2 + " and " + cif + " exist.\r\nPlease select a file explicitly.");
  }
  return "";
}

bool TFormInterfaceBuilder::askToSaveChanges() {
  if (model::Store().MoleculeChanged <= 0) return true;
  const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                    ui::mbYesNoCancel);
  if (answer == ui::mrCancel) return false;
  // No goes on with the changes unsaved; Yes goes on only when the save worked.
  return answer != ui::mrYes || fileio::saveFile(windowFile.path);
}

void TFormInterfaceBuilder::browse(int c) {
  const std::string file = SelectCellFile();
  // Reading a cell replaces the molecule, so unsaved changes are offered for saving first.
  if (file.empty() || !askToSaveChanges()) return;
  TCellModel cell;
  cell.Init();
  bool read = false;
  (void)ui::ShowFailureOf([&] { read = ReadCellModelFromFile(file, cell); });
  // The cell read is the main window's molecule now, so the window takes its name.
  if (read) windowFile.adopt(file);
  const auto cc = static_cast<std::size_t>(c);
  if (read && cell.cell_exist) {
    const std::array<std::string, 6> constants = CellConstantsText(cell);
    for (std::size_t k = 0; k < 6; ++k) EditLattice[cc][k]->SetText(constants[k]);
    EditFile[cc]->SetText(file);
  } else {
    for (std::size_t k = 0; k < 6; ++k) EditLattice[cc][k]->SetText("");
    EditFile[cc]->SetText("");
    if (read) ui::ShowMessage("Cell infomation not found.");
  }
  UpdateControls();
}

void TFormInterfaceBuilder::ButtonBuildClick() {
  if (!CheckInput()) return;
  auto& dialog = find<ui::FileDialog>("SaveDialogCell");
  dialog.SetFilter("mol2(*.mol2)|*.mol2|cif(*.cif)|*.cif|All(*.*)|*.*");
  dialog.SetInitialDir(model::ExtractFilePath(windowFile.path));
  dialog.SetFileName("");
  // Two CIF cells make CIF the offered output.
  const bool bothCif = fileio::IsPrimaryExtension("cif", extensionOf(EditFile[0]->Text())) &&
                       fileio::IsPrimaryExtension("cif", extensionOf(EditFile[1]->Text()));
  dialog.SetFilterIndex(bothCif ? 2 : 1);
  if (!dialog.Execute()) return;
  std::string target = dialog.FileName();
  // A name without the chosen kind's extension gets it; under "All" it stays as typed.
  if (dialog.FilterIndex() == 1 && !fileio::IsPrimaryExtension("mol2", extensionOf(target)))
    target += ".mol2";
  if (dialog.FilterIndex() == 2 && !fileio::IsPrimaryExtension("cif", extensionOf(target)))
    target += ".cif";
  if (model::FileExists(target) &&
      ui::MessageDlg(ui::LangText(target + " already exists. Overwrite?",
                                  target + "は既に存在します。上書きしますか？"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // Asked only now, after the dialogs: the cell reads below replace the molecule.
  if (!askToSaveChanges()) return;
  std::array<std::array<int, 3>, 2> counts{};
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t k = 0; k < 3; ++k)
      counts[c][k] = model::StrToIntDef(model::Trim(EditNumber[c][k]->Text()), 1);
  // Each file goes with its own counts in either order, as the preview pairs them.
  const bool reverse = RadioButtonOrderReverse->Checked();
  const std::size_t firstCell = reverse ? 1 : 0, secondCell = reverse ? 0 : 1;
  TCellModel first, second;
  first.Init();
  second.Init();
  // Each cell read is the main window's molecule, and so its file, until the next replaces it.
  for (const auto& [cell, c] : {std::pair{&first, firstCell}, std::pair{&second, secondCell}}) {
    // Copied out: not every compiler we build with lets a lambda capture a structured binding.
    TCellModel* const into = cell;
    const std::string path = EditFile[c]->Text();
    bool read = false;
    if (!ui::ShowFailureOf([&] { read = ReadCellModelFromFile(path, *into); }) || !read) return;
    windowFile.adopt(EditFile[c]->Text());
  }
  if (!first.cell_exist || !second.cell_exist) return;
  TCellModel result;
  try {
    result = StackCells(first, second, axis(), counts[firstCell], counts[secondCell],
                        model::StrToFloatDotDef(model::Trim(EditInterval->Text()), 0),
                        CheckBoxAdjustInterface->Checked());
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The stacked cell becomes the main molecule, which the writers below save.
  SetBackCellModel(result);
  std::error_code ec;
  // Removed first, so an old file cannot pass for this build's result.
  fs::remove(target, ec);
  // The central writer has no CIF kind; the builder writes its P 1 cell itself.
  if (fileio::IsPrimaryExtension("cif", extensionOf(target))) {
    try {
      crystal::builder::SaveCIFMolecule(model::moleculeFromStore(), target);
    } catch (const std::runtime_error&) {
      // Reported below as a failed build.
    }
  } else {
    (void)fileio::saveFile(target);
  }
  if (model::FileExists(target)) {
    ui::ShowMessage(target + " saved successfully.");
    // Read back, so the window shows and names what was written.
    if (fileio::readFile(target)) windowFile.adopt(target);
  } else {
    ui::ShowMessage("Failed to build the new cell.");
  }
}

}  // namespace mdtools

#include "engines/md/dpd/forms/form_dpd_create_potential.h"

#include <filesystem>
#include <stdexcept>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/forms/dpd_potential_record.h"
#include "fileio/atomic_file.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace dpd {

namespace fs = std::filesystem;

namespace {

void say(const std::string& text) {
  ui::ShowMessage(text);
}

// Staged files that cannot be removed are said and left; the window goes on without them.
void discardStaged(const std::string& folder) {
  try {
    DiscardStaged(folder);
  } catch (const std::runtime_error& e) {
    say(e.what());
  }
}

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::Label, "LabelPotFile", "", {8, 8, 120, 13}, "Potential Files"},
    {ui::Kind::ListBox, "ListBoxPotFile", "", {8, 24, 150, 300}},
    {ui::Kind::Button, "ButtonNew", "", {8, 330, 70, 25}, "New"},
    {ui::Kind::Button, "ButtonDelete", "", {88, 330, 70, 25}, "Delete"},
    {ui::Kind::PageControl, "PageControl1", "", {168, 8, 330, 347}},
    {ui::Kind::TabSheet, "TabSheetMass", "PageControl1", {}, "Mass"},
    {ui::Kind::TabSheet, "TabSheetBond", "PageControl1", {}, "Bond"},
    {ui::Kind::TabSheet, "TabSheetNonbond", "PageControl1", {}, "Nonbond"},
    {ui::Kind::ValueListEditor, "ValueListEditorMass", "TabSheetMass", {4, 4, 310, 300}},
    {ui::Kind::Label, "LabelBondForm", "TabSheetBond", {12, 12, 250, 13}, "U = K (r_{ij}-R_0)^2)"},
    {ui::Kind::Label, "LabelBondK", "TabSheetBond", {12, 44, 40, 13}, "K"},
    {ui::Kind::Edit, "EditBondK", "TabSheetBond", {60, 40, 100, 21}, "2.0"},
    {ui::Kind::Label, "LabelBondR0", "TabSheetBond", {12, 72, 40, 13}, "R_0"},
    {ui::Kind::Edit, "EditBondR0", "TabSheetBond", {60, 68, 100, 21}, "0"},
    {ui::Kind::Label, "LabelNonbondHead", "TabSheetNonbond", {4, 4, 300, 13}, " i  j    Aij     Rcut"},
    {ui::Kind::ListBox, "ListBoxNonbond", "TabSheetNonbond", {4, 20, 310, 230}},
    {ui::Kind::Label, "LabelAij", "TabSheetNonbond", {4, 262, 30, 13}, "Aij"},
    {ui::Kind::Edit, "EditNonbondAij", "TabSheetNonbond", {36, 258, 80, 21}},
    {ui::Kind::Label, "LabelRcut", "TabSheetNonbond", {124, 262, 30, 13}, "Rcut"},
    {ui::Kind::Edit, "EditNonbondRcut", "TabSheetNonbond", {160, 258, 80, 21}},
    {ui::Kind::Button, "ButtonSet", "TabSheetNonbond", {248, 256, 60, 25}, "Set"},
    {ui::Kind::Button, "ButtonOK", "", {340, 366, 75, 25}, "OK"},
    {ui::Kind::Button, "ButtonCancel", "", {423, 366, 75, 25}, "Cancel"},
};
// clang-format on

// Bead types are stored as CGA to CGF; the letter alone is shown.
std::string shown(const std::string& species) {
  return species.rfind("CG", 0) == 0 ? species.substr(2) : species;
}

// The file list shows names without their ".dpdpot".
std::string stem(const std::string& name) {
  return name.size() > 7 && name.compare(name.size() - 7, 7, ".dpdpot") == 0
             ? name.substr(0, name.size() - 7)
             : name;
}

// A value of the mass and bond edits as the fields hold it; false when it is no number.
bool editValue(const std::string& text, double& value) {
  const std::string trimmed = model::Trim(text);
  if (!model::IsRealNumber(trimmed)) return false;
  // Rounded to the nearest 32-bit float, as the editor's fields hold every value.
  value = singlePrecision(model::StrToFloatDot(trimmed));
  return true;
}

}  // namespace

TFormDPDCreatePotential::TFormDPDCreatePotential()
    : ui::Form("FormDPDCreatePotential", "DPD Potential Editor"), holder(dpdPotentialHolder()) {
  ui::Build(*this, kRows);
  SetClientSize(506, 400);
  QV_BIND(ListBoxPotFile), QV_BIND(ListBoxNonbond), QV_BIND(ValueListEditorMass);
  QV_BIND(EditBondK), QV_BIND(EditBondR0), QV_BIND(EditNonbondAij), QV_BIND(EditNonbondRcut);
  ValueListEditorMass->SetTitleCaptions("Species", "Mass");
  ui::OnClick(*this, "ListBoxPotFile", [this] { fileClick(); });
  // The refresh rewrites the mass and bond edits, so what the user typed there is taken first.
  ui::OnClick(*this, "ListBoxNonbond", [this] {
    if (CollectEdits()) RefreshView();
  });
  ui::OnClick(*this, "ButtonNew", [this] { newClick(); });
  ui::OnClick(*this, "ButtonDelete", [this] { deleteClick(); });
  ui::OnClick(*this, "ButtonSet", [this] { setClick(); });
  for (ui::Edit* edit : {EditNonbondAij, EditNonbondRcut})
    ui::OnKeyPress(*edit, [this](char32_t& key) {
      // Enter in either pair edit sets the pair, as Set does; the key is swallowed there.
      if (key != U'\r') return;
      key = 0;
      setClick();
    });
  ui::OnClick(*this, "ButtonOK", [this] { okClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { cancelClick(); });
  // Edits are staged beside the files (<name>.tmp, deletions as <name>.del) until OK commits
  // them; closing the window any other way asks before the staged work is dropped.
  ui::OnCloseQuery(*this, [this](bool& canClose) {
    // OK and Cancel have settled the staged files already, and a form never set up has none.
    if (bCloseFromButton || !bFormOpening) return;
    canClose = askDiscard();
  });
  ui::OnClose(*this, [this] {
    if (!bCloseFromButton) discardStaged(folder());
    bFormOpening = false;
  });
}

std::string TFormDPDCreatePotential::folder() const {
  return DPDPotentialFolder(model::AppPath);
}

void TFormDPDCreatePotential::Setup() {
  // Staged files left by a session that ended without OK or Cancel are not this session's work.
  discardStaged(folder());
  try {
    slPotFile = ListDPDPotentialFiles(folder());
  } catch (const std::runtime_error& e) {
    // The editor still opens, with no file to choose.
    say(e.what());
    slPotFile.clear();
  }
  // No file is active until one is clicked, so the editors open empty.
  iPotFileActive = -1;
  bUpdateListPotFile = true;
  bCloseFromButton = false;
  bFormOpening = true;
  RefreshView();
  ShowModal();
}

void TFormDPDCreatePotential::RefreshView() {
  // The file list is refilled only when files came or went, so a plain refresh keeps its
  // selection; a refill starts the editor on its first page.
  if (bUpdateListPotFile) {
    std::vector<std::string> names;
    for (const std::string& name : slPotFile) names.push_back(stem(name));
    ListBoxPotFile->Items().Assign(names);
    ListBoxPotFile->SetItemIndex(iPotFileActive);
    find<ui::PageControl>("PageControl1").SetActivePageIndex(0);
    bUpdateListPotFile = false;
  }
  find<ui::Control>("ButtonDelete").SetEnabled(!slPotFile.empty() && iPotFileActive >= 0);
  auto& set = find<ui::Control>("ButtonSet");
  // No file open: the editors are emptied, and Set has no pair to set.
  if (iPotFileActive < 0) {
    ValueListEditorMass->Strings().Clear();
    ListBoxNonbond->Items().Clear();
    for (ui::Edit* edit : {EditBondK, EditBondR0, EditNonbondAij, EditNonbondRcut})
      edit->SetText("");
    set.SetEnabled(false);
    return;
  }
  const DPDPotential& p = holder.potential;
  const std::size_t n = p.slSpecies.size();
  ValueListEditorMass->Strings().Clear();
  for (std::size_t i = 0; i < n; ++i)
    ValueListEditorMass->SetValues(shown(p.slSpecies[i]),
                                   i < p.Mass.size() ? model::FloatToStrDot(p.Mass[i]) : "");
  EditBondK->SetText(model::FloatToStrDot(p.Bond.K));
  EditBondR0->SetText(model::FloatToStrDot(p.Bond.R0));
  // The pair the user was on stays selected across the refill.
  const int selected = ListBoxNonbond->ItemIndex();
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < n; ++i)
    // One row per unordered pair (i <= j): the table is symmetric.
    for (std::size_t j = i; j < n; ++j)
      // Widths that put the values under the Aij and Rcut of LabelNonbondHead.
      rows.push_back(
          " " + shown(p.slSpecies[i]) + "  " + shown(p.slSpecies[j]) +
          model::FormatDot("  %7.2f %7.3f", {p.Nonbond[i][j].Aij, p.Nonbond[i][j].Rcut}));
  ListBoxNonbond->Items().Assign(rows);
  ListBoxNonbond->SetItemIndex(selected >= 0 && selected < static_cast<int>(rows.size()) ? selected
                                                                                         : 0);
  // With no species there is no pair, so no row could be selected.
  if (ListBoxNonbond->ItemIndex() < 0) {
    model::ShowMessage("ERROR: invalid index.");
    return;
  }
  set.SetEnabled(true);
  const TDPDNonbond& pair = p.Nonbond[SelectedPairIndex(0)][SelectedPairIndex(1)];
  EditNonbondAij->SetText(model::FloatToStrDot(pair.Aij));
  EditNonbondRcut->SetText(model::FloatToStrDot(pair.Rcut));
}

int TFormDPDCreatePotential::SelectedPairIndex(int part) const {
  const int row = ListBoxNonbond->ItemIndex();
  if (row < 0 || (part != 0 && part != 1)) {
    model::ShowMessage("ERROR: Invalid argument");
    return 0;
  }
  const int n = static_cast<int>(holder.potential.slSpecies.size());
  int r = 0;
  for (int i = 0; i < n; ++i)
    // The rows in the order the list is filled in.
    for (int j = i; j < n; ++j, ++r)
      if (r == row) return part == 0 ? i : j;
  return 0;
}

bool TFormDPDCreatePotential::CollectEdits() {
  DPDPotential& p = holder.potential;
  // Nothing is stored until every edit has passed, so a bad value leaves the potential whole.
  std::vector<double> masses(p.slSpecies.size());
  for (std::size_t i = 0; i < p.slSpecies.size(); ++i)
    if (!editValue(ValueListEditorMass->Values(shown(p.slSpecies[i])), masses[i])) {
      model::ShowMessage("WARNING: Found invalid value for mass.");
      return false;
    }
  double k = 0, r0 = 0;
  if (!editValue(EditBondK->Text(), k)) {
    model::ShowMessage("WARNING: Found invalid value for K.");
    return false;
  }
  if (!editValue(EditBondR0->Text(), r0)) {
    model::ShowMessage("WARNING: Found invalid value for R0.");
    return false;
  }
  p.Mass = masses;
  p.Bond = {k, r0};
  return true;
}

bool TFormDPDCreatePotential::SaveActiveToTmp() {
  if (iPotFileActive < 0) return true;
  if (!CollectEdits()) return false;
  // The file itself is written only when OK commits; until then the values go to the .tmp copy.
  const std::string name = slPotFile[static_cast<std::size_t>(iPotFileActive)] + ".tmp";
  try {
    fileio::writeFileAtomically((fs::path(folder()) / name).string(),
                                DPDPotentialText(holder.potential));
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: failed to save DPDPotentials/" + name);
  }
  return true;
}

void TFormDPDCreatePotential::fileClick() {
  const int clicked = ListBoxPotFile->ItemIndex();
  // An invalid edit keeps the file it belongs to active, so the value can be mended.
  if (!SaveActiveToTmp()) {
    ListBoxPotFile->SetItemIndex(iPotFileActive);
    return;
  }
  iPotFileActive = clicked;
  if (clicked >= 0) {
    const std::string name = slPotFile[static_cast<std::size_t>(clicked)];
    std::error_code ec;
    // This session's staged edits win over the file on disk.
    holder.LoadPotFile(
        folder(), fs::exists(fs::path(folder()) / (name + ".tmp"), ec) ? name + ".tmp" : name, say);
  }
  RefreshView();
}

void TFormDPDCreatePotential::CreatePotential(const std::string& name) {
  const std::string file = name + ".dpdpot";
  slPotFile.push_back(file);
  // One bead species per atom type of the molecule shown, with the default values.
  holder.potential = defaultPotential(md::GetAtomTypeList());
  const fs::path dir = folder();
  std::error_code ec;
  // A name deleted earlier in this session is made anew, so its deletion mark goes.
  fs::remove(dir / (file + ".del"), ec);
  try {
    // A placeholder until the first values are staged, so the new file counts as a change.
    fileio::writeFileAtomically((dir / (file + ".tmp")).string(), "new\r\n");
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: failed to save DPDPotentials/" + file + ".tmp");
  }
  holder.strPotFileCurrent = (dir / (file + ".tmp")).string();
  bUpdateListPotFile = true;
  iPotFileActive = static_cast<int>(slPotFile.size()) - 1;
}

void TFormDPDCreatePotential::newClick() {
  // The open file's edits are staged before the new file's defaults replace them.
  if (!SaveActiveToTmp()) return;
  std::string name = ProposeNewPotentialName(folder());
  if (!ui::InputQuery("DPD Potential Editor", "Enter name", name)) return;
  if (!CanCreatePotential(folder(), name)) {
    model::ShowMessage("ERROR: The potential \"" + name + "\" still exists.");
    return;
  }
  CreatePotential(name);
  RefreshView();
}

void TFormDPDCreatePotential::deleteClick() {
  if (iPotFileActive < 0) return;
  const std::string name = slPotFile[static_cast<std::size_t>(iPotFileActive)];
  const std::string question = model::Language == "JP"
                                   ? name + "を削除しますか？"
                                   : "Are you sure you want to delete " + name + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes) return;
  try {
    // Only a mark: OK's commit deletes the file and Cancel keeps it.
    fileio::writeFileAtomically((fs::path(folder()) / (name + ".del")).string(), "delete file\r\n");
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: failed to save delete file");
    return;
  }
  slPotFile.erase(slPotFile.begin() + iPotFileActive);
  iPotFileActive = -1;
  bUpdateListPotFile = true;
  RefreshView();
}

void TFormDPDCreatePotential::setClick() {
  if (iPotFileActive < 0 || ListBoxNonbond->ItemIndex() < 0) return;
  TDPDNonbond& pair = holder.potential.Nonbond[SelectedPairIndex(0)][SelectedPairIndex(1)];
  pair.Aij = model::StrToFloatDotDef(model::Trim(EditNonbondAij->Text()), 0);
  pair.Rcut = model::StrToFloatDotDef(model::Trim(EditNonbondRcut->Text()), 0);
  // The mass and bond edits are taken too, since the refresh rewrites them.
  if (!CollectEdits()) return;
  RefreshView();
}

void TFormDPDCreatePotential::okClick() {
  // The open file's edits are staged first, so the commit takes them too.
  if (!SaveActiveToTmp()) return;
  if (const StagedCommit commit = CommitStaged(folder(), say); !commit) say(commit.failure);
  // The close that follows is ours: it neither asks again nor drops what was just committed.
  bCloseFromButton = true;
  bFormOpening = false;
  SetModalResult(ui::mrOk);
}

bool TFormDPDCreatePotential::askDiscard() {
  if (!HasStagedChanges(folder())) return true;
  return ui::MessageDlg(model::Language == "JP" ? "変更内容を破棄しますか？" : "Discard changes?",
                        ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

void TFormDPDCreatePotential::cancelClick() {
  if (!askDiscard()) return;
  // Asked and discarded here, so the close that follows neither asks nor discards again.
  discardStaged(folder());
  bCloseFromButton = true;
  bFormOpening = false;
  SetModalResult(ui::mrCancel);
}

}  // namespace dpd

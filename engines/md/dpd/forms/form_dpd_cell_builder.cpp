#include "engines/md/dpd/forms/form_dpd_cell_builder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/mol2_format.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/settings_location.h"
#include "platform/temp_file.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace dpd {

namespace fs = std::filesystem;

namespace {

// The bead types, built into the cell as CGA to CGF.
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F"};

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::Label, "LabelMonoAvail", "", {8, 8, 120, 13}, "Monomers Available"},
    {ui::Kind::ListBox, "ListBoxMonoAvail", "", {8, 24, 100, 200}, "", kLetters},
    {ui::Kind::Label, "LabelNMono", "", {116, 24, 100, 13}, "# of Monomers"},
    {ui::Kind::Edit, "EditNMono", "", {116, 40, 90, 21}, "1", {}, ui::kShowHint, -1, "Enter number of monomers to be added"},
    {ui::Kind::Button, "ButtonAddMono", "", {116, 68, 90, 25}, ">> Add >>", {}, ui::kShowHint, -1, "Add monomers selected in \"Monomers Available\" list"},
    {ui::Kind::Label, "LabelBranch", "", {116, 104, 50, 13}, "Branch:"},
    {ui::Kind::Button, "ButtonBranchStart", "", {116, 120, 44, 25}, "Start"},
    {ui::Kind::Button, "ButtonBranchEnd", "", {162, 120, 44, 25}, "End"},
    {ui::Kind::Button, "ButtonDelMono", "", {116, 156, 90, 25}, "<< Delete <<", {}, ui::kShowHint, -1, "Delete selected monomers"},
    {ui::Kind::Button, "ButtonDisplayPoly", "", {116, 188, 90, 25}, "Clear", {}, ui::kShowHint, -1, "Clear monomers in \"Monomers Used\" list."},
    {ui::Kind::Label, "LabelMonoUsed", "", {214, 8, 120, 13}, "Monomers Used"},
    {ui::Kind::ListBox, "ListBoxMonoUsed", "", {214, 24, 130, 200}},
    {ui::Kind::Label, "LabelNPoly", "", {352, 24, 100, 13}, "# of Polymers"},
    {ui::Kind::Edit, "EditNPoly", "", {352, 40, 90, 21}, "1", {}, ui::kShowHint, -1, "Enter number of polymers to be added"},
    {ui::Kind::Button, "ButtonAddPoly", "", {352, 68, 90, 25}, ">> Add >>", {}, ui::kShowHint, -1, "Add polymers which consists of monomers in \"Monomers Used\" list"},
    {ui::Kind::Button, "ButtonDelPoly", "", {352, 156, 90, 25}, "<< Delete <<", {}, ui::kShowHint, -1, "Delete selected polymers"},
    {ui::Kind::Label, "LabelPolyUsed", "", {450, 8, 120, 13}, "Polymers Used"},
    {ui::Kind::ListBox, "ListBoxPolyUsed", "", {450, 24, 170, 200}},
    {ui::Kind::Label, "LabelDensity", "", {8, 240, 50, 13}, "Density"},
    {ui::Kind::Edit, "EditDensity", "", {64, 236, 80, 21}, "5.0", {}, ui::kShowHint, -1, "Enter number density (dimensionless)"},
    {ui::Kind::Button, "ButtonBuild", "", {380, 234, 75, 25}, "Build", {}, ui::kShowHint, -1, "Build new DPD cell on main window."},
    {ui::Kind::Button, "ButtonReset", "", {463, 234, 75, 25}, "Reset", {}, ui::kShowHint, -1, "Reset all settings in this window"},
    {ui::Kind::Button, "ButtonClose", "", {546, 234, 75, 25}, "Close"},
};
// clang-format on

// 0 for anything but a positive integer, so a bad count leaves the Add buttons off.
int positiveInteger(const std::string& text) {
  int n = 0;
  return model::TryStrToInt(model::Trim(text), n) && n > 0 ? n : 0;
}

double positiveNumber(const std::string& text) {
  const double v = model::StrToFloatDotDef(model::Trim(text), 0);
  return v > 0 ? v : 0;
}

std::function<double()> processGenerator() {
  // Seeded from the clock, so each build lays the chains out anew; one engine for the process.
  static std::mt19937_64 engine(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return [] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); };
}

}  // namespace

TFormDPDCellBuilder::TFormDPDCellBuilder()
    : ui::Form("FormDPDCellBuilder", "DPD Cell Builder"), uniform(processGenerator()) {
  ui::Build(*this, kRows);
  SetClientSize(628, 268);
  QV_BIND(ListBoxMonoAvail), QV_BIND(ListBoxMonoUsed), QV_BIND(ListBoxPolyUsed);
  QV_BIND(EditNMono), QV_BIND(EditNPoly), QV_BIND(EditDensity);
  ui::OnClick(*this, "ButtonAddMono", [this] { addMonoClick(); });
  ui::OnClick(*this, "ButtonBranchStart", [this] {
    // A branch starts from a bead already in the chain.
    if (!Monomers.empty()) {
      // iBranch is the depth of open branches; each mark carries the depth after it.
      ++iBranch;
      Monomers.push_back({"", 0, iBranch, StartBranch});
      bUpdateMonoUsed = true;
    }
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonBranchEnd", [this] {
    // Only an open branch that holds something can be closed.
    if (Monomers.size() >= 2 && iBranch >= 1) {
      --iBranch;
      Monomers.push_back({"", 0, iBranch, EndBranch});
      bUpdateMonoUsed = true;
    }
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonDelMono", [this] {
    if (ListBoxMonoUsed->ItemIndex() < 0)
      model::ShowMessage("ERROR: Select monomer");
    else
      DeleteMonomer(ListBoxMonoUsed->ItemIndex());
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonDisplayPoly", [this] {
    ClearMonomers();
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonAddPoly", [this] { addPolyClick(); });
  ui::OnClick(*this, "ButtonDelPoly", [this] {
    if (ListBoxPolyUsed->ItemIndex() < 0)
      model::ShowMessage("ERROR: Select polymer");
    else
      DeletePolymer(ListBoxPolyUsed->ItemIndex());
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonBuild", [this] {
    Build();
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonReset", [this] {
    ClearMonomers();
    ClearPolymers();
    SetDefaultEdits();
    UpdateControls();
  });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
  ui::OnClick(*this, {"ListBoxMonoUsed", "ListBoxPolyUsed"}, [this] { UpdateControls(); });
  ui::OnChange(*this, {"EditNMono", "EditNPoly", "EditDensity"}, [this] { UpdateControls(); });
  const auto onEnter = [](ui::Edit* edit, std::function<void()> action) {
    ui::OnKeyPress(*edit, [edit, action](char32_t& key) {
      // Enter does what the edit's button does, when the edit holds a positive number.
      if (key != U'\r') return;
      key = 0;
      if (positiveNumber(edit->Text()) > 0) action();
    });
  };
  onEnter(EditNMono, [this] { addMonoClick(); });
  onEnter(EditNPoly, [this] { addPolyClick(); });
  onEnter(EditDensity, [this] {
    Build();
    UpdateControls();
  });
  iBranch = 0;
  SetDefaultEdits();
}

void TFormDPDCellBuilder::Setup() {
  bUpdateMonoUsed = bUpdatePolyUsed = true;
  UpdateControls();
  // A monomer is picked from the start, so Add works at once.
  ListBoxMonoAvail->SetItemIndex(0);
  Show();
}

void TFormDPDCellBuilder::AddMonomer(const std::string& name, int count) {
  Monomers.push_back({name, count, iBranch, Monomer});
  bUpdateMonoUsed = true;
}

// The chain is kept as its bead string ("[" and "]" for the branch marks), so later edits of
// the monomer list leave the polymers added before as they were.
void TFormDPDCellBuilder::AddPolymer(int count) {
  Polymers.push_back({beadString(Monomers), count});
  bUpdatePolyUsed = true;
}

void TFormDPDCellBuilder::DeleteMonomer(int index) {
  if (index < 0 || index >= static_cast<int>(Monomers.size())) return;
  Monomers.erase(Monomers.begin() + index);
  bUpdateMonoUsed = true;
}

void TFormDPDCellBuilder::DeletePolymer(int index) {
  if (index < 0 || index >= static_cast<int>(Polymers.size())) return;
  Polymers.erase(Polymers.begin() + index);
  bUpdatePolyUsed = true;
}

void TFormDPDCellBuilder::ClearMonomers() {
  Monomers.clear();
  // With the chain gone no branch is open.
  iBranch = 0;
  bUpdateMonoUsed = true;
}

void TFormDPDCellBuilder::ClearPolymers() {
  Polymers.clear();
  bUpdatePolyUsed = true;
}

int TFormDPDCellBuilder::CountBeads() const {
  return dpd::CountBeads(Polymers);
}

void TFormDPDCellBuilder::SetDefaultEdits() {
  EditDensity->SetText("5.0");
  EditNMono->SetText("1");
  EditNPoly->SetText("1");
}

void TFormDPDCellBuilder::addMonoClick() {
  const int index = ListBoxMonoAvail->ItemIndex();
  if (index >= 0) AddMonomer(ListBoxMonoAvail->Items()[index], positiveInteger(EditNMono->Text()));
  UpdateControls();
}

void TFormDPDCellBuilder::addPolyClick() {
  AddPolymer(positiveInteger(EditNPoly->Text()));
  // Emptied so Add stays disabled until a new count: a second click or Enter cannot add the
  // same chain twice.
  EditNPoly->SetText("");
  UpdateControls();
}

void TFormDPDCellBuilder::UpdateControls() {
  const auto enable = [this](const char* name, bool on) { find<ui::Control>(name).SetEnabled(on); };
  enable("ButtonAddMono", positiveInteger(EditNMono->Text()) > 0);
  enable("ButtonDelMono", !Monomers.empty() && ListBoxMonoUsed->ItemIndex() >= 0);
  // No chain yet, nothing to count.
  EditNPoly->SetEnabled(!Monomers.empty());
  enable("ButtonAddPoly", !Monomers.empty() && positiveInteger(EditNPoly->Text()) > 0);
  enable("ButtonDelPoly", !Polymers.empty() && ListBoxPolyUsed->ItemIndex() >= 0);
  // The lists are refilled only after a change, since refilling drops their selection.
  if (bUpdateMonoUsed) {
    std::vector<std::string> lines;
    for (const TDPDMonomer& m : Monomers)
      lines.push_back(m.Attr == StartBranch ? "[Start Branch]"
                      : m.Attr == EndBranch ? "[End Branch]"
                                            : model::Format("%s x %d", {m.Name, m.Number}));
    ListBoxMonoUsed->Items().Assign(lines);
    bUpdateMonoUsed = false;
  }
  if (bUpdatePolyUsed) {
    std::vector<std::string> lines;
    for (const TDPDPolymer& p : Polymers)
      // Padded so the counts line up.
      lines.push_back(model::Format("%-13s x %d", {p.Name, p.Number}));
    ListBoxPolyUsed->Items().Assign(lines);
    bUpdatePolyUsed = false;
  }
  enable("ButtonBuild", !Polymers.empty() && positiveNumber(EditDensity->Text()) > 0);
}

bool TFormDPDCellBuilder::BuildCell() {
  try {
    // A chain with a misplaced branch mark or a density not above 0 is refused with a message
    // meant for the user.
    BuildDPDCell(Polymers, Density, uniform);
  } catch (const std::invalid_argument& e) {
    model::ShowMessage(e.what());
    return false;
  }
  return true;
}

std::string TFormDPDCellBuilder::TempMol2Path(const std::string& current) {
  std::error_code ec;
  const fs::path folder = fs::path(current).parent_path();
  // The built cell is saved and read back like any file, so the main window shows it the usual
  // way: beside the current file, else in the user's data folder.
  if (!current.empty() && fs::is_directory(folder, ec)) return (folder / "temp.mol2").string();
  const std::string data = model::userDataFolder();
  const fs::path base = data.empty() ? platform::tempFolder() / "quorvalen" : fs::path(data);
  fs::create_directories(base, ec);
  return (base / "temp.mol2").string();
}

void TFormDPDCellBuilder::Build() {
  Density = model::StrToFloatDotDef(model::Trim(EditDensity->Text()), 0);
  if (Polymers.empty() || !BuildCell()) return;
  const std::string path = TempMol2Path(m_currentFile);
  try {
    std::error_code ec;
    // The file is ours to overwrite; an older one must never pass for this build.
    fs::remove(path, ec);
    fileio::SaveMol2(path);
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: failed to save mol2.");
    return;
  }
  if (!fileio::readFile(path)) return;  // readFile said why
  // The window's file is now the cell, so the next build writes beside it again.
  m_currentFile = path;
  if (onCurrentFileChanged) onCurrentFileChanged(path);
}

}  // namespace dpd

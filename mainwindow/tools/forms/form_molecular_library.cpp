#include "mainwindow/tools/forms/form_molecular_library.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/tools/molecular_library.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "platform/desktop.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {8, 12, 40, 13}, "Library:"},
    {Kind::ComboBox, "ComboBoxLibs", "", {52, 8, 196, 21}, "", {}, ui::kDropDownList},
    {Kind::Button, "ButtonNewLib", "", {52, 34, 60, 25}, "New"},
    {Kind::Button, "ButtonDelLib", "", {118, 34, 60, 25}, "Delete"},
    {Kind::ListBox, "ListBoxMol", "", {8, 64, 240, 340}},
    {Kind::Button, "ButtonLoadMol", "", {8, 412, 56, 25}, "Load"},
    {Kind::Button, "ButtonAddMol", "", {68, 412, 56, 25}, "Add"},
    {Kind::Button, "ButtonDelMol", "", {128, 412, 56, 25}, "Remove"},
    {Kind::Button, "ButtonExplorer", "", {188, 412, 60, 25}, "Explorer"},
};

bool japanese() {
  return model::Language == "JP";
}

}  // namespace

// The screen width is asked through a function, so a test can set it.
TFormMolecularLibrary::TFormMolecularLibrary()
    : ui::Form("FormMolecularLibrary", "Molecular Library"), screenWidth([] { return 1920; }) {
  SetClientSize(256, 448);
  ui::Build(*this, kRows);
  QV_BIND(ComboBoxLibs);
  QV_BIND(ListBoxMol);
  // Each entry is drawn: the library's picture with the name, atom count and formula beside it.
  ListBoxMol->SetStyle(ui::TListBoxStyle::OwnerDrawFixed);
  ui::OnDrawItem(*ListBoxMol,
                 [this](int index, const ui::TRect& rect, bool) { drawItem(index, rect); });
  ui::OnChange(*this, {"ComboBoxLibs"}, [this] { ComboBoxLibsChange(); });
  ui::OnClick(*this, "ButtonNewLib", [this] { ButtonNewLibClick(); });
  ui::OnClick(*this, "ButtonDelLib", [this] { ButtonDelLibClick(); });
  ui::OnClick(*this, "ButtonLoadMol", [this] { ButtonLoadMolClick(); });
  ui::OnClick(*this, "ButtonAddMol", [this] { ButtonAddMolClick(); });
  ui::OnClick(*this, "ButtonDelMol", [this] { ButtonDelMolClick(); });
  ui::OnClick(*this, "ButtonExplorer", [this] { ButtonExplorerClick(); });
  ui::OnDblClick(*this, "ListBoxMol", [this] { ButtonLoadMolClick(); });
  ui::OnKeyDown(*ListBoxMol, [this](int& key, ui::TShiftState) {
    // Enter loads, as a double click does.
    if (key == 13) ButtonLoadMolClick();
  });
}

std::string TFormMolecularLibrary::libraryRoot() const {
  return model::UserFile(kLibraryRootName);
}

std::string TFormMolecularLibrary::currentLibraryFolder() const {
  const std::size_t n = static_cast<std::size_t>(iLibrary);
  // An index past the scan (a library just deleted elsewhere) falls back to the default.
  return libraryRoot() + model::PathDelim +
         (n < slLibraries.size() ? slLibraries[n] : kDefaultLibrary);
}

void TFormMolecularLibrary::readIndex() {
  slIdx.clear();
  slMolName.clear();
  slComposition.clear();
  slNatm.clear();
  // A line we cannot read is left out and named; the others still show.
  std::string problems;
  const auto entries = ReadLibraryIndex(currentLibraryFolder(), [&](const std::string& message) {
    problems += (problems.empty() ? "" : "\n") + message;
  });
  for (const LibraryEntry& e : entries) {
    slIdx.push_back(e.index);
    slMolName.push_back(e.name);
    slComposition.push_back(e.formula);
    slNatm.push_back(e.atoms);
  }
  if (!problems.empty()) ui::ShowMessage(problems);
}

void TFormMolecularLibrary::Setup() {
  try {
    PrepareLibraryRoot(libraryRoot());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  slLibraries = ScanLibraries(libraryRoot());
  // A setup opens on the default library, the first of the scan.
  iLibrary = 0;
  readIndex();
  if (bFirsttime) {
    bFirsttime = false;
    // Placed once, right of the main window, or against the screen's right edge where there is no
    // room; after that the window stays where the user put it.
    if (const ui::Form* main = ui::app().MainForm(); main && main != this) {
      const int right = main->Left() + main->Width();
      const int screen = screenWidth();
      const int left = right + Width() + 5 < screen ? right + 5 : screen - Width() - 5;
      SetBounds(left, main->Top(), Width(), Height());
    }
  }
  UpdateView();
  Show();
}

void TFormMolecularLibrary::UpdateView() {
  ComboBoxLibs->Items().Assign(slLibraries);
  ComboBoxLibs->SetItemIndex(iLibrary);
  // Room for the picture and the three lines of text.
  ListBoxMol->SetItemHeight(150);
  ListBoxMol->Items().Assign(slMolName);
}

void TFormMolecularLibrary::drawItem(int index, const ui::TRect& rect) {
  ui::Canvas& canvas = ListBoxMol->Canvas();
  canvas.Brush.Style = ui::TBrushStyle::Solid;
  canvas.Brush.Color = ListBoxMol->Color();
  canvas.FillRect(rect);
  // Read at the first draw, so a window never shown reads nothing.
  if (!m_pictureRead) {
    m_pictureRead = true;
    // Without the picture the entries are drawn as text alone.
    try {
      m_picture = ui::Bitmap::LoadFromBmp(model::AppPath + kLibraryPictureName);
    } catch (const std::exception&) {
      m_picture = ui::Bitmap();
    }
  }
  // Red is the picture's transparent colour.
  canvas.Draw(rect.Left + 6, rect.Top, m_picture, ui::clRed);
  const std::size_t n = static_cast<std::size_t>(index);
  if (n >= slMolName.size()) return;
  // The text goes right of the picture.
  const int x = rect.Left + 6 + m_picture.Width();
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Color = ui::clBlack;
  canvas.TextOut(x, rect.Top, "Name: " + slMolName[n]);
  canvas.TextOut(x, rect.Top + 20, "Natm: " + slNatm[n]);
  canvas.TextOut(x, rect.Top + 40, slComposition[n]);
}

void TFormMolecularLibrary::ComboBoxLibsChange() {
  if (ComboBoxLibs->ItemIndex() < 0) return;
  iLibrary = ComboBoxLibs->ItemIndex();
  readIndex();
  UpdateView();
}

void TFormMolecularLibrary::ButtonNewLibClick() {
  std::string name;
  if (!ui::InputQuery("New Library", "Enter name", name)) return;
  if (!IsValidLibraryName(libraryRoot(), name)) {
    ui::ShowMessage("ERROR: An invalid library name.");
    return;
  }
  try {
    std::filesystem::create_directory(libraryRoot() + model::PathDelim + name);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  slLibraries.push_back(name);
  iLibrary = static_cast<int>(slLibraries.size()) - 1;
  readIndex();
  UpdateView();
}

void TFormMolecularLibrary::ButtonDelLibClick() {
  const std::string name = slLibraries.at(static_cast<std::size_t>(iLibrary));
  if (name == kDefaultLibrary) {
    ui::ShowMessage(ui::LangText("Cannot delete default.", "defaultは削除できません"));
    return;
  }
  const std::string question =
      japanese() ? name + "を削除しますか？" : "Are you sure you want to delete " + name + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  try {
    if (!MarkLibraryDeleted(libraryRoot(), name)) return;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  slLibraries = ScanLibraries(libraryRoot());
  // The library before the deleted one comes up; the marked one has left the scan.
  iLibrary = std::max(0, iLibrary - 1);
  if (iLibrary >= static_cast<int>(slLibraries.size())) iLibrary = 0;
  readIndex();
  UpdateView();
}

void TFormMolecularLibrary::ButtonAddMolClick() {
  if (cellShown && cellShown()) {
    ui::ShowMessage("ERROR: Cannot register a whole system for MD.");
    return;
  }
  std::string name = "New Molecule";
  if (!ui::InputQuery("New Molecules", "Enter name", name)) return;
  // A name is one field of one index line.
  if (!IsValidMoleculeName(name)) {
    ui::ShowMessage(std::string("ERROR: A name may hold neither ") + kLibraryFieldSeparator +
                    " nor a line end.");
    return;
  }
  const std::string folder = currentLibraryFolder();
  std::vector<LibraryEntry> entries;
  // Only the indexes count for the next number.
  for (std::size_t i = 0; i < slIdx.size(); ++i) entries.push_back({slIdx[i], "", "", ""});
  const std::string index = std::to_string(NextLibraryIndex(entries));
  const bool saved = fileio::saveFile(LibraryMoleculeFile(folder, index));
  // The line goes in only for a molecule that was stored.
  if (saved) {
    try {
      AppendLibraryEntry(folder, {index, name, formula ? formula() : std::string(),
                                  std::to_string(model::Store().AtomCount)});
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
  }
  // Read again even when the append failed, so the list shows what the index holds.
  readIndex();
  UpdateView();
}

void TFormMolecularLibrary::ButtonLoadMolClick() {
  const int selected = ListBoxMol->ItemIndex();
  if (selected < 0 || selected >= static_cast<int>(slIdx.size())) return;
  if (model::Store().MoleculeChanged > 0) {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    if (answer == ui::mrCancel) return;
    if (answer == ui::mrYes && !(saveAs && saveAs())) return;
  }
  // A later Save must not write into the library: the molecule gets the scratch name.
  if (fileio::readFile(
          LibraryMoleculeFile(currentLibraryFolder(), slIdx[static_cast<std::size_t>(selected)])))
    setCurrentFile(model::UserFile("temp.dat"));
  if (RedrawMainView) RedrawMainView();
}

void TFormMolecularLibrary::ButtonDelMolClick() {
  const int selected = ListBoxMol->ItemIndex();
  if (selected < 0 || selected >= static_cast<int>(slIdx.size())) return;
  const std::string& name = slMolName[static_cast<std::size_t>(selected)];
  const std::string question =
      japanese() ? name + "を削除しますか？" : "Are you sure you want to delete " + name + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  try {
    RemoveLibraryEntry(currentLibraryFolder(), slIdx[static_cast<std::size_t>(selected)]);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  // Read again even after a failure, so the list shows what the index holds.
  readIndex();
  UpdateView();
}

void TFormMolecularLibrary::ButtonExplorerClick() {
  try {
    platform::shellOpen(currentLibraryFolder());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace mainwindow::tools

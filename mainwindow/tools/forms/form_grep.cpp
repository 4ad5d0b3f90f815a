#include "mainwindow/tools/forms/form_grep.h"

#include <algorithm>
#include <exception>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/tools/output_search.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "platform/desktop.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

// Leading and trailing blanks belong to the keywords.
// The presets pick out the lines engines print per step or result: Gaussian's " E(", MOPAC's
// heats of formation, GAMESS's "NSERCH=".
constexpr const char* kPresets[] = {" E(",
                                    " % ",
                                    " FINAL ",
                                    " HEAT OF FORMATION",
                                    " FINAL HEAT OF FORMATION",
                                    "  REACTION COORDINATE",
                                    " Optimization completed.",
                                    " -1 ",
                                    " + ",
                                    " FREQ. ",
                                    " T-DIPOLE ",
                                    "    NSERCH="};

const ui::Row kRows[] = {
    {Kind::Edit, "EditFile", "", {8, 8, 250, 21}},
    {Kind::Button, "Browse", "", {264, 6, 46, 25}, "Browse"},
    {Kind::Button, "Open", "", {312, 6, 34, 25}, "Open"},
    {Kind::RadioButton, "rb_1", "", {8, 52, 56, 17}, "Excel", {}, ui::kChecked},
    {Kind::RadioButton, "rb_2", "", {66, 52, 44, 17}, "txt"},
    {Kind::ComboBox, "ComboBoxWord", "", {8, 30, 250, 21}, "", kPresets},
    {Kind::Button, "search", "", {264, 32, 82, 25}, "search"},
    {Kind::Button, "Quit", "", {264, 56, 82, 23}, "Quit"},
    {Kind::OpenDialog, "OpenDialog1"},
};

constexpr const char* kBrowseFilter =
    "*.log,*.out,*.arc|*.log;*.out;*.arc|log(*.log)|*.log|out(*.out)|*.out|arc(*.arc)|*.arc|"
    "lst(*.lst)|*.lst|dat(*.dat)|*.dat|dat(*.msv)|*.msv|dat(*.asp)|*.asp|All(*.*)|*.*";

}  // namespace

TFormGrep::TFormGrep() : ui::Form("FormGrep", "Search(Grep)") {
  SetClientSize(350, 81);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // Kept above the main window, so it stays at hand while the user reads the output.
  SetStayOnTop(true);
  ui::Build(*this, kRows);
  QV_BIND(EditFile);
  QV_BIND(rb_1);
  QV_BIND(rb_2);
  QV_BIND(ComboBoxWord);
  QV_BIND(OpenDialog1);
  // The presets are the combo's first items; words the user searches for are added after them.
  icombo1.assign(std::begin(kPresets), std::end(kPresets));
  ncombo1 = static_cast<int>(icombo1.size());
  ui::OnClick(*this, "Browse", [this] { BrowseClick(); });
  ui::OnClick(*this, "Open", [this] { OpenClick(); });
  ui::OnClick(*this, "search", [this] { searchClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
}

void TFormGrep::FormShow() {
  // Each show starts on the current file, usually the output just read.
  EditFile->SetText(model::CurrentFile);
  if (model::Language != "JP") return;
  auto& browse = find<ui::Button>("Browse");
  browse.SetCaption("参照");
  // The narrow button holds the Japanese caption only in a smaller font.
  ui::TFont font = browse.Font();
  font.Size = 9;
  browse.SetFont(font);
  find<ui::Button>("Open").SetCaption("開く");
  find<ui::Button>("Quit").SetCaption("終了");
  find<ui::Button>("search").SetCaption("検索");
}

void TFormGrep::BrowseClick() {
  std::string folder, name;
  model::SplitDirName(EditFile->Text(), folder, name);
  OpenDialog1->SetInitialDir(folder);
  OpenDialog1->SetFileName(name);
  OpenDialog1->SetFilter(kBrowseFilter);
  OpenDialog1->SetFilterIndex(1);
  if (!OpenDialog1->Execute()) return;
  const std::string file = OpenDialog1->FileName();
  if (model::FileExists(file))
    EditFile->SetText(file);
  else
    ui::ShowMessage(file + " not found");
}

void TFormGrep::OpenClick() {
  try {
    model::OpenInEditor(EditFile->Text(), model::EditorPath);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormGrep::searchClick() {
  const std::string word = ComboBoxWord->Text();
  if (word.empty()) return;
  // A preset is not added again; any other word searched for joins the list.
  const auto presets = icombo1.begin() + std::min<std::size_t>(ncombo1, icombo1.size());
  if (std::find(icombo1.begin(), presets, word) == presets) ComboBoxWord->Items().Add(word);
  // The spreadsheet opens the CSV; the text goes to the editor.
  const bool csv = rb_1->Checked();
  try {
    // The user's locale decides the CSV's number form, so the spreadsheet reads the numbers.
    const auto output =
        RunOutputSearch(EditFile->Text(), word, csv, model::IsDecimalComma()).string();
    if (csv)
      platform::shellOpen(output);
    else
      model::OpenInEditor(output, model::EditorPath);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace mainwindow::tools

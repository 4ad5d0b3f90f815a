#include "engines/qm/conformer/forms/form_vorlune.h"

#include <exception>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/working_folder.h"

namespace qm::conformer {

namespace {

using ui::Kind;

// Passes of the search; item 2 ("2") is the one the search uses when the settings are locked.
const char* const kIterations[] = {"0", "1", "2", "3", "4", "5"};

// The search controls stand where search mode shows them; the SMILES mode moves and hides them.
const ui::Row kRows[] = {
    {Kind::Label, "vorlune", "", {8, 8, 360, 48}},
    {Kind::Button, "BHelp", "", {294, 60, 75, 25}, "Help"},
    {Kind::Label, "Label2", "", {24, 70, 120, 16}, "SMILES --> MOL"},
    {Kind::ComboBox, "smilesCombo", "", {24, 88, 240, 21}},
    {Kind::Button, "convert", "", {294, 86, 75, 25}, "Convert"},
    {Kind::Label, "Label3", "", {24, 114, 160, 16}, "Conformation Search"},
    // Wide enough for the first preset's whole command line.
    {Kind::ComboBox, "ParamCombo", "", {24, 130, 345, 21}},
    {Kind::Label, "Label1", "", {24, 160, 50, 16}, "Iteration"},
    {Kind::ComboBox, "Iteration", "", {80, 155, 50, 21}, "2", kIterations, ui::kDropDownList},
    {Kind::Button, "Search", "", {150, 153, 75, 25}, "Search"},
    {Kind::Button, "open", "", {24, 190, 75, 25}, "Open"},
    {Kind::Button, "quit", "", {294, 250, 75, 25}, "Quit"},
};

}  // namespace

TFormVorlune::TFormVorlune() : ui::Form("FormVorlune", "Vorlune") {
  ui::Build(*this, kRows);
  QV_BIND(vorlune), QV_BIND(smilesCombo), QV_BIND(ParamCombo), QV_BIND(Iteration);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  SetClientSize(377, 283);
  // The lists are filled once, not on each show, so a choice made stays for the next opening.
  ui::OnCreate(*this, [this] {
    vorlune->SetCaption(vorluneBanner());
    for (const std::string& s : vorluneSmilesExamples()) smilesCombo->Items().Add(s);
    smilesCombo->SetItemIndex(0);
    for (const std::string& p : vorluneParamPresets()) ParamCombo->Items().Add(p);
    ParamCombo->SetItemIndex(0);
    ParamCombo->SetDropDownCount(10);
    Iteration->SetItemIndex(2);
  });
  // On each show: debug mode may have been switched in the main window since the last opening.
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "BHelp", [this] { BHelpClick(); });
  ui::OnClick(*this, "convert", [this] { convertClick(); });
  ui::OnClick(*this, "Search", [this] { SearchClick(); });
  ui::OnClick(*this, "open", [this] { openClick(); });
  ui::OnClick(*this, "quit", [this] { Close(); });
}

// One window serves both menu commands; the menu calls the mode before Show, so the window
// opens with only that mode's controls.
void TFormVorlune::showSearchMode() {
  for (const char* name : {"Label2", "smilesCombo", "convert"})
    find<ui::Control>(name).SetVisible(false);
  for (const char* name : {"Label3", "ParamCombo", "Label1", "Iteration", "Search", "open"})
    find<ui::Control>(name).SetVisible(true);
  for (const auto& [name, top] : {std::pair{"Label3", 114},
                                  {"ParamCombo", 130},
                                  {"Label1", 160},
                                  {"Iteration", 155},
                                  {"Search", 153},
                                  {"open", 190}})
    find<ui::Control>(name).SetTop(top);
  find<ui::Control>("open").SetLeft(24);
}

void TFormVorlune::showSmilesMode() {
  for (const char* name : {"Label2", "smilesCombo", "convert"})
    find<ui::Control>(name).SetVisible(true);
  for (const char* name : {"Label3", "ParamCombo", "Label1", "Iteration", "Search", "open"})
    find<ui::Control>(name).SetVisible(false);
  for (const auto& [name, top] : {std::pair{"Label3", 164},
                                  {"ParamCombo", 180},
                                  {"Label1", 210},
                                  {"Iteration", 205},
                                  {"Search", 203}})
    find<ui::Control>(name).SetTop(top);
}

void TFormVorlune::FormShow() {
  // Without a host (a test, or before the main window wires it) the window is not in debug mode.
  const bool debug = host.debugMode && host.debugMode();
  // The search settings are for debugging; otherwise the search runs with the first preset and
  // two iterations.
  ParamCombo->SetEnabled(debug);
  Iteration->SetEnabled(debug);
}

void TFormVorlune::runBusy(const std::function<void()>& work) {
  // The tool runs to its end before the window answers again; the busy cursor says so.
  ui::BusyScope busy("Vorlune");
  try {
    work();
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

std::string TFormVorlune::currentFile() const {
  return host.currentFile ? host.currentFile() : std::string();
}

void TFormVorlune::SearchClick() {
  runBusy([this] {
    // The result reaches the main window through host.makeCurrent; failures come as exceptions,
    // which runBusy shows.
    const VorluneRun run =
        SearchConformers(currentFile(), {ParamCombo->Text(), Iteration->Text()}, host);
    if (!run.failure.empty()) ui::ShowMessage(run.failure);
    ui::EnterWorkingFolder(run.workFolder);
  });
}

void TFormVorlune::convertClick() {
  runBusy([this] {
    const VorluneRun run = ConvertSmiles(currentFile(), smilesCombo->Text(), host);
    if (!run.failure.empty()) ui::ShowMessage(run.failure);
    ui::EnterWorkingFolder(run.workFolder);
  });
}

void TFormVorlune::BHelpClick() {
  runBusy([this] {
    if (const std::string failure = ShowVorluneHelp(host); !failure.empty())
      ui::ShowMessage(failure);
  });
}

// No busy cursor here: Open waits on the user's dialogs, not on the tool.
void TFormVorlune::openClick() {
  try {
    OpenForSearch(currentFile(), host);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace qm::conformer

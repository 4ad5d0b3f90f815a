#include "analysis/orbitals/forms/form_jmol_script.h"

#include <exception>
#include <filesystem>

#include "analysis/orbitals/jmol_script.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "platform/desktop.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace orbitals {

namespace {

using ui::Kind;

// Jmol's downloads, where the project publishes its releases.
constexpr const char* kJmolDownloadPage = "https://sourceforge.net/projects/jmol/files/";

const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {8, 6, 300, 30}},
    {Kind::Memo, "Memo1", "", {8, 40, 320, 120}},
    {Kind::Label, "Label2", "", {8, 170, 40, 16}, "Start"},
    {Kind::Button, "jmolStart", "", {50, 166, 70, 25}, "Jmol"},
    {Kind::Label, "Label3", "", {130, 170, 80, 16}, "to Clipboard"},
    {Kind::Button, "Copy", "", {210, 166, 60, 25}, "Copy"},
    {Kind::Label, "Label4", "", {8, 202, 120, 16}, "Download Jmol"},
    {Kind::Button, "Button1", "", {258, 198, 70, 25}, "Quit"},
};

}  // namespace

TFormJmolScript::TFormJmolScript() : ui::Form("FormJmolScript", "Jmol Script") {
  SetClientSize(336, 230);
  // On top, so the script stays in sight beside the plot window while it is edited.
  SetStayOnTop(true);
  ui::Build(*this, kRows);
  QV_BIND(Label1);
  QV_BIND(Memo1);
  // The download line reads as a link.
  auto& download = find<ui::Label>("Label4");
  ui::TFont link = download.Font();
  link.Color = ui::clBlue;
  download.SetFont(link);
  ui::OnClick(*this, "jmolStart", [this] { jmolStartClick(); });
  ui::OnClick(*this, "Copy", [this] { ui::app().clipboard().SetAsText(Memo1->Text()); });
  ui::OnClick(*this, "Label4", [] {
    try {
      platform::shellOpen(kJmolDownloadPage);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
  });
  ui::OnClick(*this, "Button1", [this] { Close(); });
}

std::string TFormJmolScript::scriptFile() {
  // In this instance's scratch folder, so two running instances never overwrite each other's
  // script.
  return (std::filesystem::path(model::StackPath) / "quorva_temp.scr").string();
}

void TFormJmolScript::jmolStartClick() {
  const std::string script = scriptFile();
  try {
    std::vector<std::string> lines;
    // The script as edited in the memo, not as first proposed.
    for (int i = 0; i < Memo1->Lines().Count(); ++i) lines.push_back(Memo1->Lines()[i]);
    writeJmolScript(script, lines);
    if (!model::FileExists(model::JmolProgramPath)) {
      ui::ShowMessage(model::JmolProgramPath + " Nothing");
      return;
    }
    platform::startDetached(JmolStart(model::JmolProgramPath, script), platform::Console::Shown,
                            "Jmol");
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace orbitals

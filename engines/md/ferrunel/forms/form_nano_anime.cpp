#include "engines/md/ferrunel/forms/form_nano_anime.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <system_error>

#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/md/ferrunel/forms/ferrunel_frames.h"
#include "fileio/animation_source.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "platform/user_copy.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/strings.h"

namespace ferrunel {
namespace {

namespace fs = std::filesystem;
using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "LabelStart", "", {8, 10, 40, 16}, "start"},
    {Kind::Edit, "ist", "", {50, 8, 60, 21}, "1"},
    {Kind::Label, "LabelEnd", "", {120, 10, 30, 16}, "end"},
    {Kind::Edit, "ied", "", {152, 8, 60, 21}, "1"},
    {Kind::Label, "LabelStep", "", {222, 10, 30, 16}, "step"},
    {Kind::Edit, "step", "", {256, 8, 50, 21}, "1"},
    {Kind::Button, "ok", "", {8, 40, 70, 25}, "View"},
    {Kind::Button, "Excel", "", {84, 40, 70, 25}, "Excel"},
    {Kind::Button, "View3D", "", {160, 40, 70, 25}, "3DView"},
    {Kind::Button, "cancel", "", {236, 40, 70, 25}, "Quit"},
    {Kind::CheckBox, "textCheck", "", {8, 72, 60, 17}, "Text", {}, ui::kHidden},
    {Kind::Memo, "Memo1", "", {8, 94, 298, 80}, "", {}, ui::kReadOnly},
};

std::string beside(const std::string& trajectory, const std::string& name) {
  return (fs::path(trajectory).parent_path() / name).string();
}

// Runs the steps; what stops them is shown, and false tells the button to go no further.
bool ran(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
}

}  // namespace

TFormNanoAnime::TFormNanoAnime() : ui::Form("FormNanoAnime", "Ferrunel") {
  SetClientSize(314, 182);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // It stays above the main window, where the frames it asks for are played.
  SetStayOnTop(true);
  ui::Build(*this, kRows);
  QV_BIND(ist);
  QV_BIND(ied);
  QV_BIND(step);
  QV_BIND(Memo1);
  QV_BIND(textCheck);
  ui::OnClick(*this, "ok", [this] { okClick(); });
  ui::OnClick(*this, "Excel", [this] { ExcelClick(); });
  ui::OnClick(*this, "View3D", [this] { View3DClick(); });
  ui::OnClick(*this, "cancel", [this] { Close(); });
  ui::OnClose(*this, [this] { FormClose(); });
  openDocument = platform::shellOpen;
}

void TFormNanoAnime::Open(const std::string& trajectory, int frames) {
  m_trajectory = trajectory;
  // The range ends at the last frame the converter counted, so View plays the whole run.
  ied->SetText(std::to_string(frames));
  SetCaption("Ferrunel");
  Show();
  Memo1->Lines().Add(trajectory);
}

void TFormNanoAnime::okClick() {
  if (textCheck->Checked())
    okText();
  else
    okbin();
}

void TFormNanoAnime::okText() {
  // Mode 1 has the converter write the chosen frames as text (quorva_tmp.cfg_an).
  if (!ran([this] {
        writeNanoControl(m_trajectory, 1, ist->Text(), ied->Text(), step->Text());
        runAn2txt(m_trajectory, model::AppPath);
      }))
    return;
  std::vector<std::string> lines;
  try {
    lines = openFerrunelTextFrames(m_trajectory);
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return;
  }
  if (lines.empty()) {
    ui::ShowMessage(ferrunelTextFramesPath(m_trajectory) + "\r\nno *FRAME* line");
    return;
  }
  fileio::AnimationSource& source = fileio::animationSource();
  source.LabelFile = m_trajectory;
  // The animation window picks its frame loader by this name: text frames here, "Ferrunel_bin"
  // for the binary ones.
  source.LabelProg = "Ferrunel";
  source.List1 = std::move(lines);
  source.iTitleLine.clear();
  source.reloadEnabled = false;
  Close();
  fileio::animationImportHandlers().call();
  if (adjustZoom) adjustZoom();
}

void TFormNanoAnime::okbin() {
  std::vector<std::string> lines;
  if (!ran([&] {
        lines = FerrunelFrameList(ist->Text(), ied->Text(), step->Text(), model::Store().AtomCount);
      }))
    return;
  if (lines.empty()) return;
  fileio::AnimationSource& source = fileio::animationSource();
  // The frames are read straight from the binary trajectory; no reader of an earlier file
  // may be reused.
  source.fr_read.reset();
  source.LabelFile = m_trajectory;
  source.LabelProg = "Ferrunel_bin";
  source.List1 = lines;
  source.iTitleLine.clear();
  source.reloadEnabled = false;
  fileio::animationImportHandlers().call();
  if (adjustZoom) adjustZoom();
}

void TFormNanoAnime::ExcelClick() {
  std::error_code ec;
  // The converter reads the list of properties to extract from md_property.tmp beside the
  // trajectory; mode 2 of the control file asks for the table.
  // The copy is the user's, to be replaced by the next one, whatever the program folder's modes.
  try {
    platform::copyAsUsersOwn(model::AppPath + "ferrunel/md_property",
                             beside(m_trajectory, "md_property.tmp"),
                             platform::ExistingCopy::Replace);
  } catch (const fs::filesystem_error&) {
    // The converter then says which list it misses.
  }
  if (!ran([this] { writeNanoControl(m_trajectory, 2, ist->Text(), ied->Text(), step->Text()); }))
    return;
  const std::string csv = beside(m_trajectory, "ferrunel_tmp.csv");
  // An older table must not pass for this run's.
  fs::remove(csv, ec);
  if (!ran([this] { runAn2txt(m_trajectory, model::AppPath); })) return;
  if (!model::FileExists(csv)) {
    ui::ShowMessage(csv + " was not written by the converter.");
    return;
  }
  try {
    rewriteCsvForLocale(csv);
    // The table opens in whatever the desktop opens a .csv with, without waiting for it.
    if (openDocument) openDocument(csv);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormNanoAnime::View3DClick() {
  if (textCheck->Checked()) {
    View3Dtext();
    return;
  }
  if (!ran([this] { writeNanoControl(m_trajectory, 1, ist->Text(), ied->Text(), step->Text()); }))
    return;
  try {
    // The viewer starts from the saved settings, so they are written first.
    fileio::saveWorkingSettings(model::workingSettingsFile());
    // The viewer reads the trajectory itself; its path is an argument, never a command text.
    platform::startDetached(platform::ProcessSpec(model::AppPath + "sentrel", {m_trajectory}));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormNanoAnime::View3Dtext() {
  if (!ran([this] { writeNanoControl(m_trajectory, 1, ist->Text(), ied->Text(), step->Text()); }))
    return;
  try {
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  Memo1->Lines().Add(fs::path(m_trajectory).filename().string() + " converting");
  if (!ran([this] { runAn2txt(m_trajectory, model::AppPath); })) return;
  std::string scene;
  try {
    scene = writeFerrunelTextScene(m_trajectory,
                                   [this](const std::string& line) { Memo1->Lines().Add(line); });
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return;
  }
  if (adjustZoom) adjustZoom();
  // The scene writer passed every frame through the main molecule; the window catches up with
  // the last.
  if (refreshMain) refreshMain();
  if (!(debugShown && debugShown())) {
    std::error_code ec;
    // The text frames were only a step to the scene; debugging keeps them for a look.
    fs::remove(ferrunelTextFramesPath(m_trajectory), ec);
  }
  try {
    platform::startDetached(platform::ProcessSpec(model::AppPath + "sentrel", {scene}));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormNanoAnime::FormClose() {
  if (m_trajectory.empty()) return;
  std::error_code ec;
  // The converter's control and work files in the trajectory's folder.
  // The text frames (quorva_tmp.cfg_an) stay: the animation window may still be reading them.
  for (const char* name : {"quorva_tmp.nano", "quorva_tmp.frame", "md_property.tmp"})
    fs::remove(beside(m_trajectory, name), ec);
}

}  // namespace ferrunel

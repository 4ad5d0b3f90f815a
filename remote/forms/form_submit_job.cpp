#include "remote/forms/form_submit_job.h"

#include <unistd.h>
#include <filesystem>
#include <stdexcept>

#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "platform/user_copy.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job_rows.h"
#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/remote_dir.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"
#include "remote/site_settings.h"
#include "remote/terminal_text.h"
#include "ui/events.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

const char* const kTurbomoleMethods[] = {"BP-TZVP-COSMO",     "BP-TZVPD-FINE-COSMO-SP",
                                         "BP-TZVP-ISOCAV-SP", "BP-SVP-COSMO",
                                         "BP-TZVP-GAS",       "BP-TZVPD-FINE-GAS-S",
                                         "BP-SVP-GAS",        "BP-SVP-GAS-SP",
                                         "BP-SVP-COSMO-SP",   "AM1-GAS",
                                         "AM1-COSMO"};

// Controls that edit mode enables.
constexpr const char* kEditControls[] = {
    "EditHostname", "EditLoginID", "EditPasswd", "ComboBoxProgram", "ComboBoxMethod", "Queue",
    "port",         "timeout",     "key",        "Browse",          "servers",        "default",
    "exedir",       "New",         "Copyprof",   "Rename",          "Delete"};

// Scratch files of one session, written in the molecule's folder and removed on close.
constexpr const char* kScratchFiles[] = {"quorva_script.txt", "quorva_list.txt", "quorva_ftp.txt",
                                         "quorva_ps.log",     "quorva_ps2.log",  "quorva_st.wkf",
                                         "quorva_run.txt"};

// The site presets are shipped in the program folder; the profiles made from them are the
// user's (model::UserFile), shared by every molecule.
std::string appFile(const std::string& name) {
  return model::AppPath + name;
}

}  // namespace

TFormSubmitJob::TFormSubmitJob() : ui::Form("FormSubmitJob", "Submit Job") {
  SetClientSize(649, 544);
  ui::Build(*this, SubmitJobRows());
  QV_BIND(ComboBoxProfile);
  QV_BIND(EditHostname);
  QV_BIND(EditLoginID);
  QV_BIND(EditPasswd);
  QV_BIND(ComboBoxProgram);
  QV_BIND(ComboBoxProgramB);
  QV_BIND(ComboBoxMethod);
  QV_BIND(Queue);
  QV_BIND(port);
  QV_BIND(timeout);
  QV_BIND(key);
  QV_BIND(exedir);
  QV_BIND(submitpath);
  QV_BIND(servers);
  QV_BIND(renEdit);
  QV_BIND(getfn);
  QV_BIND(jobno);
  QV_BIND(catfn);
  QV_BIND(advCheck);
  QV_BIND(setserver);
  QV_BIND(getput);
  QV_BIND(MemoTerminal);
  QV_BIND(Label7);
  QV_BIND(Label19);
  QV_BIND(OpenDialog1);
  QV_BIND(impBox);
  QV_BIND(fchk);
  // The import list names read long; it opens twice as wide as its box.
  impBox->SetDropDownWidth(2 * impBox->Width());
  ui::OnClick(*this, "get", [this] { getClick(); });
  ui::OnClick(*this, "impBut", [this] { impButClick(); });
  MemoTerminal->SetScrollBars(ui::TScrollStyle::Both);
  MemoTerminal->SetWordWrap(false);
  // The password shows as stars unless the user asks to see it.
  EditPasswd->SetPasswordChar('*');
  ComboBoxProfile->SetDropDownCount(20);

  // Every molecule read names the job.
  m_readHandler = fileio::afterReadHandlers().add(
      [this](const std::string& path) { getfn->SetText(model::GetBaseName(path)); });
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { FormClose(); });
  // The terminal follows the window's size; the clear button stays at its right edge.
  ui::OnResize(*this, [this] {
    auto& clear = find<ui::Button>("clearBut");
    MemoTerminal->SetWidth(Width() - 21);
    MemoTerminal->SetHeight(std::max(40, Height() - clear.Top() - 60));
    clear.SetLeft(Width() - 70);
  });
  ui::OnChange(*this, {"ComboBoxProfile"}, [this] { ComboBoxProfileChange(); });
  // Every edit of a profile field goes straight into the chosen profile.
  for (const auto& field : kServerProfileFields)
    if (field.control)
      ui::OnChange(*this, {field.control},
                   [this, name = std::string(field.control)] { storeField(name); });
  ui::OnChange(*this, {"Queue"}, [this] { ApplyQueueKind(Queue->Text()); });
  ui::OnClick(*this, "advCheck", [this] { ApplyQueueKind(Queue->Text()); });
  ui::OnClick(*this, "New", [this] { NewClick(); });
  ui::OnClick(*this, "Copyprof", [this] { CopyprofClick(); });
  ui::OnClick(*this, "Rename", [this] { RenameClick(); });
  ui::OnClick(*this, "renok", [this] { renokClick(); });
  ui::OnKeyPress(*renEdit, [this](char32_t& k) {
    if (k == 13) renokClick();
  });
  ui::OnClick(*this, "Delete", [this] { DeleteClick(); });
  ui::OnClick(*this, "default", [this] { defaultClick(); });
  ui::OnClick(*this, "setserver", [this] { setserverClick(); });
  ui::OnClick(*this, "getput", [this] { getputClick(); });
  auto togglePassword = [this] {
    EditPasswd->SetPasswordChar(EditPasswd->PasswordChar() ? 0 : '*');
  };
  ui::OnClick(*this, "viewPass", togglePassword);
  ui::OnDblClick(*this, "EditPasswd", togglePassword);
  // A click on the host label masks the host name as the password is masked, or shows it again.
  ui::OnClick(*this, "Label2",
              [this] { EditHostname->SetPasswordChar(EditPasswd->PasswordChar()); });
  ui::OnClick(*this, "Browse", [this] {
    OpenDialog1->SetInitialDir(model::ExtractFilePath(key->Text()));
    OpenDialog1->SetFileName(model::ExtractFileName(key->Text()));
    if (OpenDialog1->Execute()) {
      key->SetText(OpenDialog1->FileName());
      // The key's folder becomes the folder the next file dialogs open in.
      model::WorkDir = model::ExtractFilePath(OpenDialog1->FileName());
    }
  });
  ui::OnClick(*this, "mset", [this] { msetClick(); });
  ui::OnClick(*this, "sftptest", [this] { sftptestClick(); });
  ui::OnClick(*this, "tunnel", [this] { tunnelClick(); });
  ui::OnClick(*this, "forgetKey", [this] { forgetKeyClick(); });
  ui::OnClick(*this, "Putty", [] {
    try {
      platform::startDetached({"putty"});
    } catch (const platform::StartError& e) {
      ui::ShowMessage(std::string("putty: ") + e.what());
    }
  });
  ui::OnClick(*this, "clearBut", [this] { clearButClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  // The clean-up after a job removes its *.chk files unless the user clears this.
  find<ui::CheckBox>("delchk").SetChecked(true);
  ui::OnClick(*this, "send", [this] { SendClick(); });
  ui::OnClick(*this, "bsub", [this] { bsubClick(); });
  ui::OnClick(*this, "sendsub", [this] { sendsubClick(); });
  ui::OnClick(*this, "run", [this] { RunClick(); });
  ui::OnClick(*this, "sendrun", [this] { sendrunClick(); });
  ui::OnClick(*this, "edit", [this] { sceditClick(); });
  for (const char* button : kMonitorButtons)
    ui::OnClick(*this, button, [this, b = std::string(button)] { MonitorClick(b); });
}

TFormSubmitJob::~TFormSubmitJob() {
  // The handler list outlives the dialog, so the dialog takes itself off it.
  fileio::afterReadHandlers().remove(m_readHandler);
  stopTunnel();
}

ServerProfile* TFormSubmitJob::selected() {
  // No choice yet counts as the first profile.
  const int index = std::max(0, ComboBoxProfile->ItemIndex());
  return index < ProfileCount() ? &ServerProfileTable[std::size_t(index)] : nullptr;
}

bool TFormSubmitJob::editMode() const {
  return setserver->Caption() == "OFF";
}

bool TFormSubmitJob::adminMode() const {
  return getput->Caption() == "OFF";
}

void TFormSubmitJob::FormCreate() {
  ApplyQueueKind(Queue->Text());
  Label7->SetCaption(model::UserName);
  Label19->SetCaption(model::UserNameAscii);
  m_terminal.clear();
  prompt();
  userid8 = model::UserNameAscii.substr(0, 8);
  // The preset profiles are those of the hosts that run the COSMO sets.
  const bool turbomole = model::FileExists(appFile("obr1_server.ini"));
  ComboBoxProgram->Items().Clear();
  for (const fileio::RemoteEntry* e : fileio::Engines().remoteProgramEntries(turbomole))
    ComboBoxProgram->Items().Add(e->entry);
  ComboBoxMethod->Items().Clear();
  ComboBoxMethod->Items().Add(" ");
  if (turbomole)
    for (const char* m : kTurbomoleMethods) ComboBoxMethod->Items().Add(m);
}

TFormSubmitJob::FileParts TFormSubmitJob::file() const {
  FileParts f;
  if (windowFile) f.path = windowFile();
  model::SplitDirName(f.path, f.folder, f.name);
  model::SplitBaseExt(f.name, f.base, f.ext);
  return f;
}

void TFormSubmitJob::adoptFile(const std::string& path) {
  if (fileChanged) fileChanged(path);
}

void TFormSubmitJob::FormShow() {
  const FileParts f = file();
  // With no molecule file, the scratch files go to the working folder.
  m_workDir = f.folder.empty() ? fs::current_path().string() : f.folder;
  getfn->SetText(f.base);
  const bool obr1 = model::FileExists(appFile("obr1_server.ini"));
  // A site with the preset file of the COSMO hosts gets those presets and its own "default" button,
  // and the edit switch is hidden.
  if (obr1) {
    find<ui::Button>("default").Show();
    servers->SetText("obr1");
    setserver->Hide();
    find<ui::Label>("LabelServer").Hide();
  } else if (model::FileExists(appFile("default_server.ini"))) {
    servers->SetText("default");
  } else {
    find<ui::Button>("default").Hide();
    servers->SetText("");
  }
  ServerProfileTable.clear();
  // First start: with no profile file, a site preset is copied in, otherwise one new profile is
  // offered.
  if (!model::FileExists(model::UserFile(kServerFileName))) {
    if (!obr1) {
      NewClick();
      return;
    }
    try {
      platform::copyAsUsersOwn(appFile("obr1_server.ini"), model::UserFile(kServerFileName),
                               platform::ExistingCopy::Keep);
    } catch (const fs::filesystem_error&) {
      // Without the preset the profiles start empty, as below.
    }
  }
  LoadProfiles();
  // A file that would not read is kept as it is, and no new profile is added over it.
  if (ServerProfileTable.empty() && !m_loadFailed) NewClick();
  UpdateProgramBase();
  writeDefaultSiteSettings();
}

SiteSettings TFormSubmitJob::site() const {
  return ReadSiteSettings(model::UserFile(kSiteSettingsFileName));
}

void TFormSubmitJob::writeDefaultSiteSettings() {
  // Written once, so the site's paths can be found and edited beside the profiles.
  if (model::FileExists(model::UserFile(kSiteSettingsFileName))) return;
  try {
    WriteSiteSettings(model::UserFile(kSiteSettingsFileName), SiteSettings{});
  } catch (const model::FileError& e) {
    model::WriteDebugLog(e.what());
  }
}

void TFormSubmitJob::LoadProfiles() {
  m_loadFailed = false;
  try {
    ServerProfileTable =
        ReadServerProfiles(model::UserFile(kServerFileName), [this](const std::string& w) {
          model::WriteDebugLog(w);
          line(w);
          prompt();
        });
  } catch (const std::runtime_error& e) {
    // The file stays as it is: nothing is saved until it reads.
    ServerProfileTable.clear();
    m_loadFailed = true;
    ui::ShowMessage(e.what());
  }
  FillProfileList();
  // The first profile is the last one used (see MoveProfileToTop).
  if (ProfileCount() > 0) {
    ComboBoxProfile->SetItemIndex(0);
    ComboBoxProfileChange();
  }
}

void TFormSubmitJob::SaveProfiles() {
  // An empty table or a file that did not read is never written over the user's file.
  if (ServerProfileTable.empty() || m_loadFailed) return;
  try {
    WriteServerProfiles(model::UserFile(kServerFileName), ServerProfileTable);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::FillProfileList() {
  ComboBoxProfile->Items().Clear();
  for (const auto& p : ServerProfileTable) ComboBoxProfile->Items().Add(p.Name);
}

void TFormSubmitJob::MoveProfileToTop() {
  const int index = ComboBoxProfile->ItemIndex();
  if (index <= 0 || index >= ProfileCount()) return;
  ServerProfile held = ServerProfileTable[std::size_t(index)];
  ServerProfileTable.erase(ServerProfileTable.begin() + index);
  ServerProfileTable.insert(ServerProfileTable.begin(), std::move(held));
}

void TFormSubmitJob::ComboBoxProfileChange() {
  ServerProfile* p = selected();
  if (!p) return;
  // Filling the controls fires their change events; m_showing keeps those from writing back.
  m_showing = true;
  for (const auto& field : kServerProfileFields)
    if (field.control) find<ui::Control>(field.control).SetText((*p).*field.member);
  // The queue kind's change reads only the host shown above.
  CurrentQueueKind = model::StrToIntDef(p->QueueKind, 0);
  if (CurrentQueueKind >= 0 && CurrentQueueKind < int(std::size(kQueueKinds)))
    Queue->SetText(kQueueKinds[CurrentQueueKind]);
  CurrentPort = model::StrToIntDef(p->Port, 22);
  CurrentTimeout = model::StrToIntDef(p->Timeout, 15);
  // "gateway;target" in the host field means a run through a tunnel.
  find<ui::Button>("tunnel").SetVisible(p->Hostname.find(';') != std::string::npos);
  m_showing = false;
  ApplyQueueKind(Queue->Text());
  UpdateProgramBase();
}

void TFormSubmitJob::storeField(const std::string& control) {
  if (m_showing) return;
  ServerProfile* p = selected();
  const std::string text = find<ui::Control>(control).Text();
  if (control == "EditHostname")
    find<ui::Button>("tunnel").SetVisible(text.find(';') != std::string::npos);
  if (!p) return;
  for (const auto& field : kServerProfileFields) {
    if (!field.control || control != field.control) continue;
    // A text that is no number yet (while typing) leaves the stored value.
    int value = 0;
    if (field.check == ProfileCheck::Integer && !model::TryStrToInt(text, value)) return;
    if (control == "port") CurrentPort = value;
    if (control == "timeout") CurrentTimeout = value;
    (*p).*field.member = text;
  }
  if (control == "ComboBoxProgram") ComboBoxProgramChange();
}

void TFormSubmitJob::ComboBoxProgramChange() {
  if (RemoteJobOf(ComboBoxProgram->Text()) == RemoteJob::Turbomole &&
      ComboBoxMethod->Text().empty()) {
    // A Turbomole job needs a method: the first COSMO set stands in for an empty one.
    ComboBoxMethod->SetText("BP-TZVP-COSMO");
    storeField("ComboBoxMethod");
  }
  UpdateProgramBase();
}

void TFormSubmitJob::UpdateProgramBase() {
  const std::string entry = ComboBoxProgram->Text();
  std::string base;
  // A known engine names its own base; otherwise the base is the program's file name without folder
  // or extension, whichever slash the profile uses.
  if (const fileio::RemoteEntry* known = fileio::Engines().remoteEntry(entry);
      known && !known->kind.empty()) {
    base = known->kind;
  } else {
    std::string name = entry;
    std::replace(name.begin(), name.end(), '/', '\\');
    name =
        name.substr(name.find_last_of('\\') == std::string::npos ? 0 : name.find_last_of('\\') + 1);
    std::string extension;
    model::SplitBaseExt(name, base, extension);
    if (base.empty()) base = extension;
  }
  ComboBoxProgramB->SetText(base);
  // The kind decides the import list and whether the charge box shows.
  ComboBoxProgramBChange();
  // Only a script program (".txt…") can be edited, and only while the profile is open for edits.
  const std::string extension = model::GetExtension(entry);
  find<ui::Button>("edit").SetVisible(extension.rfind("txt", 0) == 0 &&
                                      (editMode() || adminMode()));
}

void TFormSubmitJob::ApplyQueueKind(const std::string& kind) {
  std::vector<ControlChange> changes;
  const int number = QueueKindChanges(
      kind, {advCheck->Checked(), setserver->Visible(), EditHostname->Text()}, changes);
  for (const auto& change : changes) {
    auto* control = tryFind<ui::Control>(change.name);
    if (!control) continue;
    if (change.visible) control->SetVisible(*change.visible);
    if (change.caption) control->SetCaption(*change.caption);
  }
  // A text that is none of the known kinds changes nothing stored.
  if (number < 0) return;
  CurrentQueueKind = number;
  // The profile keeps the kind only when the user chose it, not while a profile is being shown.
  if (ServerProfile* p = selected(); p && !m_showing) {
    p->QueueKind = std::to_string(number);
    p->Version = "1";
  }
}

void TFormSubmitJob::SetProfileEditing(int on) {
  // Any other value leaves the controls as they are.
  if (on != 0 && on != 1) return;
  for (const char* name : kEditControls) find<ui::Control>(name).SetEnabled(on == 1);
  find<ui::Button>("viewPass").SetVisible(on == 1);
  find<ui::Button>("forgetKey").SetVisible(on == 1);
  // Leaving edit mode hides the password again.
  if (on == 0) EditPasswd->SetPasswordChar('*');
}

void TFormSubmitJob::addProfile(ServerProfile profile) {
  if (ProfileCount() >= kMaxProfiles) {
    ui::ShowMessage("No more than " + std::to_string(kMaxProfiles) + " profiles");
    return;
  }
  ServerProfileTable.push_back(std::move(profile));
  ComboBoxProfile->Items().Add(ServerProfileTable.back().Name);
  ComboBoxProfile->SetItemIndex(ProfileCount() - 1);
  ComboBoxProfileChange();
}

void TFormSubmitJob::NewClick() {
  addProfile(ServerProfile{});
}

void TFormSubmitJob::CopyprofClick() {
  ServerProfile* p = selected();
  if (!p) return;
  ServerProfile copy = *p;
  // The copy gets a name of its own so the two can be told apart in the list.
  copy.Name += "(2)";
  addProfile(std::move(copy));
}

void TFormSubmitJob::RenameClick() {
  // The rename edit takes the list's place; the profile buttons hide until it is done.
  const bool renaming = !renEdit->Visible();
  renEdit->SetVisible(renaming);
  find<ui::Button>("renok").SetVisible(renaming);
  if (renaming) {
    renEdit->SetText(ComboBoxProfile->Text());
    ComboBoxProfile->Hide();
    for (const char* name : {"New", "Copyprof", "Rename", "Delete"}) find<ui::Button>(name).Hide();
  }
}

void TFormSubmitJob::renokClick() {
  ServerProfile* p = selected();
  std::string rest = renEdit->Text();
  std::string name;
  // The first word only: a name with blanks would not read back from the profile line.
  model::CutToken(rest, name);
  if (p && !name.empty()) p->Name = name;
  const int index = ComboBoxProfile->ItemIndex();
  SaveProfiles();
  FillProfileList();
  ComboBoxProfile->SetItemIndex(index);
  renEdit->Hide();
  find<ui::Button>("renok").Hide();
  ComboBoxProfile->Show();
  for (const char* button : {"New", "Copyprof", "Rename", "Delete"})
    find<ui::Button>(button).Show();
}

void TFormSubmitJob::DeleteClick() {
  ServerProfile* p = selected();
  if (!p) return;
  if (ui::MessageDlg(p->Name + "  Delete OK?", ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return;
  // The list's choice is the table's index: both are in file order.
  const int index = std::max(0, ComboBoxProfile->ItemIndex());
  ServerProfileTable.erase(ServerProfileTable.begin() + index);
  FillProfileList();
  // The choice keeps its place, now the profile after the deleted one, or the new last one.
  ComboBoxProfile->SetItemIndex(std::min(index, ProfileCount() - 1));
  if (ProfileCount() > 0) ComboBoxProfileChange();
}

void TFormSubmitJob::defaultClick() {
  if (ui::MessageDlg("Set Defaults OK?", ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return;
  // A preset is named "<servers>_server.ini" in the program folder.
  const std::string preset = servers->Text() + "_server.ini";
  if (!model::FileExists(appFile(preset))) {
    ui::ShowMessage(preset + " Not Found");
    return;
  }
  try {
    platform::copyAsUsersOwn(appFile(preset), model::UserFile(kServerFileName),
                             platform::ExistingCopy::Replace);
  } catch (const fs::filesystem_error& e) {
    ui::ShowMessage(model::UserFile(kServerFileName) + ": " + e.code().message());
    return;
  }
  LoadProfiles();
}

void TFormSubmitJob::setserverClick() {
  const bool on = !editMode();
  // The button's caption holds the mode: "OFF" while editing is on.
  setserver->SetCaption(on ? "OFF" : "SET");
  SetProfileEditing(on ? 1 : 0);
  ComboBoxProgramChange();
}

void TFormSubmitJob::getputClick() {
  if (!adminMode()) {
    // A plain switch: the mode widens the status lists and lets "kill" send typed commands.
    if (ui::MessageDlg("Switch admin mode on? The status lists then show every user's jobs, and "
                       "with \"Advance\" the kill button sends the job field as a command.",
                       ui::TMsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
      return;
    getput->SetCaption("OFF");
    SetProfileEditing(1);
    // Admin mode shows the upload-only and direct-run buttons, and the preset controls.
    for (const char* name : {"send", "sendrun", "run", "servers", "default"})
      find<ui::Control>(name).Show();
  } else {
    getput->SetCaption("ON");
    SetProfileEditing(0);
    // "run" stays: a direct run is offered in both modes.
    for (const char* name : {"send", "sendrun", "servers", "default"})
      find<ui::Control>(name).Hide();
    find<ui::Control>("run").Show();
  }
  // The edit button for script programs follows the mode.
  ComboBoxProgramChange();
}

void TFormSubmitJob::msetClick() {
  if (!FormLlsubmitSetup) return;
  FormLlsubmitSetup->FillFrom(ComboBoxMethod->Text());
  if (FormLlsubmitSetup->ShowModal() == ui::mrOk && !FormLlsubmitSetup->Result().empty()) {
    ComboBoxMethod->SetText(FormLlsubmitSetup->Result());
    storeField("ComboBoxMethod");
  }
}

void TFormSubmitJob::clearButClick() {
  m_terminal.clear();
  prompt();
}

void TFormSubmitJob::FormClose() {
  // The tunnel is stopped first, so no connection outlives the dialog.
  stopTunnel();
  // The profile in use comes first next time.
  MoveProfileToTop();
  SaveProfiles();
  for (const char* name : kScratchFiles) {
    std::error_code ec;
    if (!m_workDir.empty()) fs::remove(fs::path(m_workDir) / name, ec);
  }
  // A direct run's console may not have read its password file yet; it goes now at the latest.
  for (const std::string& file : m_passwordFiles) RemovePrivatePasswordFile(file);
  m_passwordFiles.clear();
}

void TFormSubmitJob::echo(const std::string& text) {
  TerminalEcho(m_terminal, text);
  MemoTerminal->SetText(m_terminal);
}

void TFormSubmitJob::line(const std::string& text) {
  TerminalLine(m_terminal, text);
  MemoTerminal->SetText(m_terminal);
}

void TFormSubmitJob::prompt() {
  TerminalPrompt(m_terminal);
  MemoTerminal->SetText(m_terminal);
}

}  // namespace remote

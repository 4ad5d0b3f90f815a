#include "jobmanager/forms/form_jm.h"

#include <algorithm>
#include <span>
#include <thread>
#include <tuple>

#include "jobmanager/forms/form_shut_down.h"
#include "jobmanager/job_list_file.h"
#include "jobmanager/job_list_view.h"
#include "jobmanager/shutdown_setting.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/text_routines.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace jobmanager {
namespace {

// The window's fonts by their Windows names, 12 pixels high (9 points); the window layer
// puts the fonts available here in their place.
ui::TFont proportionalFont() {
  ui::TFont font;
  font.Name = "ＭＳ Ｐゴシック";
  font.Size = 9;
  return font;
}

ui::TFont fixedFont() {
  ui::TFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  return font;
}

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

void fillNumbers(ui::ComboBox& box, int from, int to, bool padded) {
  box.Items().BeginUpdate();
  for (int i = from; i <= to; ++i) box.Items().Add(padded ? twoDigits(i) : std::to_string(i));
  box.Items().EndUpdate();
}

// The system monitors a desktop may have, for "Task Manager".
constexpr const char* kTaskManagers[] = {"gnome-system-monitor", "mate-system-monitor",
                                         "xfce4-taskmanager", "plasma-systemmonitor", "lxtask"};

// Max cores may be 0: every job of one core or more then waits.
const char* const kCores[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "16"};
// A job's cores start at 1; priorities are the digits.
constexpr std::span<const char* const> kJobCores(kCores + 1, 12);
constexpr std::span<const char* const> kPriorities(kCores, 10);
const char* const kStates[] = {"wait", "run", "end"};
const char* const kMonths[] = {"01", "02", "03", "04", "05", "06",
                               "07", "08", "09", "10", "11", "12"};

const ui::Row kRows[] = {
    {ui::Kind::Label, "Label1", "", {8, 3, 60, 12}, "MaxCores"},
    {ui::Kind::ComboBox, "maxcoreCombo", "", {61, 0, 41, 20}, "1", kCores},
    {ui::Kind::Edit, "clock", "", {176, 0, 145, 19}, "", {}, ui::kReadOnly},
    {ui::Kind::Label, "nrunLabel", "", {8, 21, 60, 12}, "RunJobs 0"},
    {ui::Kind::Label, "nrcoreLabel", "", {77, 21, 60, 12}, "RunCores 0"},
    {ui::Kind::CheckBox, "autoShut", "", {153, 20, 100, 17}, "AutoShutdown"},
    {ui::Kind::Button, "test", "", {291, 28, 41, 17}, "test", {}, ui::kHidden},
    {ui::Kind::Label, "jobnameLabel", "", {5, 37, 280, 12}, "Jobname "},
    {ui::Kind::Label, "Label2", "", {5, 52, 60, 12}, "Status"},
    {ui::Kind::Label, "Label3", "", {50, 52, 60, 12}, "Priority"},
    {ui::Kind::Label, "Label5", "", {120, 52, 60, 12}, "StartTime"},
    {ui::Kind::ComboBox, "statCombo", "", {0, 65, 49, 20}, "", kStates, ui::kDropDownList},
    {ui::Kind::ComboBox, "prioCombo", "", {48, 65, 41, 20}, "", kPriorities},
    {ui::Kind::ComboBox, "yyCombo", "", {104, 65, 47, 20}},
    {ui::Kind::ComboBox, "mmCombo", "", {150, 65, 33, 20}, "", kMonths},
    {ui::Kind::ComboBox, "ddCombo", "", {182, 65, 33, 20}},
    {ui::Kind::ComboBox, "hhCombo", "", {214, 65, 33, 20}},
    {ui::Kind::ComboBox, "nnCombo", "", {246, 65, 33, 20}},
    {ui::Kind::Button, "openDir", "", {283, 65, 41, 17}, "Open"},
    {ui::Kind::Label, "fpathLabel", "", {325, 68, 190, 12}},
    {ui::Kind::Label, "Label4", "", {517, 68, 60, 12}, "Core", {}, ui::kHidden},
    {ui::Kind::ComboBox, "coreCombo", "", {544, 65, 41, 20}, "", kJobCores, ui::kHidden},
    {ui::Kind::ListBox, "jobList", "", {0, 88, 657, 129}},
    {ui::Kind::Memo, "debug", "", {344, 255, 313, 58}, "", {}, ui::kReadOnly},
    {ui::Kind::Timer, "Timer1"},
    {ui::Kind::Timer, "activateTimer"},
};

const ui::MenuRow kMenu[] = {
    {"", "File1", "File", "", 0},
    {"File1", "OpenFile", "Open", "Ctrl+O", ui::kHidden},
    {"File1", "SaveFile", "Save", "Ctrl+S", ui::kHidden},
    {"File1", "taskmgr", "Task Manager", "", 0},
    {"File1", "ExitFormJM", "Exit", "", 0},
    {"", "Edit1", "Edit", "", 0},
    {"Edit1", "DeleteJob", "Delete Job", "Del", 0},
    {"", "Help1", "Help", "", 0},
    {"Help1", "AboutMenu", "About", "", 0},
};

}  // namespace

TFormJM::TFormJM(JobManagerOptions options)
    : ui::Form("FormJM", "Quorvalen/JM Job Manager"), m_options(std::move(options)) {
  // No count given (or none known): the machine's own, at least one.
  if (m_options.processorCount <= 0)
    m_options.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A test hands in its own processes; otherwise the running jobs' ids are kept in the program
  // folder, so a restarted manager finds the jobs that ran on without it.
  m_processes = m_options.processes ? std::move(m_options.processes)
                                    : std::make_unique<ProcessGroupJobs>(
                                          m_options.programFolder / "dowmark_running.txt",
                                          [this](const std::string& t) { JMLog(t); });
  m_scheduler = std::make_unique<JobScheduler>(
      m_list, *m_processes, m_options.programFolder, m_options.clock,
      [this](const std::string& t) { JMLog(t); }, [](const std::string& t) { ui::ShowMessage(t); },
      [this] { return writeJobList(); });

  // Sizeable: the log memo lies below the first client area and shows when the user
  // makes the window taller.
  SetBorderStyle(ui::TBorderStyle::Sizeable);
  SetClientSize(657, 218);
  SetFont(proportionalFont());
  ui::Build(*this, kRows);
  QV_BIND(maxcoreCombo);
  QV_BIND(clock);
  QV_BIND(nrunLabel);
  QV_BIND(nrcoreLabel);
  QV_BIND(autoShut);
  QV_BIND(test);
  QV_BIND(jobnameLabel);
  QV_BIND(statCombo);
  QV_BIND(prioCombo);
  QV_BIND(yyCombo);
  QV_BIND(mmCombo);
  QV_BIND(ddCombo);
  QV_BIND(hhCombo);
  QV_BIND(nnCombo);
  QV_BIND(fpathLabel);
  QV_BIND(coreCombo);
  QV_BIND(jobList);
  QV_BIND(debug);
  QV_BIND(Timer1);
  QV_BIND(activateTimer);
  clock->SetColor(ui::clBlue);
  ui::TFont clockFont = proportionalFont();
  clockFont.Color = ui::clYellow;
  clockFont.Bold = true;
  clock->SetFont(clockFont);
  for (ui::Control* c :
       {static_cast<ui::Control*>(jobnameLabel), static_cast<ui::Control*>(jobList)})
    c->SetFont(fixedFont());
  jobList->SetItemHeight(12);
  debug->SetScrollBars(ui::TScrollStyle::Vertical);
  // Five seconds: often enough to start a waiting job promptly, rare enough to cost nothing.
  Timer1->SetInterval(5000);
  Timer1->SetEnabled(false);
  // A second start of the program asks this one to come to the front; look twice a second.
  activateTimer->SetInterval(500);
  activateTimer->SetEnabled(false);

  auto& menu = add<ui::MainMenu>("MainMenu1");
  ui::BuildMenu(menu, kMenu,
                {{"OpenFile", [this] { OpenFileClick(); }},
                 {"SaveFile", [this] { SaveFileClick(); }},
                 {"taskmgr", [this] { taskmgrClick(); }},
                 {"ExitFormJM", [this] { Close(); }},
                 {"DeleteJob", [this] { DeleteJobClick(); }},
                 {"AboutMenu", [this] { AboutMenuClick(); }}});
  QV_BIND(SaveFile);
  QV_BIND(DeleteJob);
  SetMenu(&menu);

  ui::OnChange(*this, {"maxcoreCombo"}, [this] { maxcoreComboChange(); });
  ui::OnChange(*this, {"statCombo"}, [this] { statComboChange(); });
  ui::OnChange(*this, {"prioCombo"}, [this] { prioComboChange(); });
  ui::OnChange(*this, {"coreCombo"}, [this] { coreComboChange(); });
  // Each part of the start time replaces its own columns of "yyyy/mm/dd_hh:nn".
  for (const auto& [box, index, length] :
       {std::tuple{yyCombo, 1, 4}, std::tuple{mmCombo, 6, 2}, std::tuple{ddCombo, 9, 2},
        std::tuple{hhCombo, 12, 2}, std::tuple{nnCombo, 15, 2}})
    ui::OnChange(*this, {box->Name().c_str()}, [this, box = box, index = index, length = length] {
      startPartChange(*box, index, length);
    });
  ui::OnClick(*this, "openDir", [this] { openDirClick(); });
  ui::OnClick(*this, "jobList", [this] { jobListClick(); });
  ui::OnClick(*this, "test", [this] { testClick(); });
  ui::OnTimer(*this, "Timer1", [this] { Timer1Timer(); });
  ui::OnTimer(*this, "activateTimer", [this] {
    if (activationRequested && activationRequested() && bringToFront) bringToFront();
  });
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnClose(*this, [this] { FormClose(); });
}

TFormJM::~TFormJM() = default;

std::filesystem::path TFormJM::jobListFile() const {
  return m_options.programFolder / kJobListFileName;
}

void TFormJM::FormCreate() {
  // The test button shows only under the test start word.
  test->SetVisible(m_options.startWord == StartWord::Test);
  const int year = platform::toLocalTime(m_options.clock()).year;
  // The year box covers last year (for entries just past new year) and the years ahead.
  for (int y = year - 1; y <= year + 8; ++y) yyCombo->Items().Add(std::to_string(y));
  fillNumbers(*ddCombo, 1, 31, true);
  fillNumbers(*hhCombo, 0, 23, true);
  fillNumbers(*nnCombo, 0, 59, true);
  // Auto shutdown starts disarmed: the user must tick it each session.
  m_autoShutdown.no();
}

void TFormJM::FormShow() {
  if (m_shown) return;
  m_shown = true;
  SetCaption(ui::app().Title().empty() ? kJobManagerTitle : ui::app().Title());
  JMLog(Caption());
  JMLog("AppPath " + model::IncludeTrailingPathDelimiter(m_options.programFolder.string()));
  JMLog("UserName " + platform::userName());
  // One core until the list says otherwise, so nothing starts before the saved limit is read.
  maxcoreCombo->SetText("1");
  maxcoreComboChange();
  std::vector<std::string> rows;
  for (int r = 1; r <= JobList::kKept; ++r) rows.push_back(model::AlignRight(std::to_string(r), 3));
  jobList->Items().Assign(rows);
  jobList->SetItemIndex(0);
  LoadJobList();
  ShowJobList();
  ShowJobDetails();
  // A first tick at once rather than five seconds after the window opens.
  Timer1Timer();
  SaveJobList();
  Timer1->SetEnabled(true);
  activateTimer->SetEnabled(true);
}

void TFormJM::FormResize() {
  jobList->SetBounds(jobList->Left(), jobList->Top(), Width() - 16, Height() - 148);
  ShowJobList();
}

void TFormJM::FormClose() {
  SaveJobList();
}

void TFormJM::JMLog(const std::string& text) {
  debug->Lines().Add(text);
}

void TFormJM::LoadJobList() {
  try {
    (void)jobmanager::LoadJobList(jobListFile(), m_list, m_options.processorCount,
                                  [this](const std::string& t) { JMLog(t); });
    m_listUnread = false;
  } catch (const model::FileError& e) {
    // The list on disk stays as it is until it could be read: saving now would replace it.
    m_listUnread = true;
    JMLog(std::string("ERROR: ") + e.what());
    ui::ShowMessage(std::string("ERROR: ") + e.what() +
                    "\r\nThe job list is not saved until it has been read (File - Open).");
  }
  maxcoreCombo->SetText(std::to_string(m_list.maxCores()));
}

void TFormJM::SaveJobList() {
  if (writeJobList()) m_scheduler->ListSaved();
}

bool TFormJM::writeJobList() {
  if (m_listUnread) return false;
  try {
    jobmanager::SaveJobList(jobListFile(), m_list);
    return true;
  } catch (const model::FileError& e) {
    // Logged only: a message box at every tick would bury the window. A job taken in meanwhile
    // keeps its queue file and waits, and the next save tries again.
    JMLog(std::string("ERROR: ") + e.what());
    return false;
  }
}

int TFormJM::selectedEntry() const {
  const int row = jobList->ItemIndex();
  // The newest job is shown first, so row 0 is the list's last entry.
  const int n = m_list.count() - row;
  return row >= 0 && n >= 1 && n <= m_list.count() ? n : 0;
}

void TFormJM::ShowJobList() {
  // The rows are cut to the list's width; the counts follow every change of the list.
  jobList->Items().Assign(JobListRows(m_list, jobList->Width()));
  nrcoreLabel->SetCaption(RunCoresText(m_list));
  nrunLabel->SetCaption(RunJobsText(m_list));
}

void TFormJM::enableEditBoxes(bool enabled) {
  for (ui::ComboBox* box : {prioCombo, coreCombo, yyCombo, mmCombo, ddCombo, hhCombo, nnCombo})
    box->SetEnabled(enabled);
}

void TFormJM::ShowJobDetails() {
  const int n = selectedEntry();
  // An unreadable line is kept, but it has no fields to edit.
  if (n == 0 || !m_list.entry(n).readable()) {
    enableEditBoxes(false);
    return;
  }
  const JobEntry& e = m_list.entry(n);
  statCombo->SetItemIndex(e.status);
  prioCombo->SetText(std::to_string(e.priority));
  coreCombo->SetText(std::to_string(e.cores));
  const auto part = [&e](int index, int length) {
    return e.start.size() >= static_cast<std::size_t>(index - 1 + length)
               ? e.start.substr(static_cast<std::size_t>(index - 1),
                                static_cast<std::size_t>(length))
               : std::string();
  };
  yyCombo->SetText(part(1, 4));
  mmCombo->SetText(part(6, 2));
  ddCombo->SetText(part(9, 2));
  hhCombo->SetText(part(12, 2));
  nnCombo->SetText(part(15, 2));
  fpathLabel->SetCaption(std::filesystem::path(e.jobFile).parent_path().string());
  jobnameLabel->SetCaption("Jobname " + e.jobName);
  // A running job's priority, cores and start time can no longer change anything.
  enableEditBoxes(e.status != kRunning);
  // The status stays open even for a running job: ending one by hand is the way to stop it.
  statCombo->SetEnabled(true);
}

void TFormJM::Timer1Timer() {
  // A message box shown inside a tick lets the loop run further ticks; they wait instead.
  ui::ReentryGuard guard(m_inTick);
  if (!guard) return;
  clock->SetText(" " + m_scheduler->now());
  if (m_scheduler->Tick() > 0) {
    ShowJobList();
    ShowJobDetails();
    SaveJobList();
  }
  switch (m_autoShutdown.tick(autoShut->Checked(), m_list.CountUnfinishedJobs())) {
    case AutoShutdown::Step::Nothing:
      break;
    case AutoShutdown::Step::ShowPrompt:
      if (FormShutDown && !FormShutDown->Visible()) FormShutDown->Show();
      break;
    case AutoShutdown::Step::ShutDown:
      JMLog("Shutdown!");
      if (FormShutDown && FormShutDown->Visible()) FormShutDown->Close();
      ShutDownWindows();
      break;
    case AutoShutdown::Step::TimedOut:
      JMLog("AutoShutdown cancelled: no answer to \"Shutdown OK?\"");
      NoClick();
      break;
  }
}

void TFormJM::ShutDownWindows() {
  std::string message;
  switch (m_options.shutDown(&message)) {
    case platform::ShutdownResult::Requested:
      break;
    case platform::ShutdownResult::Disabled:
      JMLog("Shutdown is not allowed by the settings (AllowShutdown=1 in " +
            shutdownSettingFile().string() + ")");
      break;
    case platform::ShutdownResult::Failed:
      JMLog("ERROR: shutdown failed: " + message);
      break;
  }
}

void TFormJM::maxcoreComboChange() {
  int cores = 0;
  // A text that is no count yet (while typing) leaves the limit as it was.
  if (model::TryStrToInt(maxcoreCombo->Text(), cores) && cores >= 0) m_list.setMaxCores(cores);
}

void TFormJM::statComboChange() {
  const int n = selectedEntry();
  if (n == 0) return;
  // Through the scheduler, which ends a running job's process rather than only its line.
  m_scheduler->userSetStatus(n, statCombo->ItemIndex());
  ShowJobList();
  ShowJobDetails();
}

void TFormJM::prioComboChange() {
  const int n = selectedEntry();
  int value = 0;
  if (n == 0 || !model::TryStrToInt(prioCombo->Text(), value) || value < 0) return;
  m_list.entry(n).priority = value;
  ShowJobList();
}

void TFormJM::coreComboChange() {
  const int n = selectedEntry();
  int value = 0;
  if (n == 0 || !model::TryStrToInt(coreCombo->Text(), value) || value < 0) return;
  m_list.entry(n).cores = value;
  ShowJobList();
}

void TFormJM::startPartChange(ui::ComboBox& box, int index, int length) {
  const int n = selectedEntry();
  if (n == 0) return;
  std::string& start = m_list.entry(n).start;
  const std::string& text = box.Text();
  // Only a part of the right width in a start of the full form: the texts are compared
  // character by character, so a ragged one would order wrongly.
  if (static_cast<int>(text.size()) != length ||
      start.size() < static_cast<std::size_t>(index - 1 + length))
    return;
  start.replace(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(length), text);
  ShowJobList();
}

void TFormJM::openDirClick() {
  const std::string folder = fpathLabel->Caption();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  try {
    platform::shellOpen(folder);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

void TFormJM::jobListClick() {
  // The jobs have no windows of their own to bring forward: their output goes to the
  // console log.
  ShowJobDetails();
}

void TFormJM::OpenFileClick() {
  LoadJobList();
  ShowJobList();
}

void TFormJM::SaveFileClick() {
  SaveJobList();
}

void TFormJM::taskmgrClick() {
  for (const char* program : kTaskManagers) {
    if (!platform::findProgram(program)) continue;
    try {
      platform::startDetached(platform::ProcessSpec(program));
    } catch (const platform::StartError& e) {
      ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
    }
    return;
  }
  ui::ShowMessage("実行できません (no system monitor found)");
}

void TFormJM::DeleteJobClick() {
  const int n = selectedEntry();
  if (n == 0) return;
  // Through the scheduler: a running job's process goes on, only the list forgets it.
  m_scheduler->DeleteJob(n);
  ShowJobList();
}

void TFormJM::AboutMenuClick() {
  ui::ShowMessage(Caption() +
                  "\r\n\r\nQuorvalen/JM, the job manager of the Quorvalen suite.\r\n"
                  "It runs the queued local jobs one after another\r\n"
                  "by priority and core count.");
}

void TFormJM::testClick() {
  // The test start word never powers anything off: the button only tells what would happen.
  JMLog(std::string("Shutdown test: the power-off request is ") +
        (platform::shutdownAllowed() ? "allowed" : "not allowed") + " by the settings");
}

void TFormJM::NoClick() {
  // Clearing the box as well, so the next tick does not ask again.
  autoShut->SetChecked(false);
  m_autoShutdown.no();
  if (FormShutDown && FormShutDown->Visible()) FormShutDown->Close();
}

void TFormJM::YesClick() {
  m_autoShutdown.yes();
  if (FormShutDown && FormShutDown->Visible()) FormShutDown->Close();
}

}  // namespace jobmanager

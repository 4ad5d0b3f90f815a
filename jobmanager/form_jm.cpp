/*
 * Shows the job queue in a window and drives it from a five-second timer. The constructor builds
 * the process layer, the scheduler on top of it and the controls; the create handler fills the
 * date boxes, and the first show loads the list, runs one tick and only then starts the timers.
 * The handlers and the scheduler work on the same m_list: edits go into it, and ShowJobList and
 * ShowJobDetails copy it back to the controls. Each tick lets the scheduler act, redraws and saves
 * when something changed, and then advances the automatic shutdown.
 */
#include "jobmanager/form_jm.h"

#include <algorithm>
#include <thread>

#include "jobmanager/form_shut_down.h"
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

// For the job list and the job name: text padded with blanks, such as the right-aligned row
// numbers, lines up only when all characters are equally wide.
ui::TFont fixedFont() {
  ui::TFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  return font;
}

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// Both ends are included, so 1 to 12 padded gives "01" to "12". The month, day, hour and minute
// boxes need the padding because startPartChange takes only texts of the exact width: "7" would be
// ignored as a month, "07" is accepted.
void fillNumbers(ui::ComboBox& box, int from, int to, bool padded) {
  for (int i = from; i <= to; ++i) box.Items().Add(padded ? twoDigits(i) : std::to_string(i));
}

// The system monitors a desktop may have, for "Task Manager".
constexpr const char* kTaskManagers[] = {"gnome-system-monitor", "mate-system-monitor",
                                         "xfce4-taskmanager", "plasma-systemmonitor", "lxtask"};

}  // namespace

TFormJM::TFormJM(JobManagerOptions options)
    : ui::Form("FormJM", "Quorvalen/JM Job Manager"), m_options(std::move(options)) {
  // hardware_concurrency may return 0 when the count cannot be determined, so at least one
  // processor is assumed.
  if (m_options.processorCount <= 0)
    m_options.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A process layer passed in the options is taken over, which leaves m_options.processes empty;
  // otherwise the default one is made with its record file in the program folder. The log callback
  // ends in the debug memo, which is created further down, so it must not be called before that.
  m_processes = m_options.processes ? std::move(m_options.processes)
                                    : std::make_unique<ProcessGroupJobs>(
                                          m_options.programFolder / "dowmark_running.txt",
                                          [this](const std::string& t) { JMLog(t); });
  // Built after m_processes because it is handed the object behind that pointer, together with the
  // same m_list that the window shows and edits.
  m_scheduler =
      std::make_unique<JobScheduler>(m_list, *m_processes, m_options.programFolder, m_options.clock,
                                     [this](const std::string& t) { JMLog(t); });

  // Sizeable: the log memo lies below the first client area and shows when the user
  // makes the window taller.
  SetBorderStyle(ui::TBorderStyle::Sizeable);
  SetClientSize(657, 218);
  SetFont(proportionalFont());
  // Labels start 60 wide; those with longer texts get their width set after the call.
  const auto label = [this](const char* name, int left, int top, const char* caption) {
    auto& l = add<ui::Label>(name);
    l.SetBounds(left, top, 60, 12);
    l.SetCaption(caption);
    return &l;
  };
  const auto combo = [this](const char* name, int left, int top, int width) {
    auto& c = add<ui::ComboBox>(name);
    c.SetBounds(left, top, width, 20);
    return &c;
  };
  Label1 = label("Label1", 8, 3, "MaxCores");
  maxcoreCombo = combo("maxcoreCombo", 61, 0, 41);
  // 0 is a valid choice here, as maxcoreComboChange accepts it; the steps above 10 are added
  // singly.
  fillNumbers(*maxcoreCombo, 0, 10, false);
  maxcoreCombo->Items().Add("12");
  maxcoreCombo->Items().Add("16");
  maxcoreCombo->SetText("1");
  clock = &add<ui::Edit>("clock");
  clock->SetBounds(176, 0, 145, 19);
  clock->SetReadOnly(true);
  clock->SetColor(ui::clBlue);
  ui::TFont clockFont = proportionalFont();
  clockFont.Color = ui::clYellow;
  clockFont.Bold = true;
  clock->SetFont(clockFont);
  nrunLabel = label("nrunLabel", 8, 21, "RunJobs 0");
  nrcoreLabel = label("nrcoreLabel", 77, 21, "RunCores 0");
  autoShut = &add<ui::CheckBox>("autoShut");
  autoShut->SetBounds(153, 20, 100, 17);
  autoShut->SetCaption("AutoShutdown");
  test = &add<ui::Button>("test");
  test->SetBounds(291, 28, 41, 17);
  test->SetCaption("test");
  test->SetVisible(false);
  jobnameLabel = label("jobnameLabel", 5, 37, "Jobname ");
  jobnameLabel->SetWidth(280);
  jobnameLabel->SetFont(fixedFont());
  Label2 = label("Label2", 5, 52, "Status");
  Label3 = label("Label3", 50, 52, "Priority");
  Label5 = label("Label5", 120, 52, "StartTime");
  statCombo = combo("statCombo", 0, 65, 49);
  // The position of each word is the status number: ShowJobDetails selects the item by e.status
  // and statComboChange passes the index on as the new status. The order must therefore follow the
  // status constants, and the drop-down style keeps free text out.
  for (const char* s : {"wait", "run", "end"}) statCombo->Items().Add(s);
  statCombo->SetStyle(ui::TComboBoxStyle::DropDownList);
  prioCombo = combo("prioCombo", 48, 65, 41);
  fillNumbers(*prioCombo, 0, 9, false);
  yyCombo = combo("yyCombo", 104, 65, 47);
  mmCombo = combo("mmCombo", 150, 65, 33);
  fillNumbers(*mmCombo, 1, 12, true);
  ddCombo = combo("ddCombo", 182, 65, 33);
  hhCombo = combo("hhCombo", 214, 65, 33);
  nnCombo = combo("nnCombo", 246, 65, 33);
  openDir = &add<ui::Button>("openDir");
  openDir->SetBounds(283, 65, 41, 17);
  openDir->SetCaption("Open");
  fpathLabel = label("fpathLabel", 325, 68, "");
  fpathLabel->SetWidth(190);
  Label4 = label("Label4", 517, 68, "Core");
  Label4->SetVisible(false);
  coreCombo = combo("coreCombo", 544, 65, 41);
  fillNumbers(*coreCombo, 1, 10, false);
  coreCombo->Items().Add("12");
  coreCombo->Items().Add("16");
  coreCombo->SetVisible(false);
  jobList = &add<ui::ListBox>("jobList");
  jobList->SetBounds(0, 88, 657, 129);
  jobList->SetFont(fixedFont());
  jobList->SetItemHeight(12);
  debug = &add<ui::Memo>("debug");
  debug->SetBounds(344, 255, 313, 58);
  debug->SetScrollBars(ui::TScrollStyle::Vertical);
  debug->SetReadOnly(true);

  MainMenu1 = &add<ui::MainMenu>("MainMenu1");
  auto& file = MainMenu1->Add("File1", "File");
  OpenFile = &file.Add("OpenFile", "Open", ui::scCtrl | 'O');
  OpenFile->SetVisible(false);
  SaveFile = &file.Add("SaveFile", "Save", ui::scCtrl | 'S');
  SaveFile->SetVisible(false);
  taskmgr = &file.Add("taskmgr", "Task Manager");
  ExitFormJM = &file.Add("ExitFormJM", "Exit");
  auto& edit = MainMenu1->Add("Edit1", "Edit");
  DeleteJob = &edit.Add("DeleteJob", "Delete Job", ui::VK_DELETE);
  auto& help = MainMenu1->Add("Help1", "Help");
  AboutMenu = &help.Add("AboutMenu", "About");
  SetMenu(MainMenu1);

  // Both timers stay off until FormShow has loaded the list, so no tick can work on a list that is
  // not there yet.
  Timer1 = &add<ui::Timer>("Timer1");
  Timer1->SetInterval(5000);
  Timer1->SetEnabled(false);
  activateTimer = &add<ui::Timer>("activateTimer");
  activateTimer->SetInterval(500);
  activateTimer->SetEnabled(false);

  maxcoreCombo->OnChange = [this](ui::Component&) { maxcoreComboChange(); };
  statCombo->OnChange = [this](ui::Component&) { statComboChange(); };
  prioCombo->OnChange = [this](ui::Component&) { prioComboChange(); };
  coreCombo->OnChange = [this](ui::Component&) { coreComboChange(); };
  // The two numbers are the position, counted from 1, and the length of the part within the start
  // text: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16. The characters between them are
  // separators that no box touches. ShowJobDetails reads the parts with the same numbers, so both
  // places must change together.
  yyCombo->OnChange = [this](ui::Component&) { startPartChange(*yyCombo, 1, 4); };
  mmCombo->OnChange = [this](ui::Component&) { startPartChange(*mmCombo, 6, 2); };
  ddCombo->OnChange = [this](ui::Component&) { startPartChange(*ddCombo, 9, 2); };
  hhCombo->OnChange = [this](ui::Component&) { startPartChange(*hhCombo, 12, 2); };
  nnCombo->OnChange = [this](ui::Component&) { startPartChange(*nnCombo, 15, 2); };
  openDir->OnClick = [this](ui::Component&) { openDirClick(); };
  jobList->OnClick = [this](ui::Component&) { jobListClick(); };
  test->OnClick = [this](ui::Component&) { testClick(); };
  OpenFile->OnClick = [this](ui::Component&) { OpenFileClick(); };
  SaveFile->OnClick = [this](ui::Component&) { SaveFileClick(); };
  taskmgr->OnClick = [this](ui::Component&) { taskmgrClick(); };
  ExitFormJM->OnClick = [this](ui::Component&) { Close(); };
  DeleteJob->OnClick = [this](ui::Component&) { DeleteJobClick(); };
  AboutMenu->OnClick = [this](ui::Component&) { AboutMenuClick(); };
  Timer1->OnTimer = [this](ui::Component&) { Timer1Timer(); };
  // Asks twice a second whether the window should come forward. Both callbacks are optional, and
  // without either of them nothing happens.
  activateTimer->OnTimer = [this](ui::Component&) {
    if (activationRequested && activationRequested() && bringToFront) bringToFront();
  };
  OnCreate = [this](ui::Component&) { FormCreate(); };
  OnShow = [this](ui::Component&) { FormShow(); };
  OnResize = [this](ui::Component&) { FormResize(); };
  OnClose = [this](ui::Component&, ui::TCloseAction&) { FormClose(); };
}

TFormJM::~TFormJM() = default;

std::filesystem::path TFormJM::jobListFile() const {
  return m_options.programFolder / kJobListFileName;
}

// Fills the boxes that depend on the clock and the start word. The years run from last year to
// eight years ahead, ten in all: 2023 to 2032 when the clock says 2024. Days go up to 31 whatever
// the month.
void TFormJM::FormCreate() {
  test->SetVisible(m_options.startWord == StartWord::Test);
  const int year = platform::toLocalTime(m_options.clock()).year;
  for (int y = year - 1; y <= year + 8; ++y) yyCombo->Items().Add(std::to_string(y));
  fillNumbers(*ddCombo, 1, 31, true);
  fillNumbers(*hhCombo, 0, 23, true);
  fillNumbers(*nnCombo, 0, 59, true);
  m_autoShutdown.no();
}

// The loading runs at the first show only; a later show returns at once and leaves the list in
// memory alone. The flag is set before any work, and the timers are enabled last, so a message box
// raised by a failed load cannot let a tick in halfway.
void TFormJM::FormShow() {
  if (m_shown) return;
  m_shown = true;
  SetCaption(ui::app().Title().empty() ? kJobManagerTitle : ui::app().Title());
  JMLog(Caption());
  JMLog("AppPath " + model::IncludeTrailingPathDelimiter(m_options.programFolder.string()));
  JMLog("UserName " + platform::userName());
  // Gives the list a limit of 1 to start from; LoadJobList then sets the box to the limit the list
  // holds after reading.
  maxcoreCombo->SetText("1");
  maxcoreComboChange();
  std::vector<std::string> rows;
  // Numbered placeholder rows give the selection a row to stand on before the list is read;
  // ShowJobList replaces them.
  for (int r = 1; r <= JobList::kKept; ++r) rows.push_back(model::AlignRight(std::to_string(r), 3));
  jobList->Items().Assign(rows);
  jobList->SetItemIndex(0);
  LoadJobList();
  ShowJobList();
  ShowJobDetails();
  // The first tick comes at once instead of after five seconds. It saves only when the scheduler
  // reports a change, hence the save that follows it.
  Timer1Timer();
  SaveJobList();
  Timer1->SetEnabled(true);
  activateTimer->SetEnabled(true);
}

// The list takes the window's size less fixed margins: a height of 500 leaves it 352. The rows are
// made for a given list width, so they must be built again after the new bounds are set.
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

// Reads the list file into m_list and records in m_listUnread whether that worked. A later load
// that succeeds clears the flag and so allows saving again. The call names the namespace because
// this method hides the free function of the same name.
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
  // Outside the try block, so that the box shows the limit in m_list after a failed load too.
  maxcoreCombo->SetText(std::to_string(m_list.maxCores()));
}

// Does nothing while the file is unread, which lets the tick, the close handler and the menu call
// it without checking the flag themselves.
void TFormJM::SaveJobList() {
  if (m_listUnread) return;
  try {
    jobmanager::SaveJobList(jobListFile(), m_list);
  } catch (const model::FileError& e) {
    // Logged only: a message box at every tick would bury the window.
    JMLog(std::string("ERROR: ") + e.what());
  }
}

// Turns the selected row into an entry number counted from 1, or 0 for none. The last entry is on
// the top row: with 5 entries row 0 is entry 5, row 4 is entry 1, and row 5 gives 0. Having no row
// selected (-1) also gives 0. Callers must test for 0 before they use the number.
int TFormJM::selectedEntry() const {
  const int row = jobList->ItemIndex();
  const int n = m_list.count() - row;
  return row >= 0 && n >= 1 && n <= m_list.count() ? n : 0;
}

void TFormJM::ShowJobList() {
  jobList->Items().Assign(JobListRows(m_list, jobList->Width()));
  nrcoreLabel->SetCaption(RunCoresText(m_list));
  nrunLabel->SetCaption(RunJobsText(m_list));
}

// The status box is left out on purpose of this list: ShowJobDetails enables it separately, also
// for a running job.
void TFormJM::enableEditBoxes(bool enabled) {
  for (ui::ComboBox* box : {prioCombo, coreCombo, yyCombo, mmCombo, ddCombo, hhCombo, nnCombo})
    box->SetEnabled(enabled);
}

void TFormJM::ShowJobDetails() {
  const int n = selectedEntry();
  if (n == 0 || !m_list.entry(n).readable()) {
    enableEditBoxes(false);
    return;
  }
  const JobEntry& e = m_list.entry(n);
  statCombo->SetItemIndex(e.status);
  prioCombo->SetText(std::to_string(e.priority));
  coreCombo->SetText(std::to_string(e.cores));
  // Cuts a part out of the start text, with the position counted from 1. The month, part(6, 2),
  // needs at least 7 characters; a shorter text gives an empty box instead of an exception from
  // substr.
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
  std::string folder;
  std::string fileName;
  model::SplitDirName(e.jobFile, folder, fileName);
  fpathLabel->SetCaption(folder);
  jobnameLabel->SetCaption("Jobname " + e.jobName);
  // While a job runs its priority, cores and start time are locked, but its status can still be
  // changed.
  enableEditBoxes(e.status != kRunning);
  statCombo->SetEnabled(true);
}

void TFormJM::Timer1Timer() {
  // A message box shown inside a tick lets the loop run further ticks; they wait instead.
  ui::ReentryGuard guard(m_inTick);
  // A nested tick is dropped whole, clock display included; the next timer event makes up for it.
  if (!guard) return;
  clock->SetText(" " + m_scheduler->now());
  // Redrawing and saving only after a change keeps quiet ticks from rewriting the file and from
  // resetting a box the user is typing in.
  if (m_scheduler->Tick() > 0) {
    ShowJobList();
    ShowJobDetails();
    SaveJobList();
  }
  // Runs after the scheduler, so that jobs ended or started in this tick already count. With the
  // box ticked and no job unfinished, the first two qualifying ticks show the prompt and the third
  // acts on the answer, about ten seconds after the first at the timer's interval.
  switch (m_autoShutdown.tick(autoShut->Checked(), m_list.CountUnfinishedJobs())) {
    case AutoShutdown::Step::Nothing:
      break;
    case AutoShutdown::Step::ShowPrompt:
      // The prompt form may be absent, and one that is already open is left as it is.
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

// Sends the request through the function in the options and logs a refusal or a failure; the
// message text is used only for a failure. The log entry for a refusal names the settings file to
// look in.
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

// Text that is no whole number, or a negative one, is ignored and the list keeps its former limit.
// This changes only the list in memory; nothing is written to disk here.
void TFormJM::maxcoreComboChange() {
  int cores = 0;
  if (model::TryStrToInt(maxcoreCombo->Text(), cores) && cores >= 0) m_list.setMaxCores(cores);
}

void TFormJM::statComboChange() {
  const int n = selectedEntry();
  if (n == 0) return;
  // The scheduler makes the change, not this window, so the rows and boxes are read back
  // afterwards to show the state the entry really ended up in.
  m_scheduler->userSetStatus(n, statCombo->ItemIndex());
  ShowJobList();
  ShowJobDetails();
}

// Like the core and start handlers below, it edits the entry in memory and redraws the rows; the
// file follows with the next save, at a tick that reports a change or on closing.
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
  // The new part is as long as the old one, so the other parts keep their positions. Choosing "07"
  // as the month replaces characters 6 and 7 only.
  start.replace(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(length), text);
  ShowJobList();
}

// Uses the folder that ShowJobDetails last put in the label. The error_code form of is_directory
// does not throw, so a folder that has gone or cannot be read just ends the click.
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

// Tries the monitors in the order of the table and starts the first one found. If that one fails
// to start, the error is shown and no other is tried; the final message is for a desktop that has
// none of them.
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

// Serves the "No" answer and the time-out alike. After a time-out tick has already reset the
// counter, and resetting it again changes nothing; the box must still be unticked here, or the
// next tick would start a new count.
void TFormJM::NoClick() {
  autoShut->SetChecked(false);
  m_autoShutdown.no();
  if (FormShutDown && FormShutDown->Visible()) FormShutDown->Close();
}

// Only records the answer and closes the prompt. The power-off itself waits for the tick that
// finds the counter past 2.
void TFormJM::YesClick() {
  m_autoShutdown.yes();
  if (FormShutDown && FormShutDown->Visible()) FormShutDown->Close();
}

}  // namespace jobmanager

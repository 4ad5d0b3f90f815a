// TFormJM: the job manager's window, with the job list, the edit row of the selected job,
// the menu and the 5-second tick.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "jobmanager/auto_shutdown.h"
#include "jobmanager/job_list.h"
#include "jobmanager/job_processes.h"
#include "jobmanager/job_scheduler.h"
#include "jobmanager/job_time.h"
#include "jobmanager/start_words.h"
#include "platform/shutdown.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace jobmanager {

class TFormShutDown;

inline constexpr const char* kJobManagerTitle = "Quorvalen/JM Job Manager V1.11";

struct JobManagerOptions {
  // Where the job list, the queue files and the record of running jobs lie.
  std::filesystem::path programFolder;
  StartWord startWord = StartWord::Suite;
  Clock clock = systemClock();
  // The maximum cores of a job manager without a job list file; 0: the machine's count.
  int processorCount = 0;
  // Requests the power-off (tests pass a fake; the real one is guarded by a setting).
  std::function<platform::ShutdownResult(std::string*)> shutDown = platform::requestShutdown;
  // The processes of the jobs; null: the real ones, recorded in the program folder.
  std::unique_ptr<JobProcesses> processes;
};

class TFormJM : public ui::Form {
 public:
  explicit TFormJM(JobManagerOptions options);
  ~TFormJM() override;

  // The controls the handlers use; the window's layout is in its rows.
  ui::ComboBox* maxcoreCombo = nullptr;
  ui::Edit* clock = nullptr;
  ui::Label* nrunLabel = nullptr;
  ui::Label* nrcoreLabel = nullptr;
  ui::CheckBox* autoShut = nullptr;
  ui::Button* test = nullptr;
  ui::Label* jobnameLabel = nullptr;
  ui::ComboBox* statCombo = nullptr;
  ui::ComboBox* prioCombo = nullptr;
  ui::ComboBox* yyCombo = nullptr;
  ui::ComboBox* mmCombo = nullptr;
  ui::ComboBox* ddCombo = nullptr;
  ui::ComboBox* hhCombo = nullptr;
  ui::ComboBox* nnCombo = nullptr;
  ui::Label* fpathLabel = nullptr;
  ui::ComboBox* coreCombo = nullptr;
  ui::ListBox* jobList = nullptr;
  ui::Memo* debug = nullptr;
  ui::MenuItem* SaveFile = nullptr;
  ui::MenuItem* DeleteJob = nullptr;
  ui::Timer* Timer1 = nullptr;
  // Polls for a later start's request to come forward.
  ui::Timer* activateTimer = nullptr;

  // The shutdown prompt, made after this form.
  TFormShutDown* FormShutDown = nullptr;
  // Brings the window to the front (the binding's part); may stay empty.
  std::function<void()> bringToFront;
  // Tells whether a later start asked this instance to come forward; may stay empty.
  std::function<bool()> activationRequested;

  void FormCreate();
  void FormShow();
  void FormResize();
  void FormClose();
  void Timer1Timer();
  void ShowJobList();
  void ShowJobDetails();
  void LoadJobList();
  void SaveJobList();
  void JMLog(const std::string& text);
  void ShutDownWindows();

  void maxcoreComboChange();
  void statComboChange();
  void prioComboChange();
  void coreComboChange();
  void startPartChange(ui::ComboBox& box, int index, int length);
  void openDirClick();
  void jobListClick();
  void OpenFileClick();
  void SaveFileClick();
  void taskmgrClick();
  void DeleteJobClick();
  void AboutMenuClick();
  void testClick();
  void NoClick();
  void YesClick();

  JobList& list() { return m_list; }
  JobScheduler& scheduler() { return *m_scheduler; }
  AutoShutdown& autoShutdown() { return m_autoShutdown; }
  std::filesystem::path jobListFile() const;

 private:
  // The entry of the selected row, 0 when the row holds none.
  int selectedEntry() const;
  // Writes the list to its file; false (the failure logged) when it is not on disk.
  [[nodiscard]] bool writeJobList();
  void enableEditBoxes(bool enabled);

  JobManagerOptions m_options;
  JobList m_list;
  std::unique_ptr<JobProcesses> m_processes;
  std::unique_ptr<JobScheduler> m_scheduler;
  AutoShutdown m_autoShutdown;
  bool m_inTick = false;
  // The list file exists but could not be read.
  bool m_listUnread = false;
  bool m_shown = false;
};

}  // namespace jobmanager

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
#include "ui/ui.h"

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

  ui::Label* Label1;
  ui::ComboBox* maxcoreCombo;
  ui::Edit* clock;
  ui::Label* nrunLabel;
  ui::Label* nrcoreLabel;
  ui::CheckBox* autoShut;
  ui::Button* test;
  ui::Label* jobnameLabel;
  ui::Label* Label2;
  ui::Label* Label3;
  ui::Label* Label5;
  ui::ComboBox* statCombo;
  ui::ComboBox* prioCombo;
  ui::ComboBox* yyCombo;
  ui::ComboBox* mmCombo;
  ui::ComboBox* ddCombo;
  ui::ComboBox* hhCombo;
  ui::ComboBox* nnCombo;
  ui::Button* openDir;
  ui::Label* fpathLabel;
  ui::Label* Label4;
  ui::ComboBox* coreCombo;
  ui::ListBox* jobList;
  ui::Memo* debug;
  ui::MainMenu* MainMenu1;
  ui::MenuItem* OpenFile;
  ui::MenuItem* SaveFile;
  ui::MenuItem* taskmgr;
  ui::MenuItem* ExitFormJM;
  ui::MenuItem* DeleteJob;
  ui::MenuItem* AboutMenu;
  ui::Timer* Timer1;
  // Polls for a later start's request to come forward.
  ui::Timer* activateTimer;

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

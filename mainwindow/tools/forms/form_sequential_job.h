// The batch queue: engine batch files of one folder chained into a job file that runs now
// or at a set time of day, optionally ending with the shutdown step.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormSequentialJob : public ui::Form {
 public:
  TFormSequentialJob();

  void FormShow();
  void FormClose();
  void BrowseClick();
  void ListBox1Click();
  void DelClick();
  void OpenClick();
  void AddClick();
  void autoShutClick();
  void LoadClick();
  void SaveClick();
  void RunClick();
  void runatClick();
  void Timer1Timer();

  ui::Edit *Edit1, *Edit2;
  ui::ListBox* ListBox1;
  ui::Label *nameLabel, *Label1, *Label2;
  ui::ComboBox* ComboBox1;
  ui::Memo* Memo1;
  ui::Button* runat;
  ui::Timer* Timer1;
  ui::OpenDialog* OpenDialog1;

  // The time of day "hh:nn" (24-hour); the local clock unless a test sets it.
  std::function<std::string()> clock;
  // Starts the job file without waiting, in a console window of its own, through the batch
  // interpreter; throws platform::StartError when it cannot start.
  std::function<void(const std::string& jobFile)> startJob;
  // The main window's refresh after Open read a structure file.
  std::function<void()> afterRead;

 private:
  std::string jobFile() const;
  void fillList();
  // Saves the job text; false (and a message) when it could not be written.
  bool saveJob();
};

}  // namespace mainwindow::tools

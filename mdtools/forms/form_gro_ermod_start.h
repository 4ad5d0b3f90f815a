// The dialog "Setup Energy Representation": the solution, solvent and solute runs of an ERmod
// solvation free-energy calculation, its preparation in a work folder, the local start and
// the staging of the same job for a remote host.
#pragma once

#include <functional>
#include <string>

#include <vector>
#include "model/job_queue.h"

#include "mdtools/ermod_setup.h"
#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

// What the dialog needs of the program around it; the defaults are the real services.
struct ErmodStartHost {
  std::function<bool()> runWithJM;  // the main window's "Run with JM"; empty: false
  // Queues a job (model::SubmitJobToQueue in the window's queue folder); its refusal comes back.
  std::function<model::JobSubmission(int priority, int cores, const std::string& user,
                                     const std::string& job)>
      submitJob;
  // Whether the queue has a place now (model::QueuePlaceFor in the window's queue folder),
  // asked before the job's files are written.
  std::function<model::JobSubmission()> queuePlace;
  // Starts the command line without waiting (model::ExecNoWait).
  std::function<void(const std::string& title, const std::string& command, int mode)> start;
  // Runs a bash script in a folder and waits, its output into the log; the exit code, or -1
  // when bash could not be started (md::RunBashScript with the message pump, its failure shown).
  std::function<int(const std::string& folder, const std::string& script, const std::string& log)>
      runScript;
  std::function<void()> redraw;  // the main view after "Display"; empty: nothing
};

class TFormGroERmodStart : public ui::Form {
 public:
  TFormGroERmodStart();

  // The main window's file; a system shown in the main window becomes it.
  WindowFile windowFile;

  void Setup(md::TMDsolver solver);
  void UpdateView();
  bool Ready4ErmodTool() const;
  bool Ready4Ermod() const { return bReady4Ermod; }
  void RunERmodTools(bool allow_overwrite);
  // Writes the run script; false when it was not written (an existing file without
  // allow_overwrite, after "ERROR: Delete or rename <file>.", or a failed save).
  [[nodiscard]] bool MakeScriptERmodRemote(const std::string& shfile, bool isRemote,
                                           bool allow_overwrite);
  std::string getDirnameSln() const { return strDirnameSln; }
  std::string getDirnameSlv() const { return strDirnameSlv; }
  std::string getFilenameSlt() const { return strFilenameSlt; }
  std::string getSuffixSlt() const;

  // Remote staging: the job prepared in AppPath + dirname and its remote run script written
  // to shname; false (message shown) when the folder name is refused or exists, the
  // preparation fails or the script was not written.
  [[nodiscard]] bool SetupRemote(const std::string& shname, const std::string& dirname);
  // psftp upload and fetch lines of the staged job (empty, message shown, for a path psftp
  // cannot be given).
  std::vector<std::string> GetSftpPutCommand() const;
  std::vector<std::string> GetSftpGetCommand() const;

  void ResetErmodSettings();
  bool IsSolutionFolder(const std::string& folder) const;
  bool IsSolventFolder(const std::string& folder) const;
  std::string GetSoluteSummary() const;
  std::string SelectSoluteFile();
  bool ErmodToolsLogIsClean(const std::string& logFile) const;
  void WriteErmodToolsScript();
  void LaunchErmod(bool allow_overwrite);

  void FormCreate();
  void ButtonSelectSlnClick();
  void ButtonSelectSlvClick();
  void ButtonSelectSltClick();
  void ButtonDisplaySlnClick();
  void ButtonDisplaySlvClick();
  void ButtonDisplaySltClick();
  void ButtonOptionsClick();
  void ButtonResetClick();
  void ButtonSetTestDataClick();
  void ButtonStartClick();
  // A file or folder dropped on one of the path memos (the first item counts).
  void MemoSlnDropFiles(const std::vector<std::string>& files);
  void MemoSlvDropFiles(const std::vector<std::string>& files);
  void MemoSltDropFiles(const std::vector<std::string>& files);

  std::string strDirnameSln, strDirnameSlv, strFilenameSlt;
  std::string strSummarySln, strSummarySlv, strSummarySlt;
  bool bReady4Ermod = false;
  bool bSuccessLaunchER = false;
  md::TMDsolver MDSolver = md::MDSolverGromacs;
  std::string strDirnameDest;
  TERmodOption Options;
  ErmodStartHost host;

  ui::Memo* MemoSln = nullptr;
  ui::Memo* MemoSlv = nullptr;
  ui::Memo* MemoSlt = nullptr;
  ui::Memo* MemoSummarySln = nullptr;
  ui::Memo* MemoSummarySlv = nullptr;
  ui::Memo* MemoSummarySlt = nullptr;
  ui::Button* ButtonSelectSln = nullptr;
  ui::Button* ButtonSelectSlv = nullptr;
  ui::Button* ButtonSelectSlt = nullptr;
  ui::Button* ButtonDisplaySln = nullptr;
  ui::Button* ButtonDisplaySlv = nullptr;
  ui::Button* ButtonDisplaySlt = nullptr;
  ui::Button* ButtonStart = nullptr;
  ui::Button* ButtonSetTestData = nullptr;

 private:
  ErmodSystems systems() const;
  std::string selectLammpsInput();
  std::string selectFolder(const std::string& prompt, const std::string& first,
                           const std::string& second);
  void display(const std::string& file);
  void dropFolder(const std::vector<std::string>& files, bool solution);
};

}  // namespace mdtools

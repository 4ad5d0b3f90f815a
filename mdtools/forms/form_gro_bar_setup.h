// The dialog "Setup Bennett Acceptance Ratio": the lambda path and the reference runs of a BAR
// solvation free energy, one GROMACS job per lambda state, and the remote staging of the
// same jobs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mdtools/bar_setup.h"
#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormGroBARSetup : public ui::Form {
 public:
  TFormGroBARSetup();

  // The main window's file, beside which the reference runs are looked for.
  WindowFile windowFile;
  // The main window's "Run with JM": each lambda state is queued to the job manager only
  // while it is checked. Empty: not checked.
  std::function<bool()> runWithJM;

  void FormCreate();
  void Setup();
  // Writes the bash script of lambda state job_id (0-based) into shfile: mode 0 local, 1 PBS,
  // 2 LSF, 3 SGE. False after the message of a failed save.
  bool SetupBarFiles(int job_id, const std::string& shfile, int mode);
  bool IsReadyForBAR();

  // Remote staging: the staging folder AppPath + dirname with barinfo.txt; false (message
  // shown) when the name is refused, the folder exists or no reference run is set.
  bool SetupRemote(const std::string& dirname);
  int GetNumberOfJobs() const { return static_cast<int>(BarPathCurrent.size()); }
  // psftp lines; the caller owns the returned list.
  std::vector<std::string> GetSftpPutCommand();
  std::vector<std::string> GetSftpGetCommand();

  void InsertLambdaPoint(double lj, double cl);
  void DeleteLambdaPoint(int i);
  void DeleteSelectedLambdaPoint();
  void ResetIntegrationPath();
  void SetDebugIntegrationPath();
  void WritePathGraphData();
  void DrawPathGraph();
  void RefreshBarLists();
  void ResetReferenceRuns();
  std::string GetReferenceRunSearchFolder() const;
  void InsertReferenceRun(const std::string& folder, int index);
  void DeleteReferenceRun(int index);
  bool WriteBarInfo();
  void PickRestraintAtoms();

  void ButtonInsertClick();
  void ButtonResetPathClick();
  void ButtonAddClick();
  void RunListDropFiles(const std::vector<std::string>& files);
  void ButtonClearClick();
  void ButtonResetRunsClick();
  void ButtonStartClick();
  void ButtonCloseClick();

  BarPath BarPathCurrent;
  std::vector<std::string> RunList;
  std::map<std::string, std::string> dictRun;
  int iLambdaFeatured = -1;
  int iRunFeatured = -1;
  bool bOpenFirstTime = true;
  std::string strDirnameDest;

  // Runs a bash command in a folder and waits at most a minute; true when it ended in time.
  std::function<bool(const std::string& folder, const std::string& command)> runInCygwin;

  ui::PageControl* PageControl1 = nullptr;
  ui::ListView* ListViewPath = nullptr;
  ui::Image* ImagePath = nullptr;
  ui::Edit* EditLj = nullptr;
  ui::Edit* EditCl = nullptr;
  ui::CheckBox* CheckBoxRestrain = nullptr;
  ui::ListView* ListViewRuns = nullptr;
  ui::CheckBox* CheckBoxDebug = nullptr;

 private:
  std::string freeEnergyDir() const;
  void addRunFolder(const std::string& folder, const std::string& invalidMessage);
};

}  // namespace mdtools

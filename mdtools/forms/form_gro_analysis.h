// The trajectory analyses of a GROMACS or LAMMPS run over index groups (radial distribution,
// mean square displacement, RMSD, radius of gyration, X-ray scattering), drawn by gracebat;
// and the dialog "Create Group" that adds a group to the index file with make_ndx.
#pragma once

#include <string>

#include "mdtools/forms/tool_wait.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

enum class TMDsolver { MDSolverGromacs, MDSolverLammps };

class TFormGroCreateGroup : public ui::Form {
 public:
  TFormGroCreateGroup();
  // Asks for the structure file beside the index, lists its atom names and shows the dialog
  // modally; nothing is shown when the file cannot be read.
  void Setup(const std::string& ndx_);
  void ButtonCreateClick();

  std::string ndx, gro, dir, ndx_fnft;
  ToolRunner runner;

  ui::ComboBox* ComboBoxGroup = nullptr;
  ui::ListView* ListViewAtomNames = nullptr;
  ui::Edit* EditNewGroupName = nullptr;
  ui::Button* ButtonCancel = nullptr;
};

class TFormGroAnalysis : public ui::Form {
 public:
  TFormGroAnalysis();
  // The run's files are asked for beside currentFile, the main window's file.
  void Setup(int mode_, TMDsolver solver_, const std::string& currentFile);
  void ButtonDrawClick();
  void ButtonRedrawClick();
  void ButtonExcelClick();
  void ButtonCreateGroupClick();
  void CheckBoxAutoscaleClick();

  // 1 RDF, 2 MSD, 3 RMSD, 4 radius of gyration, 5 X-ray scattering.
  int mode = 0;
  // trr the trajectory (an .xtc for LAMMPS), tpr the run input (a .gro for LAMMPS), ndx the index
  // file; dir their folder, where the tools run; fbase the mode's output name without extension.
  std::string trr, tpr, ndx, dir, fbase;
  TMDsolver solver = TMDsolver::MDSolverGromacs;

  ToolRunner runner;
  std::function<void(const std::string&)> openDocument;
  // The create-group dialog (the program's one instance by default).
  std::function<TFormGroCreateGroup*()> createGroupDialog;

  ui::Image* ImageGraph = nullptr;
  ui::ComboBox* ComboBoxGroupRef = nullptr;
  ui::ComboBox* ComboBoxGroup = nullptr;
  ui::Edit* EditFirstFrame = nullptr;
  ui::Edit* EditDt = nullptr;
  ui::ComboBox* ComboBoxLinearLog = nullptr;
  ui::RadioButton* RadioButtonDefAtom = nullptr;
  ui::RadioButton* RadioButtonDefCom = nullptr;
  ui::RadioButton* RadioButtonDefCog = nullptr;
  ui::RadioButton* RadioButtonOutputRDF = nullptr;
  ui::RadioButton* RadioButtonOutputCN = nullptr;
  ui::Edit* EditDiffusionConstatns = nullptr;
  ui::CheckBox* CheckBoxAutoscale = nullptr;
  ui::Edit* EditXMin = nullptr;
  ui::Edit* EditXMax = nullptr;
  ui::Edit* EditYMin = nullptr;
  ui::Edit* EditYMax = nullptr;
  ui::Button* ButtonDraw = nullptr;
  ui::Button* ButtonRedraw = nullptr;
  ui::Button* ButtonExcel = nullptr;
  ui::Button* ButtonCancel = nullptr;

 private:
  bool RunTrajectoryAnalysis();
  bool CheckPlotRange();
  bool DecorateXvg();
  void DrawAnalysisGraph();
  bool askFile(const std::string& folder, const std::string& filter, const std::string& name,
               const std::string& what, std::string& path);
  void fillGroups(ui::ComboBox& combo, bool keepIndex);
  ToolOutcome run(ToolRun tool);
  std::string work(const std::string& name) const;
};

// The group number of a combo entry "n : name".
std::string groupNumber(const std::string& entry);

}  // namespace mdtools

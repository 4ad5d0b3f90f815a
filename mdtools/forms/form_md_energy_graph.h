// The window "Energy Plot": the energy terms of a GROMACS, LAMMPS, Quantum ESPRESSO or Amber
// run, drawn by gracebat into a picture, exported as CSV, and (GROMACS) averaged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mdtools/energy_data.h"
#include "mdtools/forms/tool_wait.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormMDEnergyGraph : public ui::Form {
 public:
  TFormMDEnergyGraph();

  // md: "Gromacs", "LAMMPS", "Quantum ESPRESSO" or "Amber"; the files are first asked for
  // beside currentFile, the main window's file.
  void Setup(const std::string& md, const std::string& currentFile);
  void ButtonDrawClick();
  void ButtonRedrawClick();
  void ButtonExcelClick();
  void ButtonAveClick();
  void CheckBoxAutoscaleClick();
  void CheckBoxNormalizeClick();
  void ListViewTermsDblClick();
  void ButtonCloseClick();

  // mdtype as given to Setup; edr the GROMACS energy file and edr_fnft its bare name, log the other
  // engines' output; dir their folder, where every tool runs; gro the structure that the
  // per-molecule normalisation counts; lmp_unit and lmp_xaxis the LAMMPS units style and x axis.
  std::string mdtype, edr, log, dir, gro, edr_fnft, lmp_unit, lmp_xaxis;
  // The other engines' table as read, row by row.
  std::vector<std::vector<std::string>> energy_data;

  // What the window starts: tools (the pumped wait by default), the CSV's associated
  // program and the text editor.
  ToolRunner runner;
  std::function<void(const std::string&)> openDocument;
  std::function<void(const std::string&)> openInEditor;

  ui::Image* ImageGraph = nullptr;
  ui::ListView* ListViewTerms = nullptr;
  ui::Button* ButtonDraw = nullptr;
  ui::Button* ButtonRedraw = nullptr;
  ui::Button* ButtonExcel = nullptr;
  ui::Button* ButtonAve = nullptr;
  ui::Button* ButtonCancel = nullptr;
  ui::CheckBox* CheckBoxAutoscale = nullptr;
  ui::CheckBox* CheckBoxNormalize = nullptr;
  ui::Edit* EditXMin = nullptr;
  ui::Edit* EditXMax = nullptr;
  ui::Edit* EditYMin = nullptr;
  ui::Edit* EditYMax = nullptr;

 private:
  bool readGromacsTerms();
  bool ReadLammpsThermo();
  bool readQeEnergies();
  bool ReadAmberSummaries();
  bool MakeEnergyXvg();
  bool DrawEnergyGraph();
  int GetNmolOption();
  ToolOutcome run(ToolRun tool);
  std::string work(const std::string& name) const;
  void showTerms(const std::vector<std::string>& terms);
  std::vector<bool> checkedTerms() const;
  std::vector<std::string> termNames() const;
  std::string m_currentFile;
};

}  // namespace mdtools

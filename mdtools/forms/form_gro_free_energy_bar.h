// The window "Solvation Free Energy (BAR)": gmx bar over the dhdl files of a BAR work folder,
// the total free energy in kcal/mol or kJ/mol and the free energy accumulated along the path.
#pragma once

#include <functional>
#include <string>

#include "mdtools/bar_result.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormGroFreeEnergyBAR : public ui::Form {
 public:
  TFormGroFreeEnergyBAR();

  void FormCreate();
  // Asks for a BAR work folder, evaluates it and shows the window.
  void Setup();
  // barinfo.txt and every dhdl file it counts are there (the first missing one reported).
  bool IsBarResultFolder(const std::string& folder);
  std::string GetBarOutputPath() const;
  TFiniteVal RunGmxBar();
  void PlotCumulativeFreeEnergy(const std::string& folder);
  void DrawGraceGraph(const std::string& folder, const std::string& png, const std::string& xvg,
                      double x0, double y0, double x1, double y1, int width, int height);
  // False when the graph picture cannot be loaded (its message shown).
  bool ShowBarEnergy();

  TFiniteVal FiniteValEne;
  bool bUnitKj = false;
  std::string strDirnameWork;

  // Starts a batch command line in a visible window and waits for it (model::ExecAndWait).
  std::function<void(const std::string& commandLine)> execAndWait;
  // Runs a bash command in a folder and waits at most a minute; true when it ended in time.
  std::function<bool(const std::string& folder, const std::string& command)> runInCygwin;

  ui::Edit* EditPath = nullptr;
  ui::Edit* EditValue = nullptr;
  ui::Edit* EditError = nullptr;
  ui::RadioButton* RadioButtonKcal = nullptr;
  ui::RadioButton* RadioButtonKj = nullptr;
  ui::Image* ImageGraph = nullptr;

 private:
  int m_states = 0;
};

}  // namespace mdtools

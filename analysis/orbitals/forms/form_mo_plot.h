// The molecular-orbital plot window: its modes (caption-driven), the orbital summary, cube
// generation, the contour plot's job files and drawing, the isosurface scenes and the
// hand-offs to the energy-level and Jmol windows.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace orbitals {

class PlotCanvas;
class TFormEnergyLevel;
class TFormJmolScript;

class TFormMOPlot : public ui::Form {
 public:
  TFormMOPlot();

  // Entry points of the importers (working folder: the process's current folder).
  // cubePlot: quorva_temp.cube through mirtolk into for017, for009, for010 and the molecule.
  // Throws std::runtime_error with mirtolk's reason when it made no grid.
  void cubePlot();
  void FormSet(const std::string& caption);
  // The orbital controls from mo_preplot1.txt. Throws model::ParseError on a bad first line.
  void ShowSet();
  // The one way a source comes into the window: its orbital controls (ShowSet, when the
  // source has orbitals; a failure is shown), the caption and the mode's controls are set
  // first, then the window shows, so that its show brings up the energy levels with the
  // source's HOMO.
  void showSource(const std::string& caption, const std::string& mode, bool orbitals);
  // A map of the source shown has been made (the contour programs left calcomp.txt in the
  // working folder): the main view draws it in place of the molecule.
  static bool mapDrawn();
  void pun2cube(const std::string& fileN, const std::string& MOfile);
  // Writes the contour job files and runs phicon and phi2 (those present). False when a
  // source file is missing (message shown).
  bool MoPlot();
  // Clears the view and draws calcomp.txt on `canvas`. Throws model::FileError or
  // model::ParseError (file and line) on a missing or bad file.
  void psiPlot(PlotCanvas& canvas);
  void Jmolscript(const std::string& labelText);
  void UpdateCubeKind();
  // The molecule of for010 into the store (unchanged when the title line is empty). Throws
  // on a bad file, leaving the store as it was.
  void LoadPlotMolecule();
  void MakePlotData();
  void WriteIsosurfaceInput();
  // The isosurface of the current plot (or the molecule alone) as temp.wrl and
  // quorva_temp.gld; mode 1 also shows temp.wrl.
  void ExportVrml(int mode);
  void RunCubegenPlot();

  void button2DClick();
  void button3DClick();
  void vrmlClick();
  void eigenvClick();
  void goCubegenClick();
  void browseCube2Click();
  void reopenSourceClick();
  void PlaceEnergyLevelWindow();
  // Closing: the menu marks cleared, the other two windows closed, the scratch files gone.
  void closePlot();

  // The scene path quorva_temp.gld of the working folder and the viewer launch on it.
  static std::string workingFolder();
  static void startViewer(const std::string& scene);

  double moScale = 1.5;
  TFormEnergyLevel* FormEnergyLevel = nullptr;
  TFormJmolScript* FormJmolScript = nullptr;

  ui::Label *LabelMOFile = nullptr, *LabelESP2MO = nullptr, *LabelMsg = nullptr,
            *fnftlabel = nullptr;
  ui::CheckBox *savecube = nullptr, *cubegen = nullptr, *contour = nullptr,
               *CheckBoxBoundary = nullptr, *CheckABS = nullptr;
  ui::ComboBox *MOFlag = nullptr, *transp1 = nullptr, *cubCombo = nullptr, *kindCombo1 = nullptr,
               *typeCombo = nullptr;
  ui::Edit *EditCube1 = nullptr, *EditCube2 = nullptr, *EditMin = nullptr, *EditMax = nullptr,
           *cubekind = nullptr, *EditNumMO = nullptr, *EditIso = nullptr, *EditScale = nullptr,
           *EditPoints = nullptr;
  // The plot plane's angles in degrees; the main window writes them after a rotation.
  ui::Edit *EditRotX = nullptr, *EditRotY = nullptr, *EditRotZ = nullptr;
  ui::RadioButton *alphabeta_1 = nullptr, *alphabeta_2 = nullptr;
  ui::ScrollBar* VScrollNumMO = nullptr;
  ui::Button *goCubegen = nullptr, *Button2D = nullptr, *Button3D = nullptr, *vrml = nullptr,
             *eigenv = nullptr, *Jmol = nullptr;

 private:
  // Throws mirtolk's reason for leaving no grid, naming `cube` where it names its scratch copy.
  void refuseAsMirtolkDid(const std::string& cube);
  bool checked(const char* item) const;
  void setChecked(const char* item, bool on) const;
  bool engineMarkSet() const;
  std::string title() const;
  // `fileName` titles the scene.
  void finishSceneAndShow(const std::string& fileName);
  bool runTool(const char* program);
  // The grid of the NWChem vectors or of the cube generator; false when none came.
  bool gridFromGenerator();
  // The NWChem output's saved vectors (.movecs beside it), NWChem and its cube job are there.
  bool nwchemVectors() const;
  // NWChem's cube job, which leaves the grid mirtolk made of NWChem's cube; false when it left
  // none. A cube NWChem made and mirtolk refused is told under the output the plot shows.
  bool nwchemGrid();
  void combinedSurface(const std::string& secondKind, const std::string& secondCube);
  // Set when the last RunCubegenPlot failed and said why, so no second message follows.
  bool m_generatorReported = false;
};

}  // namespace orbitals

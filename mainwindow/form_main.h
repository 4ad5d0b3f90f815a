// The main window: start-up and shutdown, the menu tree and the menu state that follows the
// settings (engine Start items, language, My Profile).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/startup.h"
#include "mainwindow/view/main_view.h"
#include "platform/instance_lock.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::mopac {
struct MopacRunHost;
}

namespace mainwindow {

inline constexpr const char* kApplicationTitle = "Quorvalen V6.019";

// What the program block hands the main window.
struct StartOptions {
  std::vector<std::string> args;  // the command line after the program name
  std::string appPath;            // empty: the folder of the running program
  int localeId = -1;              // -1: the user's locale
};

class TFormMain : public ui::Form {
 public:
  explicit TFormMain(StartOptions options = {});
  ~TFormMain() override;

  ui::MainMenu* MainMenu1;
  ui::Memo* Text1;
  ui::Memo* Text2;
  ui::Memo* debug;
  ui::Edit* Connect;
  ui::Edit* inputdat;  // hidden: carries the command-line file to the first show
  ui::CheckBox* Check2;
  ui::Button* ChangeElm;
  ui::Button* Button1;
  ui::TrackBar* Slider1;
  ui::TrackBar* Slider2;
  ui::TrackBar* Slider3;
  ui::OpenDialog* OpenDialog1;
  ui::SaveDialog* SaveDialog1;

  // The view: the paint box inside its panel, the off-screen picture the layers draw on,
  // and the drawing with its state.
  ui::Panel* Panel1;
  ui::PaintBox* Picture1;
  ui::Bitmap Image2;
  view::MainView mainView{Image2};
  ui::ListBox* List1;
  ui::Edit *no, *no_z, *no_z2, *no_z3, *ina, *inb, *inc, *atomi;
  ui::Edit *zoom, *AtomR, *stickW;
  ui::ComboBox* NumCombo;
  ui::RadioButton *RadioBS1, *RadioBS2;
  ui::CheckBox *Check1, *Check3, *Mark2Draw;
  ui::Button* wideButton;

  ui::MenuItem& item(const std::string& name) const;

  void FormCreate();
  // MD > "Solvate/Build MD Cell...": the cell builder, modal, when bash is there.
  static void CreateMDCellClick();
  void FormShow();
  bool FormCloseQuery();

  void UpdateStartMenuItems();

  // Redraws the view from the store and the View menu's settings, then paints it.
  void RedrawMainView();
  void PaintMainView();
  void FormResize();
  void Slider1Change();
  void Slider2Change();
  void Slider3Change();
  void FullWindowClick();
  void PatentClick();
  void AtomColorClick();
  void vdwClick();
  void KeytxtClick();
  void ApplyKeywordFontSize();
  void FileExportImageClick();
  void Picture2Click();
  // Slider preview bookkeeping.
  int slidercount = 0;
  std::string zoom1, zoom2;
  double atomrfac1 = 0, atomrfac2 = 0;
  int stickw1 = 0, stickw2 = 0;
  void EditOutputFile(const std::string& suffix, const std::string& filter);
  void CheckDuplicateElements();
  void ResetElementTable();

  // The main window's own numbers taken once at start.
  int fhdiff = 0;
  int wdiff = 0;
  int PanOffsetX = 0;
  int PanOffsetY = 0;
  const CommandLine& commandLine() const { return m_commandLine; }
  bool othersRunning() const { return m_othersRunning; }

 private:
  void buildMenu();
  void showKeywordTexts();
  void handOffCommandLineFile();
  bool saveAsPrompt();
  void switchCaptionsToJapanese();
  void languageClick(int langNo, const char* message);
  void saveMyprofClick();
  void loadMyprofClick();
  void initMyprofClick();
  void aboutClick();
  void createShortcuts();
  void packPbcClick(const std::string& name);
  void jobSubmissionClick();

  void buildView();
  void addViewMenuHandlers(std::map<std::string, std::function<void()>>& handlers);
  bool checked(const char* name) const;
  void toggle(const char* name);
  void toggleAndRedraw(const char* name);
  void syncViewFromControls();
  void syncControlsFromView();
  void quickPreview(bool wireWhenChecked);
  template <typename T>
  void sliderStep(T& latest, T& previous, T value, T reset, bool wireWhenChecked);
  void RadioBSClick(const char* method);
  void methodClick(const char* method);
  void methodSize(const char* method, int atomSize, int bondWidth);
  void showSliders(bool shown);
  int elementOfAtomi() const;
  void loadColorSet(const std::string& setFile);
  void pickColor(model::TRGB& colour);
  void scaleInput(const std::string& caption, double& scale);
  // The nine display check states of the settings file, from its third field on: Gradient,
  // Multi. Bonds, Space-Filling Model, Mesh, the atom-size slider, the bond-width slider,
  // the zoom slider, Backbone and Infomation.
  void applyDisplayCheckStates();
  void storeDisplayCheckStates();
  // The Gaussian items (gaussian_menu.cpp).
  void addGaussianMenus(std::map<std::string, std::function<void()>>& handlers);
  void importGaussianKeywordsClick();
  void editGaussianLogClick();
  void formChkClick();
  // The Quantum ESPRESSO animation imports (qe_import_menu.cpp).
  void impQEAnimationClick();
  void impQEAnimationMDClick();
  bool askSaveChangedMolecule();
  // The MOPAC items (mopac_menu.cpp), and the host of their runs.
  void addMopacMenus(std::map<std::string, std::function<void()>>& handlers);
  qm::mopac::MopacRunHost mopacRunHost();
  // The CNDO/S items (cndos_menu.cpp).
  void addCndosMenus(std::map<std::string, std::function<void()>>& handlers);
  // "Crystal Builder" and the hidden "Debug" button, which switches the builder's debug menu.
  void addCrystalMenus(std::map<std::string, std::function<void()>>& handlers);
  bool m_crystalDebug = false;

  StartOptions m_options;
  CommandLine m_commandLine;
  std::optional<platform::InstanceLock> m_lock;
  bool m_othersRunning = false;
  int m_logHandler = 0;
  int m_readHandler = 0;
  int m_redrawHandler = 0;
  bool m_viewShown = false;
};

// A plain box: program + " not found" and where to set its path.
void ShowProgramNotFound(const std::string& program);

}  // namespace mainwindow

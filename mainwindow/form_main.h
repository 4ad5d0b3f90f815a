// The main window: start-up and shutdown, the menu tree and the menu state that follows the
// settings (engine Start items, language, My Profile).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/startup.h"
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

  ui::MenuItem& item(const std::string& name) const;

  void FormCreate();
  void FormShow();
  bool FormCloseQuery();

  void UpdateStartMenuItems();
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
  // The Gaussian items (gaussian_menu.cpp).
  void addGaussianMenus(std::map<std::string, std::function<void()>>& handlers);
  void importGaussianKeywordsClick();
  void editGaussianLogClick();
  void formChkClick();
  // The MOPAC items (mopac_menu.cpp), and the host of their runs.
  void addMopacMenus(std::map<std::string, std::function<void()>>& handlers);
  qm::mopac::MopacRunHost mopacRunHost();
  // The CNDO/S items (cndos_menu.cpp).
  void addCndosMenus(std::map<std::string, std::function<void()>>& handlers);

  StartOptions m_options;
  CommandLine m_commandLine;
  std::optional<platform::InstanceLock> m_lock;
  bool m_othersRunning = false;
  int m_logHandler = 0;
  int m_readHandler = 0;
};

// A plain box: program + " not found" and where to set its path.
void ShowProgramNotFound(const std::string& program);

}  // namespace mainwindow

// The dialogs "PIO Analysis with Gaussian" and "PIO Analysis with GAMESS": the fragments A
// and B of the main window's molecule, the three engine inputs, the engine run, the
// extraction, the analysis for the four orbital-space choices, the summary and the PIOs
// written into copies of the engine output for the MO plot window. All files lie in the
// folder of the current structure file; every batch runs there through the batch
// interpreter. While a waited batch runs the dialog's action buttons are disabled and the
// application is busy, so a second click cannot start a second chain on the same files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/paired_orbitals/pio_writers.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace pio {

class TFormPIOSummary;

// What the dialogs need of the main window and the MO plot window.
struct PioHost {
  std::function<int()> StartAtom;  // the "no" field
  std::function<int()> StopAtom;   // the "no_z" field
  std::function<bool()> Mark2Draw;
  std::function<void(bool)> SetMark2Draw;
  std::function<void()> RedrawMainView;
  // Opens a file in the text editor without waiting; empty: model::OpenInEditor.
  std::function<void(const std::string&)> OpenInEditor;
  // Enables the engine's program-path menu items.
  std::function<void()> EnableProgramPaths;
  // The captions of the two GAMESS Start menu items.
  std::function<std::vector<std::string>()> GamessStartCaptions;
  // The MO plot window: shown, its orbital scroll position and maximum, and its top edge.
  std::function<bool()> MoPlotShowing;
  std::function<int()> MoPlotScroll;
  std::function<int()> MoPlotScrollMax;
  std::function<void(int)> SetMoPlotScroll;
  std::function<void(int)> SetMoPlotTop;
  // The main window's current file, in whose folder the dialog works, and its open of a
  // file that becomes current once read. Empty: none (the working folder), and nothing.
  std::function<std::string()> currentFile;
  std::function<void(const std::string& path)> openAsCurrent;
};

// The address "PIO Homepage" opens: the first line of $XDG_CONFIG_HOME/quorvalen/
// pio_homepage.txt (~/.config when unset); empty when there is none.
std::string PioHomepageAddress();

class TFormPIO : public ui::Form {
 public:
  TFormPIO(std::string name, std::string caption, Engine engine);
  ~TFormPIO() override;

  void FormShow();
  void FormClose();
  void setFragClick();
  void resetFragClick();
  void SaveClick();
  void EditClick();
  void GenClick();
  void RunClick();  // "Gauss" or "Games"
  void ISPCChange();
  void GenPClick();
  void PIOClick();
  void EditoutClick();
  void MOClick();
  void editlogClick();
  void SumClick();
  void editDorrickClick();
  void HomepageClick();

  // The batch writers, in the working folder.
  void GenG();
  void readLog();
  void GenPinp2(int n);
  void PIOexe(int n);
  void DelFile(int flag);

  // Statuses of the analysis runs of the last PIO click (ravik's exit codes), ISPC 0 to 3.
  const std::vector<int>& ravikStatuses() const { return m_ravik; }

  PioHost host;
  TFormPIOSummary* FormPIOSummary = nullptr;

  ui::Memo* Param = nullptr;
  ui::ComboBox* ISPC = nullptr;
  ui::Label* ispcLabel = nullptr;
  ui::ComboBox* moout = nullptr;
  ui::CheckBox* reverse_a = nullptr;
  ui::CheckBox* reverse_b = nullptr;
  ui::Button* Save = nullptr;
  ui::Button* Gen = nullptr;
  ui::Button* Run = nullptr;
  ui::Button* GenP = nullptr;
  ui::Button* PIO = nullptr;
  ui::Button* MO = nullptr;

 protected:
  // The engine's own extraction before GenP and PIO; false when a batch could not run.
  virtual bool extract();
  // The program run by "Gauss" / "Games" (pio_com.bat is written by GenG).
  virtual void writeEngineBatch() = 0;
  virtual std::string runTitle() const = 0;
  // What a show refreshes before the summary.
  virtual void refresh() {}

  std::string folder() const;
  std::string file(const std::string& name) const { return folder() + "/" + name; }
  void openInEditor(const std::string& name);
  // Runs a batch of the working folder and waits; false (message shown) when it could not
  // be started or a name could not stand in a batch line.
  bool runWait(const std::string& batch, bool shown);
  // Runs the batch's lines one after another, each through the batch interpreter, and
  // returns their exit codes.
  std::vector<int> runLines(const std::string& batch, bool shown);
  // Writes a batch; false (message shown) when an outside name would change its lines.
  bool writeBatch(const std::string& name, const std::function<std::vector<std::string>()>& lines);

  Engine m_engine;
  std::vector<int> m_ravik;
  int m_afterRead = 0;
};

class TFormPIOGaussian : public TFormPIO {
 public:
  TFormPIOGaussian();
  void GaussClick() { RunClick(); }

  ui::CheckBox* impFort7 = nullptr;

 protected:
  bool extract() override;
  void writeEngineBatch() override;
  std::string runTitle() const override { return "Shellcmd gaussian"; }
};

class TFormPIOGamess : public TFormPIO {
 public:
  TFormPIOGamess();
  void Button1Click() { RunClick(); }
  // Refills the program list from the main window's GAMESS Start captions.
  void fillPrograms();
  // The program path the list's entry selects.
  std::string programPath() const;
  // The sign-reversed copy of a fragment-orbital file (both dialogs use it).
  void fragReverse(const std::string& source, const std::string& target);

  ui::ComboBox* gamprog = nullptr;

 protected:
  void writeEngineBatch() override;
  std::string runTitle() const override { return {}; }
  void refresh() override { fillPrograms(); }
};

}  // namespace pio

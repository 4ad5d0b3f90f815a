// The sander keyword dialog "Amber Setup" and the tLEaP dialog "LEaP Setup": modeless windows
// over the settings every Amber run reads.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace amber {

class TFormAmberKeywords : public ui::Form {
 public:
  TFormAmberKeywords();

  // Shows the stored settings (the defaults on the first show) on the "Basic" tab.
  void FormShow();
  // Checks the numbers in the order sander reads them; the first bad one shows
  // "Invalid <name>" and keeps the dialog open with nothing stored.
  void ButtonOKClick();
  void UpdateQmmmControls();
  void ButtonTopologyClick();
  // "@" and the numbers of the atoms MarkGroup marks between the main window's start and stop
  // atoms, into the qmmask edit.
  void ButtonSetqmmaskClick();
  void SetTopologyFile(const std::string& topfile);

  // The main window's start (no) and stop (no_z) atom numbers; empty: none.
  std::function<bool(int& start, int& stop)> atomRange;
  // The main window's current file, beside which the topology is asked for; the window sets it
  // before it shows the dialog.
  void SetCurrentFile(const std::string& path) { m_currentFile = path; }

  ui::Edit* EditTopology;
  ui::CheckBox* CheckBoxUseqmmm;
  ui::PageControl* PageControl1;

 private:
  std::string m_currentFile;
};

class TFormAmberLeapKeywords : public ui::Form {
 public:
  TFormAmberLeapKeywords();

  void FormShow();
  void ButtonOKClick();
  void UpdateLeapControls();
};

}  // namespace amber

// The window "FMOutil": FMO input generation ("Gen") and hydrogen addition ("Hadd") for a
// protein read from a PDB file, through the outside program FMOutil of the program folder.
// Only the controls whose questions FMOutil will ask are shown; the answers go into
// quorva_fmoutil.txt, FMOutil runs through fmoutil_exe.bat (waited for, the window busy), and
// the transcript with the answers merged in opens in the text editor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/fmo/fmoutil.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace fmo {

struct FmoUtilHost {
  // Opens a file in the text editor; empty: model::OpenInEditor.
  std::function<void(const std::string&)> OpenInEditor;
  // Whether the main window's debug memo is visible (the temporary PDB files are kept then).
  std::function<bool()> DebugShown;
  // The main window's current file, the structure the dialog works on, and its open of a
  // file that becomes current once read (the structure with hydrogens added). Empty: none,
  // and nothing.
  std::function<std::string()> currentFile;
  std::function<void(const std::string& path)> openAsCurrent;
};

class TFormFMOUtil : public ui::Form {
 public:
  TFormFMOUtil();
  ~TFormFMOUtil() override;

  void FormShow();
  void GenClick();
  void AddhClick();
  void hisD1Click();
  void AspGluChange();
  void HisChange();
  void xyzbrowseClick();
  void layersChange();
  void FillResidueLists();

  // The choices as the controls hold them.
  FmoChoices choices() const;
  // A control by its name (combo boxes, edits, list boxes); nullptr when none.
  ui::Control* control(const std::string& name) const;

  FmoUtilHost host;
  int HisE2Count = 0;
  // The molecule's element counts as the last PDB read left them.
  ElementCounts Counts;

  ui::ListBox* AspBox = nullptr;
  ui::ListBox* GluBox = nullptr;
  ui::ListBox* hisD1 = nullptr;
  ui::ListBox* hisE2 = nullptr;
  ui::Edit* xyz = nullptr;

 private:
  std::string currentFile() const;
  std::string currentFolder() const;
  // Checks the PDB structure file, makes its folder current; false when it is none.
  bool structureFolder(std::string& folder, std::string& base, std::string& ext) const;
  bool overwriteAllowed(const std::string& name) const;
  // Writes the answers, runs FMOutil, merges the transcript and opens it.
  void runFmoutil(const std::string& folder, const std::vector<std::string>& answers);
  void show(const std::string& name, bool on);

  std::map<std::string, ui::ComboBox*> m_combos;
  std::vector<ui::Edit*> m_layers;  // layer2 .. layer5
  int m_pdbCheck = 0;
  int m_afterRead = 0;
};

}  // namespace fmo

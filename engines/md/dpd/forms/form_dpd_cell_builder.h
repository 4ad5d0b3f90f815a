// TFormDPDCellBuilder: the modeless "DPD Cell Builder", which composes branched bead polymers
// and builds a random-chain DPD cell as the main window's molecule.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/md/dpd/dpd_cell.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace dpd {

class TFormDPDCellBuilder : public ui::Form {
 public:
  TFormDPDCellBuilder();

  void Setup();
  void AddMonomer(const std::string& name, int count);
  void AddPolymer(int count);
  void DeleteMonomer(int index);
  void DeletePolymer(int index);
  void ClearMonomers();
  void ClearPolymers();
  int CountBeads() const;
  // Writes the cell into the molecule store; a bead string that cannot be built shows why and
  // leaves the molecule as it was (false).
  bool BuildCell();
  void SetDefaultEdits();
  void UpdateControls();
  // The cell of the polymers as the main window's file: temp.mol2 beside the current file
  // (or in the per-user data folder when there is none), read back through the central
  // reader and then handed to onCurrentFileChanged.
  void Build();
  // Where Build writes temp.mol2 for the main window's file current.
  static std::string TempMol2Path(const std::string& current);
  // The main window's current file; the window sets it before it shows the dialog.
  void SetCurrentFile(const std::string& path) { m_currentFile = path; }
  // The cell Build read back is now the main window's file. Empty: nothing.
  std::function<void(const std::string& path)> onCurrentFileChanged;

  std::vector<TDPDMonomer> Monomers;
  std::vector<TDPDPolymer> Polymers;
  double Density = 0;
  int iBranch = 0;
  bool bUpdateMonoUsed = true, bUpdatePolyUsed = true;
  // Numbers in [0, 1): the process's generator, seeded from the clock at start-up.
  std::function<double()> uniform;

  ui::ListBox *ListBoxMonoAvail, *ListBoxMonoUsed, *ListBoxPolyUsed;
  ui::Edit *EditNMono, *EditNPoly, *EditDensity;

 private:
  void addMonoClick();
  void addPolyClick();
  std::string m_currentFile;
};

}  // namespace dpd

// TFormDPDCreatePotential: the modal "DPD Potential Editor", which creates, edits and deletes
// the .dpdpot files, its edits staged beside them until OK.
#pragma once

#include <string>
#include <vector>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace dpd {

class DPDPotentialHolder;

class TFormDPDCreatePotential : public ui::Form {
 public:
  TFormDPDCreatePotential();

  // Discards staged files, lists the potentials and shows the dialog modally.
  void Setup();
  void RefreshView();
  // Reads the mass and bond edits into the potential; false (the warning shown, nothing
  // stored) when one is no number.
  [[nodiscard]] bool CollectEdits();
  // CollectEdits, then the staged copy of the active file; false when the edits were invalid.
  bool SaveActiveToTmp();
  void CreatePotential(const std::string& name);
  // Row of the pair list as (i, j): part 0 gives i, part 1 gives j.
  int SelectedPairIndex(int part) const;

  std::vector<std::string> slPotFile;
  int iPotFileActive = -1;
  bool bUpdateListPotFile = true;
  bool bCloseFromButton = false;
  bool bFormOpening = false;
  DPDPotentialHolder& holder;

  ui::ListBox *ListBoxPotFile, *ListBoxNonbond;
  ui::ValueListEditor* ValueListEditorMass;
  ui::Edit *EditBondK, *EditBondR0, *EditNonbondAij, *EditNonbondRcut;

 private:
  std::string folder() const;
  void fileClick();
  void newClick();
  void deleteClick();
  void setClick();
  void okClick();
  void cancelClick();
  bool askDiscard();
};

}  // namespace dpd

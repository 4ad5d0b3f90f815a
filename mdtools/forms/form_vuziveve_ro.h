// TFormVuziveveRO "VuziveveRO": reads a solution structure, takes its ligand (the bonded atoms
// outside amino acids and water) and shows it in the four-view frame, where the user picks
// fragment atoms. The core, the initial ligand and the final ligands are its three roles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mdtools/forms/fer_view.h"
#include "mdtools/forms/window_file.h"
#include "model/atom_param.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::views {
class TFrameThreeView;
}

namespace mdtools {

// The ligand of the main molecule: every atom outside amino acids, HSD, HSE, TIP and HOH that
// has a bond to another such atom; named after its first atom's residue. Empty when none.
TFERModel LigandFromStore();

class TFormVuziveveRO : public ui::Form {
 public:
  TFormVuziveveRO();
  ~TFormVuziveveRO() override;

  // The main window's file: dialogs start beside it, and a file shown becomes it.
  WindowFile windowFile;

  void FormShow();
  // The open dialog, then the file through the central reader and its ligand.
  void ButtonSolutionRefClick();
  // The ligand of the solution file just read (the reading and its questions done).
  bool TakeLigand(const std::string& file);
  void RefreshForm();

  model::TAtomParam m_AtomParam;
  TFERViewParam m_ViewParam;
  TFERModel m_Model;
  TFERViewController m_ViewController;
  crystal::views::TFrameThreeView* m_FrameThreeView = nullptr;
  TFERModel m_ModelCore;
  TFERModel m_ModelLigandInitial;
  std::vector<std::unique_ptr<TFERModel>> m_ModelLigandFinal;
  std::string m_solutionFile;
  int m_iSelectedModel = -2;

  ui::Edit* EditSolution = nullptr;
  ui::ListBox *ListBoxCore = nullptr, *ListBoxInitialLigand = nullptr,
              *ListBoxFinalLigand = nullptr;
  ui::Panel* PanelLigandView = nullptr;
  ui::Button* ButtonSetCore = nullptr;
};

}  // namespace mdtools

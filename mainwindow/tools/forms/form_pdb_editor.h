// The PDB editor window: lists one residue or a range of atoms (optionally one alternate
// location), marks them in the main view and deletes them.
#pragma once

#include <functional>
#include <string>

#include "mainwindow/tools/pdb_editor.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

// What the editor needs of the main window.
struct PdbEditorHost {
  std::function<std::string()> rangeFirst, rangeLast;  // the atom fields no_z and no
  std::function<std::string()> selectedResidue;        // lopt1
  std::function<void(bool)> setEditChecked;            // the PDBEdit item
  std::function<void()> RedrawMainView;
  // After a deletion: no_z back to 1 and the last atom selected.
  std::function<void()> afterDelete;
};

class TFormPDBEditor : public ui::Form {
 public:
  TFormPDBEditor();

  void FormShow();
  // Lists by the chosen mode; false (and a message) when an atom field holds no number.
  bool List();
  void DelClick();
  void RedrawClick();

  PdbEditorHost host;
  ui::Memo* Memo1;
  ui::RadioButton *selAB_3, *selAB_2, *selAB_0, *selAB_1;
  ui::Edit* residNO;
  ui::ScrollBar* ScrollBar1;

 private:
  PdbListMode mode() const;
  bool range(PdbRange& r) const;
  void listAndRedraw();
  void modeClick(bool residue);
};

}  // namespace mainwindow::tools

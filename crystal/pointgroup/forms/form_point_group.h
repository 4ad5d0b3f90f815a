// The Point Group Analysis window: the main molecule through dastrel, the Schoenflies symbol,
// the elements found, which of them the main view draws, and dastrel's coordinates taken
// back into the store.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "model/atom.h"
#include "model/atom_param.h"
#include "model/group.h"
#include "model/symmetry.h"
#include "model/vector3.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::pointgroup {

class TSymOper2;

// What the window asks of the main window; empty slots do nothing (BeginEditCommand then
// counts as given).
struct PointGroupWindowHost {
  std::function<void()> RedrawMainView;
  // The one undo state taken before the coordinates are replaced; false refuses the change.
  std::function<bool()> BeginEditCommand;
};

class TFormPointGroup : public ui::Form {
 public:
  TFormPointGroup();
  ~TFormPointGroup() override;

  PointGroupWindowHost host;

  ui::Button *ButtonStart, *CheckAll, *UncheckAll, *ButtonAsym, *ButtonSymm;
  ui::ComboBox* Accuracy;
  ui::Label* Schoenflies;
  ui::ListBox *POS, *CnAxis, *SnAxis, *Mirror;
  ui::Button *CheckPOS, *UncheckPOS, *CheckCn, *UncheckCn, *CheckSn, *UncheckSn, *CheckMirror,
      *UncheckMirror;

  model::TSymmetry m_Symmetry;
  model::TGroup<model::TAtom> m_Atoms;
  // The molecule as sent to dastrel, to tell whether it changed while dastrel ran.
  model::TGroup<model::TAtom> m_OriginalAtoms;
  model::TVector3 m_OVAve{};
  // Set while dastrel runs, so a second Execute is ignored.
  bool m_bExecution = false;
  // The tolerance dastrel is given, from the Accuracy list ("Medium (Default)").
  double m_dAccuracy = 0.001;

  void ButtonStartClick();
  // Reads the result file into m_Atoms and m_Symmetry and writes the atoms into the store.
  // False (message shown, store untouched) on an error section or a damaged file.
  bool AnalyzeFile(const std::string& fileName);
  void UpdateInfo();
  // The operations of every element found, ticked or not.
  TSymOper2 GetSymOper() const;
  void GetSymmetricUnit(model::TGroup<model::TAtom>& atoms) const;
  void GetAsymmetricUnit(model::TGroup<model::TAtom>& atoms) const;
  void Symmetrize(model::TGroup<model::TAtom>& atoms) const;

 private:
  enum ListKind { kPos, kCn, kSn, kMirror };
  void FormShow();
  void FormClose();
  void AccuracyChange();
  void setList(ListKind kind, bool checked);
  void listClick(ListKind kind);
  void fillList(ui::ListBox& list, const std::vector<std::string>& items);
  std::vector<bool>* flagsOf(ListKind kind);
  ui::ListBox* listOf(ListKind kind);
  void redraw();
  void showEmpty();

  model::TAtomParam m_AtomParam;
};

}  // namespace crystal::pointgroup

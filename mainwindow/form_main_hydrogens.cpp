// The edit group's Add Hydrogens items and the "Add Hydrogen" tool button.
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "fileio/forms/group_attach.h"
#include "mainwindow/edit/hydrogen_commands.h"
#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_main.h"
#include "mainwindow/undo_shown.h"
#include "model/debug_log.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_cell.h"
#include "model/store_editing.h"
#include "model/store_hydrogens.h"
#include "model/store_renumber.h"
#include "model/store_residues.h"
#include "model/zmatrix.h"
#include "ui/ui.h"

namespace mainwindow {

void EditCommandGroup::N1AtomH2Click() {
  model::WriteDebugLog("N1AtomH2Click");
  const int atom = m_main.fieldNumber(*no);
  if (!ShowingUndoFailure(false, [atom] { return edit::AddTwoHydrogens(atom); })) return;
  (void)m_main.ApplyAtomEditFields(0);
  m_main.RedrawMainView();
}

void EditCommandGroup::N1AtomH3Click() {
  model::WriteDebugLog("N1AtomH3Click");
  const int atom = m_main.fieldNumber(*no);
  if (!ShowingUndoFailure(false, [atom] { return edit::AddThreeHydrogens(atom); })) return;
  (void)m_main.ApplyAtomEditFields(0);
  m_main.RedrawMainView();
}

void EditCommandGroup::deleteAtomNumbered(int atom) {
  m_main.selectAtomInList(atom);
  m_main.SyncSelectedAtom();
  ButtonDelAtomClick();
}

// Each press gives the atom one hydrogen more: the hydrogens it had are deleted and the new
// set is placed together, so that they sit evenly about the atom.
void EditCommandGroup::ToolButton5Click() {
  model::MoleculeStore& s = model::Store();
  if (s.AtomCount == 0) return;
  const std::string symbol = atomi->Text();
  model::WriteDebugLog("ToolButton5Click " + symbol + " " + no->Text());
  model::SaveShownCellCorners();
  int a = m_main.fieldNumber(*no);
  if (a < 1 || a > s.AtomCount) return;
  // No hydrogen on a dummy atom or on hydrogen itself.
  if (model::IsDummyElement(s.AtomElement[a]) || s.AtomElement[a] <= 1) return;
  model::BeginModelEdit();
  std::vector<int> hydrogens;
  int others = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int other = s.BondAtom1[k] == a   ? s.BondAtom2[k]
                      : s.BondAtom2[k] == a ? s.BondAtom1[k]
                                            : 0;
    if (other == 0) continue;
    if (model::LowerCase(model::Trim(s.AtomSymbol[other])) == "h")
      hydrogens.push_back(other);
    else
      ++others;
  }
  const int h = static_cast<int>(hydrogens.size());
  // An atom with four bonds already takes no more.
  if (h >= 4 || h + others >= 4 || !BeginEditCommandShowing()) {
    model::EndModelEdit();
    return;
  }
  {
    // One undo step for the whole press: the edits below record none of their own.
    edit::UndoRecordingPause pause;
    const int countBefore = s.AtomCount;
    int deleted = 0;
    const auto select = [this](int atom) {
      m_main.selectAtomInList(atom);
      m_main.SyncSelectedAtom();
      m_main.ShowSelectedAtom();
    };
    if (others == 0 && h <= 2) {
      model::WriteDebugLog("0 nhyd " + std::to_string(h));
      if (h == 0) {
        const std::string group = Combo1->Text();
        // A lone atom has no bond to place hydrogens about: a group file brings its first ones, and
        // the atom then takes back its own element.
        // 8 is oxygen, which takes the -OH group; any other element starts from -CH2.
        model::editHost().groupComboText = s.AtomElement[a] == 8 ? "-OH" : "-CH2";
        s.CurAtomIndex = a - 1;
        bool attached = false;
        try {
          attached = fileio::ReplaceWithPartsFile();
        } catch (const std::exception& e) {
          ui::ShowMessage(e.what());
        }
        model::editHost().groupComboText = group;
        m_main.RefreshAtomList();
        select(a);
        if (attached) ChangeSelectedElement(symbol);
      } else {
        N1AtomH2Click();
      }
    } else if (h == 1) {
      model::WriteDebugLog("1 nhyd 1");
      deleteAtomNumbered(hydrogens[0]);
      ++deleted;
      // Deleting a lower-numbered hydrogen moves the atom's own number down.
      if (hydrogens[0] < a) --a;
      select(a);
      N1AtomH2Click();
    } else if (h >= 2) {
      std::vector<int> first(hydrogens.begin(), hydrogens.begin() + std::min(h, 3));
      std::sort(first.begin(), first.end(), std::greater<>());
      first.resize(3, 0);
      model::WriteDebugLog("2 nhyd " + std::to_string(h));
      model::WriteDebugLog("** " + std::to_string(h) + " " + std::to_string(first[0]) + " " +
                           std::to_string(first[1]) + " " + std::to_string(first[2]));
      // The highest number first, so the second keeps its number.
      for (int i = 0; i < 2; ++i) {
        deleteAtomNumbered(first[static_cast<std::size_t>(i)]);
        ++deleted;
        if (first[static_cast<std::size_t>(i)] < a) --a;
      }
      select(a);
      N1AtomH3Click();
    } else {
      model::WriteDebugLog("3 nhyd 0");
      s.CurAtomIndex = a - 1;
      if (model::N1AtomH1_C() > 0) (void)m_main.ApplyAtomEditFields(0);
    }
    // PDB files keep a residue's atoms together: the new hydrogens go behind their atom.
    if (s.PdbMode) {
      const int added = s.AtomCount - (countBefore - deleted);
      for (int i = 0; i < added; ++i) model::MoveLastAtomTo(a, 1);
      if (s.AtomCount >= 2) s.AtomNA[2] = -1;
      model::StoreCartesianCopy();
      model::xyzint();
      m_main.RefreshAtomList();
      if (h == 0 && others > 0)
        for (const std::string& note : model::pdbCheck()) ui::ShowMessage(note);
      m_main.selectAtomInList(a);
      m_main.SyncSelectedAtom();
    }
  }
  m_main.RefreshAtomList();
  m_main.RedrawMainView();
  model::EndModelEdit();
}

void EditCommandGroup::addHydrogenMenuHandlers(ui::MenuHandlers& handlers) {
  const auto afterStore = [this](bool changed) {
    if (!changed) return;
    m_main.RefreshAtomList();
    m_main.RedrawMainView();
  };
  handlers["adjustH"] = [afterStore] {
    afterStore(ShowingUndoFailure(false, [] { return model::AdjustStructure() >= 0; }));
  };
  handlers["addHAll"] = [afterStore] {
    afterStore(ShowingUndoFailure(false, [] { return model::AddHydrogensAll() >= 0; }));
  };
  handlers["delHydro"] = [afterStore] {
    afterStore(ShowingUndoFailure(false, [] { return model::DeleteHydrogens(); }));
  };
  handlers["N1AtomH1"] = [this, afterStore] {
    model::Store().CurAtomIndex = m_main.fieldNumber(*no) - 1;
    afterStore(ShowingUndoFailure(false, [] { return model::N1AtomH1_C() > 0; }));
  };
  handlers["N1AtomH2"] = [this] { N1AtomH2Click(); };
  handlers["N1AtomH3"] = [this] { N1AtomH3Click(); };
  handlers["addH1Atom"] = [this] { ToolButton5Click(); };
}

}  // namespace mainwindow

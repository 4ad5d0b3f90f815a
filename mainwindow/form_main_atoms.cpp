// The edit group's atom and bond commands: delete, change element, bonds, indices,
// Z-matrix and connectivity items, and the edit modes they toggle.
#include <cmath>
#include <exception>

#include "fileio/forms/group_attach.h"
#include "mainwindow/edit/atom_bond_commands.h"
#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_main.h"
#include "mainwindow/undo_shown.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_clean.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_renumber.h"
#include "model/text_tokens.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"
#include "ui/ui.h"

namespace mainwindow {

// Writes over the last picture without a redraw, so the note stays until the next drawing.
void EditCommandGroup::writeOnView(int y, const std::string& text, bool red) {
  ui::Canvas& canvas = m_main.mainView.Canvas();
  canvas.Font.Size = 10;
  canvas.Font.Color = red ? ui::clRed : ui::clWindowText;
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.TextOut(0, y, text);
  canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_main.PaintMainView();
}

void EditCommandGroup::ButtonDelAtomClick() {
  if (m_main.IsSuperimposeLocked()) return;
  // Charges and the dipole arrow belong to the old structure; they would be wrong after the edit.
  model::ClearCharges();
  model::RemoveDipoleArrow();
  if (m_main.anyModeChecked()) return;
  m_main.item("Move1").SetChecked(false);
  model::MoleculeStore& s = model::Store();
  if (s.AtomCount < 1) return;
  // The only atom: the molecule is emptied, with no Z-matrix to mend.
  if (s.AtomCount == 1) {
    if (ui::MessageDlg("Delete OK?", ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes) return;
    if (!BeginEditCommandShowing()) return;
    s.AtomCount = 0;
    s.BondCount = 0;
    List1->Items().Clear();
    m_main.RedrawMainView();
    return;
  }
  int z1 = m_main.fieldNumber(*no_z), z2 = m_main.fieldNumber(*no_z2),
      z3 = m_main.fieldNumber(*no_z3);
  const int d = m_main.fieldNumber(*no);
  // The cell-corner and dipole-arrow atoms behind the molecule are not the user's to delete.
  if (d < 1 || d > model::moleculeAtomCount()) return;
  // A partial delete calling in has asked already and holds the undo step.
  if (!m_main.InnerDeleteFlag) {
    const edit::Neighbours around = edit::NeighboursOf(d);
    // A methyl-like end is removed as a group: its hydrogens would otherwise be left floating.
    if (around.heavy.size() == 1 && !around.hydrogens.empty()) {
      deleteTerminalGroup(d, around.hydrogens);
      return;
    }
    const bool hydrogen =
        model::Trim(s.AtomSymbol[d]) == "H" || model::Trim(s.AtomSymbol[d]) == "h";
    // Hydrogens and single-bonded ends go without asking; removing a branch point splits a
    // molecule.
    if (!hydrogen && around.heavy.size() != 1 && around.bonds > 0) {
      m_main.RedrawMainView();
      if (ui::MessageDlg(std::to_string(d) + s.AtomSymbol[d] + " Delete OK?",
                         ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
        return;
    }
  }
  // Atoms whose Z-matrix line refers to d: deleting d would leave them without a reference.
  const std::vector<std::string> lines = edit::ReferringAtomLines(d);
  for (std::size_t i = 0; i < lines.size(); ++i)
    // One line of 14 pixels each, under the notice line at 93.
    writeOnView(107 + 14 * static_cast<int>(i), lines[i], false);
  // The fields name atoms by number; those after d move down one.
  for (int* z : {&z1, &z2, &z3})
    if (*z > d) --*z;
  if (lines.empty()) {
    // A group delete has taken the undo step for all its atoms and refreshes the list once at
    // its end.
    const bool inner = m_main.checked("delGroup");
    if (!inner && !BeginEditCommandShowing()) return;
    const bool wasLast = m_main.selectedListIndex() == s.AtomCount - 1;
    edit::RemoveAtomKeepingZmatrix(d);
    s.MoleculeChanged = 1;
    if (wasLast) m_main.selectAtomInList(s.AtomCount);
    if (inner) return;
    m_main.RefreshAtomList();
    no->SetText(std::to_string(z1));
    if (!m_main.ApplyAtomEditFields(1)) return;
    no_z->SetText(std::to_string(z2));
    no_z2->SetText(std::to_string(z3));
    m_main.RedrawMainView();
    return;
  }
  // The user keeps the Z-matrix as it is, so an atom others refer to cannot go; otherwise the
  // Z-matrix is built again from the Cartesians.
  if (m_main.checked("keepZmat")) {
    writeOnView(93, "   !!! Unable to delete the atom. !!!", false);
    ui::ShowMessage("Unable to delete the atom.");
    return;
  }
  if (!BeginEditCommandShowing()) return;
  DeleteAtomRegenerating(d);
  model::AssignBondOrders();
  s.MoleculeChanged = 1;
  no->SetText(std::to_string(z1));
  no_z->SetText(std::to_string(z2));
  no_z2->SetText(std::to_string(z3));
  m_main.RedrawMainView();
  writeOnView(93, "   Connectivity is regenerated.", true);
}

void EditCommandGroup::DeleteAtomRegenerating(int d) {
  const bool wasLast = m_main.selectedListIndex() == model::Store().AtomCount - 1;
  edit::RemoveAtomRegenerating(d);
  if (wasLast) m_main.selectAtomInList(model::Store().AtomCount);
  m_main.RefreshAtomList();
  m_main.selectAtomInList(m_main.selectedListIndex() + 1);
  m_main.SyncSelectedAtom();
  m_main.RedrawMainView();
}

// A terminal group (one heavy neighbour, some hydrogens): its hydrogens go and the atom
// itself becomes a hydrogen on the heavy neighbour, as the partial delete leaves a cut bond.
void EditCommandGroup::deleteTerminalGroup(int d, const std::vector<int>& hydrogens) {
  if (!BeginEditCommandShowing()) return;
  edit::UndoRecordingPause pause;
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  for (int h : hydrogens) s.AtomWork[h] = 1;
  capCutAtom(model::DeleteMarkedAtoms(d));
}

void EditCommandGroup::tellCleanFallback() {
  const std::string& reason = model::CleanFallbackReason();
  if (!reason.empty())
    ui::ShowMessage("MMFF94 could not be used (" + reason +
                    "): the structure was cleaned with the simple force field.");
}

void EditCommandGroup::ChangeSelectedElement(const std::string& symbol) {
  if (m_main.IsSuperimposeLocked()) return;
  model::BeginModelEdit();
  if (!m_main.InnerDeleteFlag && !BeginEditCommandShowing()) {
    model::EndModelEdit();
    return;
  }
  model::MoleculeStore& s = model::Store();
  const int element = edit::ElementIndexOfSymbol(symbol);
  // Applying the fields reselects atoms; the measurement atoms are put back at the end.
  const std::string z1 = no_z->Text(), z2 = no_z2->Text(), z3 = no_z3->Text();
  const std::string cut = model::Trim(symbol.substr(0, 2));
  atomi->SetText(cut);
  const int n = m_main.fieldNumber(*no);
  const bool oneBond = n >= 1 && n <= s.AtomCount && model::CountAtomBondsOf(n) == 1;
  // A bond length still close to the old covalent sum (within 1 Å) was never set by hand: it
  // follows the new element's radius.
  // The pseudo-elements past 103 (dummies, beads) keep the length as it was.
  if (oneBond && element >= 1 && element <= 103) {
    const double oldCov = model::ElementCovRadius[s.AtomElement[n]];
    if (n != 1) {
      const int ref = m_main.fieldNumber(*ina);
      if (ref >= 1 && ref <= s.AtomCount) {
        const double refCov = model::ElementCovRadius[s.AtomElement[ref]];
        const double length = model::StrToFloatDotDef(model::Trim(goed1->Text()), 0);
        if (std::fabs(refCov + oldCov - length) < 1)
          goed1->SetText(model::FloatToStrDot(refCov + model::ElementCovRadius[element]));
      }
      (void)m_main.ApplyAtomEditFields(0);
    } else if (s.AtomCount >= 2) {
      // Atom 1 has no Z-matrix bond of its own; the bond to atom 1 lives on atom 2's line.
      const double otherCov = model::ElementCovRadius[s.AtomElement[2]];
      (void)m_main.ApplyAtomEditFields(0);
      if (std::fabs(oldCov + otherCov - s.AtomGeo[1][2]) < 1) {
        m_main.selectAtomInList(2);
        m_main.SyncSelectedAtom();
        m_main.ShowSelectedAtom();
        goed1->SetText(model::FloatToStrDot(model::ElementCovRadius[element] + otherCov));
        (void)m_main.ApplyAtomEditFields(0);
        m_main.selectAtomInList(1);
        m_main.SyncSelectedAtom();
        m_main.ShowSelectedAtom();
      }
    }
  } else {
    (void)m_main.ApplyAtomEditFields(1);
  }
  no->SetText(z1);
  no_z->SetText(z2);
  no_z2->SetText(z3);
  m_main.selectAtomInList(m_main.fieldNumber(*no));
  model::EndModelEdit();
  m_main.RedrawMainView();
}

// The quick form of the atom list has no Z-matrix columns: its lines have two fields.
bool EditCommandGroup::listLineHasZmatrixValues(int line) const {
  if (line < 0 || line >= List1->Items().Count()) return false;
  std::string text = List1->Items()[line], token;
  for (int field = 0; field < 3; ++field) model::CutToken(text, token);
  return !token.empty();
}

bool EditCommandGroup::beginAtomCommand(const char* ownMode) {
  if (m_main.IsSuperimposeLocked()) return false;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  if (m_main.anyModeChecked(ownMode)) return false;
  m_main.item("Move1").SetChecked(false);
  return true;
}

void EditCommandGroup::endChangeDihedral() {
  m_main.item("changeDihed").SetChecked(false);
  m_main.RedrawMainView();
  m_main.RefreshAtomList();
  m_main.selectAtomInList(m_main.fieldNumber(*no));
  m_main.SyncSelectedAtom();
}

void EditCommandGroup::partsAddClick() {
  if (!beginAtomCommand("changeDihed")) return;
  if (m_main.checked("changeDihed")) endChangeDihedral();
  model::MoleculeStore& s = model::Store();
  const int atom = m_main.fieldNumber(*no);
  if (atom < 1 || atom > s.AtomCount) return;
  // A group replaces an end atom along its one bond; an inner atom has no such direction.
  if (model::CountAtomBondsOf(atom) >= 2) {
    ui::ShowMessage(model::Language == "JP" ? "末端原子ではありません" : "Not Terminal Atom!");
    return;
  }
  if (!listLineHasZmatrixValues(atom - 1)) {
    ui::ShowMessage("no Z-Matrix");
    return;
  }
  s.CurAtomIndex = atom - 1;
  try {
    if (!fileio::ReplaceWithPartsFile()) return;
  } catch (const std::exception& e) {
    // The group file's own words, with its line; nothing changed.
    ui::ShowMessage(e.what());
    return;
  }
  m_main.RefreshAtomList();
  m_main.selectAtomInList(s.CurAtomIndex + 1);
  m_main.SyncSelectedAtom();
  m_main.RedrawMainView();
}

namespace {
// Takes back one step; a failure is shown in the window's message box.
bool undoShown() {
  const model::UndoStep step = model::UndoOrRedo(0);
  if (!step) ui::ShowMessage(step.failure);
  return static_cast<bool>(step);
}
}  // namespace

void EditCommandGroup::addAtomBondMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["addTemp"] = [this] { partsAddClick(); };
  handlers["addH"] = [this] {
    if (!beginAtomCommand("addH")) return;
    if (m_main.checked("addH")) {
      m_main.item("addH").SetChecked(false);
      // The atom placed by the first click waits for its reference: take it back.
      if (m_main.AddAtomStep > 1) (void)undoShown();
      m_main.AddAtomStep = 0;
      m_main.RefreshAtomList();
      m_main.RedrawMainView();
      return;
    }
    m_main.item("addH").SetChecked(true);
    m_main.AddAtomStep = 1;
    m_main.RedrawMainView();
  };
  handlers["moveOne"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked("moveOne")) return;
    m_main.item("Move1").SetChecked(false);
    if (m_main.checked("moveOne")) {
      m_main.toggleAndRedraw("moveOne");
      return;
    }
    model::MoleculeStore& s = model::Store();
    const int atom = m_main.fieldNumber(*no);
    if (atom < 1 || atom > s.AtomCount) return;
    m_main.SavedNoZ = m_main.fieldNumber(*no_z);
    if (!BeginEditCommandShowing()) return;
    m_main.item("moveOne").SetChecked(true);
    // The atom becomes the whole work group, so the group-move drag moves it alone.
    for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
    s.AtomWork[atom] = 1;
    s.MarkedCount = 1;
    m_main.RedrawMainView();
  };
  // The placed atom still waiting for its references is taken back, and cannot be redone.
  const auto addAtomOff = [this] {
    m_main.item("addAtom").SetChecked(false);
    if (m_main.AddAtomStep > 1 && undoShown()) {
      model::Store().RedoCount = 0;
      model::undoStateHandlers().call();
    }
    m_main.AddAtomStep = 0;
    m_main.RefreshAtomList();
    m_main.RedrawMainView();
  };
  handlers["addAtom"] = [this, addAtomOff] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked("addAtom")) return;
    m_main.item("Move1").SetChecked(false);
    if (m_main.checked("addAtom")) {
      addAtomOff();
      return;
    }
    m_main.item("addAtom").SetChecked(true);
    m_main.AddAtomStep = 1;
    m_main.RedrawMainView();
  };
  handlers["chNANBNC"] = [this, addAtomOff] {
    if (m_main.IsSuperimposeLocked()) return;
    for (const char* mode : {"moveOne", "movGroup", "rotGroup", "rotGroup2", "ZRotGroup",
                             "changeDihed", "FixFree", "cleanGroup", "ChangeValue", "GroupCenter"})
      if (m_main.checked(mode)) return;
    if (m_main.checked("addAtom")) addAtomOff();
    if (m_main.checked("moveAtom")) m_main.toggleAndRedraw("moveAtom");
    // An atom's three references need three other atoms.
    if (model::Store().AtomCount < 3) return;
    if (m_main.checked("chNANBNC")) {
      m_main.toggleAndRedraw("chNANBNC");
      return;
    }
    m_main.item("chNANBNC").SetChecked(true);
    // The atom exists already: the mode starts at picking its first reference.
    m_main.AddAtomStep = 2;
    m_main.RedrawMainView();
  };
  handlers["MenuDeleteAtom"] = [this] { ButtonDelAtomClick(); };
  handlers["changeElement"] = [this] { ChangeSelectedElement(AtomCombo->Text()); };
  handlers["keepZmat"] = [this] { m_main.toggle("keepZmat"); };
  handlers["addBond"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked()) return;
    m_main.item("Move1").SetChecked(false);
    // Between the last two atoms picked; on a bonded pair it steps the bond type on.
    const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z);
    (void)ShowingUndoFailure(false, [a, b] { return model::AddOrCycleBond(a, b); });
    m_main.RedrawMainView();
  };
  handlers["delBond"] = [this] {
    if (m_main.IsSuperimposeLocked()) return;
    const bool allowedMode =
        m_main.checked("FixFree") || m_main.checked("cleanGroup") || m_main.checked("ChangeValue");
    if (!allowedMode && m_main.anyModeChecked()) return;
    m_main.item("Move1").SetChecked(false);
    const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z);
    const bool multiBonds = m_main.checked("MultiBonds");
    if (ShowingUndoFailure(edit::BondLowering::NoBond, [a, b, multiBonds] {
          return edit::LowerBond(a, b, multiBonds);
        }) == edit::BondLowering::NoBond)
      return;
    m_main.RedrawMainView();
  };
  handlers["excAtom"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked()) return;
    m_main.item("Move1").SetChecked(false);
    model::ClearCharges();
    model::RemoveDipoleArrow();
    const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z);
    const int hold = m_main.checked("keepZmat") ? 1 : 0;
    const model::Exchange exchange = ShowingUndoFailure(
        model::Exchange{}, [hold, a, b] { return model::ExchangeAtomNumbers(hold, a, b); });
    if (!exchange.done) {
      if (!exchange.refusal.empty()) ui::ShowMessage(exchange.refusal);
      return;
    }
    m_main.RefreshAtomList();
    m_main.selectAtomInList(a);
    m_main.SyncSelectedAtom();
    no_z->SetText(std::to_string(b));
    m_main.RedrawMainView();
  };
  handlers["Reorder1"] = [this] {
    if (m_main.IsSuperimposeLocked()) return;
    model::ClearCharges();
    model::RemoveDipoleArrow();
    if (!BeginEditCommandShowing()) return;
    const int start = edit::ReorderStartAtom();
    model::ReorderAtomsFrom(start);
    m_main.RefreshAtomList();
    m_main.selectAtomInList(start);
    m_main.SyncSelectedAtom();
    m_main.RedrawMainView();
  };
  handlers["addX"] = [this] {
    if (m_main.IsSuperimposeLocked()) return;
    model::Store().CurAtomIndex = m_main.selectedListIndex();
    if (!ShowingUndoFailure(false, [] { return model::InsertDummyAtom(); })) return;
    m_main.RefreshAtomList();
    m_main.selectAtomInList(model::Store().CurAtomIndex + 1);
    m_main.SyncSelectedAtom();
    m_main.RedrawMainView();
  };
  handlers["Clean"] = [this] {
    if (!ShowingUndoFailure(false, [] { return model::CleanMoleculeTilted(); })) return;
    m_main.RefreshAtomList();
    m_main.RedrawMainView();
    tellCleanFallback();
  };
  handlers["reDraw"] = [this] {
    if (m_main.IsSuperimposeLocked()) return;
    if (!BeginEditCommandShowing()) return;
    model::MakeBonds(0, 1);
    m_main.RedrawMainView();
  };
  // View > Aromatic Ring's item is the same command.
  handlers["regencon"] = handlers.at("reDraw");
  // Rebuilds the Z-matrix from the Cartesians the user sees; the atom fields are saved around
  // it, as the list is refilled. Only the references and internal coordinates change: the
  // Cartesians are where the Z-matrix came from, so rebuilding them from it in its own frame
  // and turning them back would only add rounding to every atom.
  handlers["regZmat"] = [this] {
    if (m_main.anyModeChecked()) return;
    if (!BeginEditCommandShowing()) return;
    m_main.SaveAtomFields();
    model::StoreCartesianCopy();
    // -1 on atom 2 makes xyzint choose new references for every atom.
    if (model::Store().AtomCount >= 2) model::Store().AtomNA[2] = -1;
    model::xyzint();
    m_main.RefreshAtomList();
    m_main.RestoreAtomFields();
    m_main.RedrawMainView();
  };
  handlers["moveAtom"] = [this] {
    if (m_main.IsSuperimposeLocked() ||
        (m_main.anyModeChecked("moveAtom") && !m_main.checked("chNANBNC")))
      return;
    if (m_main.checked("chNANBNC")) m_main.toggleAndRedraw("chNANBNC");
    // Atom 1 is the Z-matrix origin, with no values a drag could change.
    if (m_main.fieldNumber(*no) == 1) {
      ui::ShowMessage("Unable to move the origin.");
      return;
    }
    m_main.toggle("moveAtom");
    if (m_main.checked("moveAtom")) {
      model::MoleculeStore& s = model::Store();
      for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
      if (m_main.fieldNumber(*no) >= 1 && m_main.fieldNumber(*no) <= s.AtomCount)
        s.AtomWork[m_main.fieldNumber(*no)] = 1;
    }
    m_main.RedrawMainView();
  };
  handlers["changeDihed"] = [this] {
    if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked("changeDihed")) return;
    m_main.item("Move1").SetChecked(false);
    if (m_main.checked("changeDihed")) {
      endChangeDihedral();
      return;
    }
    // The first three atoms have no dihedral.
    if (m_main.selectedListIndex() + 1 < 4) return;
    m_main.item("changeDihed").SetChecked(true);
    m_main.RedrawMainView();
    // The whole drag is one undo step, taken before its first change.
    (void)BeginEditCommandShowing();
  };
}

}  // namespace mainwindow

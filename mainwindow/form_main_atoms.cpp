// The main window's atom and bond commands: delete, change element, bonds, indices,
// Z-matrix and connectivity items, and the edit modes they toggle.
#include <exception>
#include <cmath>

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
void TFormMain::writeOnView(int y, const std::string& text, bool red) {
  ui::Canvas& canvas = mainView.Canvas();
  canvas.Font.Size = 10;
  canvas.Font.Color = red ? ui::clRed : ui::clWindowText;
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.TextOut(0, y, text);
  canvas.Brush.Style = ui::TBrushStyle::Solid;
  PaintMainView();
}

void TFormMain::ButtonDelAtomClick() {
  if (IsSuperimposeLocked()) return;
  // Charges and the dipole arrow belong to the old structure; they would be wrong after the edit.
  model::ClearCharges();
  model::RemoveDipoleArrow();
  if (anyModeChecked()) return;
  item("Move1").SetChecked(false);
  model::MoleculeStore& s = model::Store();
  if (s.AtomCount < 1) return;
  // The only atom: the molecule is emptied, with no Z-matrix to mend.
  if (s.AtomCount == 1) {
    if (ui::MessageDlg("Delete OK?", ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes) return;
    if (!BeginEditCommandShowing()) return;
    s.AtomCount = 0;
    s.BondCount = 0;
    editGroup.List1->Items().Clear();
    RedrawMainView();
    return;
  }
  int z1 = fieldNumber(*editGroup.no_z), z2 = fieldNumber(*editGroup.no_z2),
      z3 = fieldNumber(*editGroup.no_z3);
  const int d = fieldNumber(*editGroup.no);
  // The cell-corner and dipole-arrow atoms behind the molecule are not the user's to delete.
  if (d < 1 || d > model::moleculeAtomCount()) return;
  // A partial delete calling in has asked already and holds the undo step.
  if (!InnerDeleteFlag) {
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
      RedrawMainView();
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
    const bool inner = checked("delGroup");
    if (!inner && !BeginEditCommandShowing()) return;
    const bool wasLast = selectedListIndex() == s.AtomCount - 1;
    edit::RemoveAtomKeepingZmatrix(d);
    s.MoleculeChanged = 1;
    if (wasLast) selectAtomInList(s.AtomCount);
    if (inner) return;
    RefreshAtomList();
    editGroup.no->SetText(std::to_string(z1));
    if (!ApplyAtomEditFields(1)) return;
    editGroup.no_z->SetText(std::to_string(z2));
    editGroup.no_z2->SetText(std::to_string(z3));
    RedrawMainView();
    return;
  }
  // The user keeps the Z-matrix as it is, so an atom others refer to cannot go; otherwise the
  // Z-matrix is built again from the Cartesians.
  if (checked("keepZmat")) {
    writeOnView(93, "   !!! Unable to delete the atom. !!!", false);
    ui::ShowMessage("Unable to delete the atom.");
    return;
  }
  if (!BeginEditCommandShowing()) return;
  DeleteAtomRegenerating(d);
  model::AssignBondOrders();
  s.MoleculeChanged = 1;
  editGroup.no->SetText(std::to_string(z1));
  editGroup.no_z->SetText(std::to_string(z2));
  editGroup.no_z2->SetText(std::to_string(z3));
  RedrawMainView();
  writeOnView(93, "   Connectivity is regenerated.", true);
}

void TFormMain::DeleteAtomRegenerating(int d) {
  const bool wasLast = selectedListIndex() == model::Store().AtomCount - 1;
  edit::RemoveAtomRegenerating(d);
  if (wasLast) selectAtomInList(model::Store().AtomCount);
  RefreshAtomList();
  selectAtomInList(selectedListIndex() + 1);
  SyncSelectedAtom();
  RedrawMainView();
}

// A terminal group (one heavy neighbour, some hydrogens): its hydrogens go and the atom
// itself becomes a hydrogen on the heavy neighbour, as the partial delete leaves a cut bond.
void TFormMain::deleteTerminalGroup(int d, const std::vector<int>& hydrogens) {
  if (!BeginEditCommandShowing()) return;
  edit::UndoRecordingPause pause;
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  for (int h : hydrogens) s.AtomWork[h] = 1;
  capCutAtom(model::DeleteMarkedAtoms(d));
}

void TFormMain::tellCleanFallback() {
  const std::string& reason = model::CleanFallbackReason();
  if (!reason.empty())
    ui::ShowMessage("MMFF94 could not be used (" + reason +
                    "): the structure was cleaned with the simple force field.");
}

void TFormMain::ChangeSelectedElement(const std::string& symbol) {
  if (IsSuperimposeLocked()) return;
  model::BeginModelEdit();
  if (!InnerDeleteFlag && !BeginEditCommandShowing()) {
    model::EndModelEdit();
    return;
  }
  model::MoleculeStore& s = model::Store();
  const int element = edit::ElementIndexOfSymbol(symbol);
  // Applying the fields reselects atoms; the measurement atoms are put back at the end.
  const std::string z1 = editGroup.no_z->Text(), z2 = editGroup.no_z2->Text(),
                    z3 = editGroup.no_z3->Text();
  const std::string cut = model::Trim(symbol.substr(0, 2));
  editGroup.atomi->SetText(cut);
  const int n = fieldNumber(*editGroup.no);
  const bool oneBond = n >= 1 && n <= s.AtomCount && model::CountAtomBondsOf(n) == 1;
  // A bond length still close to the old covalent sum (within 1 Å) was never set by hand: it
  // follows the new element's radius.
  // The pseudo-elements past 103 (dummies, beads) keep the length as it was.
  if (oneBond && element >= 1 && element <= 103) {
    const double oldCov = model::ElementCovRadius[s.AtomElement[n]];
    if (n != 1) {
      const int ref = fieldNumber(*editGroup.ina);
      if (ref >= 1 && ref <= s.AtomCount) {
        const double refCov = model::ElementCovRadius[s.AtomElement[ref]];
        const double length = model::StrToFloatDotDef(model::Trim(editGroup.goed1->Text()), 0);
        if (std::fabs(refCov + oldCov - length) < 1)
          editGroup.goed1->SetText(model::FloatToStrDot(refCov + model::ElementCovRadius[element]));
      }
      (void)ApplyAtomEditFields(0);
    } else if (s.AtomCount >= 2) {
      // Atom 1 has no Z-matrix bond of its own; the bond to atom 1 lives on atom 2's line.
      const double otherCov = model::ElementCovRadius[s.AtomElement[2]];
      (void)ApplyAtomEditFields(0);
      if (std::fabs(oldCov + otherCov - s.AtomGeo[1][2]) < 1) {
        selectAtomInList(2);
        SyncSelectedAtom();
        ShowSelectedAtom();
        editGroup.goed1->SetText(model::FloatToStrDot(model::ElementCovRadius[element] + otherCov));
        (void)ApplyAtomEditFields(0);
        selectAtomInList(1);
        SyncSelectedAtom();
        ShowSelectedAtom();
      }
    }
  } else {
    (void)ApplyAtomEditFields(1);
  }
  editGroup.no->SetText(z1);
  editGroup.no_z->SetText(z2);
  editGroup.no_z2->SetText(z3);
  selectAtomInList(fieldNumber(*editGroup.no));
  model::EndModelEdit();
  RedrawMainView();
}

// The quick form of the atom list has no Z-matrix columns: its lines have two fields.
bool TFormMain::listLineHasZmatrixValues(int line) const {
  if (line < 0 || line >= editGroup.List1->Items().Count()) return false;
  std::string text = editGroup.List1->Items()[line], token;
  for (int field = 0; field < 3; ++field) model::CutToken(text, token);
  return !token.empty();
}

bool TFormMain::beginAtomCommand(const char* ownMode) {
  if (IsSuperimposeLocked()) return false;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  if (anyModeChecked(ownMode)) return false;
  item("Move1").SetChecked(false);
  return true;
}

void TFormMain::endChangeDihedral() {
  item("changeDihed").SetChecked(false);
  RedrawMainView();
  RefreshAtomList();
  selectAtomInList(fieldNumber(*editGroup.no));
  SyncSelectedAtom();
}

void TFormMain::partsAddClick() {
  if (!beginAtomCommand("changeDihed")) return;
  if (checked("changeDihed")) endChangeDihedral();
  model::MoleculeStore& s = model::Store();
  const int atom = fieldNumber(*editGroup.no);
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
  RefreshAtomList();
  selectAtomInList(s.CurAtomIndex + 1);
  SyncSelectedAtom();
  RedrawMainView();
}

namespace {
// Takes back one step; a failure is shown in the window's message box.
bool undoShown() {
  const model::UndoStep step = model::UndoOrRedo(0);
  if (!step) ui::ShowMessage(step.failure);
  return static_cast<bool>(step);
}
}  // namespace

void TFormMain::addAtomBondMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["addTemp"] = [this] { partsAddClick(); };
  handlers["addH"] = [this] {
    if (!beginAtomCommand("addH")) return;
    if (checked("addH")) {
      item("addH").SetChecked(false);
      // The atom placed by the first click waits for its reference: take it back.
      if (AddAtomStep > 1) (void)undoShown();
      AddAtomStep = 0;
      RefreshAtomList();
      RedrawMainView();
      return;
    }
    item("addH").SetChecked(true);
    AddAtomStep = 1;
    RedrawMainView();
  };
  handlers["moveOne"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked("moveOne")) return;
    item("Move1").SetChecked(false);
    if (checked("moveOne")) {
      toggleAndRedraw("moveOne");
      return;
    }
    model::MoleculeStore& s = model::Store();
    const int atom = fieldNumber(*editGroup.no);
    if (atom < 1 || atom > s.AtomCount) return;
    SavedNoZ = fieldNumber(*editGroup.no_z);
    if (!BeginEditCommandShowing()) return;
    item("moveOne").SetChecked(true);
    // The atom becomes the whole work group, so the group-move drag moves it alone.
    for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
    s.AtomWork[atom] = 1;
    s.MarkedCount = 1;
    RedrawMainView();
  };
  // The placed atom still waiting for its references is taken back, and cannot be redone.
  const auto addAtomOff = [this] {
    item("addAtom").SetChecked(false);
    if (AddAtomStep > 1 && undoShown()) {
      model::Store().RedoCount = 0;
      model::undoStateHandlers().call();
    }
    AddAtomStep = 0;
    RefreshAtomList();
    RedrawMainView();
  };
  handlers["addAtom"] = [this, addAtomOff] {
    if (IsSuperimposeLocked() || anyModeChecked("addAtom")) return;
    item("Move1").SetChecked(false);
    if (checked("addAtom")) {
      addAtomOff();
      return;
    }
    item("addAtom").SetChecked(true);
    AddAtomStep = 1;
    RedrawMainView();
  };
  handlers["chNANBNC"] = [this, addAtomOff] {
    if (IsSuperimposeLocked()) return;
    for (const char* mode : {"moveOne", "movGroup", "rotGroup", "rotGroup2", "ZRotGroup",
                             "changeDihed", "FixFree", "cleanGroup", "ChangeValue", "GroupCenter"})
      if (checked(mode)) return;
    if (checked("addAtom")) addAtomOff();
    if (checked("moveAtom")) toggleAndRedraw("moveAtom");
    // An atom's three references need three other atoms.
    if (model::Store().AtomCount < 3) return;
    if (checked("chNANBNC")) {
      toggleAndRedraw("chNANBNC");
      return;
    }
    item("chNANBNC").SetChecked(true);
    // The atom exists already: the mode starts at picking its first reference.
    AddAtomStep = 2;
    RedrawMainView();
  };
  handlers["MenuDeleteAtom"] = [this] { ButtonDelAtomClick(); };
  handlers["changeElement"] = [this] { ChangeSelectedElement(editGroup.AtomCombo->Text()); };
  handlers["keepZmat"] = [this] { toggle("keepZmat"); };
  handlers["addBond"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked()) return;
    item("Move1").SetChecked(false);
    // Between the last two atoms picked; on a bonded pair it steps the bond type on.
    const int a = fieldNumber(*editGroup.no), b = fieldNumber(*editGroup.no_z);
    (void)ShowingUndoFailure(false, [a, b] { return model::AddOrCycleBond(a, b); });
    RedrawMainView();
  };
  handlers["delBond"] = [this] {
    if (IsSuperimposeLocked()) return;
    const bool allowedMode = checked("FixFree") || checked("cleanGroup") || checked("ChangeValue");
    if (!allowedMode && anyModeChecked()) return;
    item("Move1").SetChecked(false);
    const int a = fieldNumber(*editGroup.no), b = fieldNumber(*editGroup.no_z);
    const bool multiBonds = checked("MultiBonds");
    if (ShowingUndoFailure(edit::BondLowering::NoBond, [a, b, multiBonds] {
          return edit::LowerBond(a, b, multiBonds);
        }) == edit::BondLowering::NoBond)
      return;
    RedrawMainView();
  };
  handlers["excAtom"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked()) return;
    item("Move1").SetChecked(false);
    model::ClearCharges();
    model::RemoveDipoleArrow();
    const int a = fieldNumber(*editGroup.no), b = fieldNumber(*editGroup.no_z);
    const int hold = checked("keepZmat") ? 1 : 0;
    const model::Exchange exchange = ShowingUndoFailure(
        model::Exchange{}, [hold, a, b] { return model::ExchangeAtomNumbers(hold, a, b); });
    if (!exchange.done) {
      if (!exchange.refusal.empty()) ui::ShowMessage(exchange.refusal);
      return;
    }
    RefreshAtomList();
    selectAtomInList(a);
    SyncSelectedAtom();
    editGroup.no_z->SetText(std::to_string(b));
    RedrawMainView();
  };
  handlers["Reorder1"] = [this] {
    if (IsSuperimposeLocked()) return;
    model::ClearCharges();
    model::RemoveDipoleArrow();
    if (!BeginEditCommandShowing()) return;
    const int start = edit::ReorderStartAtom();
    model::ReorderAtomsFrom(start);
    RefreshAtomList();
    selectAtomInList(start);
    SyncSelectedAtom();
    RedrawMainView();
  };
  handlers["addX"] = [this] {
    if (IsSuperimposeLocked()) return;
    model::Store().CurAtomIndex = selectedListIndex();
    if (!ShowingUndoFailure(false, [] { return model::InsertDummyAtom(); })) return;
    RefreshAtomList();
    selectAtomInList(model::Store().CurAtomIndex + 1);
    SyncSelectedAtom();
    RedrawMainView();
  };
  handlers["Clean"] = [this] {
    if (!ShowingUndoFailure(false, [] { return model::CleanMoleculeTilted(); })) return;
    RefreshAtomList();
    RedrawMainView();
    tellCleanFallback();
  };
  handlers["reDraw"] = [this] {
    if (IsSuperimposeLocked()) return;
    if (!BeginEditCommandShowing()) return;
    model::MakeBonds(0, 1);
    RedrawMainView();
  };
  // View > Aromatic Ring's item is the same command.
  handlers["regencon"] = handlers.at("reDraw");
  // Rebuilds the Z-matrix from the Cartesians the user sees; the atom fields are saved around
  // it, as the list is refilled. Only the references and internal coordinates change: the
  // Cartesians are where the Z-matrix came from, so rebuilding them from it in its own frame
  // and turning them back would only add rounding to every atom.
  handlers["regZmat"] = [this] {
    if (anyModeChecked()) return;
    if (!BeginEditCommandShowing()) return;
    SaveAtomFields();
    model::StoreCartesianCopy();
    // -1 on atom 2 makes xyzint choose new references for every atom.
    if (model::Store().AtomCount >= 2) model::Store().AtomNA[2] = -1;
    model::xyzint();
    RefreshAtomList();
    RestoreAtomFields();
    RedrawMainView();
  };
  handlers["moveAtom"] = [this] {
    if (IsSuperimposeLocked() || (anyModeChecked("moveAtom") && !checked("chNANBNC"))) return;
    if (checked("chNANBNC")) toggleAndRedraw("chNANBNC");
    // Atom 1 is the Z-matrix origin, with no values a drag could change.
    if (fieldNumber(*editGroup.no) == 1) {
      ui::ShowMessage("Unable to move the origin.");
      return;
    }
    toggle("moveAtom");
    if (checked("moveAtom")) {
      model::MoleculeStore& s = model::Store();
      for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
      if (fieldNumber(*editGroup.no) >= 1 && fieldNumber(*editGroup.no) <= s.AtomCount)
        s.AtomWork[fieldNumber(*editGroup.no)] = 1;
    }
    RedrawMainView();
  };
  handlers["changeDihed"] = [this] {
    if (IsSuperimposeLocked() || anyModeChecked("changeDihed")) return;
    item("Move1").SetChecked(false);
    if (checked("changeDihed")) {
      endChangeDihedral();
      return;
    }
    // The first three atoms have no dihedral.
    if (selectedListIndex() + 1 < 4) return;
    item("changeDihed").SetChecked(true);
    RedrawMainView();
    // The whole drag is one undo step, taken before its first change.
    (void)BeginEditCommandShowing();
  };
}

}  // namespace mainwindow

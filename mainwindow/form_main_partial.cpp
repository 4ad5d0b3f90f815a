// The edit group's partial commands (rotate, move, delete, fix or free, clean and centre a
// group) and the Set values for one bond length, angle or dihedral.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "mainwindow/edit/copy_group.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/edit/partial_commands.h"
#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_copy_group.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/undo_shown.h"
#include "mainwindow/view/view_services.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_clean.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// The store measures angles in radians; the dialogs show degrees.
constexpr double kDegree = 180 / 3.14159265358979323846;

// The modes whose group follows the mouse; the release makes the move permanent.
const char* const kDragModes[] = {"rotGroup2", "ZRotGroup", "movGroup", "rotGroup"};

void clearUserMarks(int count) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= count; ++i) s.AtomMark[i] = 0;
}

// A typed value as a number, or "Invaild Value" shown and nothing.
bool typedValue(const std::string& prompt, std::string& text, double& value) {
  if (!view::InputValueDialog("Change Value", prompt, text)) return false;
  if (!model::IsRealNumber(model::Trim(text))) {
    ui::ShowMessage("Invaild Value");
    return false;
  }
  value = model::StrToFloatDot(model::Trim(text));
  return true;
}

// Every number names an atom of the molecule.
bool atomsInMolecule(std::initializer_list<int> atoms) {
  for (int atom : atoms)
    if (atom < 1 || atom > model::Store().AtomCount) return false;
  return true;
}

}  // namespace

// A partial command takes over from the whole-molecule move.
bool EditCommandGroup::beginPartialCommand(const char* ownMode) {
  if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked(ownMode)) return false;
  m_main.item("Move1").SetChecked(false);
  return true;
}

// An atom left with no bond at all is deleted; one still bonded becomes the hydrogen that
// caps the cut.
void EditCommandGroup::capCutAtom(int atom) {
  m_main.RefreshAtomList();
  m_main.selectAtomInList(atom);
  m_main.SyncSelectedAtom();
  if (model::CountAtomBondsOf(atom) == 0) {
    DeleteAtomRegenerating(atom);
    return;
  }
  // Inner, so the element change takes no undo step of its own.
  const bool inner = m_main.InnerDeleteFlag;
  m_main.InnerDeleteFlag = true;
  ChangeSelectedElement("H");
  m_main.InnerDeleteFlag = inner;
}

void EditCommandGroup::partialDeleteClick() {
  if (!beginPartialCommand("delGroup")) return;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::MoleculeStore& s = model::Store();
  const int countBefore = s.AtomCount;
  const std::string groupText = Combo1->Text();
  const auto finish = [&] {
    // Once atoms are gone, the old marks would name other atoms.
    if (s.AtomCount != countBefore) clearUserMarks(countBefore);
    edit::updateMoleculeSelection();
  };
  const auto uncheck = [this] {
    m_main.item("delGroup").SetChecked(false);
    m_main.RedrawMainView();
  };
  if (m_main.checked("delGroup")) {
    uncheck();
    finish();
    return;
  }
  m_main.SavedNoZ = m_main.fieldNumber(*no_z);
  m_main.item("delGroup").SetChecked(true);
  // The group is the user's marks, or else no's side of the bond seen from no_z.
  const int userMarks = model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
  m_main.RedrawMainView();
  if (!m_main.InnerDeleteFlag) {
    const int answer = ShowMsgDlg("Selection", "Delete or Leave?", "Delete", "Leave", "Cancel");
    if (answer == 0) {
      uncheck();
      return;
    }
    // Leave keeps the group: the rest goes instead, cut at the same bond seen from its other
    // end.
    if (answer == 2) {
      for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = s.AtomWork[i] == 1 ? 0 : 1;
      s.TranslationVectorCount = 0;
      const std::string atom = no->Text();
      no->SetText(no_z->Text());
      no_z->SetText(atom);
    }
  }
  int keep = m_main.fieldNumber(*no);
  // Cut at a bond, the picked atom stays to cap the cut; marked atoms all go.
  if (userMarks == 0 && keep >= 1 && keep <= s.AtomCount) s.AtomWork[keep] = 0;
  const int references = edit::CountReferencesIntoGroup();
  model::WriteDebugLog("group delflag " + std::to_string(references));
  // Held connectivity refuses before the undo state: a refusal changes nothing.
  if (references > 0 && m_main.checked("keepZmat")) {
    ui::ShowMessage("Unable to delete the atom.");
    uncheck();
    Combo1->SetText(groupText);
    return;
  }
  if (!BeginEditCommandShowing()) {
    uncheck();
    return;
  }
  if (references > 0) {
    if (userMarks == 0) {
      const int kept = model::DeleteMarkedAtoms(keep);
      // The cap belongs to this deletion's undo step, not to one of its own.
      edit::UndoRecordingPause pause;
      capCutAtom(kept);
    } else {
      (void)model::DeleteMarkedAtoms(0);
      clearUserMarks(s.AtomCount);
      m_main.RefreshAtomList();
    }
    uncheck();
    ui::ShowMessage("Connectivity is regenerated.");
    s.MoleculeChanged = 1;
    Combo1->SetText(groupText);
    finish();
    return;
  }
  // No remaining atom refers into the group: its atoms go one by one from the top, each
  // keeping the Z-matrix of the others.
  // From the top, so that the numbers still to visit do not shift.
  for (int i = s.AtomCount; i >= 1; --i) {
    if (s.AtomWork[i] != 1) continue;
    --s.MarkedCount;
    m_main.selectAtomInList(i);
    m_main.SyncSelectedAtom();
    s.AtomWork[i] = 0;
    // Inner: this command has asked already and holds the undo step; the caller's flag comes
    // back after.
    const bool inner = m_main.InnerDeleteFlag;
    m_main.InnerDeleteFlag = true;
    ButtonDelAtomClick();
    m_main.InnerDeleteFlag = inner;
    // Each deletion below the kept atom moves its number down.
    if (i <= keep) --keep;
  }
  m_main.RefreshAtomList();
  // no_z must name a remaining atom other than no.
  int stop = std::min(m_main.fieldNumber(*no_z), s.AtomCount);
  if (stop == m_main.fieldNumber(*no)) stop = m_main.fieldNumber(*no) - 1;
  no_z->SetText(std::to_string(stop));
  if (userMarks == 0 && keep >= 1 && keep <= s.AtomCount) {
    edit::UndoRecordingPause pause;
    capCutAtom(keep);
  } else {
    clearUserMarks(s.AtomCount);
  }
  m_main.selectAtomInList(keep);
  m_main.SyncSelectedAtom();
  // Past 20000 atoms the list takes its quick form, without Z-matrix columns.
  if (s.AtomCount > 20000) m_main.FillAtomListQuick();
  uncheck();
  Combo1->SetText("-C6H5");
  finish();
}

void EditCommandGroup::partialFixFreeClick() {
  if (!beginPartialCommand("FixFree")) return;
  if (m_main.checked("FixFree")) {
    m_main.toggleAndRedraw("FixFree");
    return;
  }
  m_main.SavedNoZ = m_main.fieldNumber(*no_z);
  m_main.item("FixFree").SetChecked(true);
  (void)model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
  m_main.RedrawMainView();
  const int answer = ShowMsgDlg("Selection", "Fix or Free?", "Fix", "Free", "Cancel");
  m_main.item("FixFree").SetChecked(false);
  if (answer == 0 || !BeginEditCommandShowing()) {
    m_main.RedrawMainView();
    return;
  }
  m_main.SaveAtomFields();
  // Fix holds the group's coordinates in an optimisation ("0"); Free lets them vary ("1").
  edit::SetGroupOptimisationFlags(answer == 1 ? "0" : "1");
  m_main.FillAtomListZmat();
  m_main.ShowSelectedAtom();
  m_main.RestoreAtomFields();
  model::Store().MoleculeChanged = 1;
  m_main.RedrawMainView();
}

void EditCommandGroup::groupCentreClick() {
  if (!beginPartialCommand("GroupCenter") || model::Store().AtomCount <= 2) return;
  m_main.item("GroupCenter").SetChecked(true);
  (void)model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
  m_main.RedrawMainView();
  if (ui::MessageDlg("Group Center?", ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes &&
      BeginEditCommandShowing()) {
    const int atom = edit::AddDummyAtGroupCentre();
    m_main.FillAtomListZmat();
    m_main.selectAtomInList(atom);
    m_main.SyncSelectedAtom();
  }
  m_main.item("GroupCenter").SetChecked(false);
  m_main.RedrawMainView();
}

bool EditCommandGroup::beginSetValue() {
  if (!beginPartialCommand("ChangeValue")) return false;
  if (m_main.checked("ChangeValue")) {
    m_main.toggleAndRedraw("ChangeValue");
    return false;
  }
  m_main.item("ChangeValue").SetChecked(true);
  return true;
}

void EditCommandGroup::endSetValue(bool changed) {
  m_main.item("ChangeValue").SetChecked(false);
  if (changed) {
    m_main.RefreshAtomList();
    m_main.RestoreAtomFields();
    model::Store().MoleculeChanged = 1;
  }
  m_main.RedrawMainView();
}

// The group is A's side of the bond seen from B; a refusal unchecks Set and redraws.
void EditCommandGroup::setBondLengthClick() {
  if (!beginSetValue()) return;
  const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z);
  (void)model::MarkGroup(b, a);
  m_main.RedrawMainView();
  model::MoleculeStore& s = model::Store();
  // Two numbers of one atom have no bond to stretch.
  if (s.AtomCount < 2 || a == b || !atomsInMolecule({a, b})) {
    ui::ShowMessage("Invaild Atoms");
    endSetValue(false);
    return;
  }
  std::string text = model::FormatFloatDot("####0.####", model::Distance3D(1, a, b));
  double length = 0;
  if (!typedValue("Length？", text, length) || !BeginEditCommandShowing()) {
    endSetValue(false);
    return;
  }
  m_main.SaveAtomFields();
  edit::SetGroupBondLength(a, b, length);
  endSetValue(true);
}

void EditCommandGroup::setBondAngleClick() {
  if (!beginSetValue()) return;
  const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z),
            c = m_main.fieldNumber(*no_z2);
  (void)model::MarkGroup(b, a);
  m_main.RedrawMainView();
  model::MoleculeStore& s = model::Store();
  // The third atom must lie outside the group, or the angle would turn with it.
  if (!atomsInMolecule({a, b, c}) || s.AtomWork[c] == 1) {
    ui::ShowMessage("Invaild Atoms");
    endSetValue(false);
    return;
  }
  const bool distinct = a != b && b != c && a != c;
  std::string text =
      model::FormatFloatDot("###0.#", distinct ? model::bangle(1, a, b, c) * kDegree : 0.0);
  double angle = 0;
  if (!typedValue("Angle？", text, angle) || !BeginEditCommandShowing()) {
    endSetValue(false);
    return;
  }
  m_main.SaveAtomFields();
  edit::SetGroupBondAngle(a, b, c, angle);
  endSetValue(true);
}

void EditCommandGroup::setDihedralClick() {
  if (!beginSetValue()) return;
  const int a = m_main.fieldNumber(*no), b = m_main.fieldNumber(*no_z),
            c = m_main.fieldNumber(*no_z2), d = m_main.fieldNumber(*no_z3);
  (void)model::MarkGroup(c, b);
  m_main.RedrawMainView();
  model::MoleculeStore& s = model::Store();
  // The fourth atom must stay put outside the group, or the dihedral would turn with it.
  if (!atomsInMolecule({a, b, c, d}) || s.AtomWork[d] == 1) {
    ui::ShowMessage("Invaild Atoms");
    endSetValue(false);
    return;
  }
  const double current =
      (a == b || a == c || b == c) ? 0.0 : model::CalcDihedral(1, a, b, c, d) * kDegree;
  std::string text = model::FormatFloatDot("###0.#", current);
  double dihedral = 0;
  bool changed = false;
  if (typedValue("Dihedral Angle？", text, dihedral)) {
    m_main.SaveAtomFields();
    // The store takes the turn as one undo step of its own, so no edit command is begun here.
    changed = ShowingUndoFailure(false, [a, b, c, delta = dihedral - current] {
      return model::SetDihedralOfGroup(a, b, c, delta);
    });
  }
  endSetValue(changed);
}

void EditCommandGroup::copyGroupClick() {
  if (m_main.IsSuperimposeLocked() || m_main.anyModeChecked()) return;
  m_main.item("Move1").SetChecked(false);
  auto* dialog = ui::app().form<TFormCopyGroup>();
  if (!dialog || dialog->ShowModal() != ui::mrOk) return;
  const edit::CopyGrid grid = edit::ReadCopyGrid(dialog->values());
  model::RemoveDipoleArrow();
  m_main.SavedNoZ = m_main.fieldNumber(*no_z);
  (void)model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
  m_main.RedrawMainView();
  model::MoleculeStore& s = model::Store();
  int groupSize = 0;
  for (int i = 1; i <= s.AtomCount; ++i) groupSize += s.AtomWork[i] == 1;
  // Refused before anything changes: the arrays could not grow that far.
  const std::int64_t total = s.AtomCount + edit::CopiedAtomCount(grid, groupSize);
  if (total > edit::kMaxCopyAtoms) {
    ui::ShowMessage("Too many atoms: " + std::to_string(total) + " (at most " +
                    std::to_string(edit::kMaxCopyAtoms) + ")");
    return;
  }
  if (!BeginEditCommandShowing()) return;
  // Copies are laid out along the molecule's own axes, not the turned view's.
  (void)edit::CopyMarkedGroupInView(grid);
  model::AssignElementNumbers();
  m_main.FillAtomListZmat();
  model::CenterMolecule(0);
  m_main.selectAtomInList(s.AtomCount);
  m_main.SyncSelectedAtom();
  // The copies get their bonds from distances, as they have none of their own yet.
  model::MakeBonds(0, 1);
  m_main.RedrawMainView();
  s.MoleculeChanged = 1;
}

void EditCommandGroup::addPartialMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["copyGroup"] = [this] { copyGroupClick(); };
  for (const char* mode : kDragModes) {
    handlers[mode] = [this, mode] {
      if (!beginPartialCommand(mode)) return;
      if (m_main.checked(mode)) {
        m_main.toggleAndRedraw(mode);
        return;
      }
      // The release puts no_z back from here once the drag has rebuilt the Z-matrix.
      m_main.SavedNoZ = m_main.fieldNumber(*no_z);
      // The undo state is taken before the first drag, so one undo puts the whole move back.
      if (!BeginEditCommandShowing()) return;
      m_main.item(mode).SetChecked(true);
      (void)model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
      m_main.RedrawMainView();
    };
  }
  handlers["delGroup"] = [this] { partialDeleteClick(); };
  handlers["FixFree"] = [this] { partialFixFreeClick(); };
  handlers["cleanGroup"] = [this] {
    if (!beginPartialCommand("cleanGroup")) return;
    m_main.item("cleanGroup").SetChecked(true);
    (void)model::MarkGroup(m_main.fieldNumber(*no_z), m_main.fieldNumber(*no));
    m_main.RedrawMainView();
    const bool cleaned = ShowingUndoFailure(false, [] { return model::CleanGroup(1); });
    m_main.item("cleanGroup").SetChecked(false);
    if (cleaned) m_main.RefreshAtomList();
    m_main.RedrawMainView();
    // After the redraw, so the user sees the cleaned group behind the notice.
    if (cleaned) tellCleanFallback();
  };
  handlers["GroupCenter"] = [this] { groupCentreClick(); };
  handlers["ChangeLen"] = [this] { setBondLengthClick(); };
  handlers["ChangeAng"] = [this] { setBondAngleClick(); };
  handlers["ChangeDihed2"] = [this] { setDihedralClick(); };
}

}  // namespace mainwindow

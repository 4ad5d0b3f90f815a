#include "mdtools/forms/form_add_polymer.h"

#include <exception>
#include <tuple>
#include <utility>
#include <vector>

#include "engines/qm/forms/engine_input_import.h"
#include "fileio/forms/group_attach.h"
#include "model/edit_host.h"
#include "model/field_checks.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/parts_files.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

const char* const kDegrees[] = {"1",  "2",  "3",   "4",   "5",   "10",  "20",
                                "30", "50", "100", "200", "500", "1000"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::ComboBox, "degpolym", "", {8, 8, 70, 21}, "1", kDegrees, ui::kShowHint, -1, "Degree of Polymer"},
    {Kind::Edit, "nend", "", {86, 8, 50, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "stendLabel", "", {144, 12, 50, 16}},
    {Kind::ComboBox, "parts1", "", {8, 36, 110, 21}},
    {Kind::Button, "add1", "", {124, 34, 60, 25}, "add1"},
    {Kind::ComboBox, "parts2", "", {8, 64, 110, 21}},
    {Kind::Button, "add2", "", {124, 62, 60, 25}, "add2"},
    {Kind::ComboBox, "parts3", "", {8, 92, 110, 21}},
    {Kind::Button, "add3", "", {124, 90, 60, 25}, "add3"},
    {Kind::ComboBox, "parts4", "", {8, 120, 110, 21}},
    {Kind::Button, "add4", "", {124, 118, 60, 25}, "add4"},
    {Kind::Button, "monomer", "", {8, 150, 60, 25}, "monomer"},
    {Kind::Button, "enantiomer", "", {72, 150, 56, 25}, "enantio"},
    {Kind::Button, "Quit", "", {132, 150, 52, 25}, "Quit"},
};
// clang-format on

const char* const kParts[] = {"parts1", "parts2", "parts3", "parts4"};
const char* const kAdds[] = {"add1", "add2", "add3", "add4"};

// Undo recording and the store's updates come back on every way out of a chain build.
class ChainEditGuard {
 public:
  ChainEditGuard() {
    model::DisableUndo();
    model::SuspendUpdates = 1;
  }
  ~ChainEditGuard() {
    model::SuspendUpdates = 0;
    model::EnableUndo();
  }
  ChainEditGuard(const ChainEditGuard&) = delete;
  ChainEditGuard& operator=(const ChainEditGuard&) = delete;
};

// One unit's new atoms and the atom they were attached at (0: none).
struct Unit {
  int first, last, attachedAt;
};

}  // namespace

TFormAddPolymer::TFormAddPolymer() : ui::Form("FormAddPolymer", "Polymer") {
  ui::Build(*this, kRows);
  QV_BIND(degpolym);
  QV_BIND(nend);
  QV_BIND(stendLabel);
  SetClientSize(192, 182);
  // Stays above the main window, where the user picks the atoms the chain grows from.
  SetStayOnTop(true);
  SetBorderStyle(ui::TBorderStyle::ToolWindow);
  ui::OnShow(*this, [this] {
    // The main window passes clicked atoms on (NendChanged) only while the dialog is shown.
    model::editHost().polymerDialogShown = true;
    FormShow();
  });
  ui::OnHide(*this, [] { model::editHost().polymerDialogShown = false; });
  for (int n = 0; n < 4; ++n) {
    auto& combo = find<ui::ComboBox>(kParts[n]);
    // Read at each drop-down, so parts saved in the meantime are offered.
    ui::OnDropDown(combo, [&combo] {
      std::vector<std::string> names;
      model::ListPartsFiles(names, model::AppPath);
      combo.Items().Assign(names);
    });
    ui::OnClick(*this, kAdds[n], [this, n] { addC(n + 1); });
  }
  ui::OnClick(*this, "monomer", [this] { monomerClick(); });
  ui::OnClick(*this, "enantiomer", [this] {
    if (host.mirrorImage) host.mirrorImage();
  });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

void TFormAddPolymer::FormShow() {
  for (const char* name : kParts)
    find<ui::ComboBox>(name).SetText(model::editHost().groupComboText);
  nend->SetText(host.no ? std::to_string(host.no()) : "");
  model::editHost().nend = nend->Text();
}

void TFormAddPolymer::NendChanged() {
  nend->SetText(model::editHost().nend);
}

void TFormAddPolymer::addC(int n) {
  const std::string group = model::Trim(find<ui::ComboBox>(kParts[n - 1]).Text());
  const int selected = host.no ? host.no() : 0;
  // Checked before anything changes, so a bad text leaves the molecule and the undo state.
  if (const auto invalid =
          model::InvalidCount(degpolym->Text(), "Degree of Polymer: " + degpolym->Text())) {
    ui::ShowMessage(*invalid);
    return;
  }
  const int degree = model::StrToInt(degpolym->Text());
  model::MoleculeStore& s = model::Store();
  // A molecule of more than two atoms grows from the chosen atom; a smaller one is replaced by the
  // first unit read whole.
  if (s.AtomCount > 2 && (selected < 1 || selected > s.AtomCount)) {
    ui::ShowMessage("Select the atom where the chain grows.");
    return;
  }
  model::editHost().nend = std::to_string(selected);
  nend->SetText(model::editHost().nend);
  stendLabel->SetCaption("Start");
  // One undo step takes back the whole chain.
  try {
    model::PushUndo(0);
  } catch (const model::UndoError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  if (host.selectGroup) host.selectGroup(group);
  model::editHost().groupComboText = group;
  std::vector<Unit> units;
  {
    ChainEditGuard guard;
    for (int i = 1; i <= degree; ++i) {
      stendLabel->SetCaption(std::to_string(i));
      const int before = s.AtomCount;
      if (i == 1 && before <= 2) {
        try {
          qm::readMOP("xjy", model::AppPath + model::LowerCase(group) + ".xjy");
        } catch (const std::runtime_error& e) {
          ui::ShowMessage(e.what());
          break;
        }
        // The part's bonds are dropped here and made anew with the others once the chain is built.
        s.BondCount = 0;
        model::editHost().nend = std::to_string(s.AtomCount);
        if (host.setFields) host.setFields(host.no ? host.no() : 0, 1);
        units.push_back({1, s.AtomCount, 0});
        continue;
      }
      int end = 0;
      if (!model::TryStrToInt(model::editHost().nend, end) || end < 1 || end > s.AtomCount) {
        ui::ShowMessage("Invalid chain end: " + model::editHost().nend);
        break;
      }
      if (host.selectAtom) host.selectAtom(end);
      // The replacement works on the current atom, counted from 0.
      s.CurAtomIndex = end - 1;
      bool replaced = false;
      try {
        replaced = fileio::ReplaceWithPartsFile();
      } catch (const std::exception& e) {
        ui::ShowMessage(e.what());
      }
      if (!replaced) break;
      units.push_back({before + 1, s.AtomCount, end});
    }
  }
  if (host.refreshAtomList) host.refreshAtomList();
  if (host.applyAtomEditFields) host.applyAtomEditFields();
  // Each unit's own range: a first unit read whole is one atom longer than the units
  // attached in place of a chain-end atom.
  for (const Unit& unit : units) {
    if (unit.attachedAt > 0) model::MakeBondsToAtom(unit.attachedAt, unit.first, unit.last);
    model::MakeBondsInRange(unit.first, unit.last);
  }
  nend->SetText(model::editHost().nend);
  int end = 0;
  if (model::TryStrToInt(model::editHost().nend, end) && host.selectAtom) host.selectAtom(end);
  if (host.redraw) host.redraw();
  s.MoleculeChanged = 1;
  stendLabel->SetCaption("End");
}

void TFormAddPolymer::monomerClick() {
  const int r = host.no_z ? host.no_z() : 0, t = host.no ? host.no() : 0;
  model::MoleculeStore& s = model::Store();
  if (r < 1 || r > s.AtomCount || t < 1 || t > s.AtomCount) {
    ui::ShowMessage("Select head and tail atoms.");
    return;
  }
  if (host.saveAtomFields) host.saveAtomFields();
  std::vector<int> neighbours;
  model::FindNeighbours(r, neighbours);
  // The head's first neighbour fixes the frame with head and tail; without one the tail does.
  const int p = neighbours.empty() ? t : neighbours.front();
  if (host.setFields) host.setFields(r, t);
  // The part is written in the frame the three atoms define: the view's angles undone one axis
  // at a time, z, y and then x, on copies of the positions, so the molecule on screen, its view
  // angles and its anchor keep every bit.
  const model::ThreeAtomFrame frame = model::FrameOfThreeAtoms(r, p, t);
  std::vector<model::TVector3> part = model::AtomPositions();
  for (const auto& [x, y, z] :
       {std::tuple{0.0, 0.0, -frame.angleZ}, std::tuple{0.0, -frame.angleY, 0.0},
        std::tuple{-frame.angleX, 0.0, 0.0}})
    part = model::TurnedToView(std::move(part), x, y, z, frame.anchor);
  (void)ui::ShowingFailure<std::exception>(false, [&part] { return fileio::SavePartsFile(part); });
  if (host.restoreAtomFields) host.restoreAtomFields();
  if (host.redraw) host.redraw();
}

}  // namespace mdtools

#include "crystal/pointgroup/forms/form_point_group.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crystal/builder/bridge.h"
#include "crystal/pointgroup/forms/main_molecule_atoms.h"
#include "crystal/pointgroup/forms/symmetry_drawing.h"
#include "crystal/pointgroup/pointgroup_files.h"
#include "crystal/pointgroup/sym_oper2.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/user_folder.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::pointgroup {
namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kNone[] = {"none"};
constexpr const char* kNotDone = "Point Group Analysis has not been done.";
// Å: images closer than this are one atom.
constexpr double kUnitTolerance = 0.01;

// clang-format off
const ui::Row kRows[] = {
    {Kind::Button, "ButtonStart", "", {8, 8, 90, 25}, "Execute"},
    {Kind::ComboBox, "Accuracy", "", {106, 10, 140, 21}, "Medium (Default)", kAccuracyItems, ui::kDropDownList},
    {Kind::GroupBox, "GroupSchoenflies", "", {8, 40, 238, 40}, "Schoenflies"},
    {Kind::Label, "Schoenflies", "GroupSchoenflies", {10, 16, 220, 16}, kNotDone},
    {Kind::GroupBox, "GroupPOS", "", {8, 86, 238, 70}, "i"},
    {Kind::ListBox, "POS", "GroupPOS", {8, 16, 160, 48}, "", kNone},
    {Kind::Button, "CheckPOS", "GroupPOS", {172, 16, 60, 22}, "Check"},
    {Kind::Button, "UncheckPOS", "GroupPOS", {172, 42, 60, 22}, "Uncheck"},
    {Kind::GroupBox, "GroupCn", "", {8, 160, 238, 110}, "Cn Axis"},
    {Kind::ListBox, "CnAxis", "GroupCn", {8, 16, 160, 88}, "", kNone},
    {Kind::Button, "CheckCn", "GroupCn", {172, 16, 60, 22}, "Check"},
    {Kind::Button, "UncheckCn", "GroupCn", {172, 42, 60, 22}, "Uncheck"},
    {Kind::GroupBox, "GroupSn", "", {254, 86, 238, 110}, "Sn Axis"},
    {Kind::ListBox, "SnAxis", "GroupSn", {8, 16, 160, 88}, "", kNone},
    {Kind::Button, "CheckSn", "GroupSn", {172, 16, 60, 22}, "Check"},
    {Kind::Button, "UncheckSn", "GroupSn", {172, 42, 60, 22}, "Uncheck"},
    {Kind::GroupBox, "GroupMirror", "", {254, 200, 238, 110}, "Mirror"},
    {Kind::ListBox, "Mirror", "GroupMirror", {8, 16, 160, 88}, "", kNone},
    {Kind::Button, "CheckMirror", "GroupMirror", {172, 16, 60, 22}, "Check"},
    {Kind::Button, "UncheckMirror", "GroupMirror", {172, 42, 60, 22}, "Uncheck"},
    {Kind::Button, "CheckAll", "", {8, 280, 80, 25}, "CheckAll"},
    {Kind::Button, "UncheckAll", "", {96, 280, 80, 25}, "UncheckAll"},
    {Kind::PageControl, "PageControl1", "", {254, 8, 238, 74}},
    {Kind::TabSheet, "Information", "PageControl1", {}, "Information"},
    // Kept hidden: the operation sets they would use are not complete for every group.
    {Kind::Button, "ButtonAsym", "", {8, 314, 140, 25}, "Get Assymmetric Unit", {}, ui::kHidden | ui::kDisabled},
    {Kind::Button, "ButtonSymm", "", {156, 314, 140, 25}, "Get Symmetric Unit", {}, ui::kHidden | ui::kDisabled},
};
// clang-format on

std::string vectorText(const model::TVector3& v) {
  return builder::FormatVector3("###0.000000", " ", 4, v);
}

void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Both exchange files go on every path out of a run.
struct ExchangeFiles {
  fs::path in, out;
  ~ExchangeFiles() {
    removeQuietly(in);
    removeQuietly(out);
  }
};

}  // namespace

TFormPointGroup::TFormPointGroup() : ui::Form("FormPointGroup", "Point Group Analysis") {
  ui::Build(*this, kRows);
  QV_BIND(ButtonStart);
  QV_BIND(CheckAll);
  QV_BIND(UncheckAll);
  QV_BIND(ButtonAsym);
  QV_BIND(ButtonSymm);
  QV_BIND(Accuracy);
  QV_BIND(Schoenflies);
  QV_BIND(POS);
  QV_BIND(CnAxis);
  QV_BIND(SnAxis);
  QV_BIND(Mirror);
  QV_BIND(CheckPOS);
  QV_BIND(UncheckPOS);
  QV_BIND(CheckCn);
  QV_BIND(UncheckCn);
  QV_BIND(CheckSn);
  QV_BIND(UncheckSn);
  QV_BIND(CheckMirror);
  QV_BIND(UncheckMirror);
  // Down to just below the CheckAll row; the hidden unit buttons under it stay outside.
  SetClientSize(500, 316);
  for (ui::ListBox* list : {POS, CnAxis, SnAxis, Mirror}) list->SetMultiSelect(true);
  // "Medium (Default)", matching the accuracy the window starts with.
  Accuracy->SetItemIndex(2);
  m_Symmetry.Init();
  // The main view draws the elements of this symmetry over the molecule.
  RegisterPointGroupSymmetry(&m_Symmetry);

  ui::OnClick(*this, "ButtonStart", [this] { ButtonStartClick(); });
  ui::OnChange(*this, {"Accuracy"}, [this] { AccuracyChange(); });
  const struct {
    const char* check;
    const char* uncheck;
    ui::ListBox* list;
    ListKind kind;
  } lists[] = {{"CheckPOS", "UncheckPOS", POS, kPos},
               {"CheckCn", "UncheckCn", CnAxis, kCn},
               {"CheckSn", "UncheckSn", SnAxis, kSn},
               {"CheckMirror", "UncheckMirror", Mirror, kMirror}};
  for (const auto& l : lists) {
    const ListKind kind = l.kind;
    ui::OnClick(*this, l.check, [this, kind] { setList(kind, true); });
    ui::OnClick(*this, l.uncheck, [this, kind] { setList(kind, false); });
    ui::OnClick(*l.list, [this, kind] { listClick(kind); });
  }
  ui::OnClick(*this, "CheckAll", [this] {
    for (ListKind k : {kPos, kCn, kSn, kMirror}) setList(k, true);
  });
  ui::OnClick(*this, "UncheckAll", [this] {
    for (ListKind k : {kPos, kCn, kSn, kMirror}) setList(k, false);
  });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { FormClose(); });
}

TFormPointGroup::~TFormPointGroup() {
  // Another window may have registered its own symmetry since; only ours is taken back.
  if (RegisteredPointGroupSymmetry() == &m_Symmetry) RegisterPointGroupSymmetry(nullptr);
}

void TFormPointGroup::redraw() {
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormPointGroup::FormShow() {
  // Each opening starts with no result: the molecule may have changed since the last run.
  ButtonStart->SetEnabled(true);
  ButtonAsym->SetEnabled(false);
  Schoenflies->SetCaption(kNotDone);
  showEmpty();
}

void TFormPointGroup::showEmpty() {
  for (ui::ListBox* list : {POS, CnAxis, SnAxis, Mirror}) {
    list->Items().Assign(std::vector<std::string>{"none"});
    list->SetItemIndex(0);
  }
}

void TFormPointGroup::FormClose() {
  // The main view stops drawing the elements once the window closes.
  m_Symmetry.Init();
  m_Symmetry.SetSymbol("");
  redraw();
}

void TFormPointGroup::AccuracyChange() {
  const int i = Accuracy->ItemIndex();
  if (i >= 0 && i < static_cast<int>(std::size(kAccuracyValues))) m_dAccuracy = kAccuracyValues[i];
}

void TFormPointGroup::ButtonStartClick() {
  // The message pump runs while dastrel does, so a second click could arrive meanwhile.
  if (m_bExecution) return;
  // The molecule as sent, to tell afterwards whether it changed while dastrel ran.
  MainMoleculeToAtoms(m_OriginalAtoms);
  m_OVAve = GetMoleculeCentre();
  m_Atoms.Assign(m_OriginalAtoms);

  const std::string appPath = model::AppPath;
  // In this instance's scratch folder, so two running instances never share them.
  ExchangeFiles files{fs::path(model::StackPath) / "pgain.txt",
                      fs::path(model::StackPath) / "pgaout.txt"};
  m_Symmetry.Init();
  m_Symmetry.SetSymbol("");
  // Cleared first, so a failed run leaves neither old elements drawn nor an old result read.
  removeQuietly(files.out);
  try {
    // The input names the program's own element table for dastrel to read.
    model::WriteFileReplacing(files.in.string(),
                              PointGroupInputText(appPath + "atoms.xjx", m_dAccuracy, m_Atoms));
  } catch (const model::FileError& e) {
    ui::ShowMessage("Cannot write " + files.in.string() + "\n" + e.reason());
    UpdateInfo();
    return;
  }

  builder::ToolRun run;
  {
    m_bExecution = true;
    // Main-window edits are refused while dastrel runs: its result replaces the molecule.
    ui::BusyScope busy("Point Group Analysis");
    run = builder::RunPointGroupTool(appPath, files.in.string(), files.out.string());
    m_bExecution = false;
  }
  if (!run.started) {
    ui::ShowMessage("Cannot start " + appPath + "dastrel (" + run.error + ")");
  } else if (run.exitCode != 0) {
    ui::ShowMessage(appPath + "dastrel ended with exit code " + std::to_string(run.exitCode));
  } else {
    model::TGroup<model::TAtom> now;
    MainMoleculeToAtoms(now);
    // Compared exactly: an untouched molecule gives back the very same numbers.
    bool same = now.GetCount() == m_OriginalAtoms.GetCount();
    for (int i = 0; same && i < now.GetCount(); ++i) {
      same = now.Item(i).m_number == m_OriginalAtoms.Item(i).m_number &&
             now.Item(i).m_position == m_OriginalAtoms.Item(i).m_position;
    }
    if (same) {
      // A failure has shown its message already; the lists below show what is left.
      (void)AnalyzeFile(files.out.string());
    } else {
      ui::ShowMessage("The molecule changed while dastrel ran; its result is not used.");
    }
  }
  // On every path, so the lists always match what m_Symmetry holds now.
  UpdateInfo();
  redraw();
}

bool TFormPointGroup::AnalyzeFile(const std::string& fileName) {
  // The last result's atoms go first, so a file that fails leaves none behind.
  m_Atoms.DeleteAll();
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    m_Symmetry.Init();
    ui::ShowMessage("Cannot open " + fileName);
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  PointGroupResult r;
  try {
    r = ReadPointGroupOutput(text.str(), fileName);
  } catch (const model::ParseError& e) {
    m_Symmetry.Init();
    ui::ShowMessage(e.what());
    return false;
  }
  if (!r.error.empty()) {
    m_Symmetry.Init();
    ui::ShowMessage(r.error);
    return false;
  }
  // dastrel's atoms replace the molecule: one undo state first, and a refusal changes
  // nothing.
  if (host.BeginEditCommand && !host.BeginEditCommand()) {
    m_Symmetry.Init();
    return false;
  }
  m_Symmetry = r.symmetry;
  m_Atoms = r.atoms;
  const std::string appPath = model::AppPath;
  try {
    // Radii and colours from this instance's settings, else the program's own table.
    m_AtomParam.ReadParam(model::workingSettingsFile(), 0);
    if (m_AtomParam.m_count == 0) m_AtomParam.ReadParam(appPath + "atoms.xjx", 0);
  } catch (const model::ParseError& e) {
    ui::ShowMessage(e.what());
  }
  AtomsToMainMolecule(m_Atoms, true, m_AtomParam);
  return true;
}

void TFormPointGroup::fillList(ui::ListBox& list, const std::vector<std::string>& items) {
  const bool any = !items.empty();
  list.Items().Assign(any ? items : std::vector<std::string>{"none"});
  // Every element found starts checked, so all are drawn; "none" cannot be clicked.
  for (int i = 0; any && i < static_cast<int>(items.size()); ++i) list.SetSelected(i, true);
  list.SetItemIndex(0);
  list.SetEnabled(any);
}

void TFormPointGroup::UpdateInfo() {
  const model::TSymmetry& s = m_Symmetry;
  Schoenflies->SetCaption(s.m_strSymbol.empty() ? std::string(kNotDone) : s.m_strSymbol);
  std::vector<std::string> pos, cn, sn, mirror;
  if (s.m_bCenter) pos.push_back("(" + vectorText(s.m_vCenter) + ")");
  for (std::size_t i = 0; i < s.m_lCRot.size(); ++i) {
    // Order 0 is the infinite axis of a linear molecule.
    const std::string order = s.m_nCRot[i] == 0 ? "\u221E" : std::to_string(s.m_nCRot[i]);
    cn.push_back("C" + order + " (" + vectorText(s.m_lCRot[i].m_vDirect) + ")");
  }
  for (std::size_t i = 0; i < s.m_lSRot.size(); ++i) {
    sn.push_back("S" + std::to_string(s.m_nSRot[i]) + " (" + vectorText(s.m_lSRot[i].m_vDirect) +
                 ")");
  }
  for (std::size_t i = 0; i < s.m_pMirror.size(); ++i)
    mirror.push_back("Mirror " + std::to_string(i + 1));
  fillList(*POS, pos);
  fillList(*CnAxis, cn);
  fillList(*SnAxis, sn);
  fillList(*Mirror, mirror);
  // A list's buttons work only when it holds elements.
  CheckPOS->SetEnabled(!pos.empty());
  UncheckPOS->SetEnabled(!pos.empty());
  CheckCn->SetEnabled(!cn.empty());
  UncheckCn->SetEnabled(!cn.empty());
  CheckSn->SetEnabled(!sn.empty());
  UncheckSn->SetEnabled(!sn.empty());
  CheckMirror->SetEnabled(!mirror.empty());
  UncheckMirror->SetEnabled(!mirror.empty());
  const bool any = !(pos.empty() && cn.empty() && sn.empty() && mirror.empty());
  CheckAll->SetEnabled(any);
  UncheckAll->SetEnabled(any);
}

ui::ListBox* TFormPointGroup::listOf(ListKind kind) {
  switch (kind) {
    case kPos:
      return POS;
    case kCn:
      return CnAxis;
    case kSn:
      return SnAxis;
    case kMirror:
      return Mirror;
  }
  return nullptr;
}

std::vector<bool>* TFormPointGroup::flagsOf(ListKind kind) {
  switch (kind) {
    // The centre has a single draw flag of its own, m_bDrawCenter.
    case kPos:
      return nullptr;
    case kCn:
      return &m_Symmetry.m_bCRot;
    case kSn:
      return &m_Symmetry.m_bSRot;
    case kMirror:
      return &m_Symmetry.m_bMirror;
  }
  return nullptr;
}

// The list's selection is the set of elements drawn.
void TFormPointGroup::listClick(ListKind kind) {
  ui::ListBox& list = *listOf(kind);
  if (kind == kPos) {
    if (!m_Symmetry.m_bCenter) return;
    m_Symmetry.m_bDrawCenter = list.Selected(0);
  } else {
    std::vector<bool>& flags = *flagsOf(kind);
    // No elements of this kind: the list holds only "none".
    if (flags.empty()) return;
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = list.Selected(static_cast<int>(i));
  }
  redraw();
}

void TFormPointGroup::setList(ListKind kind, bool checked) {
  ui::ListBox& list = *listOf(kind);
  if (kind == kPos) {
    // The centre can be ticked only when the molecule has one.
    if (m_Symmetry.m_bCenter) {
      list.SetSelected(0, checked);
      m_Symmetry.m_bDrawCenter = checked;
    }
  } else {
    std::vector<bool>& flags = *flagsOf(kind);
    for (std::size_t i = 0; i < flags.size(); ++i) {
      list.SetSelected(static_cast<int>(i), checked);
      flags[i] = checked;
    }
  }
  redraw();
}

TSymOper2 TFormPointGroup::GetSymOper() const {
  TSymOper2 op;
  const model::TSymmetry& s = m_Symmetry;
  if (s.m_bCenter) op.SetInv();
  for (std::size_t i = 0; i < s.m_lCRot.size(); ++i) op.SetCn(s.m_lCRot[i].m_vDirect, s.m_nCRot[i]);
  for (std::size_t i = 0; i < s.m_lSRot.size(); ++i) op.SetSn(s.m_lSRot[i].m_vDirect, s.m_nSRot[i]);
  for (const model::TCrystalPlane& p : s.m_pMirror) op.SetMirror(p.m_vd);
  return op;
}

// Every atom's images under all the operations, then one atom per position.
void TFormPointGroup::GetSymmetricUnit(model::TGroup<model::TAtom>& atoms) const {
  TSymOper2 op = GetSymOper();
  model::TGroup<model::TAtom> images;
  for (const model::TAtom& a : atoms) {
    std::vector<model::TVector3> v = {a.m_position};
    op.Execute(v);
    for (const model::TVector3& p : v) images.Add(model::TAtom::Create(a.m_number, p.x, p.y, p.z));
  }
  model::TGroup<model::TAtom> kept;
  for (const model::TAtom& a : images) {
    bool near = false;
    for (const model::TAtom& k : kept)
      near = near || (k.m_position - a.m_position).Norm() < kUnitTolerance;
    if (!near) kept.Add(a);
  }
  atoms = std::move(kept);
}

// An atom that is the image of an earlier one goes; the rest, all shown, are symmetrized.
void TFormPointGroup::GetAsymmetricUnit(model::TGroup<model::TAtom>& atoms) const {
  TSymOper2 op = GetSymOper();
  std::vector<int> marked(static_cast<std::size_t>(atoms.GetCount()), 0);
  for (int i = 0; i < atoms.GetCount(); ++i) {
    std::vector<model::TVector3> v = {atoms.Item(i).m_position};
    op.Execute(v);
    for (int j = i + 1; j < atoms.GetCount(); ++j) {
      for (const model::TVector3& p : v)
        if ((atoms.Item(j).m_position - p).Norm() < kUnitTolerance) marked[j] = 1;
    }
  }
  model::TGroup<model::TAtom> kept;
  for (int i = 0; i < atoms.GetCount(); ++i) {
    if (marked[i] != 0) continue;
    model::TAtom a = atoms.Item(i);
    a.m_visible = true;
    kept.Add(a);
  }
  atoms = std::move(kept);
  Symmetrize(atoms);
}

void TFormPointGroup::Symmetrize(model::TGroup<model::TAtom>& atoms) const {
  crystal::pointgroup::Symmetrize(m_Symmetry, atoms);
}

}  // namespace crystal::pointgroup

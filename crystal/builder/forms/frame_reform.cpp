#include "crystal/builder/forms/frame_reform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/crystal_model.h"
#include "crystal/spacegroups/international_table.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/view_param.h"
#include "model/number_text.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

using model::TAtom;
using model::TGroup;
using model::TVector3;

const ui::Row kReformRows[] = {
    {ui::Kind::Label, "LabelOrigin", "", {8, 10, 100, 13}, "Origin"},
    {ui::Kind::Panel, "Origin", "", {8, 6, 100, 21}, "Origin"},
    {ui::Kind::Label, "LabelA", "", {8, 40, 100, 13}, "LatticeVector A"},
    {ui::Kind::Label, "LabelB", "", {8, 70, 100, 13}, "LatticeVector B"},
    {ui::Kind::Label, "LabelC", "", {8, 100, 100, 13}, "LatticeVector C"},
    {ui::Kind::Edit, "VectorO", "", {112, 6, 190, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::Edit, "VectorA", "", {112, 36, 190, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::Edit, "VectorB", "", {112, 66, 190, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::Edit, "VectorC", "", {112, 96, 190, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::Button, "SetO", "", {308, 6, 50, 21}, "Set"},
    {ui::Kind::Button, "SetA", "", {308, 36, 50, 21}, "Set"},
    {ui::Kind::Button, "SetB", "", {308, 66, 50, 21}, "Set"},
    {ui::Kind::Button, "SetC", "", {308, 96, 50, 21}, "Set"},
    {ui::Kind::Button, "Execute", "", {248, 130, 110, 25}, "Execute"},
    {ui::Kind::Button, "Reset", "", {130, 130, 110, 25}, "Reset"},
};

// Å, or Å² where a squared distance is compared: positions closer than kPointTol are one atom.
// kFar is beyond any distance in a view.
constexpr double kPlaneTol = 1e-6;
constexpr double kPointTol = 1e-5;
constexpr double kFar = 1e11;
// Å³: a cell flatter than this cannot hold the crystal.
constexpr double kMinVolume = 1e-3;

void inform(const std::string& text) {
  ui::MessageDlg(text, ui::TMsgDlgType::Information, ui::mbOK);
}

bool yes(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

TVector3 unit(const TVector3& v) {
  TVector3 u = v;
  u.NormalizeIfPossible();
  return u;
}

bool sameDirection(const TVector3& p, const TVector3& x) {
  return (unit(p) - unit(x)).Norm2() < kPointTol;
}

}  // namespace

TFrameReform::TFrameReform(std::string name, TCrystalModel& model,
                           views::TCrystalViewParam& viewParam,
                           views::TCrystalViewController& viewController)
    : ui::Frame(std::move(name)),
      m_Model(&model),
      m_ViewParam(&viewParam),
      m_ViewController(&viewController) {
  SetBounds(0, 0, 370, 170);
  ui::Build(*this, kReformRows);
  QV_BIND(VectorO);
  QV_BIND(VectorA);
  QV_BIND(VectorB);
  QV_BIND(VectorC);
  QV_BIND(SetO);
  QV_BIND(SetA);
  QV_BIND(SetB);
  QV_BIND(SetC);
  QV_BIND(Execute);
  QV_BIND(Reset);
  // The key takes the view's colours: the origin's yellow ball, the new axes red, green, blue.
  find<ui::Panel>("Origin").SetColor(ui::RGB(255, 255, 0));
  const struct {
    const char* label;
    ui::TColor color;
  } keys[] = {{"LabelA", ui::RGB(255, 0, 0)},
              {"LabelB", ui::RGB(0, 128, 0)},
              {"LabelC", ui::RGB(0, 0, 255)}};
  for (const auto& key : keys) {
    ui::Label& label = find<ui::Label>(key.label);
    ui::TFont font = label.Font();
    font.Color = key.color;
    label.SetFont(font);
  }
  Reset->SetVisible(false);
  for (ui::Button* button : {SetO, SetA, SetB, SetC})
    ui::OnClick(*button, [this](ui::Component& s) { SetClick(s); });
  ui::OnClick(*this, "Reset", [this] { ResetClick(); });
  ui::OnClick(*this, "Execute", [this] { ExecuteClick(); });
}

std::string TFrameReform::MakeText(const TVector3& v) {
  const char* const mask = "###0.000000";
  return model::FormatFloat(mask, v.x) + " " + model::FormatFloat(mask, v.y) + " " +
         model::FormatFloat(mask, v.z);
}

// Until the frame is shown only the origin can be set; the other points follow from it.
void TFrameReform::Init() {
  VectorO->SetText("Select an atom");
  for (ui::Edit* edit : {VectorA, VectorB, VectorC}) edit->SetText("none");
  // On the model, beside the points the views draw the proposed cell from.
  m_Model->m_bReformSetA = m_Model->m_bReformSetB = m_Model->m_bReformSetC = false;
  m_bSetO = false;
  SetO->SetEnabled(true);
  for (ui::Button* b : {SetA, SetB, SetC, Execute, Reset}) b->SetEnabled(false);
}

void TFrameReform::Show() {
  SetVisible(true);
  // The proposal searches the cleave block the views show; a mode set from code may not
  // have built it yet.
  m_Model->RebuildAtomsBonds();
  SelectDefault();
  for (ui::Button* b : {SetO, SetA, SetB, SetC, Reset}) b->SetEnabled(true);
  updateExecute();
  // While choosing, the view shows the proposed cell, its origin and the Miller plane in place
  // of the current cell.
  m_ViewParam->m_bDrawCell = false;
  m_ViewParam->m_bDrawReformOrigin = true;
  m_ViewParam->m_bDrawReformCell = true;
  m_ViewParam->m_bDrawMiller = true;
  m_ViewController->OnUpdateViewParam();
}

// The nCnt atoms nearest aT on the side vN points to, as offsets from aT: the surroundings
// another lattice point must repeat. aT itself and atoms behind it are skipped.
TGroup<TAtom> TFrameReform::ChooseNearest(int nCnt, const TAtom& aT, const TVector3& vN,
                                          const TGroup<TAtom>& Atoms) {
  const TVector3 p0 = aT.GetPosition();
  TGroup<TAtom> test;
  test.SetCount(nCnt);
  std::vector<int> used(static_cast<std::size_t>(nCnt), -1);
  int last = 0;
  // With fewer candidates than nCnt the last pick repeats; a repeated offset changes nothing
  // for IsThereSame.
  for (int k = 0; k < nCnt; ++k) {
    double best = kFar;
    for (int j = 0; j < Atoms.GetCount(); ++j) {
      bool taken = false;
      for (int u : used) taken = taken || u == j;
      if (taken) continue;
      const TVector3 d = Atoms.Item(j).GetPosition() - p0;
      if (d.Norm2() < kPointTol) continue;
      if (vN * unit(d) < 0) continue;
      if (d.Norm() < best) {
        best = d.Norm();
        last = j;
      }
    }
    // No atoms at all: Item(last) below would read past the group.
    if (Atoms.GetCount() == 0) break;
    TAtom entry = Atoms.Item(last);
    entry.m_position = Atoms.Item(last).GetPosition() - p0;
    test.SetItem(k, entry);
    used[static_cast<std::size_t>(k)] = last;
  }
  return test;
}

// A lattice point repeats: the same element sits one more step along the vector from O.
bool TFrameReform::IsThereNext(const TAtom& aT, const TVector3& vDir, const TGroup<TAtom>& Atoms) {
  const TVector3 next = aT.GetPosition() + vDir;
  for (const TAtom& a : Atoms)
    if (a.GetNumber() == aT.GetNumber() && (a.GetPosition() - next).Norm2() < kPointTol)
      return true;
  return false;
}

// True when the surroundings Test, moved onto a, are all there, as at a true lattice point.
bool TFrameReform::IsThereSame(const TAtom& a, const TGroup<TAtom>& Test,
                               const TGroup<TAtom>& Atoms) {
  if (Test.GetCount() == 0) return false;
  for (const TAtom& t : Test) {
    const TVector3 want = a.GetPosition() + t.GetPosition();
    bool found = false;
    for (const TAtom& b : Atoms) found = found || (b.GetPosition() - want).Norm2() < kPointTol;
    if (!found) return false;
  }
  return true;
}

void TFrameReform::CheckAxis(TVector3& v1, TVector3& v2, const TVector3& v3) {
  // The sign of v3 along v1 x v2 is the cell's handedness.
  if (TVector3::OuterProd(v1, v2) * v3 < 0) std::swap(v1, v2);
}

// Proposes a cell. O is the visible atom of the layer nearest the Miller plane that lies
// closest to the plane's origin; A and B are the nearest lattice points in O's layer, C the
// nearest one behind it. A is swapped with B at the end where the three are left-handed.
void TFrameReform::SelectDefault() {
  TCrystalModel& m = *m_Model;
  const model::TCrystal& c = m.m_Crystal;
  const TGroup<TAtom>& atoms = c.m_CartSymm;
  m.m_bReformSetA = m.m_bReformSetB = m.m_bReformSetC = false;
  m.ClearSelectedAtom();
  if (atoms.GetCount() == 0) return;
  const TVector3 g = c.m_Miller.m_vMiller;
  const TVector3 n = unit(g);
  const TVector3 p0 = c.m_Miller.m_vPlaneOrigin;
  const auto h = [&](const TVector3& p) { return std::fabs((p - p0) * g); };
  double hmin = kFar;
  for (const TAtom& a : atoms)
    if (a.GetVisible() && h(a.GetPosition()) < hmin) hmin = h(a.GetPosition());
  int origin = 0;
  double dmin = kFar;
  for (int i = 0; i < atoms.GetCount(); ++i) {
    const TAtom& a = atoms.Item(i);
    if (!a.GetVisible() || std::fabs(h(a.GetPosition()) - hmin) >= kPlaneTol) continue;
    hmin = h(a.GetPosition());
    const double d = (a.GetPosition() - p0).Norm();
    if (d < dmin) {
      dmin = d;
      origin = i;
    }
  }
  const TAtom& O = atoms.Item(origin);
  const TVector3 o = O.GetPosition();
  const TGroup<TAtom> test = ChooseNearest(10, O, n, atoms);
  for (int i = 0; i < m.m_Atoms.GetCount(); ++i)
    // The proposed origin shows as the selected atom, as if clicked.
    if ((m.m_Atoms.Item(i).GetPosition() - o).Norm2() < kPlaneTol) m.SetSelectedAtom(i);
  m.m_vReformO = o;
  m_bSetO = true;
  VectorO->SetText(MakeText(o));
  const int count = std::min(atoms.GetCount(), m.m_Atoms.GetCount());
  const auto latticePoint = [&](const TAtom& a) {
    return IsThereNext(a, a.GetPosition() - o, atoms) && IsThereSame(a, test, atoms);
  };
  // A: in the plane through O, the nearest (of equally near ones the last).
  for (int i = 0; i < count; ++i) {
    const TAtom& a = m.m_Atoms.Item(i);
    const TVector3 p = a.GetPosition();
    if (a.GetNumber() != O.GetNumber() || (p - o).Norm2() < kPlaneTol) continue;
    if (std::fabs((p - o) * g) > kPlaneTol || !latticePoint(a)) continue;
    if (m.m_bReformSetA && (m.m_vReformA - o).Norm2() < (p - o).Norm2()) continue;
    m.m_vReformA = p;
    m.m_bReformSetA = true;
    VectorA->SetText(MakeText(p));
  }
  if (!m.m_bReformSetA) {
    inform("Sorry, Lattice Point A could not be found.");
    return;
  }
  const TVector3 u = unit(m.m_vReformA - o);
  for (int i = 0; i < count; ++i) {
    const TAtom& a = m.m_Atoms.Item(i);
    const TVector3 p = a.GetPosition();
    if (a.GetNumber() != O.GetNumber() || (p - o).Norm2() < kPlaneTol) continue;
    if ((p - m.m_vReformA).Norm2() < kPlaneTol) continue;
    // An atom on the line O->A cannot give a second axis.
    if (std::fabs(std::fabs(u * unit(p - o)) - 1) < kPlaneTol) continue;
    if (std::fabs((p - o) * g) > kPlaneTol || !latticePoint(a)) continue;
    // Of the nearest candidates, the one most nearly square to A wins.
    if (m.m_bReformSetB) {
      if ((m.m_vReformB - o).Norm2() < (p - o).Norm2()) continue;
      if (std::fabs(u * unit(m.m_vReformB - o)) < std::fabs(u * unit(p - o))) continue;
    }
    m.m_vReformB = p;
    m.m_bReformSetB = true;
    VectorB->SetText(MakeText(p));
  }
  if (!m.m_bReformSetB) {
    inform("Sorry, Lattice Point B could not be found.");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const TAtom& a = m.m_Atoms.Item(i);
    const TVector3 p = a.GetPosition();
    if (a.GetNumber() != O.GetNumber()) continue;
    if ((p - o).Norm2() < kPlaneTol || (p - m.m_vReformA).Norm2() < kPlaneTol ||
        (p - m.m_vReformB).Norm2() < kPlaneTol)
      continue;
    // C leaves the plane on the side against the normal.
    if (unit(p - o) * n >= 0 || std::fabs((p - o) * g) < kPlaneTol || !latticePoint(a)) continue;
    if (m.m_bReformSetC && (m.m_vReformC - o).Norm2() < (p - o).Norm2()) continue;
    m.m_vReformC = p;
    m.m_bReformSetC = true;
    VectorC->SetText(MakeText(p));
  }
  if (!m.m_bReformSetC) {
    inform("Sorry, Lattice Point C could not be found.");
    return;
  }
  // Handedness is settled on the edges from O, then the points are put back in place.
  TVector3 v1 = m.m_vReformA - o;
  TVector3 v2 = m.m_vReformB - o;
  CheckAxis(v1, v2, m.m_vReformC - o);
  m.m_vReformA = o + v1;
  m.m_vReformB = o + v2;
  VectorA->SetText(MakeText(m.m_vReformA));
  VectorB->SetText(MakeText(m.m_vReformB));
  m_ViewController->OnUpdateModel();
}

void TFrameReform::SetClick(ui::Component& Sender) {
  TCrystalModel& m = *m_Model;
  const int i = m.GetSelectedAtom();
  if (i < 0 || i >= m.m_Atoms.GetCount()) {
    inform("No atom is selected. Please click and select an atom.");
    return;
  }
  const TAtom& atom = m.m_Atoms.Item(i);
  const TVector3 p = atom.GetPosition();
  // The button's last letter names the point it sets.
  const char which = Sender.Name().back();
  if (which == 'O') {
    // A new origin carries the points set so far with it, so the cell keeps its shape.
    const TVector3 shift = p - m.m_vReformO;
    m.m_vReformO = p;
    m_bSetO = true;
    VectorO->SetText(MakeText(p));
    const struct {
      bool set;
      TVector3* point;
      ui::Edit* edit;
    } moved[] = {{m.m_bReformSetA, &m.m_vReformA, VectorA},
                 {m.m_bReformSetB, &m.m_vReformB, VectorB},
                 {m.m_bReformSetC, &m.m_vReformC, VectorC}};
    for (const auto& x : moved)
      if (x.set) {
        *x.point = *x.point + shift;
        x.edit->SetText(MakeText(*x.point));
      }
    for (ui::Button* b : {SetA, SetB, SetC}) b->SetEnabled(true);
    updateExecute();
    m_ViewController->OnUpdateModel();
    return;
  }
  const TVector3 o = m.m_vReformO;
  // Only an atom that repeats along O->it can end a cell edge.
  if (!IsThereNext(atom, p - o, m.m_Crystal.m_CartSymm)) {
    inform("This atom is not on a primitive point.");
    return;
  }
  const double dO = (o - p).Norm2();
  const double dA = (m.m_vReformA - p).Norm2();
  const double dB = (m.m_vReformB - p).Norm2();
  const TVector3 vp = p - o;
  const std::string self = std::string("Vector O->") + which;
  const auto refuse = [&](const std::string& text) {
    inform(text);
    return;
  };
  const bool sameA = sameDirection(vp, m.m_vReformA - o);
  const bool sameB = sameDirection(vp, m.m_vReformB - o);
  const bool sameC = sameDirection(vp, m.m_vReformC - o);
  // Each point must differ from those before it and lie along neither of the other axes.
  const std::string already = "This atom has already selected as a primitive.";
  if (which == 'A') {
    if (dO < kPointTol) return refuse(already);
    if (sameB) return refuse(self + " is the same direction as O->B.");
    if (sameC) return refuse(self + " is the same direction as O->C.");
    m.m_vReformA = p;
    m.m_bReformSetA = true;
    VectorA->SetText(MakeText(p));
  } else if (which == 'B') {
    if (dO < kPointTol || dA < kPointTol) return refuse(already);
    if (sameA) return refuse(self + " is the same direction as O->A.");
    if (sameC) return refuse(self + " is the same direction as O->C.");
    m.m_vReformB = p;
    m.m_bReformSetB = true;
    VectorB->SetText(MakeText(p));
  } else {
    if (dO < kPointTol || dA < kPointTol || dB < kPointTol) return refuse(already);
    if (sameA) return refuse(self + " is the same direction as O->A.");
    if (sameB) return refuse(self + " is the same direction as O->B.");
    m.m_vReformC = p;
    m.m_bReformSetC = true;
    VectorC->SetText(MakeText(p));
  }
  updateExecute();
  m_ViewController->OnUpdateModel();
}

bool TFrameReform::cellSpansVolume() const {
  const TCrystalModel& m = *m_Model;
  if (!m_bSetO || !m.m_bReformSetA || !m.m_bReformSetB || !m.m_bReformSetC) return false;
  const TVector3 o = m.m_vReformO;
  const double volume =
      (m.m_vReformA - o) * TVector3::OuterProd(m.m_vReformB - o, m.m_vReformC - o);
  return std::fabs(volume) > kMinVolume;
}

void TFrameReform::updateExecute() {
  Execute->SetEnabled(cellSpansVolume());
}

void TFrameReform::ExecuteClick() {
  if (!cellSpansVolume()) {
    inform("Set O, A, B and C to atoms that span a unit cell first.");
    return;
  }
  if (!yes("Transform unit cell?")) return;
  TCrystalModel& m = *m_Model;
  const TVector3 o = m.m_vReformO;
  TVector3 a = m.m_vReformA - o;
  TVector3 b = m.m_vReformB - o;
  TVector3 c = m.m_vReformC - o;
  // A left-handed choice has had A and B exchanged already; the user may still decline it.
  if (!spacegroups::EnsureRightHanded(a, b, c) &&
      !yes("This choise is left-handed coordinate system.\r\nRight-handed coordinate system "
           "is required.\r\n\r\nDo you exchange Translation Vector A and B."))
    return;
  model::TCrystal& crystal = m.m_Crystal;
  m.m_CrystalMaker.TransformLattice(crystal, a, b, c);
  // The new cell lists every atom, so it is P 1 from the tables, one cell, uncut, with a
  // fractional asymmetric unit.
  crystal.m_bHardCode = true;
  crystal.m_iCS = 0;
  crystal.m_iSG = 1;
  crystal.m_strHM = "P 1";
  crystal.m_iSt = 1;
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 1;
  crystal.m_bEvenRepeat = false;
  crystal.m_bCut = false;
  crystal.m_iCoordType = 0;
  views::TCrystalViewParam& vp = *m_ViewParam;
  // Back to the ordinary cell view, repeated cells translucent.
  vp.m_bDrawMiller = false;
  vp.m_bDrawCell = true;
  vp.m_bDrawReformCell = false;
  vp.m_bDrawReformOrigin = false;
  vp.m_bDrawMultiCell = true;
  vp.m_bTranslucent = true;
  // The edits now show the new cell itself: its origin at zero and its edge vectors.
  VectorO->SetText(MakeText(TVector3{0, 0, 0}));
  VectorA->SetText(MakeText(a));
  VectorB->SetText(MakeText(b));
  VectorC->SetText(MakeText(c));
  m.SetMode(SOLID_MODE_CRYSTAL);
  m.m_CrystalMaker.Execute(crystal);
  model::TCrystal copy;
  copy.Assign(crystal);
  copy.m_iCoordType = 0;
  crystal = copy;
  m_ViewController->OnUpdateModel();
  inform("Transformation of unit cell was successfully finished.");
  // Last: the builder returns to the crystal mode once the new crystal is in place.
  m_ViewController->OnFrameReformExecute();
}

void TFrameReform::ResetClick() {
  if (!yes("Reset?")) return;
  Init();
  TCrystalModel& m = *m_Model;
  // Zeroed as well, so the view draws no stale proposed cell.
  m.m_vReformO = m.m_vReformA = m.m_vReformB = m.m_vReformC = TVector3{0, 0, 0};
  m_ViewController->OnUpdateModel();
}

}  // namespace crystal::builder

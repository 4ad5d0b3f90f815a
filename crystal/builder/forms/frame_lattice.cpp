#include "crystal/builder/forms/frame_lattice.h"

#include "crystal/builder/lattice_rules.h"
#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "model/number_text.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::GroupBox, "GroupBox1_1", "", {4, 4, 360, 110}, "Lattice"},
    {ui::Kind::Label, "LabelCS", "GroupBox1_1", {8, 20, 80, 13}, "Crystal System"},
    {ui::Kind::Label, "LabelSG", "GroupBox1_1", {8, 48, 80, 13}, "Space Group"},
    {ui::Kind::Label, "LabelST", "GroupBox1_1", {8, 76, 80, 13}, "Setting"},
    {ui::Kind::ComboBox, "CrystalSystem", "GroupBox1_1", {96, 16, 256, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::ComboBox, "SpaceGroup1", "GroupBox1_1", {96, 44, 60, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::ComboBox, "SpaceGroup2", "GroupBox1_1", {160, 44, 192, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::ComboBox, "Setting", "GroupBox1_1", {96, 72, 60, 21}, "", {}, ui::kDropDownList | ui::kDisabled},
    {ui::Kind::GroupBox, "GroupBox1_2", "", {4, 120, 360, 112}, "Lattice Constants"},
    {ui::Kind::Label, "LabelLen", "GroupBox1_2", {8, 42, 70, 13}, "Length(Å)"},
    {ui::Kind::Label, "LabelAng", "GroupBox1_2", {8, 70, 70, 13}, "Angle(°)"},
    {ui::Kind::Label, "LabelAA", "GroupBox1_2", {100, 20, 20, 13}, "a"},
    {ui::Kind::Label, "LabelBB", "GroupBox1_2", {190, 20, 20, 13}, "b"},
    {ui::Kind::Label, "LabelCC", "GroupBox1_2", {280, 20, 20, 13}, "c"},
    {ui::Kind::Label, "LabelAL", "GroupBox1_2", {100, 92, 20, 13}, "α"},
    {ui::Kind::Label, "LabelBE", "GroupBox1_2", {190, 92, 20, 13}, "β"},
    {ui::Kind::Label, "LabelGA", "GroupBox1_2", {280, 92, 20, 13}, "γ"},
    {ui::Kind::Edit, "LatticeAA", "GroupBox1_2", {80, 38, 84, 21}},
    {ui::Kind::Edit, "LatticeBB", "GroupBox1_2", {170, 38, 84, 21}},
    {ui::Kind::Edit, "LatticeCC", "GroupBox1_2", {260, 38, 84, 21}},
    {ui::Kind::Edit, "LatticeAl", "GroupBox1_2", {80, 66, 84, 21}},
    {ui::Kind::Edit, "LatticeBe", "GroupBox1_2", {170, 66, 84, 21}},
    {ui::Kind::Edit, "LatticeGa", "GroupBox1_2", {260, 66, 84, 21}},
    {ui::Kind::Button, "ButtonDirectEditor", "", {4, 226, 90, 25}, "DirectEditor", {}, ui::kHidden},
};
// clang-format on

// A click anywhere else in the frame takes the typed constants, as leaving an edit does.
const char* const kClickToApply[] = {"GroupBox1_1", "GroupBox1_2", "LabelCS", "LabelSG", "LabelST",
                                     "LabelLen",    "LabelAng",    "LabelAA", "LabelBB", "LabelCC",
                                     "LabelAL",     "LabelBE",     "LabelGA"};

const char* const kNumberMask = "###0.000000";

// Values closer than this count as unchanged, so a redisplayed edit never rebuilds.
constexpr double kSameConstant = 1e-10;

}  // namespace

TFrameLattice::TFrameLattice(std::string name, TCrystalModel& model,
                             views::TCrystalViewController& viewController)
    : ui::Frame(std::move(name)), m_Model(&model), m_ViewController(&viewController) {
  SetBounds(0, 0, 370, 260);
  ui::Build(*this, kRows);
  QV_BIND(CrystalSystem);
  QV_BIND(SpaceGroup1);
  QV_BIND(SpaceGroup2);
  QV_BIND(Setting);
  QV_BIND(LatticeAA);
  QV_BIND(LatticeBB);
  QV_BIND(LatticeCC);
  QV_BIND(LatticeAl);
  QV_BIND(LatticeBe);
  QV_BIND(LatticeGa);
  // Long lists: the cubic system alone has 36 groups, all systems 230.
  SpaceGroup1->SetDropDownCount(25);
  SpaceGroup2->SetDropDownCount(25);
  Init();
  ui::OnChange(*CrystalSystem, [this](ui::Component& s) { CrystalSystemChange(s); });
  ui::OnChange(*SpaceGroup1, [this](ui::Component& s) { SpaceGroupChange(s); });
  ui::OnChange(*SpaceGroup2, [this](ui::Component& s) { SpaceGroupChange(s); });
  for (ui::Edit* edit : edits()) {
    ui::OnExit(*edit, [this] { LatticeChange(); });
    ui::OnKeyPress(*edit, [this](char32_t& key) { EditKeyPress(key); });
  }
  for (const char* label : kClickToApply) ui::OnClick(*this, label, [this] { LatticeChange(); });
}

std::array<ui::Edit*, 6> TFrameLattice::edits() const {
  return {LatticeAA, LatticeBB, LatticeCC, LatticeAl, LatticeBe, LatticeGa};
}

std::array<double, 6> TFrameLattice::constants() const {
  const model::TCrystal& c = m_Model->m_Crystal;
  return {c.GetAA(), c.GetBB(), c.GetCC(), c.GetAL(), c.GetBE(), c.GetGA()};
}

void TFrameLattice::Init() {
  // A crystal read with its own operators locks the lists; a built-in group frees them again.
  if (m_Model->m_Crystal.m_bHardCode) {
    for (ui::ComboBox* list : {CrystalSystem, SpaceGroup1, SpaceGroup2, Setting})
      list->SetEnabled(true);
    for (ui::Edit* edit : edits()) edit->SetEnabled(true);
  }
  CrystalSystem->Clear();
  for (const char* entry : kCrystalSystemNames) CrystalSystem->Items().Add(entry);
  CrystalSystem->SetItemIndex(0);
  MakeSpaceGroup(0);
  UpdateLatticeConst();
}

void TFrameLattice::MakeSpaceGroup(int iCS) {
  SpaceGroup1->Clear();
  SpaceGroup2->Clear();
  const GroupRange range = GroupRangeOf(iCS);
  for (int g = range.first; g <= range.last; ++g) {
    // Under "All Systems" each group's symbol is looked up in its own system.
    const int system = iCS == 0 ? CrystalSystemOfGroup(g) : iCS;
    std::string symbol;
    (void)m_Model->m_HM.SearchNum(system, g, 1, symbol);
    SpaceGroup1->Items().Add(std::to_string(g));
    SpaceGroup2->Items().Add(symbol);
  }
  SpaceGroup1->SetItemIndex(0);
  SpaceGroup2->SetItemIndex(0);
}

// Every group is built in its first setting only.
void TFrameLattice::MakeSetting(int) {
  Setting->Clear();
  Setting->Items().Add("1");
  Setting->SetItemIndex(0);
}

void TFrameLattice::FillInForm() {
  model::TCrystal& crystal = m_Model->m_Crystal;
  CrystalSystem->SetItemIndex(crystal.m_iCS);
  MakeSpaceGroup(crystal.m_iCS);
  const int row = crystal.m_iSG - GroupRangeOf(crystal.m_iCS).first;
  SpaceGroup1->SetItemIndex(row);
  SpaceGroup2->SetItemIndex(row);
  const std::array<double, 6> values = constants();
  const std::array<ui::Edit*, 6> six = edits();
  for (std::size_t i = 0; i < 6; ++i)
    if (six[i]->Enabled()) six[i]->SetText(model::FormatFloat(kNumberMask, values[i]));
  UpdateLatticeConst();
  // A file's own operators have no row in the tables: the lists show just its group, locked,
  // and its constants cannot change.
  if (!crystal.m_bHardCode) {
    SpaceGroup1->Clear();
    SpaceGroup2->Clear();
    Setting->Clear();
    SpaceGroup1->Items().Add(std::to_string(crystal.m_iSG));
    SpaceGroup2->Items().Add(crystal.m_strHM);
    CrystalSystem->SetItemIndex(crystal.m_iCS);
    SpaceGroup1->SetItemIndex(0);
    SpaceGroup2->SetItemIndex(0);
    for (ui::ComboBox* list : {CrystalSystem, SpaceGroup1, SpaceGroup2, Setting})
      list->SetEnabled(false);
    for (ui::Edit* edit : edits()) edit->SetEnabled(false);
  }
}

void TFrameLattice::UpdateLatticeConst() {
  model::TCrystal& crystal = m_Model->m_Crystal;
  // Under "All Systems" the chosen group's own system ties the constants (Fm-3m is cubic).
  const int system = crystal.m_iCS != 0 ? crystal.m_iCS : CrystalSystemOfGroup(crystal.m_iSG);
  LatticeConstants held =
      ConstrainLattice(system, crystal.m_iA, crystal.m_iB, crystal.m_iC, constants());
  const auto& v = held.values;
  crystal.SetConstants(v[0], v[1], v[2], v[3], v[4], v[5]);
  const std::array<double, 6> stored = constants();
  const std::array<ui::Edit*, 6> six = edits();
  for (std::size_t i = 0; i < 6; ++i) {
    six[i]->SetText(model::FormatFloat(kNumberMask, stored[i]));
    // Only the free constants of the system can be typed.
    six[i]->SetEnabled(crystal.m_bHardCode && held.editable[i]);
  }
}

bool TFrameLattice::ApplyLatticeConst() {
  const std::array<double, 6> current = constants();
  const std::array<ui::Edit*, 6> six = edits();
  std::array<double, 6> typed{};
  bool valid = true;
  for (std::size_t i = 0; i < 6; ++i) {
    // A length or angle that is no positive number is put back as it was.
    if (!model::TryStrToFloat(six[i]->Text(), typed[i]) || !(typed[i] > 0)) {
      six[i]->SetText(model::FloatToStr(current[i]));
      valid = false;
    }
  }
  if (!valid) return false;
  // Angles that no cell can have would give NaN cell vectors: refused like a bad number, by
  // refilling the angle edits.
  if (!CheckLatticeConstants(typed).empty()) {
    for (std::size_t i = 3; i < 6; ++i) six[i]->SetText(model::FloatToStr(current[i]));
    return false;
  }
  bool changed = false;
  for (std::size_t i = 0; i < 6; ++i)
    if (std::abs(typed[i] - current[i]) >= kSameConstant) changed = true;
  if (changed) {
    m_Model->m_Crystal.SetConstants(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]);
    UpdateLatticeConst();
  }
  return true;
}

void TFrameLattice::CrystalSystemChange(ui::Component& Sender) {
  const int p = CrystalSystem->ItemIndex();
  model::TCrystal& crystal = m_Model->m_Crystal;
  // Choosing the system in force again keeps its group.
  if (p == crystal.m_iCS) return;
  crystal.m_iCS = p;
  MakeSpaceGroup(p);
  MakeSetting(0);
  UpdateLatticeConst();
  SpaceGroupChange(Sender);
}

void TFrameLattice::SpaceGroupChange(ui::Component& Sender) {
  int k = 0;
  if (Sender.Name() == "SpaceGroup1") {
    k = SpaceGroup1->ItemIndex();
    SpaceGroup2->SetItemIndex(k);
  } else if (Sender.Name() == "SpaceGroup2") {
    k = SpaceGroup2->ItemIndex();
    SpaceGroup1->SetItemIndex(k);
  }
  model::TCrystal& crystal = m_Model->m_Crystal;
  // The lists' rows count from the system's first group number.
  crystal.m_iSG = k + GroupRangeOf(crystal.m_iCS).first;
  // Under "All Systems" the group decides which constants are tied.
  if (crystal.m_iCS == 0) UpdateLatticeConst();
  m_ViewController->OnUpdateModel();
}

void TFrameLattice::LatticeChange() {
  (void)ApplyLatticeConst();
  m_ViewController->OnUpdateModel();
}

void TFrameLattice::EditKeyPress(char32_t& Key) {
  if (Key != 13) return;
  LatticeChange();
  // Enter is taken here, so the edit does not beep or pass it on.
  Key = 0;
}

}  // namespace crystal::builder

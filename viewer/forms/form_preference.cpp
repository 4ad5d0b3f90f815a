#include "viewer/forms/form_preference.h"

#include <cmath>

#include "model/number_text.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace {

// The empty first entry is no choice; for a surface it keeps the file's own colour.
const char* const kColourNames[] = {"",       "Blue",   "Red",    "Magenta", "Lime",  "Cyan",
                                    "Yellow", "White",  "Brown",  "Gray",    "Gold",  "Silver",
                                    "Green",  "Maroon", "Orange", "Pink",    "Purple"};
// Empty keeps the main window's model for that group; the others are Ball-and-Stick, Space Fill,
// Stick and Wire.
const char* const kModelCodes[] = {"", "BS", "SF", "ST", "WI"};
// Indexed as the surface format's number: 0 none, 1 mesh, 2 solid, 3 smooth solid.
const char* const kFormats[] = {"", "Mesh", "Solid", "SmoothSolid"};

// Each set of radio buttons sits in a borderless panel of its row, so that choosing in one
// set leaves the others' choice alone.
const ui::Row kRows[] = {
    {ui::Kind::Panel, "GroupRotation", "", {0, 4, 157, 18}, "Rotation"},
    {ui::Kind::RadioButton, "rot_free", "GroupRotation", {4, 0, 40, 18}, "Free", {}, ui::kChecked},
    {ui::Kind::RadioButton, "rot_x", "GroupRotation", {46, 0, 30, 18}, "X"},
    {ui::Kind::RadioButton, "rot_y", "GroupRotation", {78, 0, 30, 18}, "Y"},
    {ui::Kind::RadioButton, "rot_z", "GroupRotation", {110, 0, 30, 18}, "Z"},
    {ui::Kind::Panel, "GroupBoundary", "", {0, 24, 157, 18}, "Boundary Condition"},
    {ui::Kind::RadioButton, "bc_none", "GroupBoundary", {4, 0, 46, 18}, "None"},
    {ui::Kind::RadioButton, "bc_atom", "GroupBoundary", {52, 0, 46, 18}, "Atom"},
    {ui::Kind::RadioButton, "bc_mol", "GroupBoundary", {100, 0, 50, 18}, "Mol."},
    {ui::Kind::CheckBox, "Rainbow", "", {4, 44, 70, 18}, "Rainbow"},
    {ui::Kind::CheckBox, "gold", "", {80, 44, 70, 18}, "Gold"},
    {ui::Kind::Panel, "GroupBy", "", {0, 64, 157, 18}},
    {ui::Kind::RadioButton, "RadioByTurn", "GroupBy", {4, 0, 70, 18}, "By turn", {}, ui::kChecked},
    {ui::Kind::RadioButton, "radioMolWeight", "GroupBy", {76, 0, 78, 18}, "Mol.Weight"},
    {ui::Kind::CheckBox, "CheckBox1", "", {4, 84, 28, 18}, "1", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model1", "", {34, 84, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color1", "", {80, 84, 74, 20}, "Blue", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox2", "", {4, 106, 28, 18}, "2", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model2", "", {34, 106, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color2", "", {80, 106, 74, 20}, "Red", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox3", "", {4, 128, 28, 18}, "3", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model3", "", {34, 128, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color3", "", {80, 128, 74, 20}, "Magenta", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox4", "", {4, 150, 28, 18}, "4", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model4", "", {34, 150, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color4", "", {80, 150, 74, 20}, "Lime", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox5", "", {4, 172, 28, 18}, "5", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model5", "", {34, 172, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color5", "", {80, 172, 74, 20}, "Cyan", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox6", "", {4, 194, 28, 18}, "6", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model6", "", {34, 194, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color6", "", {80, 194, 74, 20}, "Yellow", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox7", "", {4, 216, 28, 18}, "7", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model7", "", {34, 216, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color7", "", {80, 216, 74, 20}, "White", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox8", "", {4, 238, 28, 18}, "8", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model8", "", {34, 238, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color8", "", {80, 238, 74, 20}, "Brown", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "CheckBox9", "", {4, 260, 28, 18}, "9", {}, ui::kChecked},
    {ui::Kind::ComboBox, "model9", "", {34, 260, 44, 20}, "", kModelCodes},
    {ui::Kind::ComboBox, "color9", "", {80, 260, 74, 20}, "Gray", kColourNames, ui::kDisabled},
    {ui::Kind::CheckBox, "Stereo", "", {4, 282, 60, 18}, "Stereo"},
    {ui::Kind::CheckBox, "enantiomer", "", {66, 282, 88, 18}, "Enantiomer"},
    {ui::Kind::Panel, "GroupStereo", "", {0, 302, 157, 18}},
    {ui::Kind::RadioButton, "RadioPara", "GroupStereo", {4, 0, 46, 18}, "Para", {}, ui::kChecked},
    {ui::Kind::RadioButton, "RadioCross", "GroupStereo", {52, 0, 50, 18}, "Cross"},
    {ui::Kind::RadioButton, "RadioAnag", "GroupStereo", {104, 0, 50, 18}, "Anag"},
    {ui::Kind::Label, "LabelShift", "", {4, 322, 30, 18}, "Shift"},
    {ui::Kind::ScrollBar, "ShiftBar", "", {36, 322, 70, 18}},
    {ui::Kind::Edit, "EditShift", "", {108, 322, 44, 18}, "1.0"},
    {ui::Kind::Label, "LabelRot", "", {4, 344, 30, 18}, "Rot"},
    {ui::Kind::ScrollBar, "RotBar", "", {36, 344, 70, 18}},
    {ui::Kind::Edit, "EditRot", "", {108, 344, 44, 18}, "1.0"},
    {ui::Kind::CheckBox, "hydrogens", "", {4, 366, 30, 18}, "H", {}, ui::kChecked},
    {ui::Kind::CheckBox, "Dummy", "", {36, 366, 50, 18}, "Dum.", {}, ui::kChecked},
    {ui::Kind::CheckBox, "BackBone", "", {88, 366, 66, 18}, "Backbone"},
    {ui::Kind::ScrollBar, "ballbar", "", {36, 386, 70, 18}},
    {ui::Kind::Edit, "ball", "", {108, 386, 44, 18}},
    {ui::Kind::ScrollBar, "stickbar", "", {36, 408, 70, 18}},
    {ui::Kind::Edit, "stick", "", {108, 408, 44, 18}},
    {ui::Kind::ScrollBar, "znearBar", "", {36, 430, 70, 18}},
    {ui::Kind::Edit, "znear", "", {108, 430, 44, 18}},
    {ui::Kind::ComboBox, "MOFormat", "", {36, 452, 116, 20}, "", kFormats},
    {ui::Kind::ComboBox, "mocol1", "", {4, 474, 72, 20}, "", kColourNames},
    {ui::Kind::ComboBox, "mocol2", "", {80, 474, 72, 20}, "", kColourNames},
    {ui::Kind::ScrollBar, "transBar", "", {36, 496, 70, 18}, "", {}, 0, -1, "Surface Transparency"},
    {ui::Kind::Edit, "transp", "", {108, 496, 44, 18}},
    {ui::Kind::CheckBox, "nxCheck", "", {4, 518, 30, 18}, "X"},
    {ui::Kind::ScrollBar, "nxBar", "", {36, 518, 70, 18}},
    {ui::Kind::Edit, "nx", "", {108, 518, 44, 18}, "1"},
    {ui::Kind::CheckBox, "nyCheck", "", {4, 540, 30, 18}, "Y"},
    {ui::Kind::ScrollBar, "nyBar", "", {36, 540, 70, 18}},
    {ui::Kind::Edit, "ny", "", {108, 540, 44, 18}, "1"},
    {ui::Kind::CheckBox, "nzCheck", "", {4, 562, 30, 18}, "Z"},
    {ui::Kind::ScrollBar, "nzBar", "", {36, 562, 70, 18}},
    {ui::Kind::Edit, "nz", "", {108, 562, 44, 18}, "1"},
    {ui::Kind::Button, "Quit", "", {40, 584, 76, 24}, "Close"},
};

// Starting ranges of the bars. The shift and rot bars read in thirtieths (30 = a factor of 1), the
// ball and stick bars in 25ths; the slice bars get their real range once a grid is read.
struct BarRange {
  const char* name;
  int min, max, position;
};
constexpr BarRange kBars[] = {
    {"ShiftBar", 0, 90, 30},  {"RotBar", 0, 90, 30},   {"ballbar", 0, 300, 25},
    {"stickbar", 0, 100, 25}, {"znearBar", 1, 200, 1}, {"transBar", 0, 50, 0},
    {"nxBar", 1, 1, 1},       {"nyBar", 1, 1, 1},      {"nzBar", 1, 1, 1},
};

// "0.00" with a dot whatever the locale.
std::string twoDecimals(double v) {
  return model::FormatFloatDot("0.00", v);
}

int roundInt(double v) {
  return int(model::Round(v));
}

}  // namespace

TFormPreference::TFormPreference(TglFormMain& main)
    : ui::Form("FormPreference", "Preferences"), m_main(main) {
  SetBorderStyle(ui::TBorderStyle::ToolWindow);
  SetClientSize(157, 550);
  ui::Build(*this, kRows);
  // Without a border the groups read as plain rows of choices.
  for (const char* group : {"GroupRotation", "GroupBoundary", "GroupBy", "GroupStereo"})
    find<ui::Panel>(group).SetBevelOuter(ui::TBevelCut::None);
  for (const BarRange& b : kBars) {
    auto& bar = find<ui::ScrollBar>(b.name);
    bar.SetRange(b.min, b.max);
    bar.SetPosition(b.position);
  }
  QV_BIND(rot_free), QV_BIND(rot_x), QV_BIND(rot_y), QV_BIND(rot_z);
  QV_BIND(bc_none), QV_BIND(bc_atom), QV_BIND(bc_mol);
  QV_BIND(Rainbow), QV_BIND(gold), QV_BIND(RadioByTurn), QV_BIND(radioMolWeight);
  for (int g = 1; g <= 9; ++g) {
    const std::string n = std::to_string(g);
    bind(groupBox[std::size_t(g)], "CheckBox" + n);
    bind(modelBox[std::size_t(g)], "model" + n);
    bind(colourBox[std::size_t(g)], "color" + n);
    // Room for the whole colour list without a scroll.
    colourBox[std::size_t(g)]->SetDropDownCount(20);
  }
  QV_BIND(Stereo), QV_BIND(enantiomer);
  QV_BIND(RadioPara), QV_BIND(RadioCross), QV_BIND(RadioAnag);
  QV_BIND(LabelShift), QV_BIND(ShiftBar), QV_BIND(EditShift);
  QV_BIND(LabelRot), QV_BIND(RotBar), QV_BIND(EditRot);
  QV_BIND(hydrogens), QV_BIND(Dummy), QV_BIND(BackBone);
  QV_BIND(ballbar), QV_BIND(ball), QV_BIND(stickbar), QV_BIND(stick);
  QV_BIND(znearBar), QV_BIND(znear), QV_BIND(MOFormat), QV_BIND(mocol1), QV_BIND(mocol2);
  QV_BIND(transBar), QV_BIND(transp);
  const char* axes[3] = {"x", "y", "z"};
  for (std::size_t a = 0; a < 3; ++a) {
    const std::string n = std::string("n") + axes[a];
    bind(sliceCheck[a], n + "Check");
    bind(sliceBar[a], n + "Bar");
    bind(sliceEdit[a], n);
  }
  QV_BIND(Quit);

  // A changed boundary rule changes where atoms are drawn, so the current frame is built again.
  ui::OnClick(*this, {"bc_none", "bc_atom", "bc_mol"},
              [this] { m_main.drawframe(m_main.TrackBar1->Position()); });
  bc_mol->SetChecked(true);
  ui::OnClick(*this, "Rainbow", [this] {
    if (Rainbow->Checked()) gold->SetChecked(false);
    UpdateColorControls();
    rebuild();
  });
  ui::OnClick(*this, "gold", [this] {
    if (gold->Checked()) Rainbow->SetChecked(false);
    UpdateColorControls();
    rebuild();
  });
  ui::OnClick(*this, {"RadioByTurn", "radioMolWeight", "hydrogens", "Dummy", "BackBone"},
              [this] { rebuild(); });
  for (int g = 1; g <= 9; ++g) {
    const std::string n = std::to_string(g);
    ui::OnClick(*this, "CheckBox" + n, [this] { rebuild(); });
    // A choice in a list brings the window back to the front.
    ui::OnChange(*this, {("model" + n).c_str(), ("color" + n).c_str()}, [this] {
      rebuild();
      Show();
    });
  }
  // The stereo pair and the enantiomer picture both use the side shift, so only one is on at a
  // time.
  ui::OnClick(*this, "Stereo", [this] {
    if (Stereo->Checked()) enantiomer->SetChecked(false);
    UpdateStereoControls();
    redraw();
  });
  ui::OnClick(*this, "enantiomer", [this] {
    if (enantiomer->Checked()) Stereo->SetChecked(false);
    UpdateStereoControls();
    redraw();
  });
  ui::OnClick(*this, {"RadioPara", "RadioCross", "RadioAnag"}, [this] {
    UpdateStereoControls();
    redraw();
  });
  ui::OnChange(*this, {"ShiftBar"}, [this] {
    EditShift->SetText(twoDecimals(ShiftBar->Position() / 30.0));
    redraw();
  });
  ui::OnChange(*this, {"RotBar"}, [this] {
    EditRot->SetText(twoDecimals(RotBar->Position() / 30.0));
    redraw();
  });
  ui::OnExit(*this, {"EditShift"}, [this] { EditShiftExit(); });
  ui::OnExit(*this, {"EditRot"}, [this] { EditRotExit(); });
  ui::OnKeyPress(*EditShift, [this](char32_t& key) {
    if (key == 13) EditShiftExit();
  });
  ui::OnKeyPress(*EditRot, [this](char32_t& key) {
    if (key == 13) EditRotExit();
  });
  ui::OnChange(*this, {"ballbar"}, [this] {
    // A 25th per step: 25 is the natural size.
    m_main.model().display.ballScale = float(ballbar->Position()) / 25;
    ball->SetText(twoDecimals(m_main.model().display.ballScale));
  });
  ui::OnChange(*this, {"stickbar"}, [this] {
    m_main.model().display.stickScale = float(stickbar->Position()) / 25;
    stick->SetText(twoDecimals(m_main.model().display.stickScale));
  });
  ui::OnChange(*this, {"znearBar"}, [this] {
    // The near plane as a fraction of the viewing distance, in quarters, never zero.
    m_main.settings().nearClip = float(znearBar->Position() + 1) / 4;
    znear->SetText(twoDecimals(m_main.settings().nearClip));
  });
  ui::OnChange(*this, {"transBar"}, [this] {
    m_main.model().transparency = float(transBar->Position()) / float(transBar->Max());
    transp->SetText(twoDecimals(m_main.model().transparency));
  });
  // Typed sizes need the lists built again; the bars only set the text, which lands here.
  ui::OnChange(*this, {"ball", "stick", "znear", "transp"}, [this] { rebuild(); });
  ui::OnChange(*this, {"MOFormat"}, [this] {
    const std::string& t = MOFormat->Text();
    int& format = m_main.model().display.moFormat;
    // Numbered as the surface reader and the picture expect; an empty text is no surface.
    if (t.empty()) format = 0;
    if (t == "Mesh") format = 1;
    if (t == "Solid") format = 2;
    if (t == "SmoothSolid") format = 3;
    // Show again: the choice brings the window back in front of the main one.
    Show();
    // A new surface format is built from the frame's data: the frame is set up again and its lists
    // rebuilt.
    m_main.drawframe(m_main.TrackBar1->Position());
  });
  ui::OnChange(*this, {"mocol1", "mocol2"}, [this] {
    redraw();
    Show();
  });
  for (int a = 0; a < 3; ++a) {
    ui::OnMouseDown(*sliceCheck[std::size_t(a)], [this, a] { sliceCheckMouseDown(a); });
    ui::OnChange(*sliceBar[std::size_t(a)], [this, a] { sliceBarChange(a); });
  }
  ui::OnChange(*this, {"nx", "ny", "nz"}, [this] { redraw(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  // At start neither stereo box is checked, so the stereo controls start disabled.
  ui::OnCreate(*this, [this] { UpdateStereoControls(); });
  ui::OnShow(*this, [this] { FormShow(); });
  // Closing the window takes its last choices into the picture.
  ui::OnClose(*this, [this] { m_main.drawgl(); });
}

void TFormPreference::rebuild() {
  m_main.MakeDisplayList();
  m_main.drawgl();
}

void TFormPreference::redraw() {
  m_main.drawgl();
}

float TFormPreference::psfact() const {
  // An anaglyph lays both images on one another: no side shift.
  if (Stereo->Checked() && RadioAnag->Checked()) return 0;
  // A text that is no number (not yet corrected on leaving the edit) counts as the bar's value.
  try {
    return ParseDecimal(EditShift->Text(), m_main.model().decimalComma);
  } catch (const ConversionError&) {
    return float(ShiftBar->Position()) / 30;
  }
}

float TFormPreference::prfact() const {
  float v = 0;
  try {
    v = ParseDecimal(EditRot->Text(), m_main.model().decimalComma);
  } catch (const ConversionError&) {
    v = float(RotBar->Position()) / 30;  // as for the shift
  }
  // Cross-eyed viewing swaps the eyes: the same turn the other way.
  return RadioCross->Checked() ? -v : v;
}

void TFormPreference::UpdateColorControls() {
  // The colour lists matter only when the groups are coloured by them.
  for (int g = 1; g <= 9; ++g) colourBox[std::size_t(g)]->SetEnabled(Rainbow->Checked());
}

void TFormPreference::UpdateStereoControls() {
  const bool stereo = Stereo->Checked();
  for (ui::Control* c :
       {static_cast<ui::Control*>(RadioPara), static_cast<ui::Control*>(RadioCross),
        static_cast<ui::Control*>(RadioAnag)})
    c->SetEnabled(stereo);
  // The side shift serves the parallel and cross-eyed pairs and the enantiomer picture, not the
  // anaglyph; the eye offset serves the stereo pairs only.
  const bool shift = stereo ? !RadioAnag->Checked() : enantiomer->Checked();
  for (ui::Control* c : {static_cast<ui::Control*>(LabelShift), static_cast<ui::Control*>(ShiftBar),
                         static_cast<ui::Control*>(EditShift)})
    c->SetEnabled(shift);
  for (ui::Control* c : {static_cast<ui::Control*>(LabelRot), static_cast<ui::Control*>(RotBar),
                         static_cast<ui::Control*>(EditRot)})
    c->SetEnabled(stereo);
}

void TFormPreference::FormShow() {
  ViewerModel& m = m_main.model();
  for (int g = 1; g <= 9; ++g)
    groupBox[std::size_t(g)]->SetChecked(m.display.groupVisible[std::size_t(g)]);
  ballbar->SetPosition(roundInt(m.display.ballScale * 25));
  stickbar->SetPosition(roundInt(m.display.stickScale * 25));
  ball->SetText(twoDecimals(m.display.ballScale));
  stick->SetText(twoDecimals(m.display.stickScale));
  znear->SetText(twoDecimals(m_main.settings().nearClip));
  transp->SetText(twoDecimals(m.transparency));
  // The bar runs 0 to its maximum for 0 to 1.
  transBar->SetPosition(roundInt(transBar->Max() * m.transparency));
  const int counts[3] = {m.grid.n1, m.grid.n2, m.grid.n3};
  for (int a = 0; a < 3; ++a) {
    // A bar keeps its range when no grid is loaded.
    if (counts[a] > 0) {
      sliceBar[std::size_t(a)]->SetMax(counts[a]);
      sliceBar[std::size_t(a)]->SetPosition(m.grid.sliceIndex[a]);
    }
    sliceCheck[std::size_t(a)]->SetChecked(m.grid.slice[a]);
  }
  DebugLog(m, "moflag " + std::to_string(m.display.moFormat));
  const int f = m.display.moFormat;
  MOFormat->SetText(f == 0 ? "" : f == 1 ? "Mesh" : f == 2 ? "Solid" : "SmoothSolid");
}

void TFormPreference::factorEditExit(ui::Edit& edit, ui::ScrollBar& bar, const char* negative,
                                     const char* notANumber) {
  try {
    const float v = ParseDecimal(edit.Text(), m_main.model().decimalComma);
    if (v < 0) {
      // Bad text goes back to the bar's value so the picture and the edit agree again.
      ui::ShowMessage(negative);
      edit.SetText(twoDecimals(bar.Position() / 30.0));
      redraw();
      return;
    }
    redraw();
  } catch (const ConversionError&) {
    ui::ShowMessage(notANumber);
    edit.SetText(twoDecimals(bar.Position() / 30.0));
    redraw();
  }
}

void TFormPreference::EditShiftExit() {
  factorEditExit(*EditShift, *ShiftBar, "Invalid shift value.", "Invalid shift value.");
}

void TFormPreference::EditRotExit() {
  factorEditExit(*EditRot, *RotBar, "Invalid rot value.", "Invalid rotate factor value.");
}

void TFormPreference::sliceCheckMouseDown(int axis) {
  bool* slice = m_main.model().grid.slice;
  // Called before the click toggles the box: a checked box is being cleared. Only one axis is
  // sliced at a time, so a newly checked box clears the others.
  if (sliceCheck[std::size_t(axis)]->Checked()) {
    slice[axis] = false;
  } else {
    for (int a = 0; a < 3; ++a) {
      slice[a] = a == axis;
      if (a != axis) sliceCheck[std::size_t(a)]->SetChecked(false);
    }
  }
  redraw();
}

void TFormPreference::sliceBarChange(int axis) {
  VolumeGrid& g = m_main.model().grid;
  const int counts[3] = {g.n1, g.n2, g.n3};
  // No grid yet: nothing to slice.
  if (counts[axis] == 0) return;
  ui::ScrollBar& bar = *sliceBar[std::size_t(axis)];
  if (bar.Position() > counts[axis]) bar.SetPosition(bar.Max());
  g.sliceIndex[axis] = bar.Position();
  sliceEdit[std::size_t(axis)]->SetText(std::to_string(bar.Position()));
}

void TFormPreference::applyTo() {
  ViewerModel& m = m_main.model();
  RenderSettings& s = m_main.settings();
  s.gold = gold->Checked();
  m.display.rainbow = Rainbow->Checked();
  m.preferences.byTurn = RadioByTurn->Checked();
  for (int g = 1; g <= 9; ++g) {
    m.display.groupVisible[std::size_t(g)] = groupBox[std::size_t(g)]->Checked();
    m.preferences.modelCode[std::size_t(g)] = modelBox[std::size_t(g)]->Text();
    m.preferences.colourName[std::size_t(g)] = colourBox[std::size_t(g)]->Text();
  }
  s.hydrogens = hydrogens->Checked();
  s.hideDummies = Dummy->Checked();
  s.backbone = BackBone->Checked();
  s.stereo = Stereo->Checked();
  s.enantiomer = enantiomer->Checked();
  s.stereoKind = RadioAnag->Checked()    ? StereoKind::Anag
                 : RadioCross->Checked() ? StereoKind::Cross
                                         : StereoKind::Para;
  s.psfact = psfact();
  s.prfact = prfact();
  s.surfaceColour1 = mocol1->Text();
  s.surfaceColour2 = mocol2->Text();
}

}  // namespace viewer

#include "viewer/forms/form_preference.h"

#include <cmath>

#include "model/number_text.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace {

const char* kColourNames[] = {"",       "Blue",   "Red",    "Magenta", "Lime",  "Cyan",
                              "Yellow", "White",  "Brown",  "Gray",    "Gold",  "Silver",
                              "Green",  "Maroon", "Orange", "Pink",    "Purple"};
const char* kGroupColours[] = {"",     "Blue",   "Red",   "Magenta", "Lime",
                               "Cyan", "Yellow", "White", "Brown",   "Gray"};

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
  int top = 4;
  auto row = [&top](ui::Control& c, int left, int width, int height = 18) {
    c.SetBounds(left, top, width, height);
  };
  auto radio = [this](const char* name, const char* caption) {
    auto& r = add<ui::RadioButton>(name);
    r.SetCaption(caption);
    return &r;
  };
  auto check = [this](const char* name, const char* caption) {
    auto& c = add<ui::CheckBox>(name);
    c.SetCaption(caption);
    return &c;
  };
  rot_free = radio("rot_free", "Free");
  rot_x = radio("rot_x", "X");
  rot_y = radio("rot_y", "Y");
  rot_z = radio("rot_z", "Z");
  row(*rot_free, 4, 40), row(*rot_x, 46, 30), row(*rot_y, 78, 30), row(*rot_z, 110, 30);
  rot_free->SetChecked(true);
  top += 20;
  bc_none = radio("bc_none", "None");
  bc_atom = radio("bc_atom", "Atom");
  bc_mol = radio("bc_mol", "Mol.");
  row(*bc_none, 4, 46), row(*bc_atom, 52, 46), row(*bc_mol, 100, 50);
  top += 20;
  Rainbow = check("Rainbow", "Rainbow");
  gold = check("gold", "Gold");
  row(*Rainbow, 4, 70), row(*gold, 80, 70);
  top += 20;
  RadioByTurn = radio("RadioByTurn", "By turn");
  radioMolWeight = radio("radioMolWeight", "Mol.Weight");
  row(*RadioByTurn, 4, 70), row(*radioMolWeight, 76, 78);
  RadioByTurn->SetChecked(true);
  top += 20;
  for (int g = 1; g <= 9; ++g) {
    groupBox[std::size_t(g)] =
        check(("CheckBox" + std::to_string(g)).c_str(), std::to_string(g).c_str());
    groupBox[std::size_t(g)]->SetChecked(true);
    row(*groupBox[std::size_t(g)], 4, 28);
    auto& model = add<ui::ComboBox>("model" + std::to_string(g));
    for (const char* m : {"", "BS", "SF", "ST", "WI"}) model.Items().Add(m);
    row(model, 34, 44, 20);
    modelBox[std::size_t(g)] = &model;
    auto& colour = add<ui::ComboBox>("color" + std::to_string(g));
    for (const char* c : kColourNames) colour.Items().Add(c);
    colour.SetDropDownCount(20);
    colour.SetText(kGroupColours[g]);
    colour.SetEnabled(false);
    row(colour, 80, 74, 20);
    colourBox[std::size_t(g)] = &colour;
    top += 22;
  }
  Stereo = check("Stereo", "Stereo");
  enantiomer = check("enantiomer", "Enantiomer");
  row(*Stereo, 4, 60), row(*enantiomer, 66, 88);
  top += 20;
  RadioPara = radio("RadioPara", "Para");
  RadioCross = radio("RadioCross", "Cross");
  RadioAnag = radio("RadioAnag", "Anag");
  row(*RadioPara, 4, 46), row(*RadioCross, 52, 50), row(*RadioAnag, 104, 50);
  RadioPara->SetChecked(true);
  top += 20;
  auto bar = [this, &row, &top](const char* label, const char* barName, const char* editName,
                                int min, int max, int position, ui::Label** labelOut,
                                ui::ScrollBar** barOut, ui::Edit** editOut) {
    if (labelOut) {
      *labelOut = &add<ui::Label>(std::string("Label") + label);
      (*labelOut)->SetCaption(label);
      row(**labelOut, 4, 30);
    }
    *barOut = &add<ui::ScrollBar>(barName);
    (*barOut)->SetRange(min, max);
    (*barOut)->SetPosition(position);
    row(**barOut, 36, 70);
    *editOut = &add<ui::Edit>(editName);
    row(**editOut, 108, 44);
    top += 22;
  };
  bar("Shift", "ShiftBar", "EditShift", 0, 90, 30, &LabelShift, &ShiftBar, &EditShift);
  bar("Rot", "RotBar", "EditRot", 0, 90, 30, &LabelRot, &RotBar, &EditRot);
  EditShift->SetText("1.0");
  EditRot->SetText("1.0");
  hydrogens = check("hydrogens", "H");
  Dummy = check("Dummy", "Dum.");
  BackBone = check("BackBone", "Backbone");
  row(*hydrogens, 4, 30), row(*Dummy, 36, 50), row(*BackBone, 88, 66);
  hydrogens->SetChecked(true);
  Dummy->SetChecked(true);
  top += 20;
  bar("Atom", "ballbar", "ball", 0, 300, 25, nullptr, &ballbar, &ball);
  bar("Bond", "stickbar", "stick", 0, 100, 25, nullptr, &stickbar, &stick);
  bar("Zclip", "znearBar", "znear", 1, 200, 1, nullptr, &znearBar, &znear);
  MOFormat = &add<ui::ComboBox>("MOFormat");
  for (const char* f : {"", "Mesh", "Solid", "SmoothSolid"}) MOFormat->Items().Add(f);
  row(*MOFormat, 36, 116, 20);
  top += 22;
  mocol1 = &add<ui::ComboBox>("mocol1");
  mocol2 = &add<ui::ComboBox>("mocol2");
  for (ui::ComboBox* c : {mocol1, mocol2})
    for (const char* n : kColourNames) c->Items().Add(n);
  row(*mocol1, 4, 72, 20), row(*mocol2, 80, 72, 20);
  top += 22;
  bar("Trans.", "transBar", "transp", 0, 50, 0, nullptr, &transBar, &transp);
  transBar->SetHint("Surface Transparency");
  const char* axes[3][3] = {
      {"nxCheck", "nxBar", "nx"}, {"nyCheck", "nyBar", "ny"}, {"nzCheck", "nzBar", "nz"}};
  const char* axisNames[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    sliceCheck[std::size_t(a)] = check(axes[a][0], axisNames[a]);
    row(*sliceCheck[std::size_t(a)], 4, 30);
    sliceBar[std::size_t(a)] = &add<ui::ScrollBar>(axes[a][1]);
    sliceBar[std::size_t(a)]->SetRange(1, 1);
    row(*sliceBar[std::size_t(a)], 36, 70);
    sliceEdit[std::size_t(a)] = &add<ui::Edit>(axes[a][2]);
    sliceEdit[std::size_t(a)]->SetText("1");
    row(*sliceEdit[std::size_t(a)], 108, 44);
    top += 22;
  }
  Quit = &add<ui::Button>("Quit");
  Quit->SetCaption("Close");
  row(*Quit, 40, 76, 24);

  bc_none->OnClick = bc_atom->OnClick =
      bc_mol->OnClick = [this](ui::Component&) { m_main.drawframe(m_main.TrackBar1->Position()); };
  bc_mol->SetChecked(true);
  Rainbow->OnClick = [this](ui::Component&) {
    if (Rainbow->Checked()) gold->SetChecked(false);
    UpdateColorControls();
    rebuild();
  };
  gold->OnClick = [this](ui::Component&) {
    if (gold->Checked()) Rainbow->SetChecked(false);
    UpdateColorControls();
    rebuild();
  };
  RadioByTurn->OnClick = radioMolWeight->OnClick = [this](ui::Component&) { rebuild(); };
  for (int g = 1; g <= 9; ++g) {
    groupBox[std::size_t(g)]->OnClick = [this](ui::Component&) { rebuild(); };
    modelBox[std::size_t(g)]->OnChange =
        colourBox[std::size_t(g)]->OnChange = [this](ui::Component&) {
          rebuild();
          Show();
        };
  }
  Stereo->OnClick = [this](ui::Component&) {
    if (Stereo->Checked()) enantiomer->SetChecked(false);
    UpdateStereoControls();
    redraw();
  };
  enantiomer->OnClick = [this](ui::Component&) {
    if (enantiomer->Checked()) Stereo->SetChecked(false);
    UpdateStereoControls();
    redraw();
  };
  RadioPara->OnClick = RadioCross->OnClick = RadioAnag->OnClick = [this](ui::Component&) {
    UpdateStereoControls();
    redraw();
  };
  ShiftBar->OnChange = [this](ui::Component&) {
    EditShift->SetText(twoDecimals(ShiftBar->Position() / 30.0));
    redraw();
  };
  RotBar->OnChange = [this](ui::Component&) {
    EditRot->SetText(twoDecimals(RotBar->Position() / 30.0));
    redraw();
  };
  EditShift->OnExit = [this](ui::Component&) { EditShiftExit(); };
  EditRot->OnExit = [this](ui::Component&) { EditRotExit(); };
  EditShift->OnKeyPress = [this](ui::Component&, char32_t& key) {
    if (key == 13) EditShiftExit();
  };
  EditRot->OnKeyPress = [this](ui::Component&, char32_t& key) {
    if (key == 13) EditRotExit();
  };
  hydrogens->OnClick = Dummy->OnClick = BackBone->OnClick = [this](ui::Component&) { rebuild(); };
  ballbar->OnChange = [this](ui::Component&) {
    m_main.model().display.ballScale = float(ballbar->Position()) / 25;
    ball->SetText(twoDecimals(m_main.model().display.ballScale));
  };
  stickbar->OnChange = [this](ui::Component&) {
    m_main.model().display.stickScale = float(stickbar->Position()) / 25;
    stick->SetText(twoDecimals(m_main.model().display.stickScale));
  };
  znearBar->OnChange = [this](ui::Component&) {
    m_main.settings().nearClip = float(znearBar->Position() + 1) / 4;
    znear->SetText(twoDecimals(m_main.settings().nearClip));
  };
  transBar->OnChange = [this](ui::Component&) {
    m_main.model().transparency = float(transBar->Position()) / float(transBar->Max());
    transp->SetText(twoDecimals(m_main.model().transparency));
  };
  for (ui::Edit* e : {ball, stick, znear, transp})
    e->OnChange = [this](ui::Component&) { rebuild(); };
  MOFormat->OnChange = [this](ui::Component&) {
    const std::string& t = MOFormat->Text();
    int& format = m_main.model().display.moFormat;
    if (t.empty()) format = 0;
    if (t == "Mesh") format = 1;
    if (t == "Solid") format = 2;
    if (t == "SmoothSolid") format = 3;
    Show();
    m_main.drawframe(m_main.TrackBar1->Position());
  };
  mocol1->OnChange = mocol2->OnChange = [this](ui::Component&) {
    redraw();
    Show();
  };
  for (int a = 0; a < 3; ++a) {
    sliceCheck[std::size_t(a)]->OnMouseDown = [this, a](ui::Component&, ui::MouseButton,
                                                        ui::TShiftState, int,
                                                        int) { sliceCheckMouseDown(a); };
    sliceBar[std::size_t(a)]->OnChange = [this, a](ui::Component&) { sliceBarChange(a); };
    sliceEdit[std::size_t(a)]->OnChange = [this](ui::Component&) { redraw(); };
  }
  Quit->OnClick = [this](ui::Component&) { Close(); };
  OnCreate = [this](ui::Component&) { UpdateStereoControls(); };
  OnShow = [this](ui::Component&) { FormShow(); };
  OnClose = [this](ui::Component&, ui::TCloseAction&) { m_main.drawgl(); };
}

void TFormPreference::rebuild() {
  m_main.MakeDisplayList();
  m_main.drawgl();
}

void TFormPreference::redraw() {
  m_main.drawgl();
}

float TFormPreference::psfact() const {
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
  return RadioCross->Checked() ? -v : v;
}

void TFormPreference::UpdateColorControls() {
  for (int g = 1; g <= 9; ++g) colourBox[std::size_t(g)]->SetEnabled(Rainbow->Checked());
}

void TFormPreference::UpdateStereoControls() {
  const bool stereo = Stereo->Checked();
  for (ui::Control* c :
       {static_cast<ui::Control*>(RadioPara), static_cast<ui::Control*>(RadioCross),
        static_cast<ui::Control*>(RadioAnag)})
    c->SetEnabled(stereo);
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
  transBar->SetPosition(roundInt(transBar->Max() * m.transparency));
  const int counts[3] = {m.grid.n1, m.grid.n2, m.grid.n3};
  for (int a = 0; a < 3; ++a) {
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

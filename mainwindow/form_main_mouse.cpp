// The edit group's mouse editing on the main view: press, drag and release over the edit
// modes, the wheel and the zoom gesture.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "engines/md/cell/md_cell.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/polymer_menu.h"
#include "mainwindow/undo_shown.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/view/view_services.h"
#include "model/debug_log.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_cell.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"
#include "ui/events.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// Degrees per radian: the store's rotations take degrees.
constexpr double kDeg = 180.0 / 3.14159265358979323846;

// The modes whose drag moves atoms instead of turning the view; a press picks no atom in them.
const char* const kNoPickModes[] = {"movGroup", "rotGroup", "rotGroup2",
                                    "moveOne",  "moveAtom", "ZRotGroup"};
// The modes made permanent at the release of their drag.
const char* const kPartialModes[] = {"rotGroup", "rotGroup2", "movGroup", "moveOne", "ZRotGroup"};

int buttonNumber(ui::MouseButton button) {
  return button == ui::MouseButton::Left ? 0 : button == ui::MouseButton::Right ? 1 : 2;
}

// The group's atoms shifted to put c at the origin, turned by each step in order, and shifted
// back: only the group's own coordinates take the arithmetic, so the atoms the user did not
// pick, the frames and the cell keep every bit.
void turnMarkedAbout(const model::TVector3& c, std::initializer_list<std::array<double, 3>> steps) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] != 1) continue;
    double px = s.AtomX[i] - c.x, py = s.AtomY[i] - c.y, pz = s.AtomZ[i] - c.z;
    for (const auto& [ax, ay, az] : steps) model::RotateXYZ(px, py, pz, px, py, pz, ax, ay, az);
    s.AtomX[i] = px + c.x;
    s.AtomY[i] = py + c.y;
    s.AtomZ[i] = pz + c.z;
  }
}

void moveMarked(double dx, double dy) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] != 1) continue;
    s.AtomX[i] += dx;
    s.AtomY[i] += dy;
  }
}

}  // namespace

void EditCommandGroup::addGestureAndMouse() {
  ui::OnMouseDown(*m_main.viewGroup.Picture1, [this](ui::MouseButton b, ui::TShiftState s, int x,
                                                     int y) { Picture1MouseDown(b, s, x, y); });
  ui::OnMouseMove(*m_main.viewGroup.Picture1,
                  [this](ui::TShiftState s, int x, int y) { Picture1MouseMove(s, x, y); });
  ui::OnMouseUp(*m_main.viewGroup.Picture1, [this](ui::MouseButton b, ui::TShiftState s, int x,
                                                   int y) { Picture1MouseUp(b, s, x, y); });
  ui::OnMouseWheel(m_main, [this](ui::TShiftState, int delta, int, int, bool& handled) {
    FormMouseWheel(delta);
    handled = true;
  });
  ui::OnGesture(m_main, [this](const ui::TGestureEventInfo& info, bool& handled) {
    FormGesture(info);
    handled = true;
  });
}

bool EditCommandGroup::placeNewAtom(int x, int y) {
  if (!PushUndoShowing()) return false;
  model::MoleculeStore& s = model::Store();
  const view::ViewState& v = m_main.mainView.state;
  // The new atom lies in the screen plane at the depth of the selected atom (CurAtomIndex is
  // 0-based, the store's atoms 1-based).
  const int selected = std::clamp(s.CurAtomIndex + 1, 1, std::max(s.AtomCount, 1));
  // The combo's text starts with the symbol; it is cased like "Cl" for the element lookup.
  std::string symbol = AtomCombo->Text().substr(0, 2);
  if (!symbol.empty())
    symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
  if (symbol.size() > 1)
    symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  // Pixels to Å about the view's centre; screen y grows downwards.
  const int atom = model::addAtom(model::Trim(symbol), 0, (x - v.ViewOffsetX) / v.ViewZoom,
                                  (v.ViewOffsetY - y) / v.ViewZoom, s.AtomZ[selected]);
  // The new atom joins no group and no mark left by an earlier edit.
  s.AtomWork[atom] = s.AtomMark[atom] = 0;
  model::AssignElementNumbers();
  no->SetText(std::to_string(atom));
  return true;
}

// Hangs the last atom on the reference: its angle and dihedral refer to the reference's own
// Z-matrix atoms, or to atoms 2 and 3 where the reference has none.
void EditCommandGroup::attachLastAtom(int reference) {
  model::MoleculeStore& s = model::Store();
  const int last = s.AtomCount;
  s.AtomZ[last] = s.AtomZ[reference];
  no->SetText(std::to_string(last));
  ina->SetText(std::to_string(reference));
  inb->SetText(std::to_string(s.AtomNA[reference] == 0 ? 2 : s.AtomNA[reference]));
  inc->SetText(std::to_string(s.AtomNB[reference] == 0 && last > 3 ? 3 : s.AtomNB[reference]));
  // All three values of the new line are optimised.
  for (ui::ComboBox* flag : {lopt1, lopt2, lopt3}) flag->SetText("1");
  model::StoreCartesianCopy();
}

void EditCommandGroup::pickReference(int x, int y) {
  const int atom = view::FindAtomAtScreenPos(m_main.mainView, x, y);
  const int current = m_main.fieldNumber(*no);
  const bool change = m_main.checked("chNANBNC");
  // A Z-matrix line refers only to earlier atoms.
  if (atom == 0 || atom >= current) return;
  model::MoleculeStore& s = model::Store();
  auto finish = [&](const std::string& a, const std::string& b, const std::string& c) {
    ina->SetText(a);
    inb->SetText(b);
    inc->SetText(c);
    if (!change) s.AtomZ[current] = s.AtomZ[m_main.PickedRef1];
    model::StoreCartesianCopy();
    m_main.AddAtomStep = 0;
    m_main.item("addAtom").SetChecked(false);
    m_main.item("chNANBNC").SetChecked(false);
  };
  // Steps 2 to 4 pick the three reference atoms, each different from those picked before.
  if (m_main.AddAtomStep == 2) {
    m_main.PickedRef1 = atom;
    m_main.AddAtomStep = 3;
  } else if (m_main.AddAtomStep == 3 && atom != m_main.PickedRef1) {
    m_main.PickedRef2 = atom;
    m_main.AddAtomStep = 4;
    // The third atom has a distance and an angle but no dihedral: two references finish it.
    if (current == 3 && s.AtomCount == 3) {
      if (!change) {
        lopt1->SetText("1");
        lopt2->SetText("1");
        lopt3->SetText("0");
      }
      finish(std::to_string(m_main.PickedRef1), std::to_string(m_main.PickedRef2), "0");
      (void)m_main.ShowZmatValuesOfRefs();
    }
  } else if (m_main.AddAtomStep == 4 && atom != m_main.PickedRef1 && atom != m_main.PickedRef2) {
    m_main.PickedRef3 = atom;
    model::BeginModelEdit();
    if (change && !PushUndoShowing()) {
      model::EndModelEdit();
      return;
    }
    if (!change)
      for (ui::ComboBox* flag : {lopt1, lopt2, lopt3}) flag->SetText("1");
    finish(std::to_string(m_main.PickedRef1), std::to_string(m_main.PickedRef2),
           std::to_string(m_main.PickedRef3));
    (void)m_main.ShowZmatValuesOfRefs();
    model::EndModelEdit();
  }
}

void EditCommandGroup::Picture1MouseDown(ui::MouseButton button, ui::TShiftState shift, int x,
                                         int y) {
  m_main.DragAngleTotal = 0;
  m_main.MouseButtonDown = buttonNumber(button);
  // An empty molecule cannot be edited with the mouse.
  if (List1->Items().Count() == 0 || model::Store().AtomCount == 0) return;
  if (m_main.checked("moveAtom") && !PushUndoShowing()) return;
  model::MoleculeStore& s = model::Store();
  if (m_main.checked("addH")) {
    m_main.SetCursor(ui::crDefault);
    m_main.viewGroup.Picture1->SetCursor(ui::crDefault);
    if (m_main.AddAtomStep == 1) {
      if (!placeNewAtom(x, y)) return;
      const int last = s.AtomCount;
      int reference = 1;
      double best = 1e30;
      // Hangs the new atom on the nearest heavy atom; dummies ("Z") and hydrogens carry none.
      for (int i = 1; i < last; ++i) {
        const std::string& symbol = s.AtomSymbol[i];
        if (symbol == "Z" || (!symbol.empty() && symbol[0] == 'H')) continue;
        const double d = model::PointDistance(s.AtomX[i], s.AtomY[i], s.AtomZ[i], s.AtomX[last],
                                              s.AtomY[last], s.AtomZ[last]);
        if (d < best) {
          best = d;
          reference = i;
        }
      }
      attachLastAtom(reference);
      model::BeginModelEdit();
      (void)m_main.ShowZmatValuesOfRefs();
      // Only the new atom's bonds are searched, not the whole molecule's.
      model::MakeBonds(-last, 1);
      m_main.item("addH").SetChecked(false);
      m_main.AddAtomStep = 0;
      model::EndModelEdit();
      m_main.RedrawMainView();
      return;
    }
    const int atom = view::FindAtomAtScreenPos(m_main.mainView, x, y);
    if (atom != 0 && atom != s.AtomCount) {
      attachLastAtom(atom);
      (void)m_main.ShowZmatValuesOfRefs();
      model::MakeBonds(-s.AtomCount, 1);
    }
    m_main.item("addH").SetChecked(false);
    m_main.AddAtomStep = 0;
    m_main.RedrawMainView();
    return;
  }
  if (m_main.checked("addAtom") || m_main.checked("chNANBNC")) {
    if (m_main.AddAtomStep == 1) {
      if (!placeNewAtom(x, y)) return;
      m_main.AddAtomStep = 2;
    } else {
      pickReference(x, y);
    }
    m_main.RedrawMainView();
    return;
  }
  m_main.hitatom = 0;
  bool pick = true;
  for (const char* name : kNoPickModes) pick = pick && !m_main.checked(name);
  if (pick) m_main.hitatom = view::FindAtomAtScreenPos(m_main.mainView, x, y);
  // While a PDB residue is edited, only the atoms of the work group can be picked.
  if (m_main.hitatom != 0 && (!m_main.checked("PDBEdit") || s.AtomWork[m_main.hitatom] == 1)) {
    if (edit::nmrShowing()) edit::nmrSelectAtom(m_main.hitatom);
    if (model::editHost().polymerDialogShown) {
      model::editHost().nend = std::to_string(m_main.hitatom);
      polymerChainEndChanged();
    }
    if (shift & ui::ssCtrl) {
      // Ctrl-click marks or unmarks the atom and leaves the selection as it is.
      s.AtomMark[m_main.hitatom] = s.AtomMark[m_main.hitatom] == 1 ? 0 : 1;
    } else {
      m_main.selectAtomInList(m_main.hitatom);
      m_main.SyncSelectedAtom();
    }
  }
  dragRepaint(false);
  m_main.DragFlag = true;
  m_main.xSTmouse = x;
  m_main.ySTmouse = y;
  m_main.MoveFlag = false;
}

void EditCommandGroup::dragRepaint(bool bigAsBs1) {
  m_main.syncViewFromControls();
  view::DisplayFlags& f = m_main.mainView.flags;
  const view::DisplayFlags kept = f;
  // The drag draws quickly: no space filling, no plot, and (while moving) big molecules as
  // flat discs.
  f.spaceFill = false;
  f.orbitalMode = false;
  if (bigAsBs1 && !f.Wire && model::Store().AtomCount > 500) {
    f.BS1 = true;
    f.BS2 = false;
  }
  m_main.mainView.RedrawMainView();
  f = kept;
}

void EditCommandGroup::Picture1MouseMove(ui::TShiftState shift, int x, int y) {
  // A Ctrl-drag draws the marking rectangle over a fresh picture; the release marks the atoms.
  if ((shift & ui::ssCtrl) && m_main.DragFlag) {
    m_main.RedrawMainView();
    ui::Canvas& canvas = m_main.mainView.Canvas();
    canvas.Pen.Style = ui::TPenStyle::Dot;
    canvas.Pen.Color = ui::clBlack;
    canvas.Pen.Width = 1;
    canvas.Brush.Style = ui::TBrushStyle::Clear;
    canvas.Rectangle(std::min(m_main.xSTmouse, x), std::min(m_main.ySTmouse, y),
                     std::max(m_main.xSTmouse, x), std::max(m_main.ySTmouse, y));
    canvas.Pen.Style = ui::TPenStyle::Solid;
    canvas.Brush.Style = ui::TBrushStyle::Solid;
    m_main.PaintMainView();
    return;
  }
  if (m_main.DragFlag) dragStep(shift, x, y);
  m_main.xSTmouse = x;
  m_main.ySTmouse = y;
  m_main.MoveFlag = true;
}

void EditCommandGroup::dragStep(ui::TShiftState shift, int x, int y) {
  model::MoleculeStore& s = model::Store();
  if (m_main.checked("changeDihed")) {
    const double value =
        // A degree per pixel: up or right turns the dihedral forwards.
        model::StrToFloatDotDef(goed3->Text(), 0) - (y - m_main.ySTmouse) + (x - m_main.xSTmouse);
    goed3->SetText(model::FloatToStrDot(value));
    if (m_main.ApplyAtomEditFields(0)) m_main.RedrawMainView();
    return;
  }
  const double dx = x - m_main.xSTmouse, dy = y - m_main.ySTmouse;
  // A degree per pixel: vertical drags turn about x, horizontal ones about y.
  double ax = dy, ay = dx, az = 0;
  const int current = std::clamp(m_main.fieldNumber(*no), 1, s.AtomCount);
  // no is the picked atom, no_z the one picked before it (the axis and centre atom).
  const int previous = std::clamp(m_main.fieldNumber(*no_z), 1, s.AtomCount);
  // Move Atoms works in Å per pixel of the view's own m_main.viewGroup.zoom, so a zoom slider at
  // its lowest position cannot make one drag step infinite.
  const double scale = std::max(m_main.mainView.state.ViewZoom, 0.05) / 34.0;
  if (m_main.checked("moveAtom")) {
    // 0.03 Å per pixel at the zoom shown as 1.
    s.AtomX[current] += 0.03 * dx / scale;
    s.AtomY[current] -= 0.03 * dy / scale;
    model::StoreCartesianCopy();
    (void)m_main.ShowZmatValuesOfRefs();
  }
  if (m_main.checked("movGroup") || m_main.checked("moveOne"))
    moveMarked(0.03 * dx / scale, -0.03 * dy / scale);
  if (m_main.checked("ZRotGroup")) {
    const view::ViewState& v = m_main.mainView.state;
    const double cx = s.AtomX[previous], cy = s.AtomY[previous], cz = s.AtomZ[previous];
    // The sign depends on the side of the centre the pointer is on, so the group follows the
    // pointer round the centre.
    double angle = x - v.ViewOffsetX - std::lround(cx * v.ViewZoom) <= 0 ? 0.5 * dy : -0.5 * dy;
    angle += y - v.ViewOffsetY + std::lround(cy * v.ViewZoom) <= 0 ? -dx / 2 : dx / 2;
    ax = ay = 0;
    for (int i = 1; i <= s.AtomCount; ++i) {
      if (s.AtomWork[i] != 1) continue;
      double px = s.AtomX[i] - cx, py = s.AtomY[i] - cy, pz = s.AtomZ[i] - cz;
      model::RotateXYZ(px, py, pz, px, py, pz, 0, 0, angle);
      s.AtomX[i] = px + cx;
      s.AtomY[i] = py + cy;
      s.AtomZ[i] = pz + cz;
    }
  }
  if (m_main.checked("Move1")) {
    m_main.PanOffsetX += x - m_main.xSTmouse;
    m_main.PanOffsetY += y - m_main.ySTmouse;
    m_main.mainView.state.ViewOffsetX = m_main.viewGroup.Picture1->Width() / 2 + m_main.PanOffsetX;
    m_main.mainView.state.ViewOffsetY = m_main.viewGroup.Picture1->Height() / 2 + m_main.PanOffsetY;
  }
  const bool partialFree = m_main.checked("rotGroup"), partialAxis = m_main.checked("rotGroup2");
  // The group turns about the picked atom, or about the bond from no_z to no.
  model::TVector3 centre;
  double k = 0, b = 0, u = 0;
  if (partialFree) centre = {s.AtomX[current], s.AtomY[current], s.AtomZ[current]};
  if (partialAxis) {
    // A frame with that bond along x: the turn about the bond is then a turn about x.
    centre = {s.AtomX[previous], s.AtomY[previous], s.AtomZ[previous]};
    const double qx = s.AtomX[current] - centre.x, qy = s.AtomY[current] - centre.y,
                 qz = s.AtomZ[current] - centre.z;
    k = model::ArcTan2Deg(qx, qy);
    double px = 0, py = 0, pz = 0;
    model::RotateXYZ(px, py, pz, qx, qy, qz, 0, 0, -k);
    b = std::atan2(px, pz) * kDeg - 90;
    const double sinK = std::sin(k / kDeg), cosK = std::cos(k / kDeg);
    u = std::fabs(sinK) > std::fabs(cosK) ? (sinK < 0 ? -dx : dx) : (cosK < 0 ? -dy : dy);
  }
  // The right or middle button, or a drag in the 40-pixel strip at the right edge, zooms.
  if (m_main.MouseButtonDown != 0 || x >= m_main.viewGroup.Picture1->Width() - 40) {
    m_main.hitatom = 0;
    m_main.viewGroup.Slider1->SetPosition(m_main.viewGroup.Slider1->Position() +
                                          (y - m_main.ySTmouse));
  } else {
    // A Shift-drag pans; the release turns panning off again.
    if (shift & ui::ssShift) m_main.item("Move1").SetChecked(true);
    const bool moved = m_main.checked("movGroup") || m_main.checked("moveOne") ||
                       m_main.checked("moveAtom") || m_main.checked("Move1") ||
                       m_main.checked("ZRotGroup");
    if (!moved) {
      az = 0;
      if (!partialFree && !partialAxis) {
        if (m_main.checked("rotXaxis")) {
          ay = 0;
          // The view prints the angle turned about the locked axis.
          m_main.DragAngleTotal += dy;
        } else if (m_main.checked("rotYaxis")) {
          ax = 0;
          m_main.DragAngleTotal += dx;
        } else if (m_main.checked("rotZaxis")) {
          const view::ViewState& v = m_main.mainView.state;
          az = (x - v.ViewOffsetX) / v.ViewZoom <= 0 ? dy : -dy;
          az += (y - v.ViewOffsetY) / v.ViewZoom <= 0 ? -dx : dx;
          az /= 2;
          ax = ay = 0;
          m_main.DragAngleTotal += az;
        }
      }
      if (partialFree) {
        turnMarkedAbout(centre, {{ax, ay, 0}});
      } else if (partialAxis) {
        turnMarkedAbout(centre, {{0, 0, -k}, {0, -b, 0}, {u, 0, 0}, {0, b, 0}, {0, 0, k}});
      } else {
        // The view turns by turning the coordinates, with the view and plot frames.
        model::RotateAtoms(ax, ay, az);
        for (int i = 1; i <= 3; ++i)
          model::RotateXYZ(s.PlotFrameX[i], s.PlotFrameY[i], s.PlotFrameZ[i], s.PlotFrameX[i],
                           s.PlotFrameY[i], s.PlotFrameZ[i], ax, ay, az);
      }
    }
  }
  dragRepaint(true);
}

void EditCommandGroup::Picture1MouseUp(ui::MouseButton button, ui::TShiftState shift, int x,
                                       int y) {
  m_main.DragFlag = false;
  // A click on the view takes the focus from the panel, so the wheel zooms again.
  m_main.SetActiveControl(nullptr);
  model::MoleculeStore& s = model::Store();
  if (shift & ui::ssCtrl) {
    model::MarkAtomsInRect(x, y, m_main.xSTmouse, m_main.ySTmouse,
                           view::screenProjection(m_main.mainView));
    m_main.RedrawMainView();
    return;
  }
  // A click without a drag clears the marks.
  if (!m_main.MoveFlag)
    for (int i = 1; i <= s.AtomCount; ++i) s.AtomMark[i] = 0;
  bool orbital = false;
  for (const std::string_view name : view::kOrbitalModeItems)
    orbital = orbital || m_main.checked(std::string(name).c_str());
  // The orbital plot is computed in the frame the user has turned to: its window gets the
  // frame's angles.
  if (orbital) {
    for (int i = 1; i <= 3; ++i)
      model::WriteDebugLog(model::FloatToStrDot(s.PlotFrameX[i] - s.PlotFrameX[1]) + " " +
                           model::FloatToStrDot(s.PlotFrameY[i] - s.PlotFrameY[1]) + " " +
                           model::FloatToStrDot(s.PlotFrameZ[i] - s.PlotFrameZ[1]));
    model::CalcPlotFrameAngles();
    const std::string ax = model::FloatToStrDot(s.ViewAngleX),
                      ay = model::FloatToStrDot(s.ViewAngleY),
                      az = model::FloatToStrDot(s.ViewAngleZ);
    model::WriteDebugLog("ang " + ax + " " + ay + " " + az);
    edit::setPlotAngles(ax, ay, az);
  }
  if (m_main.hitatom != 0 && button == ui::MouseButton::Right) {
    // Delete Atom and Replace Group on the atom under the pointer.
    // The menu command works on the selected atom, which the press picked.
    m_main.item(shift & ui::ssShift ? "MenuDeleteAtom" : "addTemp").Click();
    return;
  }
  endDrag();
}

void EditCommandGroup::endDrag() {
  if (m_main.checked("changeDihed")) {
    m_main.item("changeDihed").SetChecked(false);
    m_main.RefreshAtomList();
    m_main.selectAtomInList(m_main.fieldNumber(*no));
    m_main.SyncSelectedAtom();
  }
  m_main.item("moveAtom").SetChecked(false);
  m_main.item("Move1").SetChecked(false);
  bool partial = false;
  // A group moved by hand changes the Z-matrix: it is rebuilt from the new Cartesians once,
  // at the release, rather than at every step.
  for (const char* name : kPartialModes) partial = partial || m_main.checked(name);
  if (!partial) {
    m_main.RedrawMainView();
    return;
  }
  model::BeginModelEdit();
  model::SaveShownCellOrigin();
  const std::string kept = no->Text();
  model::StoreCartesianCopy();
  model::xyzint();
  m_main.RefreshAtomList();
  m_main.selectAtomInList(m_main.fieldNumber(*no));
  no->SetText(kept);
  for (const char* name : kPartialModes) m_main.item(name).SetChecked(false);
  no_z->SetText(std::to_string(m_main.SavedNoZ));
  model::EndModelEdit();
  model::ShiftShownCellToSavedOrigin();
  m_main.RedrawMainView();
  model::Store().MoleculeChanged = 1;
}

void EditCommandGroup::FormMouseWheel(int delta) {
  // While a field of the panel has the focus the wheel is the field's.
  if (m_main.ActiveControl() != nullptr || delta == 0) return;
  const int position = m_main.viewGroup.Slider1->Position();
  // Fine steps at low m_main.viewGroup.zoom, where a step of 5 would change the size by half.
  const int step = position <= 10 ? 1 : 5;
  m_main.viewGroup.Slider1->SetPosition(delta > 0 ? position + step : position - step);
  m_main.RedrawMainView();
}

void EditCommandGroup::FormGesture(const ui::TGestureEventInfo& info) {
  if (info.GestureID != ui::igiZoom) return;
  if (!info.Begin) {
    const double ratio =
        m_main.LastDistance == 0 ? 1.0 : static_cast<double>(info.Distance) / m_main.LastDistance;
    const long step = std::lround((ratio - 1) * 300);
    // A step of the whole slider's range is a glitch in the reported distance and is dropped.
    if (std::labs(step) < 300)
      m_main.viewGroup.Slider1->SetPosition(m_main.viewGroup.Slider1->Position() +
                                            static_cast<int>(step));
  }
  m_main.LastDistance = info.Distance;
  m_main.RedrawMainView();
}

}  // namespace mainwindow

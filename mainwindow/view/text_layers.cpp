// The text and quantity layers: atom labels and charge discs, the dipole arrow and the
// information lines.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/view/main_view.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"

namespace view {
namespace {

int roundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

ui::TColor textColor() {
  return ui::RGB(fileio::TextColor.r, fileio::TextColor.g, fileio::TextColor.b);
}

// An atom number from an edit; anything that is not an atom of the molecule counts as 1 so a
// stale field cannot reach past the arrays.
int atomOf(const std::string& text, int atomCount) {
  const int n = model::StrToIntDef(text, 0);
  return n >= 1 && n <= atomCount ? n : 1;
}

// The charge set a NumCombo item names; null for "Number" and unknown items.
struct ChargeSet {
  int count;
  const model::StoreArray<double>* values;
};
bool chargeSetOf(const std::string& item, ChargeSet& set) {
  model::MoleculeStore& s = model::Store();
  if (item == "Mulliken Charge")
    set = {s.MullikenCount, &s.MullikenCharge};
  else if (item == "ESP Charge")
    set = {s.EspCount, &s.EspCharge};
  else if (item == "Lowdin Charge")
    set = {s.LowdinCount, &s.LowdinCharge};
  else if (item == "User Charge")
    set = {s.UserChargeCount, &s.UserCharge};
  else if (item == "Spin Density")
    set = {s.SpinCount, &s.SpinDensity};
  else
    return false;
  return true;
}

std::string atomName(int atom) {
  const model::MoleculeStore& s = model::Store();
  const std::string& type = model::ElementTypeName[s.AtomElement[atom]];
  return type.empty() ? s.AtomSymbol[atom] : type;
}

constexpr double kDegrees = 180 / std::numbers::pi;

// g/mol, of the atoms as they are now (see MolecularFormulaOfCounts).
double molecularMass() {
  const model::MoleculeStore& s = model::Store();
  double mass = 0;
  for (int i = 1; i <= model::moleculeAtomCount(); ++i) {
    const int e = s.AtomElement[i];
    if (e >= 0 && e <= model::kLastElementIndex) mass += model::ElementMass[e];
  }
  return mass;
}

}  // namespace

std::string MolecularFormulaOfCounts() {
  // Counted from the atoms at each call: the store's counts are those of the last centring,
  // and commands such as Add Hydrogens do not centre.
  const model::MoleculeStore& s = model::Store();
  std::vector<int> counts(model::kFormulaElementCount + 1, 0);
  for (int i = 1; i <= model::moleculeAtomCount(); ++i) {
    const int e = s.AtomElement[i];
    if (e >= 1 && e <= model::kFormulaElementCount) ++counts[static_cast<std::size_t>(e)];
  }
  std::string carbon, others;
  for (int e = 1; e <= model::kFormulaElementCount; ++e) {
    const int count = counts[static_cast<std::size_t>(e)];
    if (count <= 0) continue;
    const std::string part = model::ElementSymbol[e] + std::to_string(count);
    // Carbon first, the others in the table's order.
    if (model::ElementSymbol[e] == "C")
      carbon = part;
    else
      others += part;
  }
  return carbon + others;
}

double PlaneDistanceOfFourthAtom(int a, int b, int c, int d) {
  if (a == c || b == c || a == b) return -999;
  const model::MoleculeStore& s = model::Store();
  auto point = [&](int i) { return model::TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]}; };
  const model::TVector3 origin = point(c), axis = point(b) - origin;
  model::TVector3 normal = model::TVector3::OuterProd(axis, point(a) - origin);
  // A plane atom in line with the other two gives way to the next atom number, as the
  // orientation by three atoms does.
  for (int next = a + 1; normal.Norm() < 1e-10 && next <= s.AtomCount; ++next)
    if (next != b && next != c) normal = model::TVector3::OuterProd(axis, point(next) - origin);
  if (normal.Norm() < 1e-10) return 0;
  return std::abs((point(d) - origin) * normal) / normal.Norm();
}

std::string MainView::AtomLabel(int atom, double& q) const {
  q = 0;
  ChargeSet charges{0, nullptr};
  if (!chargeSetOf(fields.NumCombo, charges)) return std::to_string(atom) + atomName(atom);
  // No value for an atom past the set's count: no label rather than a stale one.
  if (charges.count <= 0 || atom > charges.count) return "";
  q = (*charges.values)[atom];
  return model::FormatFloatDot("##0.0000", q);
}

void MainView::DrawAtomLabels() {
  const model::MoleculeStore& s = model::Store();
  m_canvas.Font.Size = 12;
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  m_canvas.Font.Color = textColor();
  const double zoom = model::StrToFloatDotDef(fields.zoom, 1);
  ChargeSet charges{0, nullptr};
  const bool chargeItem = chargeSetOf(fields.NumCombo, charges);
  // The dipole arrow's two end atoms get no label.
  const int last = s.DipoleArrowShown == 1 ? s.AtomCount - 2 : s.AtomCount;
  for (int i = 1; i <= last; ++i) {
    const double z = s.AtomDrawZ[i];
    const double radius = model::ElementRadius[s.AtomElement[i]];
    // The label sits right of the atom's drawn ball and a little above its centre.
    const int x = state.ViewOffsetX +
                  roundEven(PerspectiveScale(s.AtomDrawX[i], z) * state.ViewZoom) +
                  roundEven(PerspectiveScale(zoom * radius * state.AtomSizeFactor * 38, z));
    const int y =
        state.ViewOffsetY - roundEven(PerspectiveScale(s.AtomDrawY[i], z) * state.ViewZoom) - 8;
    double q = 0;
    const std::string text = AtomLabel(i, q);
    if (flags.chargeGraph && q != 0) {
      // A negative scale swaps the colours.
      const bool blue = (q > 0 && state.ChargeScale > 0) || (q < 0 && state.ChargeScale <= 0);
      const ui::TColor color = blue ? ui::clBlue : ui::clRed;
      m_canvas.Pen.Color = color;
      DrawFilledCircle(ui::GetRValue(color), ui::GetGValue(color), ui::GetBValue(color),
                       s.AtomDrawX[i], s.AtomDrawY[i], z,
                       std::abs(q) * std::abs(state.ChargeScale));
      m_canvas.Brush.Style = ui::TBrushStyle::Clear;
    }
    // With a charge item chosen, the numbers show only when asked; the discs may show alone.
    if (flags.chargeNum || !chargeItem) m_canvas.TextOut(x, y, text);
  }
}

void MainView::DrawDipoleArrow() {
  const model::MoleculeStore& s = model::Store();
  if (s.DipoleArrowShown == 0 || s.AtomCount < 2) return;
  // The arrow's tail and head are the store's last two atoms.
  const int p = s.AtomCount - 1, q = s.AtomCount;
  const double px = s.AtomX[p], py = s.AtomY[p], pz = s.AtomZ[p];
  const double dx = s.AtomX[q] - px, dy = s.AtomY[q] - py, dz = s.AtomZ[q] - pz;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double k = state.DipoleScale;
  // DipoleScale stretches the arrow; its head, a triangle 0.27 Å long, sits past the end.
  const double ex = px + k * dx, ey = py + k * dy, ez = pz + k * dz;
  m_canvas.Pen.Width = 3;
  DrawColorLine3D(255, 80, 80, px, py, pz, ex, ey, ez);
  m_canvas.Pen.Width = 1;
  const double theta = std::atan2(ey - py, ex - px);
  const double hw = state.AtomSizeFactor * 0.8 * 0.7;
  double tx = px, ty = py, tz = pz;
  if (length != 0) {
    tx = ex + 0.27 * dx / length;
    ty = ey + 0.27 * dy / length;
    tz = ez + 0.27 * dz / length;
  }
  const double half = std::numbers::pi / 2;
  DrawFilledTriangle3D(255, 80, 80, ex + hw * std::cos(theta + half),
                       ey + hw * std::sin(theta + half), ez, ex + hw * std::cos(theta - half),
                       ey + hw * std::sin(theta - half), ez, tx, ty, tz);
  m_canvas.Font.Size = 12;
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  m_canvas.Font.Color = textColor();
  m_canvas.TextOut(state.ViewOffsetX + roundEven(PerspectiveScale(tx, tz) * state.ViewZoom + 5),
                   state.ViewOffsetY - roundEven(PerspectiveScale(ty, tz) * state.ViewZoom + 8),
                   model::FormatFloatDot("##0.000", s.DipoleRefTotal) + " debye");
}

void MainView::DrawMoleculeInfo() {
  if (!flags.molinfo || model::Store().AtomCount == 0) return;
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  m_canvas.Pen.Width = 1;
  const std::vector<std::string> lines = MoleculeInfoLines();
  m_canvas.Font.Color = textColor();
  m_canvas.Font.Size = 10;
  // 14 pixels a line at 10 points.
  for (std::size_t k = 0; k < lines.size(); ++k)
    m_canvas.TextOut(0, static_cast<int>(14 * k), lines[k]);
}

std::vector<std::string> MainView::MoleculeInfoLines() {
  model::MoleculeStore& s = model::Store();
  const int n = s.AtomCount;
  if (n == 0) return {};
  // Measuring fields left at 0 or past the last atom fall back to atoms 1 and 2.
  if (fields.no_z == "0") fields.no_z = "1";
  if (model::StrToIntDef(fields.no_z2, 0) > n) fields.no_z2 = "1";
  if (model::StrToIntDef(fields.no_z3, 0) > n) fields.no_z3 = "2";
  ViewFields shown = fields;
  // Partially Rotate measures from the other end of the chain.
  if (flags.rotGroup2) std::swap(shown.no, shown.no_z2);
  const int a = atomOf(shown.no, n), b = atomOf(shown.no_z, n);
  const int c = atomOf(shown.no_z2, n), d = atomOf(shown.no_z3, n);

  const double length =
      model::PointDistance(s.AtomX[a], s.AtomY[a], s.AtomZ[a], s.AtomX[b], s.AtomY[b], s.AtomZ[b]);
  const bool degenerate = a == b || a == c || b == c;
  const double angle = degenerate ? 0 : model::bangle(1, a, b, c) * kDegrees;
  const double dihedral = degenerate ? 0 : model::CalcDihedral(1, a, b, c, d) * kDegrees;

  std::vector<std::string> lines;
  std::string file = model::CurrentFile;
  // The last 65 characters of a long path: the end names the file.
  if (file.size() > 65) file = "-" + file.substr(file.size() - 65);
  lines.push_back(file);

  // The selected atom in the molecule's own frame: both it and atom 1 are turned back by
  // the view angles, and atom 1 sits at its anchor there.
  model::CalcViewAngles();
  auto unrotate = [&](int atom, double& x, double& y, double& z) {
    x = s.AtomX[atom];
    y = s.AtomY[atom];
    z = s.AtomZ[atom];
    model::RotateXYZ(x, y, z, x, y, z, 0, 0, -s.UndoAngleZ);
    model::RotateXYZ(x, y, z, x, y, z, 0, -s.UndoAngleY, 0);
    model::RotateXYZ(x, y, z, x, y, z, -s.UndoAngleX, 0, 0);
  };
  double x1, y1, z1, xa, ya, za;
  unrotate(1, x1, y1, z1);
  unrotate(a, xa, ya, za);
  const int shownCount = s.DipoleArrowShown != 0 ? n - 2 : n;
  const std::string line2 = s.MolTitle + "  " + model::FormatFloatDot("#,###,##0", shownCount) +
                            "  " + MolecularFormulaOfCounts() + "  " +
                            model::FormatFloatDot("#,###,##0.##", molecularMass()) + "  " +
                            model::FormatFloatDot("##0.##", -fields.DragAngleTotal) + "  " +
                            model::FormatFloatDot("####0.####", xa - x1 + s.Atom1AnchorX) + "  " +
                            model::FormatFloatDot("####0.####", ya - y1 + s.Atom1AnchorY) + "  " +
                            model::FormatFloatDot("####0.####", za - z1 + s.Atom1AnchorZ);
  lines.push_back(line2);

  std::string line3 = shown.no + "-" + shown.no_z + "-" + shown.no_z2 + "-" + shown.no_z3 +
                      " Leng=" + model::FormatFloatDot("#,###,##0.####", length) +
                      " Ang=" + model::FormatFloatDot("##0.#", angle) +
                      " Dihed=" + model::FormatFloatDot("##0.###", dihedral) + " Lper=" +
                      model::FormatFloatDot("####0.###", PlaneDistanceOfFourthAtom(a, b, c, d));
  ChargeSet charges{0, nullptr};
  if (chargeSetOf(fields.NumCombo, charges)) {
    if (charges.count > 0 && charges.count >= a)
      line3 += (fields.NumCombo == "Spin Density" ? " SpinDensity=" : " Charge=") +
               model::FormatFloatDot("##0.0000", (*charges.values)[a]);
  } else if (fields.NumCombo == "Number") {
    line3 += " " + atomName(a);
  }
  lines.push_back(line3);

  const ShownCell cell = CurrentShownCell();
  if (cell.CellShown) {
    const auto& [va, vb, vc] = cell.CellVectors;
    const double volume = (va.y * vb.z - va.z * vb.y) * vc.x + (va.z * vb.x - va.x * vb.z) * vc.y +
                          (va.x * vb.y - va.y * vb.x) * vc.z;
    std::string line4 = "Vol=" + model::FormatFloatDot("#,###,##0.####", volume);
    // The mass of the atoms now: the store's total is that of the last centring, and a crystal
    // from the builder comes without one (the density showed 0).
    // g/cm³: Å³ to cm³ is 1e-24, and the mass in g/mol over Avogadro's number.
    if (volume > 0)
      line4 += " Rho=" + model::FormatFloatDot("#,###,##0.####",
                                               molecularMass() / (volume * 6.0221413e23 * 1e-24));
    lines.push_back(line4);
  }
  return lines;
}

}  // namespace view

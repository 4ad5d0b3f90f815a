#include "mainwindow/view/main_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/view_hooks.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"

namespace view {

MdCellSeam& mdCellSeam() {
  static MdCellSeam seam;
  return seam;
}

void PackPBC() {
  // The MD cell code, when linked, folds the atoms into the cell; otherwise they show as stored.
  if (mdCellSeam().PackPBC) {
    mdCellSeam().PackPBC();
    return;
  }
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomDrawX[i] = s.AtomX[i];
    s.AtomDrawY[i] = s.AtomY[i];
    s.AtomDrawZ[i] = s.AtomZ[i];
  }
}

ShownCell CurrentShownCell() {
  return mdCellSeam().shownCell ? mdCellSeam().shownCell() : ShownCell{};
}

ViewHooks& viewHooks() {
  static ViewHooks hooks;
  return hooks;
}

namespace {
MainView* g_mainView = nullptr;
}  // namespace

MainView* theMainView() {
  return g_mainView;
}

void setTheMainView(MainView* view) {
  g_mainView = view;
}

bool IsFormFMOShowing() {
  return viewHooks().IsFormFMOShowing && viewHooks().IsFormFMOShowing();
}

bool IsPeriodicImageBond(const ShownCell& cell, double dx, double dy, double dz) {
  if (!cell.CellShown || !(cell.periodic[0] || cell.periodic[1] || cell.periodic[2])) return false;
  const model::CellCorners& corner = cell.CellCorners;
  const model::TVector3& o = corner[0][0][0];
  const model::TVector3 edges[3] = {corner[1][0][0] - o, corner[0][1][0] - o, corner[0][0][1] - o};
  // A bond that some periodic image makes shorter joins two images, not the atoms as drawn; the
  // 1 mÅ margin keeps an exactly equal image from counting.
  const double limit = std::sqrt(dx * dx + dy * dy + dz * dz) - 0.001;
  auto range = [&](int axis) { return cell.periodic[static_cast<std::size_t>(axis)] ? 1 : 0; };
  for (int i = -range(0); i <= range(0); ++i)
    for (int j = -range(1); j <= range(1); ++j)
      for (int k = -range(2); k <= range(2); ++k) {
        const double x = dx + i * edges[0].x + j * edges[1].x + k * edges[2].x;
        const double y = dy + i * edges[0].y + j * edges[1].y + k * edges[2].y;
        const double z = dz + i * edges[0].z + j * edges[1].z + k * edges[2].z;
        if (std::sqrt(x * x + y * y + z * z) < limit) return true;
      }
  return false;
}

bool MainView::workSetActive() const {
  return flags.PDBEdit || IsFormFMOShowing();
}

void MainView::atomColor(int atom, int& r, int& g, int& b) const {
  const int e = model::Store().AtomElement[atom];
  r = model::ElementRGB[1][e];
  g = model::ElementRGB[2][e];
  b = model::ElementRGB[3][e];
}

double MainView::atomRadius(int atom) const {
  return model::ElementRadius[model::Store().AtomElement[atom]] * state.AtomSizeFactor;
}

bool MainView::atomShown(int atom, bool outsideWorkShown) const {
  const model::MoleculeStore& s = model::Store();
  // With the dipole arrow shown, its two ends are the store's last two atoms.
  if (s.DipoleArrowShown == 1 && atom > s.AtomCount - 2) return false;
  // Dummy atoms show only when asked for.
  if (!flags.Check2 && model::IsDummyElement(s.AtomElement[atom])) return false;
  // Kind 0 is no residue and kind 9 a ligand or solvent: neither belongs to a backbone.
  if (flags.Backbone && (s.AtomBackbone[atom] == 0 || s.AtomBackbone[atom] == 9)) return false;
  // While the PDB editor or the FMO window is open, only their work set is drawn.
  if (!outsideWorkShown && workSetActive() && s.AtomWork[atom] == 0) return false;
  return true;
}

bool MainView::bondShown(int bond) const {
  const model::MoleculeStore& s = model::Store();
  const int a = s.BondAtom1[bond], b = s.BondAtom2[bond];
  if (flags.Backbone && !backboneBond(bond)) return false;
  return !IsPeriodicImageBond(m_cell, s.AtomDrawX[b] - s.AtomDrawX[a],
                              s.AtomDrawY[b] - s.AtomDrawY[a], s.AtomDrawZ[b] - s.AtomDrawZ[a]);
}

int MainView::beginModel() {
  // Folded into the cell before anything is drawn: every draw reads the Draw coordinates.
  PackPBC();
  m_cell = CurrentShownCell();
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  return m_canvas.Pen.Width;
}

bool MainView::backboneBond(int bond) const {
  const model::MoleculeStore& s = model::Store();
  auto backbone = [&](int i) { return s.AtomBackbone[i] != 0 && s.AtomBackbone[i] != 9; };
  return backbone(s.BondAtom1[bond]) && backbone(s.BondAtom2[bond]);
}

void MainView::modelTail() {
  if (viewHooks().DrawPointGroupElements) viewHooks().DrawPointGroupElements();
  DrawTranslationBox();
  DrawCellBox();
  if (flags.setDipoleOn) DrawDipoleArrow();
  DrawMoleculeInfo();
}

void MainView::DrawModelBS1() {
  const model::MoleculeStore& s = model::Store();
  if (s.AtomCount == 0) return;
  const int penWidth = beginModel();
  // The flat style draws all outlines one pixel wide, whatever the user's pen.
  m_canvas.Pen.Width = 1;
  int r, g, b;
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (!atomShown(i, false)) continue;
    m_canvas.Pen.Color = ui::clBlack;
    atomColor(i, r, g, b);
    const double radius = atomRadius(i);
    DrawFilledCircle(r, g, b, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], radius);
    if (flags.superview) {
      m_canvas.Pen.Width = 1;
      if (s.AtomWork[i] == 1)
        DrawCircleOutline(0, 0, 255, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], 0.7 * radius);
    }
  }
  const model::TRGB& bond = fileio::BondColor;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (!bondShown(k)) continue;
    const int a = s.BondAtom1[k], c = s.BondAtom2[k];
    m_canvas.Pen.Width = 1;
    DrawColorLine3D(bond.r / 2, bond.g / 2, bond.b / 2, s.AtomDrawX[a], s.AtomDrawY[a],
                    s.AtomDrawZ[a], s.AtomDrawX[c], s.AtomDrawY[c], s.AtomDrawZ[c]);
    if (flags.superview && s.AtomWork[a] == 1) {
      m_canvas.Pen.Width = 1;
      DrawColorLine3D(0, 0, 255, s.AtomDrawX[a], s.AtomDrawY[a], s.AtomDrawZ[a], s.AtomDrawX[c],
                      s.AtomDrawY[c], s.AtomDrawZ[c]);
    }
  }
  modelTail();
  // The caller's pen width comes back.
  m_canvas.Pen.Width = penWidth;
}

void MainView::DrawModelBS2() {
  const model::MoleculeStore& s = model::Store();
  beginModel();
  const int n = s.AtomCount, m = s.BondCount;

  // Painter's order, far first. Equal depths may come in any order; taken in number order they
  // keep the picture the same from one redraw to the next (the order a stable sort gives, without
  // its buffer: a bond list of millions would hold another half of itself while sorting).
  std::vector<int> atoms(static_cast<std::size_t>(n)), bonds(static_cast<std::size_t>(m));
  std::vector<double> keys(static_cast<std::size_t>(m));
  std::iota(atoms.begin(), atoms.end(), 1);
  std::iota(bonds.begin(), bonds.end(), 1);
  for (int k = 1; k <= m; ++k)
    keys[static_cast<std::size_t>(k - 1)] =
        (s.AtomDrawZ[s.BondAtom1[k]] + s.AtomDrawZ[s.BondAtom2[k]]) / 2;
  std::sort(atoms.begin(), atoms.end(), [&](int a, int b) {
    const double za = s.AtomDrawZ[a], zb = s.AtomDrawZ[b];
    return za < zb || (za == zb && a < b);
  });
  std::sort(bonds.begin(), bonds.end(), [&](int a, int b) {
    const double ka = keys[static_cast<std::size_t>(a - 1)],
                 kb = keys[static_cast<std::size_t>(b - 1)];
    return ka < kb || (ka == kb && a < b);
  });

  const bool workSet = workSetActive();
  const double w = stickWidthPixels();
  const model::TRGB& bc = fileio::BondColor;
  int r, g, b;
  auto drawAtom = [&](int i) {
    if (!atomShown(i, true)) return;
    atomColor(i, r, g, b);
    const double radius = atomRadius(i);
    // Atoms outside the work set are drawn small, so the work set stands out.
    if (workSet && s.AtomWork[i] == 0) {
      DrawShadedBall(r, g, b, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], 0.3 * radius);
      return;
    }
    DrawShadedBall(r, g, b, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], radius);
    if (flags.superview) {
      m_canvas.Pen.Width = 2;
      if (s.AtomWork[i] == 1)
        DrawCircleOutline(0, 0, 255, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], 0.7 * radius);
    }
  };
  auto drawBond = [&](int k) {
    if (flags.Backbone && !backboneBond(k)) return;
    const int a = s.BondAtom1[k], c = s.BondAtom2[k];
    const double x1 = s.AtomDrawX[a], y1 = s.AtomDrawY[a], z1 = s.AtomDrawZ[a];
    const double x2 = s.AtomDrawX[c], y2 = s.AtomDrawY[c], z2 = s.AtomDrawZ[c];
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Atoms outside the work set are drawn small and their bonds thin, so the work set stands out.
    const bool thin = workSet && (s.AtomWork[a] == 0 || s.AtomWork[c] == 0);
    if (!thin && IsPeriodicImageBond(m_cell, dx, dy, dz)) return;
    if (length == 0) return;
    // The stick starts at the ball's surface, so it does not show through a shaded ball.
    const double share = thin ? 0.3 : 1.0;
    const double f1 = share * atomRadius(a) / length, f2 = share * atomRadius(c) / length;
    const double sx1 = x1 + dx * f1, sy1 = y1 + dy * f1, sz1 = z1 + dz * f1;
    const double sx2 = x2 - dx * f2, sy2 = y2 - dy * f2, sz2 = z2 - dz * f2;
    if (thin) {
      DrawShadedStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, 0.3 * w);
      return;
    }
    const int type = s.BondType[k];
    // Type 5 is a contact, not a chemical bond (valence counts skip it): a thin red line.
    if (type == 5) {
      m_canvas.Pen.Width = static_cast<int>(std::nearbyint(w / 2));
      DrawColorLine3D(255, 0, 0, sx1, sy1, sz1, sx2, sy2, sz2);
      return;
    }
    if (!flags.MultiBonds) {
      DrawShadedStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, w);
      return;
    }
    switch (type) {
      case 2:
        DrawDoubleStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, w);
        break;
      case 3:
        DrawTripleStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, w);
        break;
      case 4:
        DrawAromaticStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, w);
        break;
      default:
        // Types beyond 5 are not bonds that can be drawn.
        if (type > 5) return;
        DrawShadedStick(bc.r, bc.g, bc.b, sx1, sy1, sz1, sx2, sy2, sz2, w / 1.2);
        break;
    }
    if (flags.superview && s.AtomWork[a] == 1) {
      m_canvas.Pen.Width = 2;
      DrawColorLine3D(0, 0, 255, sx1, sy1, sz1, sx2, sy2, sz2);
    }
  };

  // Merge the two depth-sorted lists so balls and sticks overlap correctly in the painter's order.
  std::size_t ai = 0, bi = 0;
  while (ai < atoms.size() || bi < bonds.size()) {
    if (bi == bonds.size() ||
        (ai < atoms.size() &&
         s.AtomDrawZ[atoms[ai]] <= keys[static_cast<std::size_t>(bonds[bi] - 1)])) {
      drawAtom(atoms[ai++]);
    } else {
      drawBond(bonds[bi++]);
    }
  }
  modelTail();
}

void MainView::DrawModelWire() {
  const model::MoleculeStore& s = model::Store();
  if (s.AtomCount == 0) return;
  const int penWidth = beginModel();
  m_canvas.Pen.Width = 1;
  // Bonded atoms show as their bonds; only the lone ones need a dot.
  std::vector<char> bonded(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  for (int k = 1; k <= s.BondCount; ++k) {
    bonded[static_cast<std::size_t>(s.BondAtom1[k])] = 1;
    bonded[static_cast<std::size_t>(s.BondAtom2[k])] = 1;
  }
  int r, g, b;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (!bondShown(k)) continue;
    const int a = s.BondAtom1[k], c = s.BondAtom2[k];
    const double x1 = s.AtomDrawX[a], y1 = s.AtomDrawY[a], z1 = s.AtomDrawZ[a];
    const double x2 = s.AtomDrawX[c], y2 = s.AtomDrawY[c], z2 = s.AtomDrawZ[c];
    // Each half of a bond takes its atom's colour.
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2, mz = (z1 + z2) / 2;
    atomColor(a, r, g, b);
    DrawColorLine3D(r / 2, g / 2, b / 2, x1, y1, z1, mx, my, mz);
    atomColor(c, r, g, b);
    DrawColorLine3D(r / 2, g / 2, b / 2, mx, my, mz, x2, y2, z2);
    if (flags.superview && s.AtomWork[a] == 1) DrawColorLine3D(0, 0, 255, x1, y1, z1, x2, y2, z2);
  }
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (bonded[static_cast<std::size_t>(i)] || !atomShown(i, false)) continue;
    atomColor(i, r, g, b);
    DrawFilledCircle(r, g, b, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], 0.1);
    if (flags.superview && s.AtomWork[i] == 1)
      DrawCircleOutline(0, 0, 255, s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], 0.1);
  }
  modelTail();
  m_canvas.Pen.Width = penWidth;
}

void MainView::DrawTranslationBox() {
  const model::MoleculeStore& s = model::Store();
  if (s.TranslationVectorCount <= 0 || s.AtomCount < 8) return;
  // Corners c0 .. c7: origin, +a, +b, +c, +a+b, +b+c, +a+c, +a+b+c.
  static constexpr int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 6}, {2, 4},
                                        {3, 6}, {2, 5}, {3, 5}, {4, 7}, {5, 7}, {6, 7}};
  // The box's eight corners are stored as the last eight atoms.
  const int first = s.AtomCount - 7;
  const model::TRGB& bc = fileio::BondColor;
  m_canvas.Pen.Width = 1;
  for (const auto& edge : kEdges) {
    const int a = first + edge[0], c = first + edge[1];
    DrawColorLine3D(bc.r / 2, bc.g / 2, bc.b / 2, s.AtomX[a], s.AtomY[a], s.AtomZ[a], s.AtomX[c],
                    s.AtomY[c], s.AtomZ[c]);
  }
}

void MainView::DrawCellBox() {
  const ShownCell cell = CurrentShownCell();
  if (!cell.CellShown) return;
  const model::TRGB& bc = fileio::BondColor;
  m_canvas.Pen.Width = 1;
  // Each corner joins the three corners whose numbers differ by one bit: twelve edges, none
  // twice.
  for (int a = 0; a < 8; ++a)
    for (int bit = 4; bit >= 1; bit >>= 1) {
      if (a & bit) continue;
      const model::TVector3& p = model::numberedCorner(cell.CellCorners, a);
      const model::TVector3& q = model::numberedCorner(cell.CellCorners, a | bit);
      DrawColorLine3D(bc.r / 2, bc.g / 2, bc.b / 2, p.x, p.y, p.z, q.x, q.y, q.z);
    }
}

void MainView::DrawMoleculeModel() {
  ClearMainView();
  if (flags.BS1) DrawModelBS1();
  if (flags.BS2) DrawModelBS2();
  if (flags.Wire) DrawModelWire();
}

void MainView::RedrawMainView() {
  // A batch of edits draws once at its end.
  // Orbital mode draws the plotted orbital, which takes long: the cursor says so.
  if (model::SuspendUpdates == 1) return;
  // A batch run's window is kept small and looked at by no one: the run is the file's engine
  // job, and drawing a large molecule (or a title of megabytes) would only hold it up. The file
  // of the command line still opens here.
  if (!model::BatchMode.empty()) {
    if (deferredOpen) deferredOpen();
    return;
  }
  if (flags.orbitalMode && viewHooks().psiPlot) {
    if (setCursor) setCursor(ui::crHourGlass);
    if (viewHooks().setPlotCursor) viewHooks().setPlotCursor(ui::crHourGlass);
    const bool plotted = viewHooks().psiPlot();
    if (setCursor) setCursor(ui::crDefault);
    if (viewHooks().setPlotCursor) viewHooks().setPlotCursor(ui::crDefault);
    if (plotted) {
      PaintMainView();
      return;
    }
  }
  DrawMoleculeModel();
  if (flags.Check3) DrawAtomMarks();
  DrawEditOverlay();
  if (flags.spaceFill) DrawSpaceFillingModel();
  if (flags.Check1) DrawAtomLabels();
  if (flags.meSh) DrawMesh();
  if (flags.viewAxis) DrawAxisTriad();
  // The file named on the command line opens at the first full redraw, once the window can
  // show it; later redraws find nothing to open.
  if (deferredOpen) deferredOpen();
  PaintMainView();
}

void MainView::DrawQuickPreview(bool wireWhenChecked) {
  ClearMainView();
  // The quick picture for each step of a slider's drag: flat balls, or wire when asked.
  if (wireWhenChecked && flags.Wire)
    DrawModelWire();
  else
    DrawModelBS1();
  if (flags.meSh) DrawMesh();
  if (flags.viewAxis) DrawAxisTriad();
  PaintMainView();
}

}  // namespace view

// The main view: the software projection of the molecule onto an off-screen bitmap, its
// drawing primitives and the layers of the picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mainwindow/view/md_cell_seam.h"
#include "mainwindow/view/view_state.h"
#include "model/rgb.h"
#include "ui/canvas.h"

namespace view {

// Draws on the bitmap it is given (the main window's Image2) and never tells a window about
// single primitives: Paint (PaintMainView) hands the finished picture over once. Coordinates
// are in Å; colours are components 0 .. 255.
class MainView {
 public:
  explicit MainView(ui::Bitmap& bitmap);
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;

  ViewState state;
  DisplayFlags flags;
  ViewFields fields;
  // PaintMainView's copy of the bitmap onto the paint box.
  std::function<void()> onPaint;
  // The command-line file's open, which the first full redraw runs before it paints.
  std::function<void()> deferredOpen;
  // The cursor of the main window and of Panel1 (crDefault, crCross, crHourGlass).
  std::function<void(int cursor)> setCursor;

  ui::Canvas& Canvas() { return m_canvas; }
  ui::Bitmap& bitmap() { return *m_bitmap; }

  // Projection: the value scaled by the perspective factor at that depth.
  double PerspectiveScale(double value, double depth) const;
  // Pixel of a point without perspective.
  ui::TPoint project(double x, double y) const;
  // The pixel box of a disc of radius r at (x, y) without perspective.
  ui::TRect discBox(double x, double y, double r) const;

  // Primitives. Note DrawFilledCircle's order: colour, position, depth, radius.
  void DrawFilledCircle(int r, int g, int b, double x, double y, double z, double radius);
  void DrawFlatDisc(int r, int g, int b, double x, double y, double radius);
  void DrawCircleOutline(int r, int g, int b, double x, double y, double z, double radius);
  void DrawCircleOutline2D(int r, int g, int b, double x, double y, double radius);
  void DrawShadedBall(int r, int g, int b, double x, double y, double z, double radius);
  void DrawShadedBall2D(int r, int g, int b, double x, double y, double radius);
  void DrawColorLine(int r, int g, int b, double x1, double y1, double x2, double y2);
  void DrawColorLine3D(int r, int g, int b, double x1, double y1, double z1, double x2, double y2,
                       double z2);
  void DrawStickSegment(int r, int g, int b, double x1, double y1, double x2, double y2);
  void DrawShadedStick2D(int r, int g, int b, double x1, double y1, double x2, double y2);
  // Width in pixels before perspective.
  void DrawShadedStick(int r, int g, int b, double x1, double y1, double z1, double x2, double y2,
                       double z2, double width);
  void DrawDoubleStick(int r, int g, int b, double x1, double y1, double z1, double x2, double y2,
                       double z2, double width);
  void DrawTripleStick(int r, int g, int b, double x1, double y1, double z1, double x2, double y2,
                       double z2, double width);
  void DrawAromaticStick(int r, int g, int b, double x1, double y1, double z1, double x2, double y2,
                         double z2, double width);
  void DrawFilledTriangle3D(int r, int g, int b, double x1, double y1, double z1, double x2,
                            double y2, double z2, double x3, double y3, double z3);
  void ClearMainView();
  void PaintMainView();
  void ShowViewMessage(const std::string& text);

  // The whole picture from the store and the settings, then painted. Nothing while
  // SuspendUpdates is 1.
  void RedrawMainView();
  void DrawMoleculeModel();
  void DrawModelBS1();
  void DrawModelBS2();
  void DrawModelWire();
  void DrawTranslationBox();
  void DrawCellBox();
  void DrawSpaceFillingModel();
  void DrawAtomLabels();
  void DrawDipoleArrow();
  void DrawMoleculeInfo();
  // The information lines (file, molecule, measurement, cell), repairing the measurement
  // fields as the picture does.
  std::vector<std::string> MoleculeInfoLines();
  // The label text of an atom by the NumCombo item, and its charge (0 for "Number" and for
  // atoms beyond the charge set).
  std::string AtomLabel(int atom, double& q) const;
  void DrawAtomMarks();
  void DrawEditOverlay();
  void DrawMesh();
  void DrawAxisTriad();
  // The slider preview: BS1 (or wire when asked), mesh and triad, painted.
  void DrawQuickPreview(bool wireWhenChecked);

  // Bond width of the BS2 model in pixels: stickW × ViewZoom / 33.
  double stickWidthPixels() const;
  // Where atom i's drawing coordinates land on the bitmap, with perspective.
  void screenPosition(int atom, double& x, double& y) const;

 private:
  void setColors(int r, int g, int b);  // pen and brush
  // PackPBC, the shown cell and a clear brush; returns the pen width to restore.
  int beginModel();
  bool backboneBond(int bond) const;
  void modelTail();
  bool atomShown(int atom, bool outsideWorkShown) const;
  bool bondShown(int bond) const;
  bool workSetActive() const;
  void atomColor(int atom, int& r, int& g, int& b) const;
  double atomRadius(int atom) const;

  ShownCell m_cell;  // taken at the start of each model

  ui::Bitmap* m_bitmap;
  ui::Canvas m_canvas;
};

// True when a bond of vector d (drawing coordinates) is left out because one of its images
// shifted by a cell edge along the periodic axes of the shown cell is shorter.
bool IsPeriodicImageBond(const ShownCell& cell, double dx, double dy, double dz);

// The formula of the molecule's atoms: C first, then the others in table order ("C6H6",
// "H2O1").
std::string MolecularFormulaOfCounts();
// Distance of atom no_z3 from the plane of atoms no_z2, no_z and no; -999 for a degenerate
// choice.
double PlaneDistanceOfFourthAtom(int a, int b, int c, int d);

// Pixels per Å of a zoom slider position: 34 at 100, 0.05 when the position gives 0.
double ViewZoomOfSlider(int position);

ui::TColor colorOf(int r, int g, int b);
// Each component × numerator / denominator in integer arithmetic.
ui::TColor fractionOf(int r, int g, int b, int numerator, int denominator);

}  // namespace view

// The display settings that all views of one window share.
#pragma once

#include <string>

namespace crystal::views {

// Stored as numbers by the windows' menus: keep the order.
enum TDrawMethod : int {
  DRAW_BS1 = 0,   // flat discs and thin bond lines: the fast drawing
  DRAW_BS2 = 1,   // shaded balls and tube bonds in depth order
  DRAW_WIRE = 2,  // nothing sets it; drawn as DRAW_BS1
};

// One per window, owned by the window; the views read it on every drawing. Windows change
// the fields directly and then ask for a redraw.
class TViewParam {
 public:
  TViewParam() { Init(); }
  virtual ~TViewParam() = default;
  void Init();

  std::string m_title;
  bool m_bDrawAnnotation = false;  // element labels at the atoms
  bool m_bDrawMark = false;        // the ring around the selected atom
  bool m_bDrawCell = true;
  // A mouse button is held in a view: views of more than 500 visible atoms then draw fast.
  bool m_bDragging = false;
  TDrawMethod m_eDrawMethod = DRAW_BS2;
  double m_dFactorZoom = 1.0;      // at 1.0 one length unit is 34 pixels
  double m_dFactorAtom = 0.25;     // drawn ball radius = element radius x this
  double m_dFactorBond = 10.0;     // bond tube width in pixels before the zoom
  double m_dFactorPerspect = 0.0;  // depth scaling per length unit; 0 is parallel
  // Before each drawing, move the cameras to look at the model centre.
  bool m_bCentering = true;
  bool m_bThreeView = false;  // four views instead of one
};

// The crystal builder's settings.
class TCrystalViewParam : public TViewParam {
 public:
  TCrystalViewParam() { Init(); }
  void Init();

  // Periodic images hatched, their bonds thin lines.
  bool m_bTranslucent = true;
  // Mark the origin of the transformed cell.
  bool m_bDrawReformOrigin = false;
  // The transformed cell instead of the crystal's.
  bool m_bDrawReformCell = false;
  bool m_bDrawMiller = false;
  // Every repeated cell, not just one.
  bool m_bDrawMultiCell = true;
  bool m_bDrawBond = true;
};

}  // namespace crystal::views

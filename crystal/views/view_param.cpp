#include "crystal/views/view_param.h"

namespace crystal::views {

void TViewParam::Init() {
  m_title = "Quorvalen Solid State";
  m_bDrawAnnotation = false;
  m_bDrawMark = false;
  m_bDrawCell = true;
  m_bDragging = false;
  m_eDrawMethod = DRAW_BS2;
  m_dFactorZoom = 1.0;
  m_dFactorAtom = 0.25;
  m_dFactorBond = 10.0;
  m_dFactorPerspect = 0.0;
  m_bCentering = true;
  m_bThreeView = false;
}

void TCrystalViewParam::Init() {
  TViewParam::Init();
  m_title = "Quorvalen Crystal Builder";
  m_bTranslucent = true;
  m_bDrawReformOrigin = false;
  m_bDrawReformCell = false;
  m_bDrawMiller = false;
  m_bDrawMultiCell = true;
  m_bDrawBond = true;
}

}  // namespace crystal::views

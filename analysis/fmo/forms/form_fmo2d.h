// The FMO pair map "FormFMO2D": the chart's quantity for every pair of its column range as
// coloured cells with a 13-band legend; a click selects the pair in the chart.
#pragma once

#include "analysis/fmo/fmo_chart.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace fmo {

class TFormFMO;

class TFormFMO2D : public ui::Form {
 public:
  explicit TFormFMO2D(TFormFMO& chart);

  void drawClick();
  // The level range of the chart's quantity; the level bar back at 100.
  void zlevel();
  void PaintBox2Draw();
  // What the map's and the scale's paints draw, without asking for a paint.
  void paintMap();
  void paintScale();
  void FormResize();
  // Cell units to pixels and back: textmag pixels a cell, the map 10 in and 30 down.
  int ipx(double x) const;
  int ipy(double y) const;
  double xpi(int px) const;
  double ypi(int py) const;
  // The band of a value with the levels in the edits.
  int ncolOf(double x) const;

  int wdiff = 0, fhdiff = 0;
  // The quantity's own levels before the level bar scales them; zstep is one legend band.
  float zzmax = 0, zzmin = 0, zstep = 0;

  ui::PaintBox* PaintBox1 = nullptr;
  ui::PaintBox* PaintBox2 = nullptr;
  ui::Edit* zmax = nullptr;
  ui::Edit* zmin = nullptr;
  ui::Edit* textmag = nullptr;
  ui::Edit* textRow = nullptr;
  ui::Edit* textColumn = nullptr;
  ui::ScrollBar* magcombo = nullptr;
  ui::ScrollBar* zScrollBar = nullptr;
  ui::CheckBox* checkcur = nullptr;

 private:
  void paintBox1MouseUp(int x, int y);
  TFormFMO& m_chart;
};

}  // namespace fmo

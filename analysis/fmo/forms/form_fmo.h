// The FMO interaction chart "FormFMO": the pair quantities of one row fragment as bars over a
// range of column fragments, the selected pair's values, and the main view's fragment filter.
#pragma once

#include <array>
#include <functional>

#include "analysis/fmo/fmo_chart.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace fmo {

class TFormFMO2D;

class TFormFMO : public ui::Form {
 public:
  TFormFMO();

  // The GAMESS reader's hand-over: the window shown afresh for FormFMOData().
  void showResult();
  void FormShow();
  void drawClick();
  // What the chart's paint draws, without asking for a paint.
  void paintChart();
  void curBarset();
  void FormResize();
  // The ticked quantity boxes, in table order.
  FmoTicks ticks() const;
  // Row and column fragment of the selection; 0 when the window holds no fragments.
  int rowIndex() const;
  int columnIndex() const;
  // The column range as typed, 0 for a text that is no number.
  int rangeFirst() const;
  int rangeLast() const;
  // The pair map's click: selects the pair.
  // row as the row bar's position (from 0), column as a fragment number (from 1).
  void selectPair(int row, int column);

  TFormFMO2D* FormFMO2D = nullptr;
  // The main window's growth over its designed width and height; the layout takes a share.
  int wdiff = 0, fhdiff = 0;
  std::function<void()> redrawMainView;

  ui::ComboBox* fragCombo1 = nullptr;
  ui::ComboBox* frange1 = nullptr;
  ui::ComboBox* frange2 = nullptr;
  ui::ScrollBar* ScrollBar1 = nullptr;
  ui::ScrollBar* curBar = nullptr;
  ui::ScrollBar* hightBar = nullptr;
  ui::ScrollBar* widthBar = nullptr;
  ui::Edit* curtext = nullptr;
  ui::Edit* highttext = nullptr;
  ui::Edit* widthtext = nullptr;
  ui::Edit* fragname1 = nullptr;
  ui::Edit* fragname2 = nullptr;
  std::array<ui::CheckBox*, kFmoTableCount> quantityChecks{};
  std::array<ui::Edit*, kFmoTableCount> valueEdits{};
  ui::CheckBox* condimer = nullptr;
  ui::CheckBox* cursor = nullptr;
  ui::CheckBox* Check2D = nullptr;
  ui::CheckBox* Checkfrag1 = nullptr;
  ui::CheckBox* Checkfrag2 = nullptr;
  ui::PaintBox* PaintBox1 = nullptr;

 private:
  void quantityClick(FmoTable table);
  void markFragments();
  void redrawBoth();
  FmoChartAxes axes() const;
  bool m_settingTicks = false;
};

}  // namespace fmo

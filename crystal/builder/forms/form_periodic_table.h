// TFormPeriodicTable: the element picker of the asymmetric-unit step: one button per element
// laid out as a periodic table.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::builder {

// (column 1 .. 18, row 1 .. 10) of an atomic number in the 18-column table, the lanthanides
// and actinides in rows 9 and 10; (0, 0) for numbers without a place.
std::pair<int, int> TablePos(int n);

class TFormPeriodicTable : public ui::Form {
 public:
  using TSelectAtom = std::function<void()>;

  TFormPeriodicTable();

  void RegisterProcedure(TSelectAtom proc) { m_Proc = std::move(proc); }
  void SetSelectedAtom(const std::string&) {}
  // The symbol of the last element clicked.
  std::string Selected() const;
  // The element lines of the settings file, as many as its settings line counts; a line
  // that cannot be read is left out with a line in the debug log.
  void ReadAtoms(const std::string& fileName);
  void UpdateView();
  void FormCreate();
  void ButtonClick(const ui::Component& Sender);

  std::vector<ui::Button*> m_Buttons;
  int m_iPixRowOffset = 0;
  int m_iPixColOffset = 0;
  std::vector<int> m_iPixRow;
  std::vector<int> m_iPixCol;
  int m_nCellHeight = 25;
  int m_nCellWidth = 25;
  int m_nCountsColCell = 10;
  int m_nCountsRowCell = 18;
  std::vector<int> m_Number;
  std::vector<std::string> m_Symbol;
  std::vector<double> m_Weight;
  int m_nCount = 0;
  int m_iSelected = 0;
  TSelectAtom m_Proc;
};

}  // namespace crystal::builder

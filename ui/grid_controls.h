// String grids and value-list editors.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/strings.h"

namespace ui {

// Cells are addressed (column, row) from 0, fixed rows and columns included. Setting cells
// or sizes from code fires nothing. The user's cell choice asks OnSelectCell, then moves
// Col/Row and fires OnClick; the user's edit (only with Editing set) stores the text and
// fires OnSetEditText. Out-of-range cells throw std::out_of_range.
class StringGrid : public Control {
 public:
  using TSelectCellEvent =
      std::function<void(Component& sender, int col, int row, bool& canSelect)>;
  using TSetEditEvent =
      std::function<void(Component& sender, int col, int row, const std::string& value)>;

  explicit StringGrid(std::string name);
  int ColCount() const { return m_colCount; }
  int RowCount() const { return m_rowCount; }
  void SetColCount(int count) { resize(count, m_rowCount); }
  void SetRowCount(int count) { resize(m_colCount, count); }
  int FixedCols() const { return m_fixedCols; }
  int FixedRows() const { return m_fixedRows; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);
  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::string text);
  int Col() const { return m_col; }
  int Row() const { return m_row; }
  void SetCol(int col);
  void SetRow(int row);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int DefaultColWidth() const { return m_defaultColWidth; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return m_defaultRowHeight; }
  void SetDefaultRowHeight(int height);
  bool Editing() const { return m_editing; }
  void SetEditing(bool editing);
  // Empties every cell, sizes stay.
  void ClearCells();

  // The first row below the fixed ones that is in view.
  int TopRow() const { return m_topRow; }

  TSelectCellEvent OnSelectCell;
  TSetEditEvent OnSetEditText;
  // After the user scrolled the cells.
  TNotifyEvent OnTopLeftChanged;
  bool userSelectCell(int col, int row);
  bool userEditCell(int col, int row, std::string text);
  // The user scrolled so that `row` is the top row in view (held to the scrollable rows).
  bool userScroll(int row);

  // The rows whose cells changed since the binding last looked.
  ChangedRange takeChanges() { return m_changedRows.take(); }

 private:
  ChangedRange m_changedRows;
  void resize(int cols, int rows);
  std::size_t index(int col, int row) const;
  int m_colCount = 0, m_rowCount = 0, m_fixedCols = 1, m_fixedRows = 1;
  int m_col = 1, m_row = 1;
  int m_topRow = 1;
  int m_defaultColWidth = 64, m_defaultRowHeight = 24;
  bool m_editing = false;
  std::vector<std::string> m_cells;
  std::vector<int> m_colWidths;
};

// Rows of "key=value" in Strings; row 0 is the title row, so Strings line i is grid row
// i + 1. Setting from code fires nothing; the user's value edit stores it and fires
// OnSetEditText, then OnStringsChange.
class ValueListEditor : public Control {
 public:
  using TSetEditEvent =
      std::function<void(Component& sender, int col, int row, const std::string& value)>;

  explicit ValueListEditor(std::string name);
  ui::Strings& Strings() { return m_strings; }
  const ui::Strings& Strings() const { return m_strings; }
  int RowCount() const { return m_strings.Count() + 1; }
  // The key and value of grid row `row` (1 ..); throws std::out_of_range otherwise.
  std::string Keys(int row) const;
  std::string Values(const std::string& key) const { return m_strings.Values(key); }
  void SetValues(const std::string& key, const std::string& value) {
    m_strings.SetValues(key, value);
  }
  std::string Cells(int col, int row) const;
  const std::string& TitleKey() const { return m_titleKey; }
  const std::string& TitleValue() const { return m_titleValue; }
  void SetTitleCaptions(std::string key, std::string value);

  TSetEditEvent OnSetEditText;
  TNotifyEvent OnStringsChange;
  bool userEditValue(int row, const std::string& value);

 private:
  ui::Strings m_strings;
  std::string m_titleKey = "Key";
  std::string m_titleValue = "Value";
};

}  // namespace ui

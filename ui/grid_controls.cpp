#include "ui/grid_controls.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

StringGrid::StringGrid(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
  // Five by five, as a new grid starts in the VCL.
  resize(5, 5);
}

void StringGrid::resize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  std::vector<std::string> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
  // The cells that still fit keep their text.
  for (int r = 0; r < std::min(rows, m_rowCount); ++r)
    for (int c = 0; c < std::min(cols, m_colCount); ++c)
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
            static_cast<std::size_t>(c)] = std::move(m_cells[index(c, r)]);
  m_cells = std::move(cells);
  // A new column count moves every cell of the row-major store: every row is new to the window.
  if (cols != m_colCount) m_changedRows.markAll();
  // Only the new rows need drawing.
  else if (rows > m_rowCount)
    m_changedRows.mark(m_rowCount, ChangedRange::kToEnd);
  m_colCount = cols;
  m_rowCount = rows;
  m_colWidths.resize(static_cast<std::size_t>(cols), m_defaultColWidth);
  // The current cell stays inside the grid.
  if (m_col >= cols) m_col = std::max(cols - 1, 0);
  if (m_row >= rows) m_row = std::max(rows - 1, 0);
  notify(Property::Cells);
}

std::size_t StringGrid::index(int col, int row) const {
  if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
    throw std::out_of_range("Grid index out of range (" + std::to_string(col) + ", " +
                            std::to_string(row) + ")");
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_colCount) +
         static_cast<std::size_t>(col);
}

const std::string& StringGrid::Cells(int col, int row) const {
  return m_cells[index(col, row)];
}

void StringGrid::SetCells(int col, int row, std::string text) {
  auto& cell = m_cells[index(col, row)];
  // Unchanged text tells no one, so refilling a large grid cell by cell stays cheap.
  if (cell == text) return;
  cell = std::move(text);
  // Only this row is rewritten in the window.
  m_changedRows.mark(row, row);
  notify(Property::Cells);
}

void StringGrid::SetFixedCols(int count) {
  m_fixedCols = count;
  notify(Property::Options);
}

void StringGrid::SetFixedRows(int count) {
  m_fixedRows = count;
  notify(Property::Options);
}

void StringGrid::SetCol(int col) {
  // Throws for a cell outside the grid before anything changes.
  index(col, m_row);
  m_col = col;
  notify(Property::Selection);
}

void StringGrid::SetRow(int row) {
  index(m_col, row);
  m_row = row;
  notify(Property::Selection);
}

int StringGrid::ColWidths(int col) const {
  index(col, 0);
  return m_colWidths[static_cast<std::size_t>(col)];
}

void StringGrid::SetColWidths(int col, int width) {
  index(col, 0);
  m_colWidths[static_cast<std::size_t>(col)] = width;
  notify(Property::Options);
}

void StringGrid::SetDefaultColWidth(int width) {
  m_defaultColWidth = width;
  m_colWidths.assign(m_colWidths.size(), width);
  notify(Property::Options);
}

void StringGrid::SetDefaultRowHeight(int height) {
  m_defaultRowHeight = height;
  notify(Property::Options);
}

void StringGrid::SetEditing(bool editing) {
  m_editing = editing;
  notify(Property::Options);
}

void StringGrid::ClearCells() {
  for (auto& cell : m_cells) cell.clear();
  m_changedRows.markAll();
  notify(Property::Cells);
}

bool StringGrid::userSelectCell(int col, int row) {
  if (!admitted()) return false;
  index(col, row);
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(*this, col, row, canSelect);
  // Refused by the handler: the current cell stays.
  if (!canSelect) {
    notify(Property::Selection);  // puts the window's selection back
    return true;
  }
  m_col = col;
  m_row = row;
  notify(Property::Selection);
  // OnClick follows a selection the handler allowed, as in the VCL.
  Click();
  return true;
}

bool StringGrid::userEditCell(int col, int row, std::string text) {
  if (!admitted() || !m_editing) return false;
  // A cell is one line, whatever was pasted into its editor.
  text = oneLine(text);
  // Through SetCells, so the window hears of the row.
  SetCells(col, row, text);
  if (OnSetEditText) OnSetEditText(*this, col, row, Cells(col, row));
  return true;
}

bool StringGrid::userScroll(int row) {
  if (!admitted()) return false;
  // The top row stays below the fixed rows and within the grid.
  m_topRow = std::clamp(row, m_fixedRows, std::max(m_rowCount - 1, m_fixedRows));
  if (OnTopLeftChanged) OnTopLeftChanged(*this);
  return true;
}

ValueListEditor::ValueListEditor(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
  // Any change of the lines redraws the cells.
  m_strings.onChange = [this] { notify(Property::Cells); };
}

std::string ValueListEditor::Keys(int row) const {
  if (row < 1 || row > m_strings.Count())
    throw std::out_of_range("Grid index out of range (row " + std::to_string(row) + ")");
  return m_strings.Names(row - 1);
}

std::string ValueListEditor::Cells(int col, int row) const {
  // Row 0 is the title row.
  if (row == 0) return col == 0 ? m_titleKey : m_titleValue;
  std::string key = Keys(row);
  if (col == 0) return key;
  const std::string& line = m_strings[row - 1];
  auto eq = line.find('=');
  // A line without "=" has a key and no value.
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void ValueListEditor::SetTitleCaptions(std::string key, std::string value) {
  m_titleKey = std::move(key);
  m_titleValue = std::move(value);
  notify(Property::Options);
}

bool ValueListEditor::userEditValue(int row, const std::string& typed) {
  if (!admitted()) return false;
  std::string key = Keys(row);
  // A value is one line of the list, whatever was pasted into its editor.
  const std::string value = oneLine(typed);
  // Rebuilt from its key: the user edits only the value.
  m_strings.Set(row - 1, key + "=" + value);
  if (OnSetEditText) OnSetEditText(*this, 1, row, value);
  if (OnStringsChange) OnStringsChange(*this);
  return true;
}

}  // namespace ui

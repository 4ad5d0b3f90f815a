#include "crystal/builder/forms/form_periodic_table.h"

#include <cctype>
#include <fstream>

#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "ui/events.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

std::string normalised(const std::string& symbol) {
  std::string out;
  if (!symbol.empty())
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
  if (symbol.size() > 1)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  return out;
}

}  // namespace

std::pair<int, int> TablePos(int n) {
  struct Span {
    int first, last, row, column;
  };
  // Runs of elements by row and first column: the seven periods, then the lanthanides in row 9
  // and the actinides in row 10, one empty row below the table as usual.
  static const Span kSpans[] = {
      {1, 1, 1, 1},    {2, 2, 1, 18},    {3, 4, 2, 1},   {5, 10, 2, 13},   {11, 12, 3, 1},
      {13, 18, 3, 13}, {19, 36, 4, 1},   {37, 54, 5, 1}, {55, 56, 6, 1},   {72, 86, 6, 4},
      {87, 88, 7, 1},  {104, 111, 7, 4}, {57, 71, 9, 1}, {89, 103, 10, 1},
  };
  for (const Span& s : kSpans)
    // Column first, then row, both from 1; {0, 0} for an element without a place.
    if (n >= s.first && n <= s.last) return {s.column + n - s.first, s.row};
  return {0, 0};
}

TFormPeriodicTable::TFormPeriodicTable() : ui::Form("FormPeriodicTable", "Periodic Table") {
  SetStayOnTop(true);
  SetBorderStyle(ui::TBorderStyle::ToolWindow);
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { UpdateView(); });
}

void TFormPeriodicTable::FormCreate() {
  for (int i = 0; i < m_nCountsRowCell; ++i)
    // m_iPixRow holds the columns' left edges and m_iPixCol the rows' tops.
    m_iPixRow.push_back(m_iPixRowOffset + i * m_nCellWidth);
  for (int i = 0; i < m_nCountsColCell; ++i)
    m_iPixCol.push_back(m_iPixColOffset + i * m_nCellHeight);
  ReadAtoms(model::workingSettingsFile());
  if (m_nCount == 0) ReadAtoms(model::AppPath + "atoms.xjx");
  // The table's first line is element 0 (the dummy), so element n is at index n; buttons stop at
  // lawrencium, 103, the last of the actinide row.
  for (int n = 1; n <= 103 && n <= m_nCount - 1; ++n) {
    const auto [column, row] = TablePos(n);
    auto& button = add<ui::Button>("B" + std::to_string(n));
    button.SetBounds(m_iPixRow[static_cast<std::size_t>(column - 1)],
                     m_iPixCol[static_cast<std::size_t>(row - 1)], m_nCellWidth, m_nCellHeight);
    button.SetCaption(m_Symbol[static_cast<std::size_t>(n)]);
    button.SetHint("Double click");
    ui::OnClick(button, [this](ui::Component& s) { ButtonClick(s); });
    m_Buttons.push_back(&button);
  }
  UpdateView();
}

void TFormPeriodicTable::ReadAtoms(const std::string& fileName) {
  m_Number.clear();
  m_Symbol.clear();
  m_Weight.clear();
  m_nCount = 0;
  std::ifstream in(fileName);
  std::string line;
  if (!std::getline(in, line)) return;
  // The settings line says how many element lines follow; the lines after them are program
  // paths and recent files, not elements.
  const std::vector<std::string> head = fileio::splitFields(line);
  int count = 0;
  if (head.size() < 2 || !model::TryStrToInt(head[1], count)) count = 109;
  count = std::min(count, 109);
  for (int lineNo = 2; lineNo <= count + 1 && std::getline(in, line); ++lineNo) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty()) continue;
    int number = 0;
    double weight = 0;
    if (f.size() < 6 || !model::TryStrToInt(f[0], number) || !model::TryStrToFloat(f[5], weight)) {
      model::WriteDebugLog(fileName + ":" + std::to_string(lineNo) +
                           ": element line skipped by the periodic table");
      continue;
    }
    m_Number.push_back(number);
    m_Symbol.push_back(normalised(f[1]));
    m_Weight.push_back(weight);
    ++m_nCount;
  }
}

std::string TFormPeriodicTable::Selected() const {
  if (m_iSelected < 0 || m_iSelected >= m_nCount) return {};
  return m_Symbol[static_cast<std::size_t>(m_iSelected)];
}

void TFormPeriodicTable::UpdateView() {
  SetClientSize(m_iPixRow.back() + m_nCellWidth + 8, m_iPixCol.back() + m_nCellHeight + 8);
}

void TFormPeriodicTable::ButtonClick(const ui::Component& Sender) {
  // The button's name is "B" and its element number.
  if (!model::TryStrToInt(Sender.Name().substr(1), m_iSelected)) return;
  if (m_Proc) m_Proc();
}

}  // namespace crystal::builder

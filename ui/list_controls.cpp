#include "ui/list_controls.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

ListBox::ListBox(std::string name)
    : Control(std::move(name)), m_canvas(std::make_unique<ui::Canvas>(m_itemPicture)) {
  SetColor(clWindow);
  m_items.onChange = [this] {
    // Our own Assign from sortItems comes back here; the sort is then done already.
    if (m_sorting) return;
    if (m_sorted) sortItems();
    // Any change of the items drops the selection but the current item, which stays if it still
    // exists.
    m_selected.assign(static_cast<std::size_t>(m_items.Count()), false);
    if (m_itemIndex >= m_items.Count()) m_itemIndex = -1;
    if (m_itemIndex >= 0) m_selected[static_cast<std::size_t>(m_itemIndex)] = true;
    notify(Property::Items);
  };
}

ListBox::~ListBox() = default;

void ListBox::sortItems() {
  std::vector<std::string> lines = m_items.lines();
  // ASCII case is folded, as a sorted list box compares without case; stable, so equal names keep
  // their order.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
          return (x >= 'a' && x <= 'z' ? x - 32 : x) < (y >= 'a' && y <= 'z' ? y - 32 : y);
        });
  });
  // Already in order: no Assign, so no second change notice.
  if (lines == m_items.lines()) return;
  m_sorting = true;
  m_items.Assign(lines);
  m_sorting = false;
}

void ListBox::SetSorted(bool sorted) {
  if (sorted == m_sorted) return;
  m_sorted = sorted;
  if (sorted) {
    sortItems();
    m_selected.assign(static_cast<std::size_t>(m_items.Count()), false);
    if (m_itemIndex >= 0) m_selected[static_cast<std::size_t>(m_itemIndex)] = true;
    notify(Property::Items);
  }
}

void ListBox::SetItemHeight(int height) {
  if (height == m_itemHeight) return;
  m_itemHeight = height;
  notify(Property::Options);
}

void ListBox::SetStyle(TListBoxStyle style) {
  if (style == m_style) return;
  m_style = style;
  notify(Property::Options);
}

const Bitmap& ListBox::drawItem(int index, int width) {
  // One picture reused for every row; OnDrawItem paints on it through the canvas.
  if (m_itemPicture.Width() != width || m_itemPicture.Height() != m_itemHeight)
    m_itemPicture = Bitmap(std::max(width, 0), std::max(m_itemHeight, 0));
  m_itemPicture.fill(Color());
  if (OnDrawItem && index >= 0 && index < m_items.Count())
    OnDrawItem(*this, index, TRect{0, 0, width, m_itemHeight}, Selected(index));
  return m_itemPicture;
}

void ListBox::SetItemIndex(int index) {
  if (index < -1 || index >= m_items.Count()) index = -1;
  if (index == m_itemIndex) return;
  m_itemIndex = index;
  // A single-select list has one selected row: the current one.
  if (!m_multiSelect) m_selected.assign(m_selected.size(), false);
  if (index >= 0) m_selected[static_cast<std::size_t>(index)] = true;
  notify(Property::ItemIndex);
}

void ListBox::SetMultiSelect(bool multi) {
  if (multi == m_multiSelect) return;
  m_multiSelect = multi;
  notify(Property::Options);
}

bool ListBox::Selected(int index) const {
  if (index < 0 || index >= m_items.Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return m_selected[static_cast<std::size_t>(index)];
}

void ListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= m_items.Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  if (!m_multiSelect) {
    // Deselecting another row of a single-select list leaves the current one alone.
    SetItemIndex(selected ? index : (m_itemIndex == index ? -1 : m_itemIndex));
    return;
  }
  m_selected[static_cast<std::size_t>(index)] = selected;
  // In a multi-select list the row selected last becomes the current one.
  if (selected) m_itemIndex = index;
  notify(Property::Selection);
}

int ListBox::SelCount() const {
  int n = 0;
  for (bool s : m_selected) n += s ? 1 : 0;
  return n;
}

bool ListBox::userSelect(int index, TShiftState shift) {
  if (!admitted() || index < 0 || index >= m_items.Count()) return false;
  // Ctrl+click turns one row of a multi-select list on or off and keeps the others.
  if (m_multiSelect && (shift & ssCtrl)) {
    SetSelected(index, !m_selected[static_cast<std::size_t>(index)]);
  } else {
    if (m_multiSelect) m_selected.assign(m_selected.size(), false);
    // Forget the current item first, so choosing it again still notifies.
    m_itemIndex = -1;
    SetItemIndex(index);
  }
  // OnClick follows every choice of the user, also of the current row.
  Click();
  return true;
}

ComboBox::ComboBox(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
  m_items.onChange = [this] {
    // Our own Assign from caseItems comes back here.
    if (m_casing) return;
    caseItems();
    // A combo emptied of its items loses its text too.
    if (m_items.Count() == 0) {
      m_itemIndex = -1;
      setTextSilently({});
    } else if (m_itemIndex >= m_items.Count()) {
      m_itemIndex = -1;
    }
    notify(Property::Items);
  };
}

void ComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= m_items.Count()) index = -1;
  if (index == m_itemIndex) return;
  m_itemIndex = index;
  // The text follows the item without an OnChange, which is only for the user's typing.
  setTextSilently(index >= 0 ? m_items[index] : std::string());
  notify(Property::ItemIndex);
}

void ComboBox::SetStyle(TComboBoxStyle style) {
  if (style == m_style) return;
  m_style = style;
  notify(Property::Options);
}

void ComboBox::SetDropDownWidth(int width) {
  if (width == m_dropDownWidth) return;
  m_dropDownWidth = width;
  notify(Property::Options);
}

std::string ComboBox::cased(std::string text) const {
  if (m_charCase == TEditCharCase::Normal) return text;
  const bool lower = m_charCase == TEditCharCase::LowerCase;
  for (char& c : text) {
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (!lower && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

void ComboBox::caseItems() {
  if (m_charCase == TEditCharCase::Normal) return;
  std::vector<std::string> lines = m_items.lines();
  bool changed = false;
  for (std::string& line : lines) {
    std::string turned = cased(line);
    changed = changed || turned != line;
    line = std::move(turned);
  }
  if (!changed) return;
  m_casing = true;
  m_items.Assign(lines);
  m_casing = false;
}

void ComboBox::SetCharCase(TEditCharCase charCase) {
  if (charCase == m_charCase) return;
  m_charCase = charCase;
  caseItems();
  // The text shown takes the new case too.
  if (cased(Text()) != Text()) setTextSilently(cased(Text()));
  notify(Property::Items);
}

void ComboBox::Clear() {
  m_items.Clear();
  m_itemIndex = -1;
  setTextSilently({});
}

void ComboBox::textChanged() {
  if (cased(Text()) != Text()) setTextSilently(cased(Text()));
  if (m_fromCode) {
    // A drop-down list can only show one of its items.
    if (m_style == TComboBoxStyle::DropDownList) {
      int i = m_items.IndexOf(Text());
      m_itemIndex = i;
      // Text no item has clears a drop-down list's text.
      if (i < 0) setTextSilently({});
      notify(Property::ItemIndex);
    } else {
      // The edit part keeps the item index only while it shows that item.
      if (m_itemIndex >= 0 && m_items[m_itemIndex] != Text()) {
        m_itemIndex = -1;
        notify(Property::ItemIndex);
      }
    }
    return;
  }
  // OnChange only for the user's typing, not for text set by code.
  if (OnChange) OnChange(*this);
}

bool ComboBox::userDropDown() {
  if (!admitted()) return false;
  if (OnDropDown) OnDropDown(*this);
  return true;
}

bool ComboBox::userSelect(int index) {
  if (!admitted() || index < 0 || index >= m_items.Count()) return false;
  m_itemIndex = index;
  setTextSilently(m_items[index]);
  notify(Property::ItemIndex);
  Click();
  // OnSelect, when the form sets one, takes the place of OnChange.
  if (OnSelect)
    OnSelect(*this);
  else if (OnChange)
    OnChange(*this);
  return true;
}

bool ComboBox::userSetText(std::string text) {
  if (!admitted() || m_style == TComboBoxStyle::DropDownList) return false;
  text = cased(oneLine(text));
  // SetText from the user must reach OnChange, which code-set text never does.
  m_fromCode = false;
  int previous = m_itemIndex;
  m_itemIndex = -1;
  for (int i = 0; i < m_items.Count(); ++i)
    if (m_items[i] == text) m_itemIndex = i;
  if (previous != m_itemIndex) notify(Property::ItemIndex);
  SetText(std::move(text));
  m_fromCode = true;
  return true;
}

ListView::ListView(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
}

void ListView::SetViewStyle(TViewStyle style) {
  if (style == m_viewStyle) return;
  m_viewStyle = style;
  notify(Property::Options);
}

void ListView::SetCheckboxes(bool on) {
  if (on == m_checkboxes) return;
  m_checkboxes = on;
  notify(Property::Options);
}

void ListView::AddColumn(std::string caption, int width) {
  m_columns.push_back({std::move(caption), width});
  notify(Property::Options);
}

void ListView::ClearColumns() {
  m_columns.clear();
  notify(Property::Options);
}

TListItem& ListView::item(int index) {
  if (index < 0 || index >= ItemCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return m_items[static_cast<std::size_t>(index)];
}

TListItem& ListView::changing(int index) {
  TListItem& it = item(index);
  // Only the changed rows are repainted.
  m_changedItems.mark(index, index);
  return it;
}

const TListItem& ListView::Item(int index) const {
  return const_cast<ListView*>(this)->item(index);
}

int ListView::AddItem(std::string caption, std::vector<std::string> subItems) {
  m_items.push_back({std::move(caption), std::move(subItems), false, false, 0});
  // The new row is the only one to paint.
  m_changedItems.mark(ItemCount() - 1, ItemCount() - 1);
  notify(Property::Cells);
  return ItemCount() - 1;
}

void ListView::SetItemCaption(int index, std::string caption) {
  changing(index).Caption = std::move(caption);
  notify(Property::Cells);
}

void ListView::SetSubItem(int index, int subIndex, std::string text) {
  auto& sub = changing(index).SubItems;
  if (subIndex < 0) throw std::out_of_range("sub-item index " + std::to_string(subIndex));
  if (static_cast<std::size_t>(subIndex) >= sub.size())
    sub.resize(static_cast<std::size_t>(subIndex) + 1);
  sub[static_cast<std::size_t>(subIndex)] = std::move(text);
  notify(Property::Cells);
}

void ListView::SetItemChecked(int index, bool checked) {
  changing(index).Checked = checked;
  notify(Property::Cells);
}

void ListView::SetItemData(int index, int data) {
  // Data is the form's own: nothing to repaint.
  item(index).Data = data;
}

void ListView::DeleteItem(int index) {
  item(index);
  m_items.erase(m_items.begin() + index);
  // Every row after the deleted one moves up.
  m_changedItems.mark(index, ChangedRange::kToEnd);
  notify(Property::Cells);
}

int ListView::VisibleRowCount() const {
  const int rows = (Height() - (m_showColumnHeaders ? kHeaderHeight : 0)) / kRowHeight;
  // At least one row, however small the view.
  return std::max(rows, 1);
}

void ListView::MakeVisible(int index) {
  if (index < 0 || index >= ItemCount()) return;
  if (index < m_topItem)
    m_topItem = index;
  else if (index >= m_topItem + VisibleRowCount())
    m_topItem = index - VisibleRowCount() + 1;
}

int ListView::ItemTop(int index) const {
  return (m_showColumnHeaders ? kHeaderHeight : 0) + (index - m_topItem) * kRowHeight;
}

int ListView::ItemsWidth() const {
  int width = 0;
  for (const TListColumn& column : m_columns) width += column.Width;
  return width;
}

bool ListView::userScroll(int index) {
  if (!admitted()) return false;
  // The top row never goes past the last item.
  m_topItem = std::clamp(index, 0, std::max(ItemCount() - 1, 0));
  if (OnScroll) OnScroll(*this);
  return true;
}

void ListView::ClearItems() {
  // A cleared view starts at its top again.
  m_topItem = 0;
  m_items.clear();
  m_changedItems.markAll();
  notify(Property::Cells);
}

int ListView::ItemIndex() const {
  for (int i = 0; i < ItemCount(); ++i)
    if (m_items[static_cast<std::size_t>(i)].Selected) return i;
  return -1;
}

void ListView::SetItemIndex(int index) {
  if (index < -1 || index >= ItemCount()) index = -1;
  for (int i = 0; i < ItemCount(); ++i) {
    auto& it = m_items[static_cast<std::size_t>(i)];
    if (it.Selected && i != index) {
      it.Selected = false;
      // Each row's change of state is reported, deselections first.
      if (OnSelectItem) OnSelectItem(*this, i, false);
    }
  }
  if (index >= 0 && !m_items[static_cast<std::size_t>(index)].Selected) {
    m_items[static_cast<std::size_t>(index)].Selected = true;
    if (OnSelectItem) OnSelectItem(*this, index, true);
  }
  notify(Property::Selection);
}

bool ListView::userSelect(int index) {
  if (!admitted() || index < -1 || index >= ItemCount()) return false;
  SetItemIndex(index);
  Click();
  return true;
}

bool ListView::userCheck(int index, bool checked) {
  if (!admitted() || index < 0 || index >= ItemCount()) return false;
  SetItemChecked(index, checked);
  return true;
}

}  // namespace ui

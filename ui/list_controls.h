// List boxes, combo boxes and list views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"
#include "ui/strings.h"

namespace ui {

enum class TListBoxStyle { Standard, OwnerDrawFixed };

// Setting ItemIndex from code fires nothing; the user's choice fires OnClick. Changing the
// items leaves the index unless it falls off the end (then -1). A sorted list keeps its items
// in ascending order without regard to ASCII case, however they are added.
class ListBox : public Control {
 public:
  // Draws one item on the list's Canvas, which is the item's rectangle: `rect` is
  // (0, 0, width, ItemHeight).
  using TDrawItemEvent =
      std::function<void(Component& sender, int index, const TRect& rect, bool selected)>;

  explicit ListBox(std::string name);
  ~ListBox() override;
  Strings& Items() { return m_items; }
  const Strings& Items() const { return m_items; }
  int ItemIndex() const { return m_itemIndex; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return m_multiSelect; }
  void SetMultiSelect(bool multi);
  // Selection of one row (multi-select lists); for single selection the item index row.
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  int ItemHeight() const { return m_itemHeight; }
  void SetItemHeight(int height);
  void Clear() { m_items.Clear(); }
  bool Sorted() const { return m_sorted; }
  void SetSorted(bool sorted);
  // OwnerDrawFixed: every item is drawn by OnDrawItem, ItemHeight pixels high.
  TListBoxStyle Style() const { return m_style; }
  void SetStyle(TListBoxStyle style);
  ui::Canvas& Canvas() { return *m_canvas; }
  TDrawItemEvent OnDrawItem;
  // The picture of item `index`, `width` pixels wide: cleared to the list's colour, then
  // drawn by OnDrawItem (the binding calls it for every item it shows).
  const Bitmap& drawItem(int index, int width);

  // The user clicked row `index` (adds to the selection with ssCtrl in a multi-select list).
  bool userSelect(int index, TShiftState shift = 0);

 private:
  void sortItems();
  Strings m_items;
  std::vector<bool> m_selected;
  int m_itemIndex = -1;
  int m_itemHeight = 13;
  bool m_multiSelect = false;
  bool m_sorted = false;
  bool m_sorting = false;
  TListBoxStyle m_style = TListBoxStyle::Standard;
  Bitmap m_itemPicture;
  std::unique_ptr<ui::Canvas> m_canvas;
};

enum class TComboBoxStyle { DropDown, DropDownList };
// With a case set, the items and the text (typed or set from code) are turned to it (ASCII).
enum class TEditCharCase { Normal, UpperCase, LowerCase };

// Setting ItemIndex from code shows that item's text and fires nothing; setting Text from
// code fires nothing either (in a drop-down list it selects the matching item). The user's
// choice fires OnClick, then OnSelect when assigned, else OnChange; typing fires OnChange.
// Clearing the items clears the text and the index.
class ComboBox : public Control {
 public:
  explicit ComboBox(std::string name);
  Strings& Items() { return m_items; }
  const Strings& Items() const { return m_items; }
  int ItemIndex() const { return m_itemIndex; }
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return m_style; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return m_dropDownCount; }
  void SetDropDownCount(int count) { m_dropDownCount = count; }
  int DropDownWidth() const { return m_dropDownWidth; }  // 0: as wide as the box
  void SetDropDownWidth(int width);
  TEditCharCase CharCase() const { return m_charCase; }
  void SetCharCase(TEditCharCase charCase);
  void Clear();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  // The user opens the list; the handler may refill the items before they show.
  TNotifyEvent OnDropDown;

  bool userSelect(int index);
  bool userSetText(std::string text);
  bool userDropDown();

 protected:
  void textChanged() override;

 private:
  Strings m_items;
  int m_itemIndex = -1;
  int m_dropDownCount = 8;
  int m_dropDownWidth = 0;
  bool m_fromCode = true;
  bool m_casing = false;
  TComboBoxStyle m_style = TComboBoxStyle::DropDown;
  TEditCharCase m_charCase = TEditCharCase::Normal;
  std::string cased(std::string text) const;
  void caseItems();
};

struct TListColumn {
  std::string Caption;
  int Width = 50;
};

struct TListItem {
  std::string Caption;
  std::vector<std::string> SubItems;
  bool Checked = false;
  bool Selected = false;
  int Data = 0;  // the caller's tag
};

enum class TViewStyle { Icon, SmallIcon, List, Report };

// Item changes fire nothing. Selecting from code or by the user fires OnSelectItem for the
// item that lost the selection (false) and for the one that got it (true), as the
// original's list view did; the user's click then fires OnClick.
class ListView : public Control {
 public:
  using TSelectItemEvent = std::function<void(Component& sender, int item, bool selected)>;

  explicit ListView(std::string name);
  TViewStyle ViewStyle() const { return m_viewStyle; }
  void SetViewStyle(TViewStyle style);
  bool Checkboxes() const { return m_checkboxes; }
  void SetCheckboxes(bool on);
  bool RowSelect() const { return m_rowSelect; }
  void SetRowSelect(bool on) { m_rowSelect = on; }
  bool MultiSelect() const { return m_multiSelect; }
  void SetMultiSelect(bool on) { m_multiSelect = on; }

  const std::vector<TListColumn>& Columns() const { return m_columns; }
  void AddColumn(std::string caption, int width);
  void ClearColumns();

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  const TListItem& Item(int index) const;
  // Returns the new item's index.
  int AddItem(std::string caption, std::vector<std::string> subItems = {});
  void SetItemCaption(int index, std::string caption);
  // Sub-item columns beyond the present ones are added empty.
  void SetSubItem(int index, int subIndex, std::string text);
  void SetItemChecked(int index, bool checked);
  void SetItemData(int index, int data);
  void DeleteItem(int index);
  void ClearItems();

  // The first selected item, -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Row geometry of the report style: rows of kRowHeight pixels under the header (when
  // shown), the first visible row being TopItem. In-place editors are laid over a row by it.
  static constexpr int kRowHeight = 17;
  static constexpr int kHeaderHeight = 19;
  bool ShowColumnHeaders() const { return m_showColumnHeaders; }
  void SetShowColumnHeaders(bool show) { m_showColumnHeaders = show; }
  int TopItem() const { return m_topItem; }
  // Rows that fit the client height whole (at least 1).
  int VisibleRowCount() const;
  // Scrolls the least needed to bring the item into view; an index outside the items does
  // nothing.
  void MakeVisible(int index);
  // Left and top of the item's row in the list's client coordinates (left 0) and the sum of
  // the column widths as its width; a row scrolled out of view lies above 0 or below the
  // client height.
  int ItemTop(int index) const;
  int ItemsWidth() const;

  TSelectItemEvent OnSelectItem;
  // After the user scrolled the rows.
  TNotifyEvent OnScroll;
  // The user scrolled so that `index` is the first visible row (held to the items).
  bool userScroll(int index);
  bool userSelect(int index);
  bool userCheck(int index, bool checked);

  // The items changed since the binding last looked.
  ChangedRange takeChanges() { return m_changedItems.take(); }

 private:
  TListItem& item(int index);
  // The item, marked as changed.
  TListItem& changing(int index);
  ChangedRange m_changedItems;
  std::vector<TListColumn> m_columns;
  std::vector<TListItem> m_items;
  TViewStyle m_viewStyle = TViewStyle::Report;
  bool m_checkboxes = false;
  bool m_rowSelect = true;
  bool m_multiSelect = false;
  bool m_showColumnHeaders = true;
  int m_topItem = 0;
};

}  // namespace ui

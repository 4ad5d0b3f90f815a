// The binding's rows for the controls of ui/list_controls.h.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <optional>

#include "ui/list_controls.h"
#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"

namespace ui::qt {
namespace {

// The items of an owner-drawn list box: each is the picture its OnDrawItem draws, with the
// selection laid over it.
class ListItemPainter : public QStyledItemDelegate {
 public:
  ListItemPainter(ListBox& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    std::optional<PaintScope> scope(std::in_place, m_list);
    const Bitmap& picture = m_list.drawItem(index.row(), option.rect.width());
    scope.reset();
    painter->drawImage(option.rect.topLeft(), toQImage(picture));
    if (option.state & QStyle::State_Selected)
      // Translucent, so the drawn picture stays readable under the selection.
      painter->fillRect(option.rect, QColor(0, 120, 215, 60));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), m_list.ItemHeight()};
  }

 private:
  ListBox& m_list;
};

QWidget* makeListBox(KindHost&, Control&, QWidget* parent) {
  return new QListWidget(parent);
}

void connectListBox(KindHost& host, Control& control, QWidget* widget) {
  auto* list = static_cast<ListBox*>(&control);
  // Every click reaches OnClick, also on the current row; the keyboard moves the row.
  auto* w = qobject_cast<QListWidget*>(widget);
  QObject::connect(w, &QListWidget::itemClicked, widget,
                   userInput(host, control,
                             [list, w](QListWidgetItem* item) { list->userSelect(w->row(item)); }));
  // A click reached userSelect through itemClicked already; only keyboard moves count below.
  QObject::connect(w, &QListWidget::currentRowChanged, widget,
                   userInput(host, control, [list](int row) {
                     if (QApplication::mouseButtons() == Qt::NoButton) list->userSelect(row);
                   }));
}

void applyListBox(const Applying& a) {
  auto* list = static_cast<ListBox*>(&a.control);
  auto* w = qobject_cast<QListWidget*>(a.widget);
  const bool ownerDraw = list->Style() == TListBoxStyle::OwnerDrawFixed;
  // The widget remembers which delegate it has, so a resync does not replace it.
  if (ownerDraw != w->property("qvOwnerDraw").toBool()) {
    w->setProperty("qvOwnerDraw", ownerDraw);
    w->setItemDelegate(ownerDraw ? new ListItemPainter(*list, w) : new QStyledItemDelegate(w));
    w->setUniformItemSizes(ownerDraw);
  }
  // ItemHeight is among the options: the rows are laid out again.
  if (ownerDraw && a.is(Property::Options)) w->doItemsLayout();
  if (ownerDraw && a.is(Property::Picture)) w->viewport()->update();
  syncRows(
      list->Items().Count(), w->count(), changedRows(list->Items().takeChanges(), a.all()),
      [w] { delete w->takeItem(w->count() - 1); },
      [w, list](int i) {
        if (const QString line = q(list->Items()[i]); w->item(i)->text() != line)
          w->item(i)->setText(line);
      },
      [w, list](int i) { w->addItem(q(list->Items()[i])); });
  w->setSelectionMode(list->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
  w->setCurrentRow(list->ItemIndex());
  if (list->MultiSelect())
    for (int i = 0; i < list->Items().Count(); ++i) w->item(i)->setSelected(list->Selected(i));
}

QWidget* makeComboBox(KindHost& host, Control& control, QWidget* parent) {
  auto* combo = static_cast<ComboBox*>(&control);
  return new ComboBoxWidget(
      *combo, [&host, combo] { host.resync(*combo); }, parent);
}

void connectComboBox(KindHost& host, Control& control, QWidget* widget) {
  auto* combo = static_cast<ComboBox*>(&control);
  // activated fires on every pick by the user, also of the item already shown.
  QObject::connect(qobject_cast<QComboBox*>(widget), &QComboBox::activated, widget,
                   userInput(host, control, [combo](int index) { combo->userSelect(index); }));
}

void applyComboBox(const Applying& a) {
  auto* combo = static_cast<ComboBox*>(&a.control);
  auto* box = qobject_cast<QComboBox*>(a.widget);
  box->setEditable(combo->Style() == TComboBoxStyle::DropDown);
  // Only typing counts as an edit: choosing an item also changes the edit text.
  if (QLineEdit* line = box->lineEdit(); line && !line->property("qvTyped").toBool()) {
    // Connected once: the line edit exists only from the first resync with the DropDown style.
    line->setProperty("qvTyped", true);
    QObject::connect(line, &QLineEdit::textEdited, line, [&host = a.host, combo](const QString& t) {
      if (host.writing()) return;
      combo->userSetText(t.toStdString());
      host.resync(*combo);
    });
  }
  syncRows(
      combo->Items().Count(), box->count(), changedRows(combo->Items().takeChanges(), a.all()),
      [box] { box->removeItem(box->count() - 1); },
      [box, combo](int i) { box->setItemText(i, q(combo->Items()[i])); },
      [box, combo](int i) { box->addItem(q(combo->Items()[i])); });
  box->setCurrentIndex(combo->ItemIndex());
  if (box->isEditable() && box->currentText() != q(combo->Text()))
    box->setEditText(q(combo->Text()));
  if (combo->DropDownWidth() > 0) box->view()->setMinimumWidth(combo->DropDownWidth());
}

QWidget* makeListView(KindHost&, Control&, QWidget* parent) {
  return new QTreeWidget(parent);
}

void connectListView(KindHost& host, Control& control, QWidget* widget) {
  auto* view = static_cast<ListView*>(&control);
  auto* tree = qobject_cast<QTreeWidget*>(widget);
  QObject::connect(
      tree, &QTreeWidget::itemSelectionChanged, widget, userInput(host, control, [view, tree] {
        const auto items = tree->selectedItems();
        view->userSelect(items.isEmpty() ? -1 : tree->indexOfTopLevelItem(items.first()));
      }));
  QObject::connect(tree, &QTreeWidget::itemChanged, widget,
                   userInput(host, control, [view, tree](QTreeWidgetItem* item, int) {
                     view->userCheck(tree->indexOfTopLevelItem(item),
                                     item->checkState(0) == Qt::Checked);
                   }));
  // One step of the bar is one row, so its value is the view's top item.
  tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, widget,
                   userInput(host, control, [view](int value) { view->userScroll(value); }));
}

void applyListView(const Applying& a) {
  auto* view = static_cast<ListView*>(&a.control);
  auto* tree = qobject_cast<QTreeWidget*>(a.widget);
  tree->setRootIsDecorated(false);
  QStringList headers;
  for (const auto& column : view->Columns()) headers << q(column.Caption);
  // A view without columns still shows its captions, in one column.
  tree->setColumnCount(std::max<int>(1, headers.size()));
  tree->setHeaderLabels(headers);
  tree->setHeaderHidden(view->ViewStyle() != TViewStyle::Report);
  for (int c = 0; c < static_cast<int>(view->Columns().size()); ++c)
    tree->setColumnWidth(c, view->Columns()[static_cast<std::size_t>(c)].Width);
  tree->setSelectionMode(view->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
  ChangedRange rows = changedRows(view->takeChanges(), a.is(Property::Options));
  while (tree->topLevelItemCount() > view->ItemCount())
    delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
  if (tree->topLevelItemCount() < view->ItemCount())
    rows.mark(tree->topLevelItemCount(), ChangedRange::kToEnd);
  // A selection change touches every item's selected state, nothing else.
  if (a.what == Property::Selection)
    for (int i = 0; i < view->ItemCount(); ++i)
      tree->topLevelItem(i)->setSelected(view->Item(i).Selected);
  for (int i = rows.first; i < view->ItemCount() && i <= rows.last; ++i) {
    const TListItem& it = view->Item(i);
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (!item) item = new QTreeWidgetItem(tree);
    item->setText(0, q(it.Caption));
    // Subitems fill the columns after the caption's.
    for (std::size_t s = 0; s < it.SubItems.size(); ++s)
      item->setText(static_cast<int>(s) + 1, q(it.SubItems[s]));
    if (view->Checkboxes()) item->setCheckState(0, it.Checked ? Qt::Checked : Qt::Unchecked);
    item->setSelected(it.Selected);
  }
}

const KindRow kRows[] = {
    {Kind::ListBox, isA<ListBox>, makeListBox, connectListBox, applyListBox, true},
    {Kind::ComboBox, isA<ComboBox>, makeComboBox, connectComboBox, applyComboBox, true},
    {Kind::ListView, isA<ListView>, makeListView, connectListView, applyListView, true},
};

}  // namespace

std::span<const KindRow> listControlRows() {
  return kRows;
}

}  // namespace ui::qt

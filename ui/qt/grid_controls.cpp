// The binding's rows for the controls of ui/grid_controls.h.
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include "ui/grid_controls.h"
#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"

namespace ui::qt {
namespace {

QWidget* makeTable(KindHost&, Control&, QWidget* parent) {
  return new QTableWidget(parent);
}

void connectStringGrid(KindHost& host, Control& control, QWidget* widget) {
  auto* grid = static_cast<StringGrid*>(&control);
  auto* table = qobject_cast<QTableWidget*>(widget);
  // The layer takes the column first, Qt the row.
  QObject::connect(
      table, &QTableWidget::cellClicked, widget,
      userInput(host, control, [grid](int row, int col) { grid->userSelectCell(col, row); }));
  QObject::connect(table, &QTableWidget::cellChanged, widget,
                   userInput(host, control, [grid, table](int row, int col) {
                     grid->userEditCell(col, row, table->item(row, col)->text().toStdString());
                   }));
  // The fixed rows are ordinary rows of the table, so the bar counts them too.
  QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, widget,
                   userInput(host, control, [grid](int value) { grid->userScroll(value); }));
}

void applyStringGrid(const Applying& a) {
  auto* grid = static_cast<StringGrid*>(&a.control);
  auto* table = qobject_cast<QTableWidget*>(a.widget);
  // The grid draws its fixed rows and columns as cells of its own, so no headers show.
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  ChangedRange rows = changedRows(grid->takeChanges(), a.is(Property::Options));
  // A new column count changes every row.
  if (table->columnCount() != grid->ColCount()) rows.markAll();
  table->setColumnCount(grid->ColCount());
  const int oldRows = table->rowCount();
  table->setRowCount(grid->RowCount());
  // The rows the table just grew by have no items yet.
  if (grid->RowCount() > oldRows) rows.mark(oldRows, ChangedRange::kToEnd);
  if (a.is(Property::Options)) {
    for (int c = 0; c < grid->ColCount(); ++c) table->setColumnWidth(c, grid->ColWidths(c));
    // One height for all rows: sizing each row's section costs more the more rows there are.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(grid->DefaultRowHeight());
  }
  for (int r = rows.first; r < grid->RowCount() && r <= rows.last; ++r) {
    for (int c = 0; c < grid->ColCount(); ++c) {
      const bool fixed = c < grid->FixedCols() || r < grid->FixedRows();
      const Qt::ItemFlags flags =
          fixed ? Qt::ItemIsEnabled
                : Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                      (grid->Editing() ? Qt::ItemIsEditable : Qt::NoItemFlags);
      const QColor background = fixed ? QColor(240, 240, 240) : QColor(Qt::white);
      const QString text = q(grid->Cells(c, r));
      // Each change of an item in the table tells the view; a new item is made whole first.
      QTableWidgetItem* item = table->item(r, c);
      if (!item) {
        item = new QTableWidgetItem(text);
        item->setFlags(flags);
        item->setBackground(background);
        table->setItem(r, c, item);
        continue;
      }
      if (item->text() != text) item->setText(text);
      if (item->flags() != flags) item->setFlags(flags);
      if (item->background().color() != background) item->setBackground(background);
    }
  }
  if (a.is(Property::Selection) || a.is(Property::Options))
    table->setCurrentCell(grid->Row(), grid->Col());
}

void connectValueListEditor(KindHost& host, Control& control, QWidget* widget) {
  auto* values = static_cast<ValueListEditor*>(&control);
  auto* table = qobject_cast<QTableWidget*>(widget);
  QObject::connect(table, &QTableWidget::cellChanged, widget,
                   userInput(host, control, [values, table](int row, int col) {
                     // Grid row 0 is the editor's title row, shown as the header; only values are
                     // editable.
                     if (col == 1)
                       values->userEditValue(row + 1, table->item(row, col)->text().toStdString());
                   }));
}

void applyValueListEditor(const Applying& a) {
  auto* values = static_cast<ValueListEditor*>(&a.control);
  auto* table = qobject_cast<QTableWidget*>(a.widget);
  table->setColumnCount(2);
  table->setHorizontalHeaderLabels({q(values->TitleKey()), q(values->TitleValue())});
  table->verticalHeader()->hide();
  // Row 0 is the title row, which the header shows: the table has one row fewer.
  table->setRowCount(values->RowCount() - 1);
  for (int r = 1; r < values->RowCount(); ++r)
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = table->item(r - 1, c);
      if (!item) table->setItem(r - 1, c, item = new QTableWidgetItem());
      if (item->text() != q(values->Cells(c, r))) item->setText(q(values->Cells(c, r)));
      item->setFlags(c == 0 ? Qt::ItemIsEnabled
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

const KindRow kRows[] = {
    {Kind::StringGrid, isA<StringGrid>, makeTable, connectStringGrid, applyStringGrid, true},
    {Kind::ValueListEditor, isA<ValueListEditor>, makeTable, connectValueListEditor,
     applyValueListEditor},
};

}  // namespace

std::span<const KindRow> gridControlRows() {
  return kRows;
}

}  // namespace ui::qt

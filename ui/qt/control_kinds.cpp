#include "ui/qt/control_kinds.h"

#include <array>
#include <vector>

namespace ui::qt {
namespace {

QWidget* makeNothing(KindHost&, Control&, QWidget*) {
  return nullptr;
}

// Kinds that are components without a window: their work is the layer's (a timer's ticks
// come from the event loop, a file dialog's from the dialogs).
const KindRow kWindowless[] = {
    {Kind::Timer, nullptr, makeNothing, nullptr, nullptr},
    {Kind::OpenDialog, nullptr, makeNothing, nullptr, nullptr},
    {Kind::SaveDialog, nullptr, makeNothing, nullptr, nullptr},
};

// Frames, and any container of no kind of the rows, are plain framed areas.
const KindRow kContainer = {Kind::Panel, nullptr, makeFramedArea, nullptr, nullptr};

std::vector<KindRow> allRows() {
  std::vector<KindRow> rows;
  for (const auto part :
       {stdControlRows(), listControlRows(), gridControlRows(), containerControlRows(),
        rangeControlRows(), toolBarRows(), std::span<const KindRow>(kWindowless)})
    rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

}  // namespace

std::span<const KindRow> kindRows() {
  static const std::vector<KindRow> rows = allRows();
  return rows;
}

const KindRow* kindRow(Kind kind) {
  for (const KindRow& row : kindRows())
    if (row.kind == kind) return &row;
  return nullptr;
}

const KindRow& rowOf(const Control& control) {
  for (const KindRow& row : kindRows())
    if (row.matches && row.matches(control)) return row;
  return kContainer;
}

}  // namespace ui::qt

// The binding's rows for the controls of ui/range_controls.h.
#include <QScrollBar>
#include <QSlider>

#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"
#include "ui/range_controls.h"

namespace ui::qt {
namespace {

// Ties sliding and stepping controls to Qt widgets through a table of rows. The two sliding kinds
// share one connect function, which carries the user's moves to the control, and one apply
// function, which writes the control's state back.
QWidget* makeTrackBar(KindHost&, Control&, QWidget* parent) {
  return new QSlider(Qt::Horizontal, parent);
}

QWidget* makeScrollBar(KindHost&, Control&, QWidget* parent) {
  return new QScrollBar(Qt::Horizontal, parent);
}

// Track bars and scroll bars both move a position between Min and Max.
void connectRange(KindHost& host, Control& control, QWidget* widget) {
  auto* range = static_cast<RangeControl*>(&control);
  auto* slider = qobject_cast<QAbstractSlider*>(widget);
  // Qt emits valueChanged for setValue from code too, so applyRange can set it off as well.
  QObject::connect(slider, &QAbstractSlider::valueChanged, widget,
                   userInput(host, control, [range](int v) { range->userSetPosition(v); }));
  // Only letting go of a dragged handle gives this signal; key and wheel steps do not.
  QObject::connect(slider, &QAbstractSlider::sliderReleased, widget,
                   userInput(host, control, [range] { range->userEndTrack(); }));
}

void applyRange(const Applying& a) {
  auto* range = static_cast<RangeControl*>(&a.control);
  auto* slider = qobject_cast<QAbstractSlider*>(a.widget);
  slider->setOrientation(range->Orientation() == TOrientation::Horizontal ? Qt::Horizontal
                                                                          : Qt::Vertical);
  // The range goes first because setValue clamps to it: position 150 under a new slider's 0 to 99
  // would end at 99.
  slider->setRange(range->Min(), range->Max());
  slider->setValue(range->Position());
}

// The up-down's widget hands its arrows' clicks to the control itself.
QWidget* makeUpDown(KindHost&, Control& control, QWidget* parent) {
  return new UpDownWidget(*static_cast<UpDown*>(&control), parent);
}

const KindRow kRows[] = {
    {Kind::TrackBar, isA<TrackBar>, makeTrackBar, connectRange, applyRange},
    {Kind::ScrollBar, isA<ScrollBar>, makeScrollBar, connectRange, applyRange},
    {Kind::UpDown, isA<UpDown>, makeUpDown, nullptr, nullptr, true},
};

}  // namespace

// The span only views the static table, so it stays valid after the return.
std::span<const KindRow> rangeControlRows() {
  return kRows;
}

}  // namespace ui::qt

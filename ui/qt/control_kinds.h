// The binding's table of control kinds (internal to ui/qt): for each kind of the rows, how its
// widget is made, how the user's input on it reaches the control, and how the control's state
// is written to it. The rows live in files named after the ui/ headers of their controls.
#pragma once

#include <QWidget>

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "ui/component.h"
#include "ui/control.h"
#include "ui/qt/qt_application.h"
#include "ui/rows.h"
#include "ui/strings.h"

namespace ui::qt {

// What a kind's functions need of the binding.
class KindHost {
 public:
  // True while the binding writes to widgets: the signals that raises are not the user's.
  virtual bool writing() const = 0;
  // Puts the widget back to the control's state after the user's input was handled or refused.
  virtual void resync(Control& control) = 0;
  // The widget the control's widget goes into, built first when it is a control's.
  virtual QWidget* containerFor(Control& control) = 0;
  // The text a memo's widget was last given or typed into, kept for appending to it.
  virtual std::string& memoShown(const Control& memo) = 0;

 protected:
  ~KindHost() = default;
};

// One write of a control's state to its widget: everything, or the one property that changed.
struct Applying {
  KindHost& host;
  Control& control;
  QWidget* widget;
  std::optional<Property> what;

  bool all() const { return !what; }
  bool is(Property p) const { return !what || *what == p; }
};

struct KindRow {
  Kind kind;
  // Whether the control is of this kind; null for the kinds that make no control.
  bool (*matches)(const Control& control);
  QWidget* (*make)(KindHost& host, Control& control, QWidget* parent);
  // Null when the user's input on the widget needs no signal: a press and a release inside it
  // are its click, and the widget reports anything else itself.
  void (*connect)(KindHost& host, Control& control, QWidget* widget);
  // Null when the properties every control has are all there is to show.
  void (*apply)(const Applying& applying);
  // The widget reports the user's click through a signal connected in `connect`.
  bool clicksBySignal = false;
  // Placed and shown by the tab widget it is a page of, not by its own bounds.
  bool tabPage = false;
};

template <class T>
bool isA(const Control& control) {
  return dynamic_cast<const T*>(&control) != nullptr;
}

// Wraps a handler of the user's input: ignored while the binding writes the widget itself,
// and followed by a resync, since the layer may have refused or changed the value.
template <class Act>
auto userInput(KindHost& host, Control& control, Act act) {
  return [&host, &control, act](auto&&... args) {
    if (host.writing()) return;
    guarded([&] { act(args...); });
    host.resync(control);
  };
}

// What to rewrite of a list: what changed, or everything on a full resync.
inline ChangedRange changedRows(ChangedRange changed, bool everything) {
  if (everything) changed.markAll();
  return changed;
}

// Brings a list widget showing `shown` rows to the layer's `count`: drops the rows past the
// end, rewrites the changed ones and adds the missing ones, so that filling a list line by
// line stays linear.
template <class Drop, class Set, class Add>
void syncRows(int count, int shown, const ChangedRange& rows, Drop drop, Set set, Add add) {
  for (; shown > count; --shown) drop();
  const int end = rows.last == ChangedRange::kToEnd ? shown : std::min(shown, rows.last + 1);
  for (int i = std::min(rows.first, shown); i < end; ++i) set(i);
  for (int i = shown; i < count; ++i) add(i);
}

// Shared by kinds of different headers: a plain framed area (panels, tool bars, frames), and
// a button's click by its clicked signal (buttons, check boxes, tool buttons).
QWidget* makeFramedArea(KindHost& host, Control& control, QWidget* parent);
void connectClick(KindHost& host, Control& control, QWidget* widget);

// The rows of each ui/ header's controls.
std::span<const KindRow> stdControlRows();
std::span<const KindRow> listControlRows();
std::span<const KindRow> gridControlRows();
std::span<const KindRow> containerControlRows();
std::span<const KindRow> rangeControlRows();
std::span<const KindRow> toolBarRows();

// Every row of the table, one per kind.
std::span<const KindRow> kindRows();
// The row of the kind; null for a kind without one.
const KindRow* kindRow(Kind kind);
// The row whose kind the control is of; for a control of no kind (a frame, a form) the
// container row, a plain frame.
const KindRow& rowOf(const Control& control);

}  // namespace ui::qt

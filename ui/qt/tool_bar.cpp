// The binding's rows for the controls of ui/tool_bar.h.
#include <QToolButton>

#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"
#include "ui/tool_bar.h"

namespace ui::qt {
namespace {

QWidget* makeToolButton(KindHost&, Control&, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  return button;
}

void applyToolButton(const Applying& a) {
  qobject_cast<QToolButton*>(a.widget)->setText(q(static_cast<ToolButton*>(&a.control)->Caption()));
}

const KindRow kRows[] = {
    // The bar lays its buttons out itself, so a plain framed area holds them.
    {Kind::ToolBar, isA<ToolBar>, makeFramedArea, nullptr, nullptr},
    {Kind::ToolButton, isA<ToolButton>, makeToolButton, connectClick, applyToolButton, true},
};

}  // namespace

std::span<const KindRow> toolBarRows() {
  return kRows;
}

}  // namespace ui::qt

// The binding's rows for the controls of ui/container_controls.h.
#include <QStatusBar>
#include <QTabWidget>

#include "ui/container_controls.h"
#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"

namespace ui::qt {
namespace {

QWidget* makePageControl(KindHost&, Control&, QWidget* parent) {
  return new QTabWidget(parent);
}

void connectPageControl(KindHost& host, Control& control, QWidget* widget) {
  auto* pages = static_cast<PageControl*>(&control);
  QObject::connect(qobject_cast<QTabWidget*>(widget), &QTabWidget::currentChanged, widget,
                   userInput(host, control, [pages](int index) { pages->userSelectPage(index); }));
}

void applyPageControl(const Applying& a) {
  auto* pages = static_cast<PageControl*>(&a.control);
  auto* tabs = qobject_cast<QTabWidget*>(a.widget);
  for (int i = 0; i < pages->PageCount() && i < tabs->count(); ++i)
    tabs->setTabText(i, q(pages->Pages(i).Caption()));
  tabs->setCurrentIndex(pages->ActivePageIndex());
}

QWidget* makeTabSheet(KindHost&, Control& control, QWidget* parent) {
  // The tab widget takes the page over when it adds the tab.
  auto* widget = new QWidget();
  if (auto* tabs = qobject_cast<QTabWidget*>(parent))
    tabs->addTab(widget, q(static_cast<TabSheet*>(&control)->Caption()));
  return widget;
}

void applyTabSheet(const Applying& a) {
  auto* page = static_cast<TabSheet*>(&a.control);
  auto* tabs = qobject_cast<QTabWidget*>(a.host.containerFor(*page));
  if (!tabs) return;
  // A page's tab follows TabVisible (an option) as well as Visible. A hidden page hides its
  // tab; the tab widget keeps the page's widget.
  if (a.is(Property::Visible) || a.is(Property::Options))
    tabs->setTabVisible(page->PageIndex(), page->Visible() && page->TabVisible());
  tabs->setTabText(page->PageIndex(), q(page->Caption()));
  // The page control was built before its pages: the active one comes up once it exists.
  if (page->pageControl() && page->pageControl()->ActivePage() == page)
    tabs->setCurrentIndex(page->PageIndex());
}

QWidget* makeStatusBar(KindHost&, Control&, QWidget* parent) {
  return new QStatusBar(parent);
}

void applyStatusBar(const Applying& a) {
  auto* status = static_cast<StatusBar*>(&a.control);
  auto* bar = qobject_cast<QStatusBar*>(a.widget);
  bar->setSizeGripEnabled(false);
  QString text;
  if (status->SimplePanel()) {
    text = q(status->SimpleText());
  } else {
    // Qt's status bar shows one message, so the panels share one line, split by bars.
    for (const auto& panel : status->Panels())
      text += (text.isEmpty() ? "" : "  |  ") + q(panel.Text);
  }
  bar->showMessage(text);
}

QWidget* makePaintBox(KindHost&, Control& control, QWidget* parent) {
  return new PaintWidget(*static_cast<PaintBox*>(&control), parent);
}

QWidget* makeImage(KindHost&, Control& control, QWidget* parent) {
  return new ImageWidget(*static_cast<Image*>(&control), parent);
}

const KindRow kRows[] = {
    {Kind::PageControl, isA<PageControl>, makePageControl, connectPageControl, applyPageControl,
     true},
    {Kind::TabSheet, isA<TabSheet>, makeTabSheet, nullptr, applyTabSheet, false, true},
    {Kind::StatusBar, isA<StatusBar>, makeStatusBar, nullptr, applyStatusBar},
    {Kind::PaintBox, isA<PaintBox>, makePaintBox, nullptr, nullptr},
    {Kind::Image, isA<Image>, makeImage, nullptr, nullptr},
};

}  // namespace

std::span<const KindRow> containerControlRows() {
  return kRows;
}

}  // namespace ui::qt

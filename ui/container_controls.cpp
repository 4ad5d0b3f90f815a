#include "ui/container_controls.h"

#include <stdexcept>

#include "ui/application.h"

namespace ui {

PageControl* TabSheet::pageControl() const {
  return dynamic_cast<PageControl*>(Parent());
}

void TabSheet::SetTabVisible(bool visible) {
  if (visible == m_tabVisible) return;
  m_tabVisible = visible;
  notify(Property::Options);
}

int TabSheet::PageIndex() const {
  PageControl* pages = pageControl();
  if (!pages) return -1;
  // The pages are the tab sheets among the children, in their order.
  for (int i = 0; i < pages->PageCount(); ++i)
    if (&pages->Pages(i) == this) return i;
  return -1;
}

int PageControl::PageCount() const {
  int n = 0;
  for (Control* c : children()) n += dynamic_cast<TabSheet*>(c) ? 1 : 0;
  return n;
}

TabSheet& PageControl::Pages(int index) const {
  int n = 0;
  for (Control* c : children())
    if (auto* page = dynamic_cast<TabSheet*>(c)) {
      if (n == index) return *page;
      ++n;
    }
  throw std::out_of_range("page index " + std::to_string(index));
}

void PageControl::SetActivePageIndex(int index) {
  // An index out of range, or the page already shown, is no change: nothing is told.
  if (index < 0 || index >= PageCount() || index == m_activePage) return;
  m_activePage = index;
  notify(Property::ActivePage);
}

TabSheet* PageControl::ActivePage() const {
  // No page while none has been added.
  return m_activePage < PageCount() ? &Pages(m_activePage) : nullptr;
}

void PageControl::SetActivePage(TabSheet* page) {
  // A page of another control is ignored rather than shown in the wrong one.
  if (page && page->pageControl() == this) SetActivePageIndex(page->PageIndex());
}

bool PageControl::userSelectPage(int index) {
  // False only when the command cannot reach the control; a refused change still counts as taken.
  if (!admitted() || index < 0 || index >= PageCount()) return false;
  bool allow = true;
  // OnChanging runs while the old page is still active, so a handler can refuse the change;
  // OnChange runs after, with the new page in place.
  if (OnChanging) OnChanging(*this, allow);
  if (!allow) {
    // Refused: the window's tab goes back to the active page.
    notify(Property::ActivePage);
    return true;
  }
  m_activePage = index;
  notify(Property::ActivePage);
  if (OnChange) OnChange(*this);
  return true;
}

StatusBar::StatusBar(std::string name) : Control(std::move(name)) {
  // 19: the VCL's height for a status bar, which docks at the form's foot.
  SetBounds(0, 0, 0, 19);
  SetAlign(TAlign::Bottom);
}

void StatusBar::SetSimplePanel(bool simple) {
  if (simple == m_simplePanel) return;
  m_simplePanel = simple;
  notify(Property::Panels);
}

void StatusBar::SetSimpleText(std::string text) {
  if (text == m_simpleText) return;
  m_simpleText = std::move(text);
  notify(Property::Panels);
}

void StatusBar::AddPanel(std::string text, int width) {
  m_panels.push_back({std::move(text), width});
  notify(Property::Panels);
}

void StatusBar::SetPanelText(int index, std::string text) {
  // at(): a wrong panel index is the caller's fault, reported rather than written past.
  m_panels.at(static_cast<std::size_t>(index)).Text = std::move(text);
  notify(Property::Panels);
}

PaintBox::PaintBox(std::string name) : Control(std::move(name)), m_canvas(m_bitmap) {}

void PaintBox::SetBounds(int left, int top, int width, int height) {
  // The canvas draws into a bitmap of the box's own size.
  if (width != m_bitmap.Width() || height != m_bitmap.Height())
    m_bitmap.SetSize(std::max(width, 0), std::max(height, 0));
  Control::SetBounds(left, top, width, height);
}

void PaintBox::paint() {
  if (OnPaint) OnPaint(*this);
}

Image::Image(std::string name) : Control(std::move(name)), m_canvas(m_bitmap) {
  // Drawing on an image's canvas shows at once; a paint box shows what its OnPaint drew.
  m_canvas.OnChange = [this] { notify(Property::Picture); };
}

void Image::SetPicture(const Bitmap& picture) {
  m_bitmap = picture;
  notify(Property::Picture);
}

void Image::SetStretch(bool stretch) {
  if (stretch == m_stretch) return;
  m_stretch = stretch;
  notify(Property::Picture);
}

void Image::SetBounds(int left, int top, int width, int height) {
  // A picture, once given, keeps its own size; an empty image gets a canvas of its bounds.
  if (m_bitmap.empty()) m_bitmap.SetSize(std::max(width, 0), std::max(height, 0));
  Control::SetBounds(left, top, width, height);
}

}  // namespace ui

// Page controls with their tab sheets, status bars and paint boxes.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"

namespace ui {

class PageControl;

// A page; its controls are made with it as their parent. Make it with the page control as
// parent: Form::add<TabSheet>("TabSheet1", PageControl1). It fills the page area.
class TabSheet : public WinControl {
 public:
  explicit TabSheet(std::string name) : WinControl(std::move(name)) { SetAlign(TAlign::Client); }
  PageControl* pageControl() const;
  bool TabVisible() const { return m_tabVisible; }
  void SetTabVisible(bool visible);
  int PageIndex() const;

 private:
  bool m_tabVisible = true;
};

// Setting the active page from code fires nothing; the user's tab click asks OnChanging
// (which may refuse), switches and fires OnChange.
class PageControl : public WinControl {
 public:
  using TTabChangingEvent = std::function<void(Component& sender, bool& allowChange)>;

  explicit PageControl(std::string name) : WinControl(std::move(name)) {}
  // The page area: the tabs take 24 pixels at the top, the border 4 on each side.
  int ClientWidth() const override { return std::max(Width() - 8, 0); }
  int ClientHeight() const override { return std::max(Height() - 28, 0); }
  int PageCount() const;
  TabSheet& Pages(int index) const;
  int ActivePageIndex() const { return m_activePage; }
  void SetActivePageIndex(int index);
  TabSheet* ActivePage() const;
  void SetActivePage(TabSheet* page);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  bool userSelectPage(int index);

 private:
  int m_activePage = 0;
};

struct TStatusPanel {
  std::string Text;
  int Width = 50;
};

// Bottom-aligned from the start, as the original's status bar.
class StatusBar : public Control {
 public:
  explicit StatusBar(std::string name);
  bool SimplePanel() const { return m_simplePanel; }
  void SetSimplePanel(bool simple);
  const std::string& SimpleText() const { return m_simpleText; }
  void SetSimpleText(std::string text);
  const std::vector<TStatusPanel>& Panels() const { return m_panels; }
  void AddPanel(std::string text, int width);
  void SetPanelText(int index, std::string text);  // throws std::out_of_range

 private:
  bool m_simplePanel = false;
  std::string m_simpleText;
  std::vector<TStatusPanel> m_panels;
};

// Draws on its own off-screen bitmap, sized with the control. The binding asks for a paint
// (paint()), which fires OnPaint to draw into Canvas() and then copies the bitmap to the
// window; Invalidate() asks the binding for one.
class PaintBox : public Control {
 public:
  explicit PaintBox(std::string name);
  ui::Canvas& Canvas() { return m_canvas; }
  const Bitmap& bitmap() const { return m_bitmap; }
  void SetBounds(int left, int top, int width, int height) override;
  // Fires OnPaint; the binding then shows bitmap().
  void paint();
  TNotifyEvent OnPaint;

 private:
  Bitmap m_bitmap;
  ui::Canvas m_canvas;
};

// A picture that keeps what was drawn on it: draw on Canvas() (the window follows each
// drawing operation) or assign a whole bitmap with SetPicture. With Stretch the picture is
// scaled to the control in the window; the bitmap keeps its own size.
class Image : public Control {
 public:
  explicit Image(std::string name);
  ui::Canvas& Canvas() { return m_canvas; }
  const Bitmap& Picture() const { return m_bitmap; }
  // Replaces the picture (the canvas then draws on the new one).
  void SetPicture(const Bitmap& picture);
  bool Stretch() const { return m_stretch; }
  void SetStretch(bool stretch);
  // A bitmap of the control's size when it has none yet, as the original made on the
  // first drawing.
  void SetBounds(int left, int top, int width, int height) override;

 private:
  Bitmap m_bitmap;
  ui::Canvas m_canvas;
  bool m_stretch = false;
};

}  // namespace ui

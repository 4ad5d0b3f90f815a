// The visual control base: position, size, visibility, text, font, mouse and key events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/types.h"

namespace ui {

class WinControl;

// A font as the original described it: size in points (96 dots per inch), orientation in
// tenths of a degree counter-clockwise (900 = text running upwards).
struct TFont {
  std::string Name = "Tahoma";
  int Size = 8;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Italic = false;
  int Orientation = 0;
  bool operator==(const TFont&) const = default;
};

using TMouseEvent =
    std::function<void(Component& sender, MouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(Component& sender, TShiftState shift, int x, int y)>;
// `delta` is +120 per notch away from the user (wheel up); set `handled` to stop the default.
using TMouseWheelEvent = std::function<void(Component& sender, TShiftState shift, int delta, int x,
                                            int y, bool& handled)>;
// The handler may change `key`; 0 swallows it.
using TKeyEvent = std::function<void(Component& sender, int& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(Component& sender, char32_t& key)>;
// Set `handled` when the gesture was used.
using TGestureEvent =
    std::function<void(Component& sender, const TGestureEventInfo& info, bool& handled)>;

// Positions are in pixels relative to the parent's client area. Setters tell the binding;
// only the setters named in each control's header fire events. The `user…` members are what
// the binding (or a test playing the user) calls for real input: they are refused while the
// application is busy (see Application::admitUserCommand) and return false then.
class Control : public Component {
 public:
  explicit Control(std::string name);
  ~Control() override;

  WinControl* Parent() const { return m_parent; }
  void SetParent(WinControl* parent);

  int Left() const { return m_left; }
  int Top() const { return m_top; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
  void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
  void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
  void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
  // Fires OnResize when the size changed; realigns aligned children and siblings.
  virtual void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return m_align; }
  void SetAlign(TAlign align);

  bool Visible() const { return m_visible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);

  // Caption and Text are one text, as in the original; controls whose text change fires an
  // event say so in their header.
  const std::string& Caption() const { return m_text; }
  void SetCaption(std::string caption) { SetText(std::move(caption)); }
  const std::string& Text() const { return m_text; }
  void SetText(std::string text);

  const std::string& Hint() const { return m_hint; }
  void SetHint(std::string hint);
  bool ShowHint() const { return m_showHint; }
  void SetShowHint(bool show) { m_showHint = show; }

  TColor Color() const { return m_color; }
  void SetColor(TColor color);
  // crDefault, crCross or crHourGlass; the binding shows the matching pointer.
  TCursor Cursor() const { return m_cursor; }
  void SetCursor(TCursor cursor);
  // The place in the keyboard order among the siblings; -1 keeps the creation order.
  int TabOrder() const { return m_tabOrder; }
  void SetTabOrder(int order) { m_tabOrder = order; }
  const TFont& Font() const { return m_font; }
  void SetFont(const TFont& font);

  // Asks the binding to repaint (paint boxes and forms fire OnPaint then).
  void Invalidate() { notify(Property::Picture); }
  void Repaint() { notify(Property::Picture); }

  // Fires OnClick, as the original's Click method; buttons and check boxes add their effect.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TGestureEvent OnGesture;

  virtual bool userClick();
  bool userDblClick();
  bool userMouseDown(MouseButton button, TShiftState shift, int x, int y);
  bool userMouseMove(TShiftState shift, int x, int y);
  bool userMouseUp(MouseButton button, TShiftState shift, int x, int y);
  bool userMouseWheel(TShiftState shift, int delta, int x, int y);
  // A gesture step; true when a handler used it.
  bool userGesture(const TGestureEventInfo& info);
  // Key down: menu shortcuts of the form come first, then the form's OnKeyDown when it
  // previews keys, then this control's. Returns the key left after the handlers (0: eaten).
  int userKeyDown(int key, TShiftState shift);
  // Returns the character left after OnKeyPress (0 when a handler swallowed it); a control
  // that takes text adds it.
  virtual char32_t userKeyPress(char32_t key);
  bool userEnter();
  bool userExit();

  // True when the application lets a user command reach this control now.
  bool admitted();

 protected:
  // The text changed by SetText (or by the user through it).
  virtual void textChanged() {}
  // Visible has its new value; the binding is told right after.
  virtual void visibilityChanging() {}
  void setTextSilently(std::string text);

 private:
  WinControl* m_parent = nullptr;
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  TAlign m_align = TAlign::None;
  bool m_visible = true;
  bool m_enabled = true;
  bool m_showHint = false;
  std::string m_text;
  std::string m_hint;
  TColor m_color = clBtnFace;
  TCursor m_cursor = crDefault;
  int m_tabOrder = -1;
  TFont m_font;
};

// A control that holds other controls (forms, panels, group boxes, tab sheets).
class WinControl : public Control {
 public:
  explicit WinControl(std::string name) : Control(std::move(name)) {}
  ~WinControl() override;

  int ControlCount() const { return static_cast<int>(m_children.size()); }
  Control& Controls(int index) const { return *m_children.at(static_cast<std::size_t>(index)); }
  const std::vector<Control*>& children() const { return m_children; }

  // Width and height inside the borders; forms subtract their frame and menu bar.
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }

  // Lays out the aligned children: top ones, then bottom, left, right and client, each in
  // creation order, as the original did.
  void Realign();

  void addChild(Control& child);
  void removeChild(Control& child);

 private:
  std::vector<Control*> m_children;
  bool m_realigning = false;
};

}  // namespace ui

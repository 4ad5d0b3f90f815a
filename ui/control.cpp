#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

Control::Control(std::string name) : Component(std::move(name)) {}

Control::~Control() {
  // A control dying before its parent leaves no dangling child behind.
  if (m_parent) m_parent->removeChild(*this);
}

void Control::SetParent(WinControl* parent) {
  if (parent == m_parent) return;
  if (m_parent) m_parent->removeChild(*this);
  m_parent = parent;
  if (m_parent) m_parent->addChild(*this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  // A negative size from a layout sum is taken as none.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == m_left && top == m_top && width == m_width && height == m_height) return;
  const bool resized = width != m_width || height != m_height;
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
  notify(Property::Bounds);
  if (resized) {
    // A resized container lays out its aligned children again.
    if (auto* self = dynamic_cast<WinControl*>(this)) self->Realign();
    if (OnResize) OnResize(*this);
  }
  // Moving an aligned control makes its siblings give way.
  if (m_parent && m_align != TAlign::None) m_parent->Realign();
}

void Control::SetAlign(TAlign align) {
  if (align == m_align) return;
  m_align = align;
  if (m_parent) m_parent->Realign();
}

void Control::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  visibilityChanging();
  notify(Property::Visible);
  if (m_parent && m_align != TAlign::None) m_parent->Realign();
}

void Control::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  notify(Property::Enabled);
}

void Control::SetText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  notify(Property::Caption);
  // Only text set through SetText fires the change event; setTextSilently is for the control's own
  // echoes.
  textChanged();
}

void Control::setTextSilently(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  notify(Property::Caption);
}

void Control::SetHint(std::string hint) {
  if (hint == m_hint) return;
  m_hint = std::move(hint);
  notify(Property::Hint);
}

void Control::SetColor(TColor color) {
  if (color == m_color) return;
  m_color = color;
  notify(Property::Color);
}

void Control::SetCursor(TCursor cursor) {
  if (cursor == m_cursor) return;
  m_cursor = cursor;
  notify(Property::Cursor);
}

void Control::SetFont(const TFont& font) {
  if (font == m_font) return;
  m_font = font;
  notify(Property::Font);
}

void Control::Click() {
  if (OnClick) OnClick(*this);
}

bool Control::admitted() {
  // While long work runs, the application refuses commands to the windows it does not own.
  return m_enabled && app().admitUserCommand(*this);
}

bool Control::userClick() {
  if (!admitted()) return false;
  Click();
  return true;
}

bool Control::userDblClick() {
  if (!admitted()) return false;
  if (OnDblClick) OnDblClick(*this);
  return true;
}

bool Control::userMouseDown(MouseButton button, TShiftState shift, int x, int y) {
  if (!admitted()) return false;
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
  return true;
}

bool Control::userMouseMove(TShiftState shift, int x, int y) {
  if (!admitted()) return false;
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
  return true;
}

bool Control::userMouseUp(MouseButton button, TShiftState shift, int x, int y) {
  if (!admitted()) return false;
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
  return true;
}

bool Control::userMouseWheel(TShiftState shift, int delta, int x, int y) {
  if (!admitted()) return false;
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(*this, shift, delta, x, y, handled);
  // A wheel is always taken, handled or not, so it never scrolls the parent as well.
  return true;
}

bool Control::userGesture(const TGestureEventInfo& info) {
  if (!admitted()) return false;
  bool handled = false;
  if (OnGesture) OnGesture(*this, info, handled);
  // An unhandled gesture goes on to the widget's own handling.
  return handled;
}

int Control::userKeyDown(int key, TShiftState shift) {
  if (!admitted()) return 0;
  Form* form = OwnerForm();
  if (!form) form = dynamic_cast<Form*>(this);
  // The low byte is the key; the shift bits make it a menu shortcut.
  TShortCut shortcut = static_cast<TShortCut>(key & 0xff);
  if (shift & ssShift) shortcut |= scShift;
  if (shift & ssCtrl) shortcut |= scCtrl;
  if (shift & ssAlt) shortcut |= scAlt;
  // A menu shortcut wins over every key handler.
  if (form && form->userShortCut(shortcut)) return 0;
  // With KeyPreview the form sees the key before the control.
  if (form && form != this && form->KeyPreview() && form->OnKeyDown)
    form->OnKeyDown(*form, key, shift);
  if (key != 0 && OnKeyDown) OnKeyDown(*this, key, shift);
  return key;
}

char32_t Control::userKeyPress(char32_t key) {
  if (!admitted()) return 0;
  Form* form = OwnerForm();
  // The form's preview may swallow the key (0) before the control sees it.
  if (form && form != this && form->KeyPreview() && form->OnKeyPress) form->OnKeyPress(*form, key);
  if (key != 0 && OnKeyPress) OnKeyPress(*this, key);
  return key;
}

bool Control::userEnter() {
  if (!admitted()) return false;
  if (OnEnter) OnEnter(*this);
  return true;
}

bool Control::userExit() {
  if (!admitted()) return false;
  if (OnExit) OnExit(*this);
  return true;
}

WinControl::~WinControl() {
  // Children still alive lose their parent; detaching edits the list, so walk a copy.
  const std::vector<Control*> children = m_children;
  for (Control* child : children) child->SetParent(nullptr);
}

void WinControl::addChild(Control& child) {
  m_children.push_back(&child);
  notify(Property::Children);
  // An aligned newcomer takes its place among the others at once.
  if (child.Align() != TAlign::None) Realign();
}

void WinControl::removeChild(Control& child) {
  std::erase(m_children, &child);
}

void WinControl::Realign() {
  int left = 0, top = 0, right = ClientWidth(), bottom = ClientHeight();
  auto place = [&](TAlign align) {
    for (Control* c : m_children) {
      // Hidden children give up their room.
      if (c->Align() != align || !c->Visible()) continue;
      switch (align) {
        case TAlign::Top:
          c->SetBounds(left, top, right - left, c->Height());
          top += c->Height();
          break;
        case TAlign::Bottom:
          c->SetBounds(left, bottom - c->Height(), right - left, c->Height());
          bottom -= c->Height();
          break;
        case TAlign::Left:
          c->SetBounds(left, top, c->Width(), bottom - top);
          left += c->Width();
          break;
        case TAlign::Right:
          c->SetBounds(right - c->Width(), top, c->Width(), bottom - top);
          right -= c->Width();
          break;
        case TAlign::Client:
          c->SetBounds(left, top, right - left, bottom - top);
          break;
        case TAlign::None:
          break;
      }
    }
  };
  // SetBounds of an aligned child calls back into Realign; the guard keeps one pass.
  if (m_realigning) return;
  m_realigning = true;
  // Top and bottom first, then left and right in what is left, the client last: the VCL order.
  for (TAlign a : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client})
    place(a);
  m_realigning = false;
}

}  // namespace ui

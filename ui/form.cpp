#include "ui/form.h"

#include "ui/application.h"
#include "ui/frame.h"
#include "ui/menu.h"

namespace ui {

Form::Form(std::string name, std::string caption) : WinControl(std::move(name)) {
  // The caption is no change yet: nobody watches a form being made.
  setTextSilently(std::move(caption));
  // Forms start hidden, as in the VCL: Show or ShowModal makes them appear.
  SetVisible(false);
}

Form::~Form() {
  // Later components may hold earlier ones (a control inside a panel), so they go first.
  while (!m_components.empty()) m_components.pop_back();
}

Component& Form::insert(std::unique_ptr<Component> component, WinControl* parent) {
  Component& ref = *component;
  adopt(std::move(component), parent);
  return ref;
}

void Form::adopt(std::unique_ptr<Component> component, WinControl* parent) {
  // Names are how the rows, the bindings and the tests find a control, so each must be unique.
  if (FindComponent(component->Name()))
    throw std::invalid_argument("form " + Name() + " already has a component " + component->Name());
  // Parented before the binding hears of it, so its widget is made inside its container.
  if (auto* control = dynamic_cast<Control*>(component.get()))
    control->SetParent(parent ? parent : this);
  component->setOwnerForm(this);
  if (auto* frame = dynamic_cast<Frame*>(component.get())) frame->setHost(this);
  if (auto* menu = dynamic_cast<ui::Menu*>(component.get())) {
    menu->Items().setOwnerForm(this);
    menu->Items().setMenu(menu);
  }
  m_components.push_back(std::move(component));
  notify(Property::Children);
}

Component* Form::FindComponent(const std::string& name) const {
  for (const auto& c : m_components)
    if (c->Name() == name) return c.get();
  // Menu items are components too, found by name inside the menus.
  for (const auto& c : m_components)
    if (auto* menu = dynamic_cast<ui::Menu*>(c.get()))
      if (MenuItem* item = menu->Items().findItem(name)) return item;
  return nullptr;
}

int Form::frameWidth() const {
  return m_borderStyle == TBorderStyle::None ? 0 : kFrameWidth;
}

int Form::frameHeight() const {
  // The menu bar takes its height from the client area, as on Windows.
  return (m_borderStyle == TBorderStyle::None ? 0 : kFrameHeight) + (m_menu ? kMenuBarHeight : 0);
}

int Form::ClientWidth() const {
  return std::max(Width() - frameWidth(), 0);
}
int Form::ClientHeight() const {
  return std::max(Height() - frameHeight(), 0);
}
void Form::SetClientWidth(int width) {
  SetWidth(width + frameWidth());
}
void Form::SetClientHeight(int height) {
  SetHeight(height + frameHeight());
}
void Form::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width + frameWidth(), height + frameHeight());
}

void Form::SetMenu(MainMenu* menu) {
  if (menu == m_menu) return;
  m_menu = menu;
  notify(Property::Options);
  // The menu bar takes client height: the aligned controls fit into the rest.
  Realign();
}

void Form::SetBorderStyle(TBorderStyle style) {
  if (style == m_borderStyle) return;
  m_borderStyle = style;
  notify(Property::Options);
  Realign();
}

void Form::SetWindowState(TWindowState state) {
  if (state == m_windowState) return;
  m_windowState = state;
  notify(Property::Options);
}

void Form::SetStayOnTop(bool onTop) {
  if (onTop == m_stayOnTop) return;
  m_stayOnTop = onTop;
  notify(Property::Options);
}

void Form::SetAcceptFiles(bool accept) {
  if (accept == m_acceptFiles) return;
  m_acceptFiles = accept;
  notify(Property::Options);
}

void Form::visibilityChanging() {
  if (Visible()) {
    // Told before the window shows or hides, so the handler can still fill the form.
    if (OnShow) OnShow(*this);
  } else {
    if (OnHide) OnHide(*this);
  }
}

bool Form::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  return canClose;
}

void Form::Close() {
  // Closing a modal form only ends its loop, with Cancel; ShowModal does the rest.
  if (m_modal) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  // None and Minimize keep the form where it is.
  if (action == TCloseAction::None || action == TCloseAction::Minimize) return;
  // Closing the main form ends the program.
  if (app().MainForm() == this)
    app().mainFormClosed();
  else
    Hide();
}

void Form::SetModalResult(int result) {
  m_modalResult = result;
  // The modal loop sleeps until something happens; a new result must wake it.
  if (m_modal) app().loop().wake();
}

bool Form::closeModal() {
  TCloseAction action = TCloseAction::None;
  if (CloseQuery()) {
    action = TCloseAction::Hide;
    if (OnClose) OnClose(*this, action);
  }
  if (action == TCloseAction::None) {
    // A refused close keeps the dialog open and clears the result.
    m_modalResult = mrNone;
    return false;
  }
  return true;
}

int Form::ShowModal() {
  if (Visible() || m_modal) throw std::logic_error("Cannot make a visible window modal");
  Application& application = app();
  m_modalResult = mrNone;
  m_modal = true;
  application.pushModal(*this);
  // Modal before the show: the binding sets the window's modality while it is hidden.
  notify(Property::Modal);
  auto finish = [&] {
    m_modal = false;
    application.popModal();
    SetVisible(false);
    notify(Property::Modal);
  };
  try {
    SetVisible(true);
    while (true) {
      application.loop().waitUntil(
          [&] { return m_modalResult != mrNone || !Visible() || application.Terminated(); }, *this);
      // Closed by the window manager, or the program ends: that reads as Cancel.
      if (application.Terminated() || !Visible()) {
        if (m_modalResult == mrNone) m_modalResult = mrCancel;
        break;
      }
      if (closeModal()) break;
    }
  } catch (...) {
    // The modal state must be undone even when a handler throws, or every later window would stay
    // barred.
    finish();
    throw;
  }
  finish();
  return m_modalResult;
}

void Form::SetActiveControl(Control* control) {
  if (control == m_activeControl) return;
  Control* old = m_activeControl;
  m_activeControl = control;
  // The containers the focus leaves or enters (a frame, a panel) hear it too, up to the one
  // that holds both controls: Exit from the old control outwards before Enter inwards to the
  // new one, as the VCL orders them.
  const auto chain = [this](Control* c) {
    std::vector<Control*> controls;
    for (; c && c != this; c = c->Parent()) controls.push_back(c);
    return controls;
  };
  std::vector<Control*> left = chain(old), entered = chain(control);
  while (!left.empty() && !entered.empty() && left.back() == entered.back()) {
    left.pop_back();
    entered.pop_back();
  }
  for (Control* c : left)
    if (c->OnExit) c->OnExit(*c);
  for (auto it = entered.rbegin(); it != entered.rend(); ++it)
    if ((*it)->OnEnter) (*it)->OnEnter(**it);
  notify(Property::Selection);
}

bool Form::userClose() {
  if (!app().admitUserCommand(*this)) return false;
  Close();
  return true;
}

bool Form::userResize(int clientWidth, int clientHeight) {
  // The window reports its client size; the form adds its frame to that.
  SetClientSize(clientWidth, clientHeight);
  return true;
}

bool Form::userDropFiles(const std::vector<std::string>& files) {
  if (!m_acceptFiles || !app().admitUserCommand(*this)) return false;
  if (OnDropFiles) OnDropFiles(*this, files);
  return true;
}

bool Form::userShortCut(TShortCut shortcut) {
  if (shortcut == 0) return false;
  // The main menu first, then the popup menus in the order they were made.
  MenuItem* item = m_menu ? m_menu->Items().findShortCut(shortcut) : nullptr;
  for (std::size_t i = 0; !item && i < m_components.size(); ++i)
    if (auto* popup = dynamic_cast<PopupMenu*>(m_components[i].get()))
      item = popup->Items().findShortCut(shortcut);
  if (!item) return false;
  item->userClick();
  return true;
}

void Form::doCreate() {
  if (OnCreate) OnCreate(*this);
}

}  // namespace ui

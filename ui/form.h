// A form: a top-level window holding named controls, menus and timers, shown modally or not.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/component_owner.h"
#include "ui/control.h"

namespace ui {

class MainMenu;

enum class TCloseAction { None, Hide, Free, Minimize };
enum class TBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class TWindowState { Normal, Maximized };
enum class TPosition { Designed, ScreenCenter, MainFormCenter, OwnerFormCenter };

using TCloseQueryEvent = std::function<void(Component& sender, bool& canClose)>;
using TCloseEvent = std::function<void(Component& sender, TCloseAction& action)>;
using TDropFilesEvent =
    std::function<void(Component& sender, const std::vector<std::string>& files)>;

// Frame sizes used to turn client sizes into window sizes, as the forms' size arithmetic
// expects (Width includes the borders, the title bar and the menu bar).
inline constexpr int kFrameWidth = 16;
inline constexpr int kFrameHeight = 39;
inline constexpr int kMenuBarHeight = 20;

// Make a form by deriving from it and creating the controls in the constructor, from rows
// (ui/rows.h) or one by one:
//   Edit1 = &add<ui::Edit>("Edit1");  Button1 = &add<ui::Button>("Button1", Panel1);
// then hand it to Application::CreateForm, which runs OnCreate. A form lives until the
// application ends: Close hides it (the main form's Close ends the program).
class Form : public WinControl, public ComponentOwner<Form> {
 public:
  explicit Form(std::string name, std::string caption = {});
  ~Form() override;

  // As add, for a component made elsewhere (the row builder makes them by kind).
  Component& insert(std::unique_ptr<Component> component, WinControl* parent = nullptr);
  // Null when no component has the name (compared exactly).
  Component* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  void SetClientSize(int width, int height);

  MainMenu* Menu() const { return m_menu; }
  void SetMenu(MainMenu* menu);
  TBorderStyle BorderStyle() const { return m_borderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TPosition Position() const { return m_position; }
  void SetPosition(TPosition position) { m_position = position; }
  // Maximised fills the screen under the binding; headless the bounds stay as they are.
  TWindowState WindowState() const { return m_windowState; }
  void SetWindowState(TWindowState state);
  bool StayOnTop() const { return m_stayOnTop; }
  void SetStayOnTop(bool onTop);
  bool KeyPreview() const { return m_keyPreview; }
  void SetKeyPreview(bool preview) { m_keyPreview = preview; }
  // Files dropped from the desktop reach OnDropFiles only while this is set.
  bool AcceptFiles() const { return m_acceptFiles; }
  void SetAcceptFiles(bool accept);

  // Showing fires OnShow (before the window appears), hiding fires OnHide.
  // Non-modal: asks OnCloseQuery, then OnClose (action Hide by default) and hides; closing
  // the main form ends the program. Modal: sets ModalResult to mrCancel, which ends
  // ShowModal through the same questions.
  void Close();
  // Shows the form modally and returns its modal result once a handler set one (a button
  // with a modal result does so) and OnCloseQuery and OnClose agreed. Throws
  // std::logic_error when the form is already visible.
  int ShowModal();
  bool modal() const { return m_modal; }
  int ModalResult() const { return m_modalResult; }
  void SetModalResult(int result);
  // Runs OnCloseQuery; true when closing may go on.
  bool CloseQuery();

  Control* ActiveControl() const { return m_activeControl; }
  // Moves the focus: OnExit of the old control, then OnEnter of the new one.
  void SetActiveControl(Control* control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TNotifyEvent OnDestroy;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TDropFilesEvent OnDropFiles;

  // The user's close box (or Alt+F4).
  bool userClose();
  // The user resized the window to this client size.
  bool userResize(int clientWidth, int clientHeight);
  bool userDropFiles(const std::vector<std::string>& files);
  // A shortcut typed anywhere in the form: the first enabled menu item of the main menu or
  // of the form's popup menus with it is clicked (hidden items keep their shortcuts).
  // False when none has it.
  bool userShortCut(TShortCut shortcut);

  // Internal: run by Application::CreateForm.
  void doCreate();

 protected:
  void visibilityChanging() override;

 private:
  void adopt(std::unique_ptr<Component> component, WinControl* parent);
  int frameWidth() const;
  int frameHeight() const;
  bool closeModal();

  std::vector<std::unique_ptr<Component>> m_components;
  MainMenu* m_menu = nullptr;
  Control* m_activeControl = nullptr;
  TBorderStyle m_borderStyle = TBorderStyle::Sizeable;
  TPosition m_position = TPosition::Designed;
  bool m_stayOnTop = false;
  TWindowState m_windowState = TWindowState::Normal;
  bool m_keyPreview = false;
  bool m_acceptFiles = false;
  bool m_modal = false;
  int m_modalResult = mrNone;
};

}  // namespace ui

#include "ui/qt/qt_binding.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_event_loop.h"
#include "ui/qt/qt_image.h"
#include "ui/qt/qt_widgets.h"

namespace ui::qt {

struct QtBinding::Impl : Observer, ApplicationObserver, KindHost {
  explicit Impl(Application& a) : app(a) {}

  Application& app;
  QtEventLoop loop;
  QtDialogs dialogs;
  QtClipboard clipboard;
  // QPointer: a child widget dies with its parent's, and its entry then reads null.
  std::unordered_map<Component*, QPointer<QWidget>> widgets;  // controls; forms: the client
  // Owns the binding's connections to the application's signals.
  QObject connections;
  // Keyed by the component itself: a component being destroyed can no longer be cast.
  std::unordered_map<const Component*, QPointer<QMainWindow>> windows;
  std::unordered_map<const Component*, QPointer<QAction>> actions;
  std::unordered_map<const Component*, const MainMenu*> builtMenus;  // per form
  std::unordered_map<const Component*, bool> menuRebuildPending;
  std::unordered_map<const Component*, std::string> memoText;  // text last put in a memo
  // The row of each control's kind, found once when its widget is made.
  std::unordered_map<const Component*, const KindRow*> kinds;
  // The controls whose paint handlers asked for another paint of what they were painting,
  // "Form.Control" (the form's name alone for a form's own paint).
  std::set<std::string> refusedRepaints;
  static std::string nameOf(const Control& control) {
    const Form* form = control.OwnerForm();
    if (!form || form == &control) return control.Name();
    return form->Name() + "." + control.Name();
  }
  // Above zero while the binding writes to widgets: the signals that raises are not the user's.
  int syncing = 0;

  // A count, not a flag: applying one control may build and apply others inside it.
  struct Sync {
    explicit Sync(int& n) : count(n) { ++count; }
    ~Sync() { --count; }
    int& count;
  };

  class FormWindow;
  class ClientWidget;

  // The main program creates every form at start and shows few: a window is made on the
  // form's first show (or when its widgets are asked for), not here.
  void formCreated(Form& form) override { watchForm(form); }
  void watchForm(Form& form) {
    form.setObserver(this);
    if (form.Visible()) buildForm(form);
  }
  void buildForm(Form& form);
  void buildComponents(Form& form);
  void buildOwned(const std::vector<std::unique_ptr<Component>>& components);
  void buildControl(Control& control);
  QWidget* containerFor(Control& control) override;
  void apply(Control& control, std::optional<Property> what);
  void applyForm(Form& form, std::optional<Property> what);
  void rebuildMenuBar(Form& form);
  void addMenuItems(MenuItem& parent, QWidget* into);
  void applyMenuItem(MenuItem& item);
  void popup(PopupMenu& menu);
  void placeCentred(Form& form, QMainWindow& window);
  static void keepOnScreen(QMainWindow& window);
  void forgetMenu(MenuItem& root);

  void changed(Component& component, Property what) override {
    if (what == Property::Picture) {
      auto* control = dynamic_cast<Control*>(&component);
      if (control && PaintScope::covers(*control)) {
        refusedRepaints.insert(nameOf(*control));
        return;
      }
    }
    Sync sync(syncing);
    if (auto* form = dynamic_cast<Form*>(&component)) {
      // A form's first show builds its window; building applies every property, Visible too.
      if (what == Property::Visible && form->Visible() && !windows.count(form)) {
        buildForm(*form);
        return;
      }
      applyForm(*form, what);
    } else if (auto* control = dynamic_cast<Control*>(&component)) {
      apply(*control, what);
    } else if (auto* item = dynamic_cast<MenuItem*>(&component)) {
      // Items added to a main menu rebuild the bar; popups are built afresh at each popup.
      if (what == Property::Children) {
        if (Form* owner = item->OwnerForm(); owner && item->menu() == owner->Menu())
          scheduleMenuRebuild(*owner);
      } else {
        applyMenuItem(*item);
      }
    } else if (auto* menu = dynamic_cast<PopupMenu*>(&component);
               menu && what == Property::Visible) {
      popup(*menu);
    }
  }

  void destroyed(Component& component) override {
    actions.erase(&component);
    memoText.erase(&component);
    kinds.erase(&component);
    builtMenus.erase(&component);
    menuRebuildPending.erase(&component);
    if (auto it = widgets.find(&component); it != widgets.end()) {
      // A form's client goes with its window.
      if (!windows.count(&component)) delete it->second.data();
      widgets.erase(it);
    }
    if (auto it = windows.find(&component); it != windows.end()) {
      delete it->second.data();
      windows.erase(it);
    }
  }

  // Rebuilt after the current handler returns: a menu handler that adds items must not
  // delete the action whose signal is running.
  void scheduleMenuRebuild(Form& form) {
    auto it = windows.find(&form);
    if (it == windows.end() || menuRebuildPending[&form]) return;
    menuRebuildPending[&form] = true;
    QTimer::singleShot(0, it->second.data(), [this, &form] {
      menuRebuildPending[&form] = false;
      Sync sync(syncing);
      rebuildMenuBar(form);
    });
  }

  void resyncForm(Form& form) {
    Sync sync(syncing);
    applyForm(form, std::nullopt);
  }

  bool writing() const override { return syncing > 0; }
  void resync(Control& control) override {
    Sync sync(syncing);
    apply(control, std::nullopt);
  }
  std::string& memoShown(const Control& memo) override { return memoText[&memo]; }
};

class QtBinding::Impl::ClientWidget : public QWidget {
 public:
  ClientWidget(Form& form, Impl& impl, QWidget* parent)
      : QWidget(parent), m_form(form), m_impl(impl) {
    // Moves without a button pressed reach OnMouseMove too.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // A resize the binding makes itself to follow the form is no user's resize.
    if (m_impl.syncing) return;
    m_form.userResize(width(), height());
  }
  void paintEvent(QPaintEvent*) override {
    PaintScope scope(m_form);
    if (m_form.OnPaint) m_form.OnPaint(m_form);
  }

 private:
  Form& m_form;
  Impl& m_impl;
};

class QtBinding::Impl::FormWindow : public QMainWindow {
 public:
  FormWindow(Form& form, Impl& impl) : m_form(form), m_impl(impl) {
    client = new ClientWidget(form, impl, this);
    setCentralWidget(client);
    form.setObserver(&impl);
    client->setProperty(kControlWidget, true);
    client->installEventFilter(new ControlFilter(form, client, true));
    // A touchpad pinch reaches the form as a zoom gesture.
    client->grabGesture(Qt::PinchGesture);
  }
  ClientWidget* client;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The layer decides: the close query may refuse, and hiding follows the state.
    event->ignore();
    m_form.userClose();
    m_impl.resyncForm(m_form);
  }
  void changeEvent(QEvent* event) override {
    // Not a command: a busy program's windows still change places, so nothing refuses it.
    if (event->type() == QEvent::ActivationChange) {
      TNotifyEvent& handler = isActiveWindow() ? m_form.OnActivate : m_form.OnDeactivate;
      if (handler) handler(m_form);
    }
    QMainWindow::changeEvent(event);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (m_form.AcceptFiles() && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
      // Only local files: a dropped web address has no path to open.
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    if (!files.empty()) m_form.userDropFiles(files);
    event->acceptProposedAction();
  }

 private:
  Form& m_form;
  Impl& m_impl;
};

void QtBinding::Impl::buildForm(Form& form) {
  if (windows.count(&form)) return;
  auto* window = new FormWindow(form, *this);
  windows[&form] = window;
  widgets[&form] = window->client;
  buildComponents(form);
  // Built hidden and then synced: the window takes the form's size, place and visibility at once.
  resyncForm(form);
}

void QtBinding::Impl::buildComponents(Form& form) {
  buildOwned(form.components());
  // The bar is rebuilt only when the form's menu changed since it was last built.
  if (builtMenus[&form] != form.Menu()) rebuildMenuBar(form);
}

void QtBinding::Impl::buildOwned(const std::vector<std::unique_ptr<Component>>& components) {
  for (const auto& component : components) {
    if (auto* control = dynamic_cast<Control*>(component.get())) {
      buildControl(*control);
      // A frame's controls are its own, not the form's.
      if (auto* frame = dynamic_cast<Frame*>(control)) buildOwned(frame->components());
    } else if (auto* menu = dynamic_cast<Menu*>(component.get())) {
      // Menus get no widget: their items become actions of the bar, or of a popup when it opens.
      menu->setObserver(this);
      menu->Items().setObserver(this);
    }
  }
}

QWidget* QtBinding::Impl::containerFor(Control& control) {
  WinControl* parent = control.Parent();
  if (!parent) return nullptr;
  if (auto* form = dynamic_cast<Form*>(parent)) return widgets[form];
  // A parent is built before its children, whichever order the rows came in.
  if (!widgets.count(parent)) buildControl(*parent);
  return widgets[parent];
}

void QtBinding::Impl::buildControl(Control& control) {
  if (widgets.count(&control)) return;
  QWidget* parent = containerFor(control);
  const KindRow& kind = rowOf(control);
  QWidget* widget = kind.make(*this, control, parent);
  kinds[&control] = &kind;
  widgets[&control] = widget;
  control.setObserver(this);
  widget->setProperty(kControlWidget, true);
  widget->setProperty(kControlObject, QVariant::fromValue(static_cast<void*>(&control)));
  // Moves without a button pressed reach OnMouseMove, as they did on every control.
  widget->setMouseTracking(true);
  // Any other control's click is a press and a release inside its widget.
  const bool clickFromPress = !kind.clicksBySignal;
  widget->installEventFilter(new ControlFilter(control, widget, clickFromPress));
  // A list's, a table's or a memo's mouse events arrive on its viewport, not on itself.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
    area->viewport()->setMouseTracking(true);
    area->viewport()->installEventFilter(new ControlFilter(control, area, clickFromPress));
  }
  if (kind.connect) kind.connect(*this, control, widget);
  // The new widget shows the control's current state at once.
  resync(control);
}

void QtBinding::Impl::apply(Control& control, std::optional<Property> what) {
  QWidget* widget = widgets.count(&control) ? widgets[&control].data() : nullptr;
  if (!widget) return;
  const bool all = !what;
  auto is = [&](Property p) { return all || *what == p; };
  // New children: build their widgets; the control itself has not changed.
  if (what == Property::Children) {
    if (Form* form = control.OwnerForm()) buildComponents(*form);
    return;
  }
  const auto known = kinds.find(&control);
  const KindRow& kind = known != kinds.end() ? *known->second : rowOf(control);
  // A page's place and its showing are the tab widget's to give.
  if (is(Property::Bounds) && !kind.tabPage)
    widget->setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
  if (is(Property::Visible) && !kind.tabPage) widget->setVisible(control.Visible());
  if (is(Property::Enabled)) widget->setEnabled(control.Enabled());
  if (is(Property::Hint)) widget->setToolTip(q(control.Hint()));
  if (is(Property::Font) || is(Property::Color)) applyLook(control, *widget);
  if (is(Property::Picture)) widget->update();
  if (is(Property::Cursor)) {
    const TCursor cursor = control.Cursor();
    if (cursor == crDefault)
      widget->unsetCursor();
    else
      widget->setCursor(cursor == crHourGlass ? Qt::WaitCursor
                        : cursor == crCross   ? Qt::CrossCursor
                                              : Qt::ArrowCursor);
  }
  if (kind.apply) kind.apply({*this, control, widget, what});
}

// A window that fits its screen stays whole on it: a place designed for a larger screen would
// put the main window's right-hand column past a 1024x768 screen's edge.
void QtBinding::Impl::keepOnScreen(QMainWindow& window) {
  QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  if (frame.width() > area.width() || frame.height() > area.height() || area.contains(frame))
    return;
  const int dx =
      std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()) - frame.left();
  const int dy =
      std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()) - frame.top();
  window.move(window.pos() + QPoint(dx, dy));
}

// Centres the window on the screen or over the main window, as the form's Position asks;
// Designed keeps the form's own Left and Top.
void QtBinding::Impl::placeCentred(Form& form, QMainWindow& window) {
  QRect area;
  if (form.Position() == TPosition::ScreenCenter) {
    if (QScreen* screen = window.screen()) area = screen->availableGeometry();
  } else if (form.Position() != TPosition::Designed) {
    // The main form itself, or one with no window yet, stays where it is.
    if (Form* main = app.MainForm(); main && main != &form && windows.count(main))
      area = windows[main]->frameGeometry();
  }
  if (area.isEmpty()) return;
  // The position is state like any other: the form learns where it was put.
  form.SetBounds(area.center().x() - form.Width() / 2, area.center().y() - form.Height() / 2,
                 form.Width(), form.Height());
}

void QtBinding::Impl::applyForm(Form& form, std::optional<Property> what) {
  QMainWindow* window = windows.count(&form) ? windows[&form].data() : nullptr;
  if (!window) return;
  const bool all = !what;
  auto is = [&](Property p) { return all || *what == p; };
  if (what == Property::Children) {
    buildComponents(form);
    return;
  }
  if (is(Property::Caption)) window->setWindowTitle(q(form.Caption()));
  if (is(Property::Options) || is(Property::Modal)) {
    window->setAcceptDrops(form.AcceptFiles());
    window->setWindowFlag(Qt::WindowStaysOnTopHint, form.StayOnTop());
    window->setWindowFlag(Qt::FramelessWindowHint, form.BorderStyle() == TBorderStyle::None);
    // Qt takes a new modality only on a hidden window.
    if (!window->isVisible())
      window->setWindowModality(form.modal() ? Qt::ApplicationModal : Qt::NonModal);
    if (is(Property::Options) && builtMenus[&form] != form.Menu()) scheduleMenuRebuild(form);
  }
  if (is(Property::Bounds) || is(Property::Options)) {
    window->move(form.Left(), form.Top());
    // The form's client height leaves out the menu bar; Qt's window height takes it in.
    const int menu =
        window->menuBar()->isVisible() || form.Menu() ? window->menuBar()->sizeHint().height() : 0;
    window->resize(form.ClientWidth(), form.ClientHeight() + menu);
    keepOnScreen(*window);
  }
  if (is(Property::Options)) {
    const bool maximized = form.WindowState() == TWindowState::Maximized;
    if (maximized != window->isMaximized())
      window->setWindowState(maximized ? window->windowState() | Qt::WindowMaximized
                                       : window->windowState() & ~Qt::WindowMaximized);
  }
  if (is(Property::Color)) {
    QPalette palette = window->palette();
    const TColor c = form.Color();
    palette.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    window->setPalette(palette);
  }
  if (is(Property::Picture)) windows[&form]->centralWidget()->update();
  if (is(Property::Visible)) {
    if (form.Visible() && !window->isVisible()) {
      // Set again at the show: ShowModal makes the form modal just before it turns visible.
      window->setWindowModality(form.modal() ? Qt::ApplicationModal : Qt::NonModal);
      // Placed at each show, so a centred form comes up over where the main window is now.
      placeCentred(form, *window);
      window->show();
      // The frame has its own size only once shown.
      keepOnScreen(*window);
    } else if (!form.Visible() && window->isVisible()) {
      window->hide();
    }
  }
}

void QtBinding::Impl::forgetMenu(MenuItem& root) {
  // The items' actions go with the bar or popup they were in.
  for (int i = 0; i < root.Count(); ++i) {
    actions.erase(&root.Items(i));
    forgetMenu(root.Items(i));
  }
}

void QtBinding::Impl::addMenuItems(MenuItem& parent, QWidget* into) {
  for (int i = 0; i < parent.Count(); ++i) {
    MenuItem& item = parent.Items(i);
    item.setObserver(this);
    QAction* action = nullptr;
    if (item.separator()) {
      action = new QAction(into);
      action->setSeparator(true);
    } else if (item.Count() > 0) {
      auto* sub = new QMenu(menuText(item), into);
      addMenuItems(item, sub);
      action = sub->menuAction();
    } else {
      action = new QAction(menuText(item), into);
      QObject::connect(action, &QAction::triggered, into, [this, &item] {
        if (syncing) return;
        guarded([&] { item.userClick(); });
        // The handler may have checked, hidden or disabled the item itself.
        Sync sync(syncing);
        applyMenuItem(item);
      });
    }
    into->addAction(action);
    actions[&item] = action;
    applyMenuItem(item);
  }
}

void QtBinding::Impl::rebuildMenuBar(Form& form) {
  QMainWindow* window = windows.count(&form) ? windows[&form].data() : nullptr;
  if (!window) return;
  QMenuBar* bar = window->menuBar();
  for (const auto& component : form.components())
    if (auto* menu = dynamic_cast<MainMenu*>(component.get())) forgetMenu(menu->Items());
  bar->clear();
  if (MainMenu* menu = form.Menu()) {
    menu->Items().setObserver(this);
    addMenuItems(menu->Items(), bar);
  }
  // A form without a menu shows no empty bar.
  bar->setVisible(form.Menu() != nullptr);
  builtMenus[&form] = form.Menu();
}

void QtBinding::Impl::applyMenuItem(MenuItem& item) {
  auto it = actions.find(&item);
  if (it == actions.end() || !it->second) return;
  QAction* action = it->second;
  if (!item.separator()) action->setText(menuText(item));
  // Only a checked item is checkable: Qt draws an empty box for an unchecked checkable action.
  action->setCheckable(item.Checked());
  action->setChecked(item.Checked());
  action->setEnabled(item.Enabled());
  action->setVisible(item.Visible());
  action->setStatusTip(q(item.Hint()));
}

void QtBinding::Impl::popup(PopupMenu& menu) {
  QMenu qmenu;
  // exec blocks until the popup closes; the actions go with qmenu when it does.
  addMenuItems(menu.Items(), &qmenu);
  qmenu.exec(QPoint(menu.popupX(), menu.popupY()));
  forgetMenu(menu.Items());
}

QtBinding::QtBinding(Application& application) : m(std::make_unique<Impl>(application)) {
  // The focus may land on a part of a control (a tab bar, an arrow of an up-down, a group's
  // button) rather than on its widget: the control that holds it is the form's active one, so
  // the control left gets its OnExit.
  QObject::connect(qApp, &QApplication::focusChanged, &m->connections,
                   [this](QWidget*, QWidget* now) {
                     for (QWidget* w = now; w; w = w->parentWidget()) {
                       void* held = w->property(kControlObject).value<void*>();
                       if (!held) continue;
                       auto* control = static_cast<Control*>(held);
                       if (Form* form = control->OwnerForm(); form && !m->syncing)
                         form->SetActiveControl(control);
                       return;
                     }
                   });
  application.setEventLoop(&m->loop);
  application.setDialogs(&m->dialogs);
  application.setClipboard(&m->clipboard);
  application.setObserver(m.get());
  // Forms created before the binding get windows too.
  for (const auto& form : application.forms()) m->watchForm(*form);
}

QtBinding::~QtBinding() {
  // Every observer is unhooked before the windows go, so no change made while the layer tears
  // down reaches a deleted widget.
  Application& application = m->app;
  application.setObserver(nullptr);
  std::function<void(MenuItem&)> clearItems = [&](MenuItem& item) {
    for (int i = 0; i < item.Count(); ++i) {
      item.Items(i).setObserver(nullptr);
      clearItems(item.Items(i));
    }
  };
  std::function<void(const std::vector<std::unique_ptr<Component>>&)> clear =
      [&](const std::vector<std::unique_ptr<Component>>& components) {
        for (const auto& component : components) {
          component->setObserver(nullptr);
          if (auto* menu = dynamic_cast<Menu*>(component.get())) {
            menu->Items().setObserver(nullptr);
            clearItems(menu->Items());
          }
          if (auto* frame = dynamic_cast<Frame*>(component.get())) clear(frame->components());
        }
      };
  for (const auto& form : application.forms()) {
    form->setObserver(nullptr);
    clear(form->components());
  }
  for (auto& [form, window] : m->windows) delete window.data();
  application.setEventLoop(nullptr);
  application.setDialogs(nullptr);
  application.setClipboard(nullptr);
}

QWidget* QtBinding::widgetOf(Control& control) const {
  // A caller may need a widget before the form's first show: asking builds the window, hidden.
  if (Form* form = control.OwnerForm() ? control.OwnerForm() : dynamic_cast<Form*>(&control))
    m->buildForm(*form);
  auto it = m->widgets.find(&control);
  return it == m->widgets.end() ? nullptr : it->second.data();
}

int QtBinding::windowCount() const {
  return static_cast<int>(m->windows.size());
}

std::vector<std::string> QtBinding::repaintsAskedWhilePainting() const {
  return {m->refusedRepaints.begin(), m->refusedRepaints.end()};
}

QWidget* QtBinding::windowOf(Form& form) const {
  m->buildForm(form);
  auto it = m->windows.find(&form);
  return it == m->windows.end() ? nullptr : it->second.data();
}

}  // namespace ui::qt

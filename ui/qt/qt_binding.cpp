#include "ui/qt/qt_binding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_event_loop.h"
#include "ui/qt/qt_image.h"
#include "ui/qt/qt_widgets.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/tool_bar.h"

namespace ui::qt {

namespace {

// Memos count a line break as two characters (CR LF), Qt's text widgets as one.
int memoPosition(const QString& widgetText, int widgetPosition) {
  int n = 0;
  const QString prefix = widgetText.left(widgetPosition);
  for (const char32_t c : prefix.toUcs4()) n += c == U'\n' ? 2 : 1;
  return n;
}

// The inverse: a memo position back to an index into the widget's UTF-16 text, where a
// surrogate pair is one character to the memo.
int widgetPosition(const QString& widgetText, int memoPosition) {
  int n = 0, i = 0;
  while (i < widgetText.size() && n < memoPosition) {
    const bool pair = widgetText[i].isHighSurrogate() && i + 1 < widgetText.size();
    n += widgetText[i] == '\n' ? 2 : 1;
    i += pair ? 2 : 1;
  }
  return i;
}

// Controls whose widget reports the user's click through a signal of its own, connected in
// connectSignals; any other control's click is a press and a release inside its widget.
bool clicksBySignal(Control& control) {
  return dynamic_cast<Button*>(&control) || dynamic_cast<CheckBox*>(&control) ||
         dynamic_cast<RadioButton*>(&control) || dynamic_cast<ToolButton*>(&control) ||
         dynamic_cast<ListBox*>(&control) || dynamic_cast<ComboBox*>(&control) ||
         dynamic_cast<RadioGroup*>(&control) || dynamic_cast<StringGrid*>(&control) ||
         dynamic_cast<ListView*>(&control) || dynamic_cast<UpDown*>(&control) ||
         dynamic_cast<PageControl*>(&control);
}

// The items of an owner-drawn list box: each is the picture its OnDrawItem draws, with the
// selection laid over it.
class ListItemPainter : public QStyledItemDelegate {
 public:
  ListItemPainter(ListBox& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const Bitmap& picture = m_list.drawItem(index.row(), option.rect.width());
    painter->drawImage(option.rect.topLeft(), toQImage(picture));
    if (option.state & QStyle::State_Selected)
      // Translucent, so the drawn picture stays readable under the selection.
      painter->fillRect(option.rect, QColor(0, 120, 215, 60));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), m_list.ItemHeight()};
  }

 private:
  ListBox& m_list;
};

}  // namespace

struct QtBinding::Impl : Observer, ApplicationObserver {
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
  std::unordered_map<const Component*, std::string> memoShown;  // text last put in a memo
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
  QWidget* containerFor(Control& control);
  QWidget* makeWidget(Control& control, QWidget* parent);
  void connectSignals(Control& control, QWidget* widget);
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
    memoShown.erase(&component);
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

  // What to rewrite of a list: what changed, or everything on a full resync.
  static ChangedRange changedRows(ChangedRange changed, bool everything) {
    if (everything) changed.markAll();
    return changed;
  }

  // Brings a list widget showing `shown` rows to the layer's `count`: drops the rows past
  // the end, rewrites the changed ones and adds the missing ones, so that filling a list
  // line by line stays linear.
  template <class Drop, class Set, class Add>
  static void syncRows(int count, int shown, const ChangedRange& rows, Drop drop, Set set,
                       Add add) {
    for (; shown > count; --shown) drop();
    const int end = rows.last == ChangedRange::kToEnd ? shown : std::min(shown, rows.last + 1);
    for (int i = std::min(rows.first, shown); i < end; ++i) set(i);
    for (int i = shown; i < count; ++i) add(i);
  }

  void resyncForm(Form& form) {
    Sync sync(syncing);
    applyForm(form, std::nullopt);
  }

  // Puts the widget back to the state after the user's input was handled or refused.
  void resync(Control& control) {
    Sync sync(syncing);
    apply(control, std::nullopt);
  }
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

QWidget* QtBinding::Impl::makeWidget(Control& control, QWidget* parent) {
  if (dynamic_cast<Edit*>(&control)) return new QLineEdit(parent);
  if (dynamic_cast<Memo*>(&control)) return new QPlainTextEdit(parent);
  if (dynamic_cast<Label*>(&control)) return new QLabel(parent);
  if (dynamic_cast<Button*>(&control)) return new QPushButton(parent);
  if (dynamic_cast<ToolButton*>(&control)) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    return button;
  }
  if (dynamic_cast<CheckBox*>(&control)) return new WholeAreaButton<QCheckBox>(parent);
  if (dynamic_cast<RadioButton*>(&control)) {
    auto* radio = new WholeAreaButton<QRadioButton>(parent);
    radio->setAutoExclusive(false);  // the layer keeps the group
    return radio;
  }
  if (dynamic_cast<RadioGroup*>(&control)) return new QGroupBox(parent);
  if (dynamic_cast<GroupBox*>(&control)) return new QGroupBox(parent);
  if (dynamic_cast<ListBox*>(&control)) return new QListWidget(parent);
  if (auto* combo = dynamic_cast<ComboBox*>(&control))
    return new ComboBoxWidget(*combo, [this, combo] { resync(*combo); }, parent);
  if (dynamic_cast<TrackBar*>(&control)) return new QSlider(Qt::Horizontal, parent);
  if (dynamic_cast<ScrollBar*>(&control)) return new QScrollBar(Qt::Horizontal, parent);
  if (auto* updown = dynamic_cast<UpDown*>(&control)) return new UpDownWidget(*updown, parent);
  if (dynamic_cast<StringGrid*>(&control) || dynamic_cast<ValueListEditor*>(&control))
    return new QTableWidget(parent);
  if (dynamic_cast<ListView*>(&control)) return new QTreeWidget(parent);
  if (dynamic_cast<PageControl*>(&control)) return new QTabWidget(parent);
  if (dynamic_cast<StatusBar*>(&control)) return new QStatusBar(parent);
  if (auto* box = dynamic_cast<PaintBox*>(&control)) return new PaintWidget(*box, parent);
  if (auto* image = dynamic_cast<Image*>(&control)) return new ImageWidget(*image, parent);
  if (auto* page = dynamic_cast<TabSheet*>(&control)) {
    // The tab widget takes the page over when it adds the tab.
    auto* widget = new QWidget();
    if (auto* tabs = qobject_cast<QTabWidget*>(parent)) tabs->addTab(widget, q(page->Caption()));
    return widget;
  }
  auto* frame = new QFrame(parent);  // panels and any other container
  frame->setFrameShape(QFrame::StyledPanel);
  return frame;
}

void QtBinding::Impl::buildControl(Control& control) {
  if (widgets.count(&control)) return;
  QWidget* parent = containerFor(control);
  QWidget* widget = makeWidget(control, parent);
  widgets[&control] = widget;
  control.setObserver(this);
  widget->setProperty(kControlWidget, true);
  widget->setProperty(kControlObject, QVariant::fromValue(static_cast<void*>(&control)));
  // Moves without a button pressed reach OnMouseMove, as they did on every control.
  widget->setMouseTracking(true);
  const bool clickFromPress = !clicksBySignal(control);
  widget->installEventFilter(new ControlFilter(control, widget, clickFromPress));
  // A list's, a table's or a memo's mouse events arrive on its viewport, not on itself.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
    area->viewport()->setMouseTracking(true);
    area->viewport()->installEventFilter(new ControlFilter(control, area, clickFromPress));
  }
  connectSignals(control, widget);
  // The new widget shows the control's current state at once.
  resync(control);
}

void QtBinding::Impl::connectSignals(Control& control, QWidget* widget) {
  // Wraps a handler of the user's input: ignored while the binding writes the widget itself,
  // and followed by a resync, since the layer may have refused or changed the value.
  auto user = [this, &control](auto&& act) {
    return [this, &control, act](auto&&... args) {
      if (syncing) return;
      guarded([&] { act(args...); });
      resync(control);
    };
  };
  if (auto* edit = dynamic_cast<Edit*>(&control)) {
    QObject::connect(qobject_cast<QLineEdit*>(widget), &QLineEdit::textEdited, widget,
                     user([edit](const QString& t) { edit->userSetText(t.toStdString()); }));
  } else if (auto* memo = dynamic_cast<Memo*>(&control)) {
    auto* text = qobject_cast<QPlainTextEdit*>(widget);
    QObject::connect(text, &QPlainTextEdit::textChanged, widget, [this, memo, text] {
      if (syncing) return;
      // The widget shows what was typed already: only a text the layer puts in its place (a
      // refusal, a handler's own text) goes back to it, never the typing itself, which the
      // append path below would add a second time. Noted before the layer hears of it, since
      // its change handlers may have the widget resynced on the way.
      const std::string typed = fromWidgetText(text->toPlainText());
      memoShown[memo] = typed;
      memo->userSetText(typed);
      resync(*memo);
    });
    // The caret is the layer's too: insertions from code go where the user left it.
    QObject::connect(text, &QPlainTextEdit::cursorPositionChanged, widget, [this, memo, text] {
      if (syncing) return;
      const QTextCursor cursor = text->textCursor();
      const QString plain = text->toPlainText();
      const int start = memoPosition(plain, cursor.selectionStart());
      memo->userSetSelection(start, memoPosition(plain, cursor.selectionEnd()) - start);
    });
  } else if (dynamic_cast<Button*>(&control) || dynamic_cast<CheckBox*>(&control) ||
             dynamic_cast<RadioButton*>(&control) || dynamic_cast<ToolButton*>(&control)) {
    QObject::connect(qobject_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                     user([&control](bool) { control.userClick(); }));
  } else if (auto* list = dynamic_cast<ListBox*>(&control)) {
    // Every click reaches OnClick, also on the current row; the keyboard moves the row.
    auto* w = qobject_cast<QListWidget*>(widget);
    QObject::connect(w, &QListWidget::itemClicked, widget,
                     user([list, w](QListWidgetItem* item) { list->userSelect(w->row(item)); }));
    // A click reached userSelect through itemClicked already; only keyboard moves count below.
    QObject::connect(w, &QListWidget::currentRowChanged, widget, user([list](int row) {
                       if (QApplication::mouseButtons() == Qt::NoButton) list->userSelect(row);
                     }));
  } else if (auto* combo = dynamic_cast<ComboBox*>(&control)) {
    // activated fires on every pick by the user, also of the item already shown.
    QObject::connect(qobject_cast<QComboBox*>(widget), &QComboBox::activated, widget,
                     user([combo](int index) { combo->userSelect(index); }));
  } else if (auto* range = dynamic_cast<RangeControl*>(&control)) {
    QObject::connect(qobject_cast<QAbstractSlider*>(widget), &QAbstractSlider::valueChanged, widget,
                     user([range](int v) { range->userSetPosition(v); }));
    QObject::connect(qobject_cast<QAbstractSlider*>(widget), &QAbstractSlider::sliderReleased,
                     widget, user([range] { range->userEndTrack(); }));
  } else if (auto* grid = dynamic_cast<StringGrid*>(&control)) {
    auto* table = qobject_cast<QTableWidget*>(widget);
    // The layer takes the column first, Qt the row.
    QObject::connect(table, &QTableWidget::cellClicked, widget,
                     user([grid](int row, int col) { grid->userSelectCell(col, row); }));
    QObject::connect(table, &QTableWidget::cellChanged, widget,
                     user([grid, table](int row, int col) {
                       grid->userEditCell(col, row, table->item(row, col)->text().toStdString());
                     }));
    // The fixed rows are ordinary rows of the table, so the bar counts them too.
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, widget,
                     user([grid](int value) { grid->userScroll(value); }));
  } else if (auto* values = dynamic_cast<ValueListEditor*>(&control)) {
    auto* table = qobject_cast<QTableWidget*>(widget);
    QObject::connect(
        table, &QTableWidget::cellChanged, widget, user([values, table](int row, int col) {
          // Grid row 0 is the editor's title row, shown as the header; only values are editable.
          if (col == 1) values->userEditValue(row + 1, table->item(row, col)->text().toStdString());
        }));
  } else if (auto* view = dynamic_cast<ListView*>(&control)) {
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    QObject::connect(
        tree, &QTreeWidget::itemSelectionChanged, widget, user([view, tree] {
          const auto items = tree->selectedItems();
          view->userSelect(items.isEmpty() ? -1 : tree->indexOfTopLevelItem(items.first()));
        }));
    QObject::connect(
        tree, &QTreeWidget::itemChanged, widget, user([view, tree](QTreeWidgetItem* item, int) {
          view->userCheck(tree->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        }));
    // One step of the bar is one row, so its value is the view's top item.
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, widget,
                     user([view](int value) { view->userScroll(value); }));
  } else if (auto* pages = dynamic_cast<PageControl*>(&control)) {
    QObject::connect(qobject_cast<QTabWidget*>(widget), &QTabWidget::currentChanged, widget,
                     user([pages](int index) { pages->userSelectPage(index); }));
  } else if (auto* group = dynamic_cast<RadioGroup*>(&control)) {
    (void)group;  // its buttons are made and connected with its items in apply()
  }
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
  // A page's place is the tab widget's to give.
  if (is(Property::Bounds) && !dynamic_cast<TabSheet*>(&control))
    widget->setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
  // A page's tab follows TabVisible (an option) as well as Visible.
  if (is(Property::Visible) || (is(Property::Options) && dynamic_cast<TabSheet*>(&control))) {
    if (auto* page = dynamic_cast<TabSheet*>(&control)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(containerFor(*page)))
        // A hidden page hides its tab; the tab widget keeps the page's widget.
        tabs->setTabVisible(page->PageIndex(), page->Visible() && page->TabVisible());
    } else {
      widget->setVisible(control.Visible());
    }
  }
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

  if (auto* edit = dynamic_cast<Edit*>(&control)) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    // Set only when different: setText puts the caret at the end, under the user's typing.
    const bool changed = line->text() != q(edit->Text());
    if (changed) line->setText(q(edit->Text()));
    line->setReadOnly(edit->ReadOnly());
    // 32767 is the widget's own default, for the layer's 0 (no limit).
    line->setMaxLength(edit->MaxLength() > 0 ? edit->MaxLength() : 32767);
    line->setEchoMode(edit->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
    // A status line too long for its box shows its start, as text set from code does in an
    // edit; Qt's setText (and setMaxLength, which sets the text again) scroll it to the end.
    if (edit->ReadOnly() && (changed || what == Property::Options)) line->setCursorPosition(0);
  } else if (auto* memo = dynamic_cast<Memo*>(&control)) {
    auto* text = qobject_cast<QPlainTextEdit*>(widget);
    // A log grows line by line: append what is new instead of setting the whole text. Only
    // text set by code comes here changed: the typed text is what `shown` holds already.
    std::string& shown = memoShown[&control];
    const std::string& now = memo->Text();
    if (now != shown) {
      // appendPlainText starts a new paragraph, so this holds only when the old text ended a line.
      if (!shown.empty() && now.size() > shown.size() && now.compare(0, shown.size(), shown) == 0 &&
          shown.ends_with("\r\n")) {
        text->appendPlainText(toWidgetText(now.substr(shown.size())));
      } else if (text->toPlainText() != toWidgetText(now)) {
        text->setPlainText(toWidgetText(now));
      }
      shown = now;
    }
    // Only a caret set from code moves the widget's: after the user's typing the widget's
    // own caret is already right, and the layer hears of it afterwards.
    if (what == Property::Selection) {
      const QString plain = text->toPlainText();
      const int start = widgetPosition(plain, memo->SelStart());
      const int end = widgetPosition(plain, memo->SelStart() + memo->SelLength());
      QTextCursor cursor = text->textCursor();
      if (cursor.selectionStart() != start || cursor.selectionEnd() != end) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
      }
    }
    text->setReadOnly(memo->ReadOnly());
    text->setLineWrapMode(memo->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  } else if (auto* label = dynamic_cast<Label*>(&control)) {
    auto* l = qobject_cast<QLabel*>(widget);
    const QString caption = labelText(label->Caption());
    // A label that stopped sizing itself takes the size the form gives it again.
    if (!label->AutoSize()) l->resize(label->Width(), label->Height());
    if (!label->AutoSize() && label->EllipsisPosition() != TEllipsisPosition::None) {
      const QString shown = l->fontMetrics().elidedText(
          caption,
          label->EllipsisPosition() == TEllipsisPosition::PathEllipsis ? Qt::ElideLeft
                                                                       : Qt::ElideRight,
          l->contentsRect().width() - 2 * l->margin());
      l->setText(shown);
      // The whole caption stays at hand under the pointer.
      l->setToolTip(shown == caption ? q(control.Hint()) : caption);
    } else {
      l->setText(caption);
    }
    l->setAlignment(label->Alignment() == TAlignment::Center ? Qt::AlignCenter
                    : label->Alignment() == TAlignment::RightJustify
                        ? Qt::AlignRight | Qt::AlignVCenter
                        : Qt::AlignLeft | Qt::AlignVCenter);
    if (label->AutoSize()) l->adjustSize();
  } else if (auto* check = dynamic_cast<CheckBox*>(&control)) {
    auto* b = qobject_cast<QCheckBox*>(widget);
    b->setText(q(check->Caption()));
    b->setChecked(check->Checked());
  } else if (auto* radio = dynamic_cast<RadioButton*>(&control)) {
    auto* b = qobject_cast<QRadioButton*>(widget);
    b->setText(q(radio->Caption()));
    b->setChecked(radio->Checked());
  } else if (auto* button = dynamic_cast<Button*>(&control)) {
    auto* b = qobject_cast<QPushButton*>(widget);
    b->setText(q(button->Caption()));
    b->setDefault(button->Default());
  } else if (auto* tool = dynamic_cast<ToolButton*>(&control)) {
    qobject_cast<QToolButton*>(widget)->setText(q(tool->Caption()));
  } else if (auto* group = dynamic_cast<RadioGroup*>(&control)) {
    auto* box = qobject_cast<QGroupBox*>(widget);
    box->setTitle(labelText(group->Caption()));
    auto buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    if (is(Property::Items) || buttons.size() != group->Items().Count()) {
      qDeleteAll(buttons);
      delete box->layout();
      auto* grid = new QGridLayout(box);
      // The items fill the columns top to bottom, as a radio group lays them out.
      const int rows = (group->Items().Count() + group->Columns() - 1) / group->Columns();
      for (int i = 0; i < group->Items().Count(); ++i) {
        auto* b = new WholeAreaButton<QRadioButton>(q(group->Items()[i]), box);
        b->setAutoExclusive(false);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        QObject::connect(b, &QRadioButton::clicked, box, [this, group, i] {
          if (syncing) return;
          group->userSelect(i);
          resync(*group);
        });
      }
      buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    }
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == group->ItemIndex());
  } else if (auto* gbox = dynamic_cast<GroupBox*>(&control)) {
    qobject_cast<QGroupBox*>(widget)->setTitle(labelText(gbox->Caption()));
  } else if (auto* list = dynamic_cast<ListBox*>(&control)) {
    auto* w = qobject_cast<QListWidget*>(widget);
    const bool ownerDraw = list->Style() == TListBoxStyle::OwnerDrawFixed;
    // The widget remembers which delegate it has, so a resync does not replace it.
    if (ownerDraw != w->property("qvOwnerDraw").toBool()) {
      w->setProperty("qvOwnerDraw", ownerDraw);
      w->setItemDelegate(ownerDraw ? new ListItemPainter(*list, w) : new QStyledItemDelegate(w));
      w->setUniformItemSizes(ownerDraw);
    }
    // ItemHeight is among the options: the rows are laid out again.
    if (ownerDraw && (all || is(Property::Options))) w->doItemsLayout();
    if (ownerDraw && is(Property::Picture)) w->viewport()->update();
    syncRows(
        list->Items().Count(), w->count(), changedRows(list->Items().takeChanges(), all),
        [w] { delete w->takeItem(w->count() - 1); },
        [w, list](int i) {
          if (const QString line = q(list->Items()[i]); w->item(i)->text() != line)
            w->item(i)->setText(line);
        },
        [w, list](int i) { w->addItem(q(list->Items()[i])); });
    w->setSelectionMode(list->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    w->setCurrentRow(list->ItemIndex());
    if (list->MultiSelect())
      for (int i = 0; i < list->Items().Count(); ++i) w->item(i)->setSelected(list->Selected(i));
  } else if (auto* combo = dynamic_cast<ComboBox*>(&control)) {
    auto* box = qobject_cast<QComboBox*>(widget);
    box->setEditable(combo->Style() == TComboBoxStyle::DropDown);
    // Only typing counts as an edit: choosing an item also changes the edit text.
    if (QLineEdit* line = box->lineEdit(); line && !line->property("qvTyped").toBool()) {
      // Connected once: the line edit exists only from the first resync with the DropDown style.
      line->setProperty("qvTyped", true);
      QObject::connect(line, &QLineEdit::textEdited, line, [this, combo](const QString& t) {
        if (syncing) return;
        combo->userSetText(t.toStdString());
        resync(*combo);
      });
    }
    syncRows(
        combo->Items().Count(), box->count(), changedRows(combo->Items().takeChanges(), all),
        [box] { box->removeItem(box->count() - 1); },
        [box, combo](int i) { box->setItemText(i, q(combo->Items()[i])); },
        [box, combo](int i) { box->addItem(q(combo->Items()[i])); });
    box->setCurrentIndex(combo->ItemIndex());
    if (box->isEditable() && box->currentText() != q(combo->Text()))
      box->setEditText(q(combo->Text()));
    if (combo->DropDownWidth() > 0) box->view()->setMinimumWidth(combo->DropDownWidth());
  } else if (auto* range = dynamic_cast<RangeControl*>(&control)) {
    auto* slider = qobject_cast<QAbstractSlider*>(widget);
    slider->setOrientation(range->Orientation() == TOrientation::Horizontal ? Qt::Horizontal
                                                                            : Qt::Vertical);
    slider->setRange(range->Min(), range->Max());
    slider->setValue(range->Position());
  } else if (auto* grid = dynamic_cast<StringGrid*>(&control)) {
    auto* table = qobject_cast<QTableWidget*>(widget);
    // The grid draws its fixed rows and columns as cells of its own, so no headers show.
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    ChangedRange rows = changedRows(grid->takeChanges(), all || is(Property::Options));
    // A new column count changes every row.
    if (table->columnCount() != grid->ColCount()) rows.markAll();
    table->setColumnCount(grid->ColCount());
    const int oldRows = table->rowCount();
    table->setRowCount(grid->RowCount());
    // The rows the table just grew by have no items yet.
    if (grid->RowCount() > oldRows) rows.mark(oldRows, ChangedRange::kToEnd);
    if (all || is(Property::Options)) {
      for (int c = 0; c < grid->ColCount(); ++c) table->setColumnWidth(c, grid->ColWidths(c));
      // One height for all rows: sizing each row's section costs more the more rows there are.
      table->verticalHeader()->setMinimumSectionSize(1);
      table->verticalHeader()->setDefaultSectionSize(grid->DefaultRowHeight());
    }
    for (int r = rows.first; r < grid->RowCount() && r <= rows.last; ++r) {
      for (int c = 0; c < grid->ColCount(); ++c) {
        const bool fixed = c < grid->FixedCols() || r < grid->FixedRows();
        const Qt::ItemFlags flags =
            fixed ? Qt::ItemIsEnabled
                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                        (grid->Editing() ? Qt::ItemIsEditable : Qt::NoItemFlags);
        const QColor background = fixed ? QColor(240, 240, 240) : QColor(Qt::white);
        const QString text = q(grid->Cells(c, r));
        // Each change of an item in the table tells the view; a new item is made whole first.
        QTableWidgetItem* item = table->item(r, c);
        if (!item) {
          item = new QTableWidgetItem(text);
          item->setFlags(flags);
          item->setBackground(background);
          table->setItem(r, c, item);
          continue;
        }
        if (item->text() != text) item->setText(text);
        if (item->flags() != flags) item->setFlags(flags);
        if (item->background().color() != background) item->setBackground(background);
      }
    }
    if (all || is(Property::Selection) || is(Property::Options))
      table->setCurrentCell(grid->Row(), grid->Col());
  } else if (auto* values = dynamic_cast<ValueListEditor*>(&control)) {
    auto* table = qobject_cast<QTableWidget*>(widget);
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({q(values->TitleKey()), q(values->TitleValue())});
    table->verticalHeader()->hide();
    // Row 0 is the title row, which the header shows: the table has one row fewer.
    table->setRowCount(values->RowCount() - 1);
    for (int r = 1; r < values->RowCount(); ++r)
      for (int c = 0; c < 2; ++c) {
        QTableWidgetItem* item = table->item(r - 1, c);
        if (!item) table->setItem(r - 1, c, item = new QTableWidgetItem());
        if (item->text() != q(values->Cells(c, r))) item->setText(q(values->Cells(c, r)));
        item->setFlags(c == 0 ? Qt::ItemIsEnabled
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      }
  } else if (auto* view = dynamic_cast<ListView*>(&control)) {
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    tree->setRootIsDecorated(false);
    QStringList headers;
    for (const auto& column : view->Columns()) headers << q(column.Caption);
    // A view without columns still shows its captions, in one column.
    tree->setColumnCount(std::max<int>(1, headers.size()));
    tree->setHeaderLabels(headers);
    tree->setHeaderHidden(view->ViewStyle() != TViewStyle::Report);
    for (int c = 0; c < static_cast<int>(view->Columns().size()); ++c)
      tree->setColumnWidth(c, view->Columns()[static_cast<std::size_t>(c)].Width);
    tree->setSelectionMode(view->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    ChangedRange rows = changedRows(view->takeChanges(), all || is(Property::Options));
    while (tree->topLevelItemCount() > view->ItemCount())
      delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    if (tree->topLevelItemCount() < view->ItemCount())
      rows.mark(tree->topLevelItemCount(), ChangedRange::kToEnd);
    // A selection change touches every item's selected state, nothing else.
    if (is(Property::Selection) && !all)
      for (int i = 0; i < view->ItemCount(); ++i)
        tree->topLevelItem(i)->setSelected(view->Item(i).Selected);
    for (int i = rows.first; i < view->ItemCount() && i <= rows.last; ++i) {
      const TListItem& it = view->Item(i);
      QTreeWidgetItem* item = tree->topLevelItem(i);
      if (!item) item = new QTreeWidgetItem(tree);
      item->setText(0, q(it.Caption));
      // Subitems fill the columns after the caption's.
      for (std::size_t s = 0; s < it.SubItems.size(); ++s)
        item->setText(static_cast<int>(s) + 1, q(it.SubItems[s]));
      if (view->Checkboxes()) item->setCheckState(0, it.Checked ? Qt::Checked : Qt::Unchecked);
      item->setSelected(it.Selected);
    }
  } else if (auto* pages = dynamic_cast<PageControl*>(&control)) {
    auto* tabs = qobject_cast<QTabWidget*>(widget);
    for (int i = 0; i < pages->PageCount() && i < tabs->count(); ++i)
      tabs->setTabText(i, q(pages->Pages(i).Caption()));
    tabs->setCurrentIndex(pages->ActivePageIndex());
  } else if (auto* page = dynamic_cast<TabSheet*>(&control)) {
    if (auto* tabs = qobject_cast<QTabWidget*>(containerFor(*page))) {
      tabs->setTabText(page->PageIndex(), q(page->Caption()));
      // The page control was built before its pages: the active one comes up once it exists.
      if (page->pageControl() && page->pageControl()->ActivePage() == page)
        tabs->setCurrentIndex(page->PageIndex());
    }
  } else if (auto* status = dynamic_cast<StatusBar*>(&control)) {
    auto* bar = qobject_cast<QStatusBar*>(widget);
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
  } else if (auto* panel = dynamic_cast<Panel*>(&control)) {
    auto* frame = qobject_cast<QFrame*>(widget);
    frame->setFrameShadow(panel->BevelOuter() == TBevelCut::Lowered ? QFrame::Sunken
                                                                    : QFrame::Raised);
    frame->setFrameShape(panel->BevelOuter() == TBevelCut::None ? QFrame::NoFrame
                                                                : QFrame::StyledPanel);
  }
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

QWidget* QtBinding::windowOf(Form& form) const {
  m->buildForm(form);
  auto it = m->windows.find(&form);
  return it == m->windows.end() ? nullptr : it->second.data();
}

}  // namespace ui::qt

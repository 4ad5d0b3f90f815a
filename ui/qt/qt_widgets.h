// Widgets and conversions of the Qt binding (internal to ui/qt).
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QObject>
#include <QPainter>
#include <QPinchGesture>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "ui/container_controls.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_image.h"
#include "ui/range_controls.h"

namespace ui::qt {

QString q(const std::string& s);
// Memos hold CR LF line ends like the original; Qt's text widgets hold LF.
QString toWidgetText(const std::string& s);
std::string fromWidgetText(const QString& t);
// Labels show "&" as the accelerator mark; "&&" is a literal ampersand.
QString labelText(const std::string& caption);
// The caption with the shortcut's text after a tab, which menus show right-aligned.
QString menuText(const MenuItem& item);
// The original's virtual key for a Qt key; 0 for keys it had no code for.
int vkFromQt(int key);
TShiftState shiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = {});
std::optional<MouseButton> buttonFromQt(Qt::MouseButton b);
QColor qColor(TColor c);
// Font and colours: only what the design changed from the defaults, so the platform's
// look stays otherwise. Fixed-pitch names ("Courier New", "ＭＳ ゴシック") get a fixed font.
void applyLook(Control& control, QWidget& widget);

// The property that marks a widget showing a control (or a form's client area).
inline constexpr char kControlWidget[] = "qvControl";
// The property holding that control (a Control*), for the focus to find its control by.
inline constexpr char kControlObject[] = "qvControlObject";

// Forwards keys, mouse and focus of one widget to its control. Text keys reach OnKeyPress
// first; the widget inserts them only when no handler swallowed them. With `clickFromPress`
// a press and a release of the left button inside the widget make a click, for controls
// whose widget has no click signal of its own (labels, group boxes, panels, edits, …).
class ControlFilter : public QObject {
 public:
  ControlFilter(Control& control, QObject* parent, bool clickFromPress = false)
      : QObject(parent), m_control(control), m_clickFromPress(clickFromPress) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return guarded([&] { return filter(watched, event); });
  }

 private:
  bool filter(QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        if (!keyIsOwn(watched)) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = vkFromQt(key->key());
        if (vk && m_control.userKeyDown(vk, shiftFromQt(key->modifiers())) == 0) return true;
        const QString text = key->text();
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
          const char32_t c = text.toUcs4().value(0);
          if (m_control.Control::userKeyPress(c) == 0) return true;
        }
        return false;
      }
      // Qt passes a press the widget ignores (a label's, a panel's) on to the parent widgets;
      // the original gave it to the control under the pointer alone.
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (overChildControl(watched, mouse->position().toPoint())) return false;
        if (auto b = buttonFromQt(mouse->button())) {
          const auto p = mouse->position().toPoint();
          const TShiftState s = shiftFromQt(mouse->modifiers(), mouse->buttons());
          if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = *b == MouseButton::Left;
            m_control.userMouseDown(*b, s, p.x(), p.y());
          } else {
            // The click comes before the release's own event, as it did in the original.
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (m_clickFromPress && m_pressed && *b == MouseButton::Left && widget &&
                widget->rect().contains(p))
              m_control.userClick();
            m_pressed = false;
            m_control.userMouseUp(*b, s, p.x(), p.y());
          }
        }
        return false;
      }
      case QEvent::MouseButtonDblClick:
        if (overChildControl(watched, static_cast<QMouseEvent*>(event)->position().toPoint()))
          return false;
        // The second press of a double click makes no click of its own.
        m_pressed = false;
        m_control.userDblClick();
        return false;
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (overChildControl(watched, mouse->position().toPoint())) return false;
        const auto p = mouse->position().toPoint();
        m_control.userMouseMove(shiftFromQt(mouse->modifiers(), mouse->buttons()), p.x(), p.y());
        return false;
      }
      case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const auto p = wheel->position().toPoint();
        m_control.userMouseWheel(shiftFromQt(wheel->modifiers()), wheel->angleDelta().y(), p.x(),
                                 p.y());
        return false;
      }
      // Pinching reaches the control as the zoom gesture; its finger distance is the pinch's
      // scale since it began (in thousandths), which keeps the ratio of two steps.
      case QEvent::Gesture: {
        auto* gesture = static_cast<QGestureEvent*>(event);
        auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture));
        if (!pinch) return false;
        const bool begin = pinch->state() == Qt::GestureStarted;
        m_control.userGesture({igiZoom, distanceOf(pinch->totalScaleFactor()), begin});
        gesture->accept(pinch);
        return true;
      }
      case QEvent::NativeGesture: {
        auto* native = static_cast<QNativeGestureEvent*>(event);
        if (native->gestureType() == Qt::BeginNativeGesture) {
          m_pinchScale = 1;
          m_control.userGesture({igiZoom, distanceOf(m_pinchScale), true});
        } else if (native->gestureType() == Qt::ZoomNativeGesture) {
          m_pinchScale *= 1 + native->value();
          m_control.userGesture({igiZoom, distanceOf(m_pinchScale), false});
        } else {
          return false;
        }
        return true;
      }
      case QEvent::FocusIn:
        if (Form* form = m_control.OwnerForm()) form->SetActiveControl(&m_control);
        return false;
      default:
        return false;
    }
  }

 private:
  static int distanceOf(qreal scale) { return qRound(scale * 1000); }
  // A key goes to the focused widget first and then up through its parents while they ignore
  // it; the control that has the focus took it already, and its key handling asked the form.
  // True when the point lies on a visible control inside the watched widget, which then had
  // the event first.
  static bool overChildControl(QObject* watched, QPoint point) {
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* child = widget ? widget->childAt(point) : nullptr;
    for (QWidget* w = child; w && w != widget; w = w->parentWidget())
      if (w->property(kControlWidget).toBool()) return true;
    return false;
  }
  static bool keyIsOwn(QObject* watched) {
    QWidget* focus = QApplication::focusWidget();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!focus || !widget || !widget->isAncestorOf(focus)) return true;
    for (QWidget* w = focus; w != widget; w = w->parentWidget())
      if (w->property(kControlWidget).toBool()) return false;
    return true;
  }
  Control& m_control;
  bool m_clickFromPress;
  bool m_pressed = false;
  qreal m_pinchScale = 1;
};

// A check box or radio button that takes a click anywhere on it, as the original's did, not
// only on its mark and text.
template <class Base>
class WholeAreaButton : public Base {
 public:
  using Base::Base;

 protected:
  bool hitButton(const QPoint& point) const override { return this->rect().contains(point); }
};

// The control (a paint box or a form) whose paint handler runs now. A repaint it asks for of
// itself, of a control it lies on or of one it holds is refused: the paint under way shows
// that control already, and a handler that asked again would paint for ever while the
// program is idle.
class PaintScope {
 public:
  explicit PaintScope(Control& painted) : m_before(s_painted) { s_painted = &painted; }
  ~PaintScope() { s_painted = m_before; }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  // True when a repaint of `target` asked for now falls inside the paint under way.
  static bool covers(const Control& target);

 private:
  static inline Control* s_painted = nullptr;
  Control* m_before;
};

// A paint box: OnPaint draws into its bitmap, which is then copied to the window.
class PaintWidget : public QWidget {
 public:
  PaintWidget(PaintBox& box, QWidget* parent) : QWidget(parent), m_box(box) {
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    {
      PaintScope scope(m_box);
      m_box.paint();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, toQImage(m_box.bitmap()));
  }

 private:
  PaintBox& m_box;
};

// An image control: its picture, scaled to the widget when it stretches.
class ImageWidget : public QWidget {
 public:
  ImageWidget(Image& image, QWidget* parent) : QWidget(parent), m_image(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QImage picture = toQImage(m_image.Picture());
    if (m_image.Stretch())
      painter.drawImage(rect(), picture);
    else
      painter.drawImage(0, 0, picture);
  }

 private:
  Image& m_image;
};

// A combo box that tells its control when the user opens the list, and shows the items the
// handler left.
class ComboBoxWidget : public QComboBox {
 public:
  ComboBoxWidget(ComboBox& combo, std::function<void()> resync, QWidget* parent)
      : QComboBox(parent), m_combo(combo), m_resync(std::move(resync)) {}
  void showPopup() override {
    if (m_combo.userDropDown()) m_resync();
    QComboBox::showPopup();
  }

 private:
  ComboBox& m_combo;
  std::function<void()> m_resync;
};

// Arrows of an up-down control.
class UpDownWidget : public QWidget {
 public:
  UpDownWidget(UpDown& updown, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    layout->addWidget(up);
    layout->addWidget(down);
    QObject::connect(up, &QToolButton::clicked, this,
                     [&updown] { updown.userClickButton(TUDBtnType::Next); });
    QObject::connect(down, &QToolButton::clicked, this,
                     [&updown] { updown.userClickButton(TUDBtnType::Prev); });
  }
  QToolButton* up;
  QToolButton* down;
};

}  // namespace ui::qt

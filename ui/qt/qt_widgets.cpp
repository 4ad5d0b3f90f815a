#include "ui/qt/qt_widgets.h"

#include <QFont>
#include <QPalette>

#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace ui::qt {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Memos hold CR LF line ends like the original; Qt's text widgets hold LF.
QString toWidgetText(const std::string& s) {
  QString t = q(s);
  t.replace("\r\n", "\n");
  // The last line end would be an extra empty line in the widget; it comes back on the way out.
  if (t.endsWith('\n')) t.chop(1);
  return t;
}
std::string fromWidgetText(const QString& t) {
  if (t.isEmpty()) return {};
  QString s = t;
  s.replace('\n', "\r\n");
  return s.toStdString() + "\r\n";
}

// Labels show "&" as the accelerator mark; "&&" is a literal ampersand.
QString labelText(const std::string& caption) {
  QString out;
  const QString in = q(caption);
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&';
      if (i + 1 < in.size())
        ++i;
      else
        break;
    }
    out += in[i];
  }
  return out;
}

QString menuText(const MenuItem& item) {
  QString text = q(item.Caption());
  // After a tab, Qt's menus show the shortcut in a column of its own.
  if (item.ShortCut()) text += "\t" + q(ShortCutToText(item.ShortCut()));
  return text;
}

int vkFromQt(int key) {
  // Qt's codes for letters and digits are their ASCII codes, as the virtual keys are.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    // The keypad's Enter counts as Return.
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

TShiftState shiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

std::optional<MouseButton> buttonFromQt(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

QColor qColor(TColor c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

namespace {

// Text controls have a white field by design; the rest sit on the window colour.
bool textField(Control& control) {
  return dynamic_cast<Edit*>(&control) || dynamic_cast<Memo*>(&control) ||
         dynamic_cast<ListBox*>(&control) || dynamic_cast<ComboBox*>(&control) ||
         dynamic_cast<StringGrid*>(&control) || dynamic_cast<ValueListEditor*>(&control) ||
         dynamic_cast<ListView*>(&control);
}

}  // namespace

void applyLook(Control& control, QWidget& widget) {
  const TFont& f = control.Font();
  QFont font = widget.font();
  // 8 points, the VCL's default, for a font left at 0.
  font.setPointSize(f.Size > 0 ? f.Size : 8);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  const QString name = q(f.Name);
  // Fixed-pitch faces the forms name (Courier, a Mono, MS Gothic but not the proportional
  // MS PGothic) map to DejaVu Sans Mono, the others to DejaVu Sans: Debian has both.
  const bool fixed =
      name.contains("Courier", Qt::CaseInsensitive) || name.contains("Mono", Qt::CaseInsensitive) ||
      (name.contains(QString::fromUtf8("ゴシック")) && !name.contains(QString::fromUtf8("Ｐ")));
  font.setFamily(fixed ? "DejaVu Sans Mono" : "DejaVu Sans");
  font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
  widget.setFont(font);
  QPalette palette = widget.palette();
  const bool field = textField(control);
  // Only a colour the form set is applied: the default keeps the desktop's style.
  if (control.Color() != (field ? clWindow : clBtnFace)) {
    palette.setColor(field ? QPalette::Base : QPalette::Window, qColor(control.Color()));
    // A plain widget paints no background unless told; a text field paints its base anyway.
    widget.setAutoFillBackground(!field);
  }
  if (f.Color != clWindowText) {
    palette.setColor(QPalette::Text, qColor(f.Color));
    palette.setColor(QPalette::WindowText, qColor(f.Color));
  }
  widget.setPalette(palette);
}

bool PaintScope::covers(const Control& target) {
  if (!s_painted) return false;
  const auto within = [](const Control* inner, const Control* outer) {
    for (const Control* c = inner; c; c = c->Parent())
      if (c == outer) return true;
    // A control without a parent lies on its form.
    return outer == inner->OwnerForm();
  };
  return within(s_painted, &target) || within(&target, s_painted);
}

}  // namespace ui::qt

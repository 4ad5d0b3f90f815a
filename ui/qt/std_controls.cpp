// The binding's rows for the controls of ui/std_controls.h.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "ui/qt/control_kinds.h"
#include "ui/qt/qt_widgets.h"
#include "ui/std_controls.h"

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

QWidget* makeLabel(KindHost&, Control&, QWidget* parent) {
  return new QLabel(parent);
}

void applyLabel(const Applying& a) {
  auto* label = static_cast<Label*>(&a.control);
  auto* l = qobject_cast<QLabel*>(a.widget);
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
    l->setToolTip(shown == caption ? q(label->Hint()) : caption);
  } else {
    l->setText(caption);
  }
  l->setAlignment(label->Alignment() == TAlignment::Center ? Qt::AlignCenter
                  : label->Alignment() == TAlignment::RightJustify
                      ? Qt::AlignRight | Qt::AlignVCenter
                      : Qt::AlignLeft | Qt::AlignVCenter);
  if (label->AutoSize()) l->adjustSize();
}

QWidget* makeEdit(KindHost&, Control&, QWidget* parent) {
  return new QLineEdit(parent);
}

void connectEdit(KindHost& host, Control& control, QWidget* widget) {
  auto* edit = static_cast<Edit*>(&control);
  QObject::connect(
      qobject_cast<QLineEdit*>(widget), &QLineEdit::textEdited, widget,
      userInput(host, control, [edit](const QString& t) { edit->userSetText(t.toStdString()); }));
}

void applyEdit(const Applying& a) {
  auto* edit = static_cast<Edit*>(&a.control);
  auto* line = qobject_cast<QLineEdit*>(a.widget);
  // Set only when different: setText puts the caret at the end, under the user's typing.
  const bool changed = line->text() != q(edit->Text());
  if (changed) line->setText(q(edit->Text()));
  line->setReadOnly(edit->ReadOnly());
  // 32767 is the widget's own default, for the layer's 0 (no limit).
  line->setMaxLength(edit->MaxLength() > 0 ? edit->MaxLength() : 32767);
  line->setEchoMode(edit->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
  // A status line too long for its box shows its start, as text set from code does in an
  // edit; Qt's setText (and setMaxLength, which sets the text again) scroll it to the end.
  if (edit->ReadOnly() && (changed || a.what == Property::Options)) line->setCursorPosition(0);
}

namespace {

// Characters of one line past which a memo no longer wraps it.
constexpr std::size_t kLongestWrappedLine = 10000;

bool holdsLongLine(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end - start > kLongestWrappedLine) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

QWidget* makeMemo(KindHost&, Control&, QWidget* parent) {
  return new QPlainTextEdit(parent);
}

void connectMemo(KindHost& host, Control& control, QWidget* widget) {
  auto* memo = static_cast<Memo*>(&control);
  auto* text = qobject_cast<QPlainTextEdit*>(widget);
  QObject::connect(text, &QPlainTextEdit::textChanged, widget, [&host, memo, text] {
    if (host.writing()) return;
    // The widget shows what was typed already: only a text the layer puts in its place (a
    // refusal, a handler's own text) goes back to it, never the typing itself, which the
    // append path of applyMemo would add a second time. Noted before the layer hears of it,
    // since its change handlers may have the widget resynced on the way.
    const std::string typed = fromWidgetText(text->toPlainText());
    host.memoShown(*memo) = typed;
    memo->userSetText(typed);
    host.resync(*memo);
  });
  // The caret is the layer's too: insertions from code go where the user left it.
  QObject::connect(text, &QPlainTextEdit::cursorPositionChanged, widget, [&host, memo, text] {
    if (host.writing()) return;
    const QTextCursor cursor = text->textCursor();
    const QString plain = text->toPlainText();
    const int start = memoPosition(plain, cursor.selectionStart());
    memo->userSetSelection(start, memoPosition(plain, cursor.selectionEnd()) - start);
  });
}

void applyMemo(const Applying& a) {
  auto* memo = static_cast<Memo*>(&a.control);
  auto* text = qobject_cast<QPlainTextEdit*>(a.widget);
  // A log grows line by line: append what is new instead of setting the whole text. Only
  // text set by code comes here changed: the typed text is what `shown` holds already.
  std::string& shown = a.host.memoShown(*memo);
  const std::string& now = memo->Text();
  text->setReadOnly(memo->ReadOnly());
  // Wrapping a line costs Qt time that grows with the square of its length (a title of
  // 10 MB held the window for hours); such a line is shown whole on one row instead, to be
  // scrolled along. The wrap is ended before a long text comes and begins again only after
  // it went, so that no long line is ever laid out wrapped.
  const auto wrap = memo->WordWrap() && !holdsLongLine(now) ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap;
  if (wrap == QPlainTextEdit::NoWrap && text->lineWrapMode() != wrap) text->setLineWrapMode(wrap);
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
  if (a.what == Property::Selection) {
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
  if (text->lineWrapMode() != wrap) text->setLineWrapMode(wrap);
}

QWidget* makeButton(KindHost&, Control&, QWidget* parent) {
  return new QPushButton(parent);
}

void applyButton(const Applying& a) {
  auto* button = static_cast<Button*>(&a.control);
  auto* b = qobject_cast<QPushButton*>(a.widget);
  b->setText(q(button->Caption()));
  b->setDefault(button->Default());
}

QWidget* makeCheckBox(KindHost&, Control&, QWidget* parent) {
  return new WholeAreaButton<QCheckBox>(parent);
}

void applyCheckBox(const Applying& a) {
  auto* check = static_cast<CheckBox*>(&a.control);
  auto* b = qobject_cast<QCheckBox*>(a.widget);
  b->setText(q(check->Caption()));
  b->setChecked(check->Checked());
}

QWidget* makeRadioButton(KindHost&, Control&, QWidget* parent) {
  auto* radio = new WholeAreaButton<QRadioButton>(parent);
  radio->setAutoExclusive(false);  // the layer keeps the group
  return radio;
}

void applyRadioButton(const Applying& a) {
  auto* radio = static_cast<RadioButton*>(&a.control);
  auto* b = qobject_cast<QRadioButton*>(a.widget);
  b->setText(q(radio->Caption()));
  b->setChecked(radio->Checked());
}

QWidget* makeGroupBox(KindHost&, Control&, QWidget* parent) {
  return new QGroupBox(parent);
}

// A radio group's buttons are made, and connected, with its items.
void applyRadioGroup(const Applying& a) {
  auto* group = static_cast<RadioGroup*>(&a.control);
  auto* box = qobject_cast<QGroupBox*>(a.widget);
  box->setTitle(labelText(group->Caption()));
  auto buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  if (a.is(Property::Items) || buttons.size() != group->Items().Count()) {
    qDeleteAll(buttons);
    delete box->layout();
    auto* grid = new QGridLayout(box);
    // The items fill the columns top to bottom, as a radio group lays them out.
    const int rows = (group->Items().Count() + group->Columns() - 1) / group->Columns();
    for (int i = 0; i < group->Items().Count(); ++i) {
      auto* b = new WholeAreaButton<QRadioButton>(q(group->Items()[i]), box);
      b->setAutoExclusive(false);
      grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
      QObject::connect(b, &QRadioButton::clicked, box, [&host = a.host, group, i] {
        if (host.writing()) return;
        group->userSelect(i);
        host.resync(*group);
      });
    }
    buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  }
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == group->ItemIndex());
}

void applyGroupBox(const Applying& a) {
  qobject_cast<QGroupBox*>(a.widget)->setTitle(
      labelText(static_cast<GroupBox*>(&a.control)->Caption()));
}

void applyPanel(const Applying& a) {
  auto* panel = static_cast<Panel*>(&a.control);
  auto* frame = qobject_cast<QFrame*>(a.widget);
  frame->setFrameShadow(panel->BevelOuter() == TBevelCut::Lowered ? QFrame::Sunken
                                                                  : QFrame::Raised);
  frame->setFrameShape(panel->BevelOuter() == TBevelCut::None ? QFrame::NoFrame
                                                              : QFrame::StyledPanel);
}

const KindRow kRows[] = {
    {Kind::Label, isA<Label>, makeLabel, nullptr, applyLabel},
    {Kind::Edit, isA<Edit>, makeEdit, connectEdit, applyEdit},
    {Kind::Memo, isA<Memo>, makeMemo, connectMemo, applyMemo},
    {Kind::Button, isA<Button>, makeButton, connectClick, applyButton, true},
    {Kind::CheckBox, isA<CheckBox>, makeCheckBox, connectClick, applyCheckBox, true},
    {Kind::RadioButton, isA<RadioButton>, makeRadioButton, connectClick, applyRadioButton, true},
    {Kind::RadioGroup, isA<RadioGroup>, makeGroupBox, nullptr, applyRadioGroup, true},
    {Kind::GroupBox, isA<GroupBox>, makeGroupBox, nullptr, applyGroupBox},
    {Kind::Panel, isA<Panel>, makeFramedArea, nullptr, applyPanel},
};

}  // namespace

QWidget* makeFramedArea(KindHost&, Control&, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::StyledPanel);
  return frame;
}

void connectClick(KindHost& host, Control& control, QWidget* widget) {
  QObject::connect(qobject_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                   userInput(host, control, [&control](bool) { control.userClick(); }));
}

std::span<const KindRow> stdControlRows() {
  return kRows;
}

}  // namespace ui::qt

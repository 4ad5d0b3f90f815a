#include "ui/std_controls.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

Edit::Edit(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
}

void Edit::SetReadOnly(bool readOnly) {
  if (readOnly == m_readOnly) return;
  m_readOnly = readOnly;
  notify(Property::Options);
}

void Edit::SetMaxLength(int length) {
  if (length == m_maxLength) return;
  m_maxLength = length;
  notify(Property::Options);
}

void Edit::SetPasswordChar(char c) {
  if (c == m_passwordChar) return;
  m_passwordChar = c;
  notify(Property::Options);
}

void Edit::textChanged() {
  if (OnChange) OnChange(*this);
}

bool Edit::userSetText(std::string text) {
  if (!admitted() || m_readOnly) return false;
  // Qt's one-line widget takes pasted lines whole, showing their line ends as blanks.
  text = oneLine(text);
  // MaxLength counts characters, and a cut never splits one.
  if (m_maxLength > 0) truncateUtf8(text, static_cast<std::size_t>(m_maxLength));
  SetText(std::move(text));
  return true;
}

namespace {
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

void dropLastUtf8(std::string& text) {
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes (10xxxxxx) belong to the character before; stop after its lead byte.
    if ((c & 0xc0) != 0x80) break;
  }
}
}  // namespace

char32_t Edit::userKeyPress(char32_t key) {
  key = Control::userKeyPress(key);
  // The key handlers may have swallowed the key (0).
  if (key == 0 || m_readOnly) return key;
  std::string text = Text();
  if (key == U'\b') {
    dropLastUtf8(text);
  } else if (key >= 0x20) {
    appendUtf8(text, key);
    // A key past MaxLength is ignored, as the native edit does.
    if (m_maxLength > 0 && static_cast<int>(text.size()) > m_maxLength) return key;
  } else {
    // Other control characters (Enter, Escape) are no text.
    return key;
  }
  SetText(std::move(text));
  return key;
}

Memo::Memo(std::string name) : Control(std::move(name)) {
  SetColor(clWindow);
  m_lines.onChange = [this] {
    // The two setters call each other; the flag stops the loop.
    if (m_syncing) return;
    m_syncing = true;
    // Text mirrors the lines so that the binding and Text() agree.
    SetText(m_lines.Text());
    m_syncing = false;
  };
}

void Memo::textChanged() {
  if (!m_syncing) {
    m_syncing = true;
    m_lines.SetText(Text());
    m_syncing = false;
  }
  // Text set by code cannot be undone, and ends a run of typing.
  if (!m_editing) {
    m_canUndo = false;
    m_typing = false;
  }
  // Selection offsets count characters, not bytes, and never point past the end.
  holdSelection();
  if (OnChange) OnChange(*this);
}

namespace {

// Byte offset of character `count` of UTF-8 text (the end when it has fewer).
std::size_t byteOfCharacter(const std::string& text, int count) {
  std::size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int characterCount(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

void Memo::holdSelection() {
  const int length = characterCount(Text());
  m_selStart = std::clamp(m_selStart, 0, length);
  m_selLength = std::clamp(m_selLength, 0, length - m_selStart);
}

void Memo::SetSelStart(int start) {
  m_selStart = start;
  // A caret set from code drops the selection and ends a run of typing.
  m_selLength = 0;
  m_typing = false;
  holdSelection();
  notify(Property::Selection);
}

void Memo::SetSelLength(int length) {
  m_selLength = length;
  holdSelection();
  notify(Property::Selection);
}

std::string Memo::SelText() const {
  const std::size_t from = byteOfCharacter(Text(), m_selStart);
  const std::size_t to = byteOfCharacter(Text(), m_selStart + m_selLength);
  return Text().substr(from, to - from);
}

void Memo::editText(std::string text, bool typing) {
  // A run of typing is one undo step: only its first keystroke saves the old text.
  if (!typing || !m_typing) m_undoText = Text();
  m_canUndo = true;
  m_editing = true;
  SetText(std::move(text));
  m_editing = false;
  m_typing = typing;
}

void Memo::SetSelText(const std::string& text) {
  std::string now = Text();
  const std::size_t from = byteOfCharacter(now, m_selStart);
  const std::size_t to = byteOfCharacter(now, m_selStart + m_selLength);
  now.replace(from, to - from, text);
  const int caret = m_selStart + characterCount(text);
  editText(std::move(now), false);
  // The caret ends after the inserted text, as after typing it.
  m_selStart = caret;
  m_selLength = 0;
  holdSelection();
  notify(Property::Selection);
}

void Memo::Undo() {
  if (!m_canUndo) return;
  editText(m_undoText, false);
  notify(Property::Selection);
}

void Memo::userSetSelection(int start, int length) {
  // The widget's own report of its caret: nothing to tell, the widget shows it already.
  if (start == m_selStart && length == m_selLength) return;
  m_selStart = start;
  m_selLength = length;
  holdSelection();
}

void Memo::SetReadOnly(bool readOnly) {
  if (readOnly == m_readOnly) return;
  m_readOnly = readOnly;
  notify(Property::Options);
}

void Memo::SetWordWrap(bool wrap) {
  if (wrap == m_wordWrap) return;
  m_wordWrap = wrap;
  notify(Property::Options);
}

void Memo::SetScrollBars(TScrollStyle style) {
  if (style == m_scrollBars) return;
  m_scrollBars = style;
  notify(Property::Options);
}

bool Memo::userSetText(std::string text) {
  if (!admitted() || m_readOnly) return false;
  // An echo of the text the binding just set is no edit.
  if (text == Text()) return true;
  editText(std::move(text), true);
  return true;
}

Label::Label(std::string name) : Control(std::move(name)) {}

void Label::SetAlignment(TAlignment alignment) {
  if (alignment == m_alignment) return;
  m_alignment = alignment;
  notify(Property::Options);
}

void Label::SetAutoSize(bool autoSize) {
  if (autoSize == m_autoSize) return;
  m_autoSize = autoSize;
  notify(Property::Options);
}

void Label::SetEllipsisPosition(TEllipsisPosition position) {
  if (position == m_ellipsis) return;
  m_ellipsis = position;
  notify(Property::Options);
}

Button::Button(std::string name) : Control(std::move(name)) {}

void Button::Click() {
  // The modal result is set before OnClick runs, so a handler can still clear it and keep the
  // dialog open.
  if (Form* form = OwnerForm()) form->SetModalResult(m_modalResult);
  Control::Click();
}

CheckBox::CheckBox(std::string name) : Control(std::move(name)) {}

void CheckBox::SetChecked(bool checked) {
  if (checked == m_checked) return;
  m_checked = checked;
  notify(Property::Checked);
  // Checking from code fires OnClick too, as the native control does.
  Click();
}

bool CheckBox::userClick() {
  if (!admitted()) return false;
  // Through SetChecked, so OnClick runs once.
  SetChecked(!m_checked);
  return true;
}

RadioButton::RadioButton(std::string name) : Control(std::move(name)) {}

void RadioButton::SetChecked(bool checked) {
  if (checked == m_checked) return;
  m_checked = checked;
  notify(Property::Checked);
  if (!checked) return;
  if (WinControl* parent = Parent()) {
    // Radio buttons in one parent form one group: checking one unchecks the others.
    for (Control* sibling : parent->children())
      if (auto* radio = dynamic_cast<RadioButton*>(sibling); radio && radio != this)
        // Unchecked siblings get no OnClick: only checking clicks.
        radio->SetChecked(false);
  }
  Click();
}

bool RadioButton::userClick() {
  if (!admitted()) return false;
  SetChecked(true);
  return true;
}

RadioGroup::RadioGroup(std::string name) : Control(std::move(name)) {
  m_items.onChange = [this] {
    if (m_itemIndex >= m_items.Count()) m_itemIndex = -1;
    notify(Property::Items);
  };
}

void RadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= m_items.Count()) index = -1;
  if (index == m_itemIndex) return;
  m_itemIndex = index;
  notify(Property::ItemIndex);
  // Choosing an item clicks the group; clearing the choice does not.
  if (index >= 0) Click();
}

void RadioGroup::SetColumns(int columns) {
  // Fewer than one column cannot be laid out.
  if (columns < 1 || columns == m_columns) return;
  m_columns = columns;
  notify(Property::Options);
}

bool RadioGroup::userSelect(int index) {
  if (!admitted() || index < 0 || index >= m_items.Count()) return false;
  SetItemIndex(index);
  return true;
}

void Panel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == m_bevelOuter) return;
  m_bevelOuter = bevel;
  notify(Property::Options);
}

}  // namespace ui

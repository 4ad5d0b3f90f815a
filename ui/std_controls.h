// Edits, memos, labels, buttons, check boxes, radio buttons and groups, group boxes, panels.
#pragma once

#include <string>

#include "ui/control.h"
#include "ui/strings.h"

namespace ui {

// Setting Text from code fires OnChange (when it differs), as the original did.
class Edit : public Control {
 public:
  explicit Edit(std::string name);
  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool readOnly);
  int MaxLength() const { return m_maxLength; }  // 0: no limit (counted in bytes)
  void SetMaxLength(int length);
  char PasswordChar() const { return m_passwordChar; }
  void SetPasswordChar(char c);
  void SelectAll() {}

  TNotifyEvent OnChange;

  // The user replaced the whole text (the binding reports an edit this way).
  bool userSetText(std::string text);
  // Each character goes through OnKeyPress; a printable one that is not swallowed is
  // appended (and fires OnChange); backspace removes the last character.
  char32_t userKeyPress(char32_t key) override;

 protected:
  void textChanged() override;

 private:
  bool m_readOnly = false;
  int m_maxLength = 0;
  char m_passwordChar = 0;
};

enum class TScrollStyle { None, Horizontal, Vertical, Both };

// Lines and Text are one content. Every change from code (Text, Lines.Add, …) fires OnChange.
class Memo : public Control {
 public:
  explicit Memo(std::string name);
  Strings& Lines() { return m_lines; }
  const Strings& Lines() const { return m_lines; }
  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool readOnly);
  bool WordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wrap);
  TScrollStyle ScrollBars() const { return m_scrollBars; }
  void SetScrollBars(TScrollStyle style);
  void Clear() { m_lines.Clear(); }

  // The caret and the selection, in characters of Text() (a line break counts two, CR LF),
  // held to the text. SetSelText replaces the selection (or inserts at the caret) and puts
  // the caret behind the new text.
  int SelStart() const { return m_selStart; }
  int SelLength() const { return m_selLength; }
  void SetSelStart(int start);
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(const std::string& text);
  // One step of undo, as the original's edit control: Undo takes back the last edit (a run
  // of typing counts as one) and a second Undo takes back the Undo. Text set from code
  // leaves nothing to undo.
  bool CanUndo() const { return m_canUndo; }
  void Undo();
  void ClearUndo() { m_canUndo = false; }

  TNotifyEvent OnChange;
  bool userSetText(std::string text);
  // The user moved the caret or selected text.
  void userSetSelection(int start, int length);

 protected:
  void textChanged() override;

 private:
  void editText(std::string text, bool typing);
  void holdSelection();
  Strings m_lines;
  std::string m_undoText;
  int m_selStart = 0;
  int m_selLength = 0;
  bool m_canUndo = false;
  bool m_typing = false;
  bool m_editing = false;
  bool m_syncing = false;
  bool m_readOnly = false;
  bool m_wordWrap = true;
  TScrollStyle m_scrollBars = TScrollStyle::None;
};

enum class TAlignment { LeftJustify, RightJustify, Center };
// How a label too narrow for its caption shows it: cut, or with "…" where the text is left
// out (a path keeps its end, the file's name).
enum class TEllipsisPosition { None, EndEllipsis, PathEllipsis };

class Label : public Control {
 public:
  explicit Label(std::string name);
  bool AutoSize() const { return m_autoSize; }
  void SetAutoSize(bool autoSize);
  TAlignment Alignment() const { return m_alignment; }
  void SetAlignment(TAlignment alignment);
  bool Transparent() const { return m_transparent; }
  void SetTransparent(bool transparent) { m_transparent = transparent; }
  // Takes effect only without AutoSize, which widens the label to the caption instead.
  TEllipsisPosition EllipsisPosition() const { return m_ellipsis; }
  void SetEllipsisPosition(TEllipsisPosition position);

 private:
  bool m_autoSize = true;
  bool m_transparent = false;
  TAlignment m_alignment = TAlignment::LeftJustify;
  TEllipsisPosition m_ellipsis = TEllipsisPosition::None;
};

// Click sets the form's ModalResult to the button's (even mrNone), then fires OnClick: a
// button with a modal result thus ends ShowModal.
class Button : public Control {
 public:
  explicit Button(std::string name);
  int ModalResult() const { return m_modalResult; }
  void SetModalResult(int result) { m_modalResult = result; }
  bool Default() const { return m_default; }
  void SetDefault(bool isDefault) { m_default = isDefault; }
  bool Cancel() const { return m_cancel; }
  void SetCancel(bool isCancel) { m_cancel = isCancel; }
  void Click() override;

 private:
  int m_modalResult = 0;
  bool m_default = false;
  bool m_cancel = false;
};

// Setting Checked from code fires OnClick when it changes; the user's click toggles it
// through the same path, so OnClick fires once.
class CheckBox : public Control {
 public:
  explicit CheckBox(std::string name);
  bool Checked() const { return m_checked; }
  void SetChecked(bool checked);
  bool userClick() override;

 private:
  bool m_checked = false;
};

// Checking one unchecks the radio buttons of the same parent. Setting Checked to true
// from code fires OnClick when it changes; unchecking fires nothing. Clicking a checked
// button does nothing.
class RadioButton : public Control {
 public:
  explicit RadioButton(std::string name);
  bool Checked() const { return m_checked; }
  void SetChecked(bool checked);
  bool userClick() override;

 private:
  bool m_checked = false;
};

// A group of radio items. Setting ItemIndex from code to another item fires OnClick, as
// the original's group did through its buttons; -1 clears the choice silently.
class RadioGroup : public Control {
 public:
  explicit RadioGroup(std::string name);
  Strings& Items() { return m_items; }
  const Strings& Items() const { return m_items; }
  int ItemIndex() const { return m_itemIndex; }
  void SetItemIndex(int index);
  int Columns() const { return m_columns; }
  void SetColumns(int columns);
  bool userSelect(int index);

 private:
  Strings m_items;
  int m_itemIndex = -1;
  int m_columns = 1;
};

class GroupBox : public WinControl {
 public:
  explicit GroupBox(std::string name) : WinControl(std::move(name)) {}
};

enum class TBevelCut { None, Lowered, Raised };

class Panel : public WinControl {
 public:
  explicit Panel(std::string name) : WinControl(std::move(name)) {}
  TBevelCut BevelOuter() const { return m_bevelOuter; }
  void SetBevelOuter(TBevelCut bevel);

 private:
  TBevelCut m_bevelOuter = TBevelCut::Raised;
};

}  // namespace ui

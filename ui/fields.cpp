#include "ui/fields.h"

#include <charconv>
#include <stdexcept>

#include "model/number_text.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace ui::detail {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The number grammar takes no leading "+", which a user may well type.
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  return text;
}

template <class T>
std::optional<T> number(std::string_view text) {
  // Not the C library: a dot is read whatever locale Qt has set. Trailing text makes the
  // whole field no number: "12abc" is not 12.
  return model::wholeNumber<T>(trimmed(text));
}

std::string digits(double value) {
  char buffer[64];
  // The shortest text that reads back as the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

[[noreturn]] void unfit(const Component& component, const char* what) {
  throw std::invalid_argument("control " + component.Name() + " cannot show " + what);
}

void showInCombo(ComboBox& combo, const std::string& text, Match match) {
  const std::string wanted = match == Match::LowerCased ? lower(text) : text;
  for (int i = 0; i < combo.Items().Count(); ++i) {
    const std::string& item = combo.Items()[i];
    if (item == wanted || (match == Match::CaseInsensitive && sameTextAscii(item, wanted))) {
      combo.SetItemIndex(i);
      // The item's own spelling wins over the stored one's case.
      if (combo.Text() != item) combo.SetText(item);
      return;
    }
  }
  // A value no item holds still shows as the combo's text, so nothing the file held is lost.
  combo.SetItemIndex(-1);
  combo.SetText(wanted);
}

// The text a text-taking control holds; null for other controls.
const std::string* textOf(const Component& component) {
  if (auto* combo = dynamic_cast<const ComboBox*>(&component)) return &combo->Text();
  if (dynamic_cast<const Edit*>(&component) || dynamic_cast<const Memo*>(&component) ||
      dynamic_cast<const Label*>(&component))
    return &static_cast<const Control&>(component).Text();
  return nullptr;
}

}  // namespace

[[noreturn]] void missing(const char* name) {
  throw std::invalid_argument(std::string("no control ") + name + " for a settings field");
}

// The value as the kind a control holds; other kinds throw.
template <class T>
T as(const Component& component, const Value& value) {
  if (!std::holds_alternative<T>(value)) unfit(component, "this value");
  return std::get<T>(value);
}

void show(Component& component, const Value& value, Match match) {
  if (auto* check = dynamic_cast<CheckBox*>(&component)) {
    check->SetChecked(as<bool>(component, value));
  } else if (auto* radio = dynamic_cast<RadioButton*>(&component)) {
    radio->SetChecked(as<bool>(component, value));
  } else if (auto* group = dynamic_cast<RadioGroup*>(&component)) {
    group->SetItemIndex(as<int>(component, value));
  } else if (auto* range = dynamic_cast<RangeControl*>(&component)) {
    range->SetPosition(as<int>(component, value));
  } else if (auto* updown = dynamic_cast<UpDown*>(&component)) {
    updown->SetPosition(as<int>(component, value));
  } else if (auto* combo = dynamic_cast<ComboBox*>(&component)) {
    if (auto* text = std::get_if<std::string>(&value))
      showInCombo(*combo, *text, match);
    else if (auto* index = std::get_if<int>(&value))
      combo->SetItemIndex(*index);
    else
      unfit(component, "this value");
  } else if (textOf(component)) {
    auto& control = static_cast<Control&>(component);
    if (auto* text = std::get_if<std::string>(&value))
      control.SetText(*text);
    else if (auto* whole = std::get_if<int>(&value))
      control.SetText(std::to_string(*whole));
    else if (auto* real = std::get_if<double>(&value))
      control.SetText(digits(*real));
    else
      unfit(component, "a check mark");
  } else {
    unfit(component, "a settings field");
  }
}

std::optional<Value> read(const Component& component, const Value& like, Match match) {
  if (auto* check = dynamic_cast<const CheckBox*>(&component)) return Value(check->Checked());
  if (auto* radio = dynamic_cast<const RadioButton*>(&component)) return Value(radio->Checked());
  if (auto* group = dynamic_cast<const RadioGroup*>(&component)) return Value(group->ItemIndex());
  if (auto* range = dynamic_cast<const RangeControl*>(&component)) return Value(range->Position());
  if (auto* updown = dynamic_cast<const UpDown*>(&component)) return Value(updown->Position());
  auto* combo = dynamic_cast<const ComboBox*>(&component);
  // A combo bound to an index reads its choice; one bound to text reads what it shows.
  if (combo && std::holds_alternative<int>(like)) return Value(combo->ItemIndex());
  const std::string* text = textOf(component);
  if (!text) unfit(component, "a settings field");
  if (std::holds_alternative<std::string>(like))
    return Value(combo && match == Match::LowerCased ? lower(*text) : *text);
  if (std::holds_alternative<int>(like)) {
    if (auto v = number<int>(*text)) return Value(*v);
    return std::nullopt;
  }
  if (std::holds_alternative<double>(like)) {
    if (auto v = number<double>(*text)) return Value(*v);
    return std::nullopt;
  }
  unfit(component, "a check mark");
}

std::optional<Invalid> check(Component& component, Check check, const char* shown,
                             Disabled disabled) {
  if (!check) return std::nullopt;
  const std::string* text = textOf(component);
  if (!text) return std::nullopt;
  auto* control = dynamic_cast<Control*>(&component);
  // A field the form disabled is not the user's to get right.
  if (disabled == Disabled::Skipped && control && !control->Enabled()) return std::nullopt;
  auto message = check(*text, *shown ? shown : component.Name());
  if (!message) return std::nullopt;
  // The control comes with the message, so the form can put the focus there.
  return Invalid{std::move(*message), control};
}

}  // namespace ui::detail

// Settings fields: rows binding a form's controls to the members of a plain settings record,
// with the check each text must pass, shown, checked and stored in row order.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ui {

class Component;
class Control;

// A field's check: the message ("Invalid dt") when the text fails, nothing when it passes.
// The rows name the checker, so the number rule stays the program's (its decimal point)
// without this layer linking the store.
using Check = std::optional<std::string> (*)(std::string_view text, std::string_view shown);

// Whether validate() checks a disabled control, which the user cannot correct.
enum class Disabled { Checked, Skipped };

// How a combo box shows a record's text: the item that equals it, the item that equals it
// ignoring ASCII case (the item's spelling is shown and stored), or the text lower-cased.
// Text no item matches is shown as typed (a drop-down list then shows nothing).
enum class Match { Exact, CaseInsensitive, LowerCased };

// Text members go to edits, memos, labels and combo boxes; bool members to check boxes and
// radio buttons; int members to radio groups and combo boxes (the item index), track bars,
// scroll bars and up-downs (the position), and as digits to edits; double members as digits.
template <class Record>
struct Field {
  const char* control;
  std::variant<std::string Record::*, int Record::*, double Record::*, bool Record::*> member;
  Check check = nullptr;
  const char* shown = "";  // the name in "Invalid …"; empty: the control's name
  Match match = Match::Exact;
};

// The first field that failed its check: "Invalid dt" and the control to focus.
struct Invalid {
  std::string message;
  Control* control = nullptr;
};

namespace detail {
using Value = std::variant<std::string, int, double, bool>;
// Each throws std::invalid_argument when the control cannot hold that kind of value.
void show(Component& component, const Value& value, Match match);
// The control's value as the kind of `like`; nothing when its text is no such number.
std::optional<Value> read(const Component& component, const Value& like, Match match);
std::optional<Invalid> check(Component& component, Check check, const char* shown,
                             Disabled disabled);
}  // namespace detail

// A field table bound to one form or frame; names are looked up when used, so a missing
// control throws std::invalid_argument at the first show, check or store.
template <class Record>
class Fields {
 public:
  template <class Owner>
  Fields(const Owner& owner, std::span<const Field<Record>> fields)
      : m_find([&owner](const std::string& name) { return owner.FindComponent(name); }),
        m_fields(fields) {}

  void show(const Record& record) const {
    for (const auto& f : m_fields)
      std::visit([&](auto member) { detail::show(control(f), record.*member, f.match); }, f.member);
  }
  // The first failure in row order; nothing when every field passes.
  std::optional<Invalid> validate(Disabled disabled = Disabled::Checked) const {
    for (const auto& f : m_fields)
      if (auto failed = detail::check(control(f), f.check, f.shown, disabled)) return failed;
    return std::nullopt;
  }
  // Copies the controls into the record; a number that does not read leaves its member.
  void store(Record& record) const {
    for (const auto& f : m_fields)
      std::visit(
          [&](auto member) {
            using T = std::remove_reference_t<decltype(record.*member)>;
            if (auto v = detail::read(control(f), detail::Value(T{}), f.match))
              record.*member = std::get<T>(*v);
          },
          f.member);
  }

 private:
  Component& control(const Field<Record>& f) const;
  std::function<Component*(const std::string&)> m_find;
  std::span<const Field<Record>> m_fields;
};

namespace detail {
[[noreturn]] void missing(const char* name);
}

template <class Record>
Component& Fields<Record>::control(const Field<Record>& f) const {
  Component* c = m_find(f.control);
  if (!c) detail::missing(f.control);
  return *c;
}

}  // namespace ui

/*
 * Turns shortcut texts such as "Ctrl+Alt+I" into a 16-bit value and back. Both directions use one
 * table of key names, with letters, digits and function keys worked out by rule. Reading ignores
 * case and takes the modifiers in any order, while writing has one fixed form, so "alt+ctrl+i"
 * comes back as "Ctrl+Alt+I".
 */
#include "ui/types.h"

#include <array>
#include <utility>

namespace ui {

namespace {

struct KeyName {
  int key;
  const char* name;
};
// Delete has both spellings read; the first, Del, is the one written.
constexpr std::array<KeyName, 16> kKeyNames{{{VK_BACK, "BkSp"},
                                             {VK_TAB, "Tab"},
                                             {VK_RETURN, "Enter"},
                                             {VK_ESCAPE, "Esc"},
                                             {VK_SPACE, "Space"},
                                             {VK_PRIOR, "PgUp"},
                                             {VK_NEXT, "PgDn"},
                                             {VK_END, "End"},
                                             {VK_HOME, "Home"},
                                             {VK_LEFT, "Left"},
                                             {VK_UP, "Up"},
                                             {VK_RIGHT, "Right"},
                                             {VK_DOWN, "Down"},
                                             {VK_INSERT, "Ins"},
                                             {VK_DELETE, "Del"},
                                             {VK_DELETE, "Delete"}}};

// Folds ASCII letters only, without the locale; other bytes must match exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Gives 0 for an unknown name. The name must not be empty, as its first character is read below;
// TextToShortCut checks that before the call.
int keyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // Letters (upper case) and digits are their own virtual-key codes.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  // A lone "F" was taken as a letter above, so a character follows here. "F12" gives n = 12 and
  // VK_F1 + 11, "F13" gives 0. Returning 0 at a non-digit skips no table entry, as none begins
  // with F.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      n = n * 10 + (name[i] - '0');
    }
    return (n >= 1 && n <= 12) ? VK_F1 + n - 1 : 0;
  }
  for (const auto& k : kKeyNames)
    if (equalNoCase(name, k.name)) return k.key;
  return 0;
}

}  // namespace

TShortCut TextToShortCut(std::string_view text) {
  TShortCut modifiers = 0;
  while (true) {
    // Each pass takes one modifier off the front: "Ctrl+Alt+I" becomes "Alt+I", then "I", which
    // has no plus and ends the loop.
    auto plus = text.find('+');
    // A "+" with nothing after it separates nothing: the rest is the key's name.
    if (plus == std::string_view::npos || plus + 1 >= text.size()) break;
    std::string_view part = text.substr(0, plus);
    if (equalNoCase(part, "Ctrl"))
      modifiers |= scCtrl;
    else if (equalNoCase(part, "Shift"))
      modifiers |= scShift;
    else if (equalNoCase(part, "Alt"))
      modifiers |= scAlt;
    else
      // An unknown modifier makes no shortcut at all.
      return 0;
    text.remove_prefix(plus + 1);
  }
  if (text.empty()) return 0;
  int key = keyFromName(text);
  // For "Ctrl+Alt+I" this is 0x4000 | 0x8000 | 0x49 = 0xC049. Modifiers without a known key give
  // 0, not a value with an empty low byte.
  return key ? static_cast<TShortCut>(modifiers | key) : 0;
}

std::string ShortCutToText(TShortCut shortcut) {
  // The low byte is the key; modifier bits alone give an empty text.
  int key = shortcut & 0xff;
  if (key == 0) return {};
  std::string out;
  // Shift, Ctrl, Alt: the order the VCL writes them in.
  if (shortcut & scShift) out += "Shift+";
  if (shortcut & scCtrl) out += "Ctrl+";
  if (shortcut & scAlt) out += "Alt+";
  if (key >= VK_F1 && key < VK_F1 + 12) return out + "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return out + static_cast<char>(key);
  for (const auto& k : kKeyNames)
    if (k.key == key) return out + k.name;
  // A key without a name gives an empty text, dropping the modifiers already written to out.
  return {};
}

}  // namespace ui

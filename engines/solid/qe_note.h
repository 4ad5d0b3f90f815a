// Where a routine's warnings go as they arise, so that each keeps its place among the
// questions the routine asks: a window shows each in a message box, a console prints it.
#pragma once

#include <functional>
#include <iostream>
#include <string>

namespace solid {

using QENote = std::function<void(const std::string& text)>;

// Passes the text on; an empty note drops it.
inline void tell(const QENote& note, const std::string& text) {
  if (note) note(text);
}

// Passes the text on; with no note to take it, it goes to standard error, for the notes a
// caller without a window must still see.
inline void tellOrPrint(const QENote& note, const std::string& text) {
  if (note)
    note(text);
  else
    std::cerr << text << '\n';
}

}  // namespace solid

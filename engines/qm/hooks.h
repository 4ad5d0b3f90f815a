// What the engine input writers ask of the windows above them. A program fills the slots it
// has in its install function; an empty slot behaves as written beside it.
#pragma once

#include <functional>
#include <string>

namespace qm {

struct Hooks {
  // Called when the keyword text is not of the engine of the file being written ("gaussian",
  // "nwchem", "q-chem", "mopac", "gamess"): the engine's keyword dialog fills KeywordText
  // and returns false when the user cancelled. Empty: the write is refused.
  std::function<bool(const std::string& engine)> keywordSetup;
};

Hooks& hooks();

}  // namespace qm

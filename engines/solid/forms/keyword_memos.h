// The main window's two keyword text boxes as the Quantum ESPRESSO code reads and writes
// them: Text1 the pw.x namelists (the header), Text2 the K_POINTS card (the footer).
#pragma once

#include <string>

namespace solid {

class KeywordMemos {
 public:
  virtual ~KeywordMemos() = default;
  virtual std::string Text1() const = 0;
  virtual void SetText1(const std::string& text) = 0;
  virtual std::string Text2() const = 0;
  virtual void SetText2(const std::string& text) = 0;
};

// The memos in use: by default the main window's texts (qm::KeywordText and qm::TailText),
// which the window shows.
KeywordMemos& keywordMemos();
// Replaces them (a test's plain strings); nullptr restores the default. Not owned.
void setKeywordMemos(KeywordMemos* memos);

}  // namespace solid

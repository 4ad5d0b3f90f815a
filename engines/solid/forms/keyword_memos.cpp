#include "engines/solid/forms/keyword_memos.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"

namespace solid {

namespace {

class MainWindowMemos : public KeywordMemos {
 public:
  std::string Text1() const override { return qm::KeywordText; }
  void SetText1(const std::string& text) override { qm::KeywordText = text; }
  std::string Text2() const override { return qm::TailText; }
  void SetText2(const std::string& text) override { qm::TailText = text; }
};

MainWindowMemos g_mainWindowMemos;
// The main window's memos unless a test or another window puts its own in their place.
KeywordMemos* g_memos = &g_mainWindowMemos;

}  // namespace

KeywordMemos& keywordMemos() {
  return *g_memos;
}

void setKeywordMemos(KeywordMemos* memos) {
  g_memos = memos ? memos : &g_mainWindowMemos;
}

}  // namespace solid

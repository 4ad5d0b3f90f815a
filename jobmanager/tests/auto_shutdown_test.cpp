/*
 * Drives AutoShutdown by hand, one tick at a time, with the setting and the number of unfinished
 * jobs, and checks what each tick asks for. The start words are checked here too.
 */
#include "jobmanager/auto_shutdown.h"

#include <gtest/gtest.h>

#include "jobmanager/start_words.h"

namespace jobmanager {
namespace {

using Step = AutoShutdown::Step;

TEST(AutoShutdownTest, PowersOffOnlyAfterYesAtTheThirdQualifyingTick) {
  AutoShutdown a;
  EXPECT_EQ(a.tick(false, 0), Step::Nothing);
  EXPECT_EQ(a.tick(true, 1), Step::Nothing);
  // The count goes to 1 here and to 2 at the next qualifying tick; the two ticks that do not
  // qualify leave it at 2, so the last one is the third and acts on the earlier yes.
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  a.yes();
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  // A job arriving now postpones it; unchecking by hand keeps the count.
  EXPECT_EQ(a.tick(true, 1), Step::Nothing);
  EXPECT_EQ(a.tick(false, 0), Step::Nothing);
  EXPECT_EQ(a.counter(), 2);
  EXPECT_EQ(a.tick(true, 0), Step::ShutDown);
}

TEST(AutoShutdownTest, NoAnswerOrNoCancels) {
  AutoShutdown a;
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  EXPECT_EQ(a.tick(true, 0), Step::TimedOut);
  EXPECT_EQ(a.counter(), 0);
  // A no after a yes withdraws it, so the third tick times out again.
  a.yes();
  a.no();
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  EXPECT_EQ(a.tick(true, 0), Step::ShowPrompt);
  EXPECT_EQ(a.tick(true, 0), Step::TimedOut);
}

TEST(StartWordTest, AcceptsExactlyTheThreeWords) {
  EXPECT_EQ(classifyStartWord(model::kJobManagerStartWord), StartWord::Suite);
  EXPECT_EQ(classifyStartWord("qvJobMgr"), StartWord::Second);
  EXPECT_EQ(classifyStartWord(kTestStartWord), StartWord::Test);
  EXPECT_EQ(kSecondStartWord.size(), 8u);
  EXPECT_EQ(kTestStartWord.size(), 13u);
  EXPECT_EQ(classifyStartWord("QVSTARTJM01"), StartWord::None);
  EXPECT_EQ(classifyStartWord(""), StartWord::None);
}

}  // namespace
}  // namespace jobmanager

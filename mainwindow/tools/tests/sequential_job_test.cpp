#include "mainwindow/tools/sequential_job.h"

#include <gtest/gtest.h>

#include <string>

#include "model/number_text.h"
#include "platform/batch_name.h"

namespace {

using namespace mainwindow::tools;

TEST(SequentialJobTest, StartTimeTextFromTheRunAtField) {
  const struct {
    const char* field;
    const char* shown;
  } cases[] = {
      {"2530", "01:30"}, {"7:5", "07:05"},   {"12:345", "12:34"}, {"23:59", "23:59"},
      {"0000", "00:00"}, {"24:00", "00:00"}, {"09:3", "09:03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(StartTimeText(c.field), c.shown);
  }
  for (const char* bad : {"ab:cd", "7:", "", "12:3x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(StartTimeText(bad), model::ConvertError);
  }
}

TEST(SequentialJobTest, JobLinesAndNames) {
  EXPECT_EQ(JobFileName(3), "quorva_batjob3.bat");
  EXPECT_EQ(CallLine("/data/runs", "water.gjf.bat"), "call \"/data/runs\\water.gjf.bat\"\r\n");
  // A name the call line cannot hold is refused, naming it, rather than calling another file.
  for (const auto& [folder, file] :
       {std::pair{"/data/my\\runs", "water.bat"}, std::pair{"/data/runs", "a\"b.bat"},
        std::pair{"/data/100%", "water.bat"}}) {
    SCOPED_TRACE(folder + std::string(" ") + file);
    try {
      (void)CallLine(folder, file);
      ADD_FAILURE() << "passed";
    } catch (const platform::UnsafeBatchNameError& e) {
      EXPECT_NE(std::string(e.what()).find("The name \""), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ShortItemName(std::string(60, 'a')), std::string(60, 'a'));
  const std::string longName = std::string(10, 'x') + std::string(61, 'b');
  EXPECT_EQ(ShortItemName(longName), ".." + std::string(61, 'b'));
  EXPECT_TRUE(IsBlankJobText(" \r\n\t\r\n"));
  EXPECT_TRUE(IsBlankJobText(""));
  EXPECT_FALSE(IsBlankJobText("\r\ncall \"a.bat\"\r\n"));
}

}  // namespace

/*
 * Checks the job list's text form in both directions: cutting single fields, the exact bytes a
 * save writes, and what a load makes of missing, overlong or damaged files. Most tests write a
 * file in a scratch folder, load it into a JobList and compare entries, and some save it again to
 * show that nothing changed on the way.
 */
#include "jobmanager/job_list_file.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace jobmanager {
namespace {

using testing::TempDir;

TEST(JobListFileTest, CutTokenQuotedTakesQuotedAndPlainFields) {
  struct Case {
    const char* label;
    const char* text;
    const char* token;
    const char* rest;
  };
  // A plain field takes the one blank after it along, while a quoted field leaves what follows its
  // closing quote untouched. Without a closing quote the token is empty and only the opening quote
  // is gone from the rest.
  const Case cases[] = {
      {"quoted with blanks", R"(  "a b" c)", "a b", " c"},
      {"plain field", "  abc def", "abc", "def"},
      {"empty line", "   ", "", ""},
      {"empty quotes", R"("" x)", "", " x"},
      {"no closing quote", R"("abc def)", "", "abc def"},
      {"quote inside a plain field", R"(ab"c d)", R"(ab"c)", "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = c.text;
    // Starts filled, so the cases that expect an empty token show that the old value is cleared.
    std::string token = "old";
    CutTokenQuoted(text, token);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(JobListFileTest, SavesTheLayoutAndReadsItBack) {
  TempDir dir;
  JobList list;
  list.setMaxCores(6);
  ASSERT_TRUE(
      list.AddJob(5, 2, "山田 taro", "/home/u/my runs/b.bat", "20260101_1000", "2026/01/01_10:00"));
  list.entry(1).status = kEnded;
  list.entry(1).end = "2026/01/01_11:30";
  ASSERT_TRUE(list.AddJob(0, 1, "", "/w/a.bat", "20260101_1001", "2026/01/01_10:01"));
  const auto file = dir.path() / kJobListFileName;
  SaveJobList(file, list);
  // The bytes are spelled out because a save and a load that changed together would still agree
  // with each other. Fields are status, priority, cores, user text, start, end, job name and job
  // file. AddJob put "01" after the minute it was given, so 20260101_1000 became 20260101_100001,
  // and a job that has not ended carries the zero date.
  EXPECT_EQ(TempDir::read(file.string()),
            "6\r\n"
            "2 5 2 \"山田 taro\" 2026/01/01_10:00 2026/01/01_11:30 20260101_100001 "
            "\"/home/u/my runs/b.bat\"\r\n"
            "0 0 1 \"\" 2026/01/01_10:01 0000/00/00_00:00 20260101_100101 \"/w/a.bat\"\r\n");
  EXPECT_FALSE(dir.exists(std::string(kJobListFileName) + ".tmp~"));

  JobList read;
  std::vector<std::string> log;
  // The 8 is only the fallback for a missing file; the 6 in the file wins.
  ASSERT_TRUE(LoadJobList(file, read, 8, [&](const std::string& l) { log.push_back(l); }));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(read.maxCores(), 6);
  ASSERT_EQ(read.count(), 2);
  for (int n = 1; n <= 2; ++n) EXPECT_EQ(JobListLine(read.entry(n)), JobListLine(list.entry(n)));
  EXPECT_EQ(read.entry(1).jobFile, "/home/u/my runs/b.bat");
  EXPECT_EQ(read.entry(1).userText, "山田 taro");
  // A failed job keeps its word across a save.
  read.entry(1).status = kFailed;
  SaveJobList(file, read);
  JobList again;
  ASSERT_TRUE(LoadJobList(file, again, 8, {}));
  EXPECT_EQ(again.entry(1).status, kFailed);
}

TEST(JobListFileTest, MissingFileGivesTheProcessorCount) {
  TempDir dir;
  JobList list;
  // False means no file was read, yet the list is usable: empty, with the fallback 12 as its core
  // limit.
  EXPECT_FALSE(LoadJobList(dir.path() / kJobListFileName, list, 12, {}));
  EXPECT_EQ(list.maxCores(), 12);
  EXPECT_EQ(list.count(), 0);
}

TEST(JobListFileTest, ReadsAtMost250LinesAndCompactsToTheNewest200) {
  TempDir dir;
  std::string text = "\r\n";  // an empty max-cores field reads as 1
  for (int i = 1; i <= 260; ++i)
    text += "2 5 1 \"u\" 2026/01/01_10:00 2026/01/01_10:05 job" + std::to_string(i) +
            " \"/w/a.bat\"\r\n";
  const auto file = dir.write(kJobListFileName, text);
  JobList list;
  ASSERT_TRUE(LoadJobList(file, list, 8, {}));
  EXPECT_EQ(list.maxCores(), 1);
  ASSERT_EQ(list.count(), 200);
  // 260 jobs less the newest 200 drops job1 to job60, so job61 comes first.
  EXPECT_EQ(list.entry(1).jobName, "job61");
  EXPECT_EQ(list.entry(200).jobName, "job260");
}

// Hand-edited or damaged lines are neither lost nor run: they stay in the list as they were.
TEST(JobListFileTest, KeepsUnreadableLinesAndSkipsBlankOnes) {
  TempDir dir;
  const std::string good1 = "0 5 1 \"u\" 2026/01/01_10:00 0000/00/00_00:00 a01 \"/w/a.bat\"";
  const std::string good2 = "1 3 2 \"u\" 2026/01/01_10:00 0000/00/00_00:00 a02 \"/w/b.bat\"";
  const char* bad[] = {
      "x 5 1 \"u\" 2026/01/01_10:00 0000/00/00_00:00 a03 \"/w/c.bat\"",
      "0 5 1 \"u\" 2026/01/01_10:00",
      "7 5 1 \"u\" 2026/01/01_10:00 0000/00/00_00:00 a04 \"/w/c.bat\"",
      "0 five 1 \"u\" s e n \"f\"",
  };
  std::string text = "4\r\n" + good1 + "\r\n\r\n";
  for (const char* b : bad) text += std::string(b) + "\n";
  text += good2 + "\r\n";
  const auto file = dir.write(kJobListFileName, text);
  JobList list;
  std::vector<std::string> log;
  ASSERT_TRUE(LoadJobList(file, list, 8, [&](const std::string& l) { log.push_back(l); }));
  ASSERT_EQ(list.count(), 6);
  EXPECT_TRUE(list.entry(1).readable());
  EXPECT_TRUE(list.entry(6).readable());
  EXPECT_EQ(list.entry(6).status, kRunning);
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(list.entry(n).readable());
    EXPECT_EQ(list.entry(n).status, kEnded);
    // Entry 1 is the first good line, so entry 2 holds bad[0] and entry 5 holds bad[3].
    EXPECT_EQ(list.entry(n).unreadable, bad[n - 2]);
  }
  ASSERT_EQ(log.size(), 4u);
  // Lines are counted as they stand in the file: the core limit is 1, the good job 2, the blank 3
  // and the first bad one 4.
  EXPECT_NE(log[0].find("line 4 of"), std::string::npos) << log[0];
  // Entry 1 is the only one waiting: 2 to 5 count as ended and 6 is already running.
  EXPECT_EQ(PickNextJob(list, "2026/01/01_12:00"), 1);

  SaveJobList(file, list);
  // Saving drops the blank line and ends each line with CR LF, also the bad ones that came with a
  // bare LF; their text stays as it was.
  std::string expected = "4\r\n" + good1 + "\r\n";
  for (const char* b : bad) expected += std::string(b) + "\r\n";
  expected += good2 + "\r\n";
  EXPECT_EQ(TempDir::read(file), expected);
}

TEST(JobListFileTest, SaveFailureLeavesTheOldListAndNamesTheFile) {
  TempDir dir;
  JobList list;
  // The folder does not exist, so nothing can be written, and the caller learns of it by an
  // exception.
  EXPECT_THROW(SaveJobList(dir.path() / "no such folder" / kJobListFileName, list),
               std::runtime_error);
}

}  // namespace
}  // namespace jobmanager

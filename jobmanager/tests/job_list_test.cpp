/*
 * Checks the job list and its text view on entries built in memory, without starting a process.
 * Entries are numbered from 1 with the oldest first, and picking the next job gives 0 when none
 * may start. The view turns that order round: row 0 shows the last entry of the list.
 */
#include "jobmanager/job_list.h"

#include <gtest/gtest.h>

#include "jobmanager/job_list_view.h"

namespace jobmanager {
namespace {

// The default start lies two hours before the 12:00 of the picking test, so time holds an entry
// back only where a case gives a later start.
JobEntry job(int status, int priority, int cores, const std::string& start = "2026/01/01_10:00",
             const std::string& name = "") {
  JobEntry e;
  e.status = status;
  e.priority = priority;
  e.cores = cores;
  e.start = start;
  e.end = "0000/00/00_00:00";
  e.jobName = name;
  e.jobFile = "/w/a.bat";
  return e;
}

// The first waiting entry by priority number, then by age, decides for all behind it. In the first
// case 3 running cores plus the 2 it needs exceed 4, so the result is 0, although the last job
// would fit with its 1.
TEST(JobListTest, PickNextJobFollowsPriorityCoresStartAndTheBlockingRule) {
  const std::string now = "2026/01/01_12:00";
  struct Case {
    const char* label;
    int maxCores;
    std::vector<JobEntry> entries;
    int expected;
  };
  const Case cases[] = {
      {"a waiting job of lower number that does not fit blocks the rest",
       4,
       {job(kRunning, 5, 3), job(kWaiting, 2, 2), job(kWaiting, 5, 1)},
       0},
      {"equal priority: the older first", 2, {job(kWaiting, 5, 1), job(kWaiting, 5, 1)}, 1},
      {"a lower number later in the list wins", 4, {job(kWaiting, 5, 1), job(kWaiting, 3, 1)}, 2},
      {"a start in the future blocks equal and higher numbers",
       4,
       {job(kWaiting, 5, 1, "2026/01/01_12:01"), job(kWaiting, 5, 1), job(kWaiting, 7, 1)},
       0},
      {"a start in the future does not block a lower number",
       4,
       {job(kWaiting, 5, 1, "2026/01/01_12:01"), job(kWaiting, 4, 1)},
       2},
      {"the start minute itself has come", 4, {job(kWaiting, 5, 1, now)}, 1},
      {"max cores 0 starts nothing", 0, {job(kWaiting, 0, 1)}, 0},
      {"priority 10 never starts", 4, {job(kWaiting, 10, 1)}, 0},
      {"ended and running entries are skipped",
       4,
       {job(kEnded, 0, 1), job(kRunning, 0, 1), job(kWaiting, 9, 3)},
       3},
      {"cores exactly filling the rest fit", 4, {job(kRunning, 5, 1), job(kWaiting, 5, 3)}, 2},
      {"an empty list", 4, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    JobList list;
    list.setMaxCores(c.maxCores);
    for (const auto& e : c.entries) list.append(e);
    EXPECT_EQ(PickNextJob(list, now), c.expected);
  }
}

TEST(JobListTest, AddJobNamesByMinuteWithTheFirstFreeNumber) {
  JobList list;
  int added = 0;
  ASSERT_TRUE(list.AddJob(5, 1, "u", "/w/a.bat", "20260101_1000", "2026/01/01_10:00", &added));
  ASSERT_TRUE(list.AddJob(3, 2, "u", "/w/b.bat", "20260101_1000", "2026/01/01_10:00", &added));
  EXPECT_EQ(added, 2);
  EXPECT_EQ(list.entry(1).jobName, "20260101_100001");
  EXPECT_EQ(list.entry(2).jobName, "20260101_100002");
  EXPECT_EQ(list.entry(2).status, kWaiting);
  EXPECT_EQ(list.entry(2).end, "0000/00/00_00:00");
  EXPECT_EQ(list.entry(2).cores, 2);
  // A freed number is taken again; a name in the list never.
  list.DeleteJob(1);
  ASSERT_TRUE(list.AddJob(5, 1, "u", "/w/c.bat", "20260101_1000", "2026/01/01_10:00"));
  EXPECT_EQ(list.entry(2).jobName, "20260101_100001");
  // Two entries are in the list here, so 97 more use up the numbers 01 to 99 of this minute, and a
  // further job is refused.
  for (int i = 3; i <= 99; ++i)
    ASSERT_TRUE(list.AddJob(5, 1, "u", "/w/d.bat", "20260101_1000", "2026/01/01_10:00"));
  EXPECT_EQ(list.entry(99).jobName, "20260101_100099");
  EXPECT_FALSE(list.AddJob(5, 1, "u", "/w/e.bat", "20260101_1000", "2026/01/01_10:00"));
  EXPECT_EQ(list.count(), 99);
}

TEST(JobListTest, CompactionKeepsTheNewest200AndDeleteRemovesOne) {
  JobList list;
  for (int i = 1; i <= 230; ++i) list.append(job(kEnded, 5, 1, "x", std::to_string(i)));
  int changes = 0;
  // Of 230 entries the oldest 30 go, so entry 1 is now "31". The counter rises by one for the
  // whole compaction, and not at all when nothing is over 200.
  list.CompactJobList(changes);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(list.count(), 200);
  EXPECT_EQ(list.entry(1).jobName, "31");
  EXPECT_EQ(list.entry(200).jobName, "230");
  list.CompactJobList(changes);
  EXPECT_EQ(changes, 1);
  // Removing entry 2, named "32", moves "33" into its place; 0 and 500 match no entry and change
  // nothing.
  list.DeleteJob(2);
  list.DeleteJob(0);
  list.DeleteJob(500);
  EXPECT_EQ(list.count(), 199);
  EXPECT_EQ(list.entry(2).jobName, "33");
  EXPECT_EQ(list.CountUnfinishedJobs(), 0);
}

TEST(JobListViewTest, RowsShowTheNewestFirstInFixedColumns) {
  JobList list;
  JobEntry older = job(kRunning, 5, 2, "2026/01/01_10:00", "20260101_100001");
  older.jobFile = "/home/u/runs/" + std::string(27, 'x');  // 40 characters
  JobEntry newer = job(kWaiting, 3, 12, "2026/01/01_10:05", "20260101_100501");
  newer.jobFile = "/w/b.bat";
  list.append(older);
  list.append(newer);
  const auto rows = JobListRows(list, 657);
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(rows[0], "  1 wait 3 12 20260101_100501 2026/01/01_10:05 0000/00/00_00:00 /w/b.bat");
  // The 40 characters exceed the 38 columns of this width, so the front is cut: two dots plus the
  // last 36 characters.
  EXPECT_EQ(rows[1], "  2 run  5  2 20260101_100001 2026/01/01_10:00 0000/00/00_00:00 .." +
                         older.jobFile.substr(4));
  EXPECT_EQ(rows[2], "  3");
  EXPECT_EQ(rows[199], "200");
  // A failed job's word is shown whole.
  list.entry(2).status = kFailed;
  // "error" is one character longer than "wait" and pushes the rest to the right, so 13 characters
  // end after the first digit of the 12 cores.
  EXPECT_EQ(JobListRows(list, 657)[0].substr(0, 13), "  1 error 3 1");
  EXPECT_EQ(RunCoresText(list), "RunCores 2");
  EXPECT_EQ(RunJobsText(list), "RunJobs 1");
}

TEST(JobListViewTest, JobFileColumnFollowsTheListWidth) {
  struct Case {
    int width;
    int columns;
  };
  // 400 and 0 both give 10, the least the column shrinks to.
  const Case cases[] = {{657, 38}, {1000, 92}, {400, 10}, {0, 10}, {500, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(JobFileColumnWidth(c.width), c.columns);
  }
}

}  // namespace
}  // namespace jobmanager

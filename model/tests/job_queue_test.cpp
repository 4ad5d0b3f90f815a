#include "model/job_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>
#include <utility>

#include "model/messages.h"
#include "model/process_globals.h"
#include "temp_dir.h"

namespace model {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

class JobQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedApp = AppPath;
    m_savedUser = UserName;
    // The process's folders point elsewhere: the queue uses only the place it is given.
    AppPath = m_elsewhere.path().string() + "/";
    UserName = "山田 taro";
    m_id = messageHandlers().add([this](const std::string& m) { m_messages.push_back(m); });
  }
  void TearDown() override {
    messageHandlers().remove(m_id);
    AppPath = m_savedApp;
    UserName = m_savedUser;
  }
  std::string queueFile(int n) const { return m_dir.file("dowmark_" + std::to_string(n) + ".que"); }
  // The queue and the job manager both in the test's folder.
  JobQueuePlace place() const { return {m_dir.path().string() + "/", m_dir.path().string() + "/"}; }

  TempDir m_dir, m_elsewhere;
  std::vector<std::string> m_messages;
  std::string m_savedApp, m_savedUser;
  int m_id = 0;
};

TEST_F(JobQueueTest, WritesTheFirstFreeQueueFileAndStartsTheJobManager) {
  const std::string record = m_dir.file("dowmark_args.txt");
  const std::string manager =
      m_dir.write("dowmark", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n");
  fs::permissions(manager, fs::perms::owner_all);
  m_dir.write("dowmark_1.que", "taken");

  // The user is the one given, whoever the process globals name.
  EXPECT_TRUE(SubmitJobToQueue(5, 2, "佐藤 hanako", "/work/benzene job.gjf.bat", place()));
  EXPECT_EQ(TempDir::read(queueFile(2)), "5 2 \"佐藤 hanako\" \"/work/benzene job.gjf.bat\"\r\n");
  EXPECT_EQ(TempDir::read(queueFile(1)), "taken");
  EXPECT_EQ(TempDir::readOnce(record), std::string(kJobManagerStartWord) + "|");
  EXPECT_EQ(std::string(kJobManagerStartWord).size(), 11u);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_TRUE(fs::is_empty(m_elsewhere.path()));
}

// Each refusal comes back to the caller with its words, and none is shown from here.
TEST_F(JobQueueTest, RefusesAtNinetyNineAndPathsWithQuotes) {
  for (int n = 1; n <= 99; ++n) m_dir.write("dowmark_" + std::to_string(n) + ".que", "x");
  const JobSubmission full = SubmitJobToQueue(5, 1, "", "/work/job.bat", place());
  EXPECT_FALSE(full);
  EXPECT_EQ(full.failure,
            "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.");
  EXPECT_FALSE(fs::exists(queueFile(100)));
  EXPECT_EQ(TempDir::read(queueFile(99)), "x");

  fs::remove(queueFile(7));
  const JobSubmission quoted = SubmitJobToQueue(5, 1, "", "/work/a\"b.bat", place());
  EXPECT_FALSE(quoted);
  EXPECT_NE(quoted.failure.find("double quote"), std::string::npos) << quoted.failure;
  EXPECT_FALSE(fs::exists(queueFile(7)));
  const JobSubmission quotedUser = SubmitJobToQueue(5, 1, "a\"b", "/work/job.bat", place());
  EXPECT_FALSE(quotedUser);
  EXPECT_NE(quotedUser.failure.find("double quote"), std::string::npos) << quotedUser.failure;
  EXPECT_FALSE(fs::exists(queueFile(7)));
  // The job manager reads the first line only: a line end would leave a job that never runs.
  for (const auto& [user, file] :
       {std::pair{"", "/work/a\nb.bat"}, std::pair{"a\rb", "/w/j.bat"}}) {
    const JobSubmission broken = SubmitJobToQueue(5, 1, user, file, place());
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.failure.find("line end"), std::string::npos) << broken.failure;
    EXPECT_FALSE(fs::exists(queueFile(7)));
  }
  // A place without a queue folder would put the queue file in the current folder.
  const JobSubmission nowhere = SubmitJobToQueue(5, 1, "", "/work/job.bat", {"", place().appPath});
  EXPECT_EQ(nowhere.failure, "ERROR: no job queue folder was given. Failed to submit job.");
  EXPECT_FALSE(fs::exists(queueFile(7)));

  // No job manager in the program folder: the job waits in its queue file, and the start's
  // failure comes back.
  const JobSubmission unstarted = SubmitJobToQueue(5, 1, "", "/work/job.bat", place());
  EXPECT_EQ(unstarted.failure.rfind("実行できません (", 0), 0u) << unstarted.failure;
  EXPECT_TRUE(fs::exists(queueFile(7)));
  EXPECT_TRUE(m_messages.empty());
}

// The question a run asks before it writes its job: the same refusal the submission would
// give, and a place as soon as one queue file of the 99 is free, whichever it is.
TEST_F(JobQueueTest, APlaceIsFoundWhileOneOfTheNinetyNineIsFree) {
  EXPECT_TRUE(QueuePlaceFor(place()));
  for (int n = 1; n <= 99; ++n) m_dir.write("dowmark_" + std::to_string(n) + ".que", "x");
  const JobSubmission full = QueuePlaceFor(place());
  EXPECT_FALSE(full);
  EXPECT_EQ(full.failure, SubmitJobToQueue(5, 1, "", "/work/job.bat", place()).failure);
  for (const int freed : {1, 50, 99}) {
    fs::remove(queueFile(freed));
    EXPECT_TRUE(QueuePlaceFor(place())) << freed;
    m_dir.write("dowmark_" + std::to_string(freed) + ".que", "x");
  }
  EXPECT_EQ(QueuePlaceFor({"", place().appPath}).failure,
            SubmitJobToQueue(5, 1, "", "/work/job.bat", {"", place().appPath}).failure);
  // Asking writes nothing and starts nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 99);
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace model

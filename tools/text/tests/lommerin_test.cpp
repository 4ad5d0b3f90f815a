#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "platform/tests/installed_program.h"
#include "platform/tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The program of the installed, read-only program folder, named relative to the folder the
// test process runs it in.
fs::path kLommerin(const fs::path& from = fs::current_path()) {
  return platform::testing::installedProgram("lommerin", from);
}

using platform::testing::readBytes;

class LommerinTest : public platform::testing::ScratchFolderTest {
 protected:
  LommerinTest() : ScratchFolderTest("lommerin") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    m_log = m_dir / "run.log";
  }

  fs::path m_log;
};

TEST_F(LommerinTest, CopiesInputToOutputAndFile) {
  const std::string text = "SCF Done\r\n  E = -1.5\nno end";
  for (const std::string& input : {std::string(), text}) {
    SCOPED_TRACE(input.size());
    const auto run = platform::runCaptured(kLommerin(), {m_log.string()}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, input);
    EXPECT_EQ(readBytes(m_log), input);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(LommerinTest, WithoutArgumentsWritesOnlyStandardOutput) {
  const auto run = platform::runCaptured(kLommerin(m_dir), {}, "abc\n", m_dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "abc\n");
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(LommerinTest, TruncatesOrAppends) {
  std::ofstream(m_log) << "old\n";
  ASSERT_EQ(platform::runCaptured(kLommerin(), {"-a", m_log.string(), "ignored"}, "new\n").exitCode,
            0);
  EXPECT_EQ(readBytes(m_log), "old\nnew\n");
  ASSERT_EQ(platform::runCaptured(kLommerin(), {m_log.string()}, "fresh\n").exitCode, 0);
  EXPECT_EQ(readBytes(m_log), "fresh\n");
  // Only the second character of the switch counts; a missing file is created.
  const fs::path other = m_dir / "other.log";
  ASSERT_EQ(platform::runCaptured(kLommerin(), {"/append", other.string()}, "x").exitCode, 0);
  EXPECT_EQ(readBytes(other), "x");
  ASSERT_EQ(platform::runCaptured(kLommerin(), {"-append", other.string()}, "y").exitCode, 0);
  EXPECT_EQ(readBytes(other), "xy");
}

TEST_F(LommerinTest, ReportsFileThatCannotBeOpened) {
  const std::string bad = (m_dir / "missing" / "x.log").string();
  for (const auto& args : {std::vector<std::string>{bad}, {"-a", bad}}) {
    SCOPED_TRACE(args.size());
    const auto run = platform::runCaptured(kLommerin(), args, "data\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "File Open Error");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(LommerinTest, RejectsUnknownSwitch) {
  const auto run = platform::runCaptured(kLommerin(), {"-x", m_log.string()}, "data\n");
  // A wrong call, as every program of the suite ends one.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err, "");
  EXPECT_FALSE(fs::exists(m_log));
}

// A log that refuses a write (a device that takes nothing, a full disk) fails the run naming
// the log and the reason, while standard output still gets the whole input.
TEST_F(LommerinTest, ALogThatCannotBeWrittenFailsTheRunNamingIt) {
  std::string input;
  for (int i = 0; i < 4000; ++i) input += "progress " + std::to_string(i) + "\n";
  const auto device = platform::runCaptured(kLommerin(), {"/dev/full"}, input);
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_TRUE(device.out == input) << device.out.size() << " bytes of " << input.size();
  EXPECT_EQ(device.err, "lommerin: /dev/full: cannot write: No space left on device\n");
  for (const auto& args : {std::vector<std::string>{"run.log"}, {"-a", "run.log"}}) {
    SCOPED_TRACE(args.size());
    const auto full = platform::testing::runOnFullDisk(
        platform::testing::installedProgram("lommerin", m_dir), args, m_dir, input, 8);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.out == input) << full.out.size() << " bytes of " << input.size();
    EXPECT_EQ(full.err, "lommerin: run.log: cannot write: File too large\n");
  }
}

}  // namespace

/*
 * Runs the installed lunebrin program as a child process on files in a scratch folder and compares
 * its exit code, its two output streams and the bytes it leaves on disk. The conversion cases go
 * through one table; the other tests cover calls that must fail, and what may be left in the
 * folder afterwards. Each test prepares its own input there and judges the program only from
 * outside, so the message texts are part of what is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "platform/tests/installed_program.h"
#include "platform/tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The program of the installed, read-only program folder, named relative to the folder the
// test process runs it in.
fs::path kProgram() {
  return platform::testing::installedProgram("lunebrin", fs::current_path());
}

using platform::testing::readBytes;
using platform::testing::writeBytes;

class LunebrinTest : public platform::testing::ScratchFolderTest {
 protected:
  LunebrinTest() : ScratchFolderTest("lunebrin") {}
};

TEST_F(LunebrinTest, ConvertsByteStreams) {
  // The 999 letters put the CR at index 999, the last byte of the first 1000-byte block, and its
  // LF at the start of the next, so only the byte held over between blocks can pair them.
  const std::string crAt1000 = std::string(999, 'x') + "\r\n" + "tail";
  // The explicit length keeps the leading NUL, which would otherwise end the literal as an empty
  // string. Of the two CRs in a row only the second stands before an LF, and the final CR has
  // nothing after it, so 8 bytes become 7.
  const std::string binary("\0\x01\xff\r\r\n\n\r", 8);
  struct Case {
    const char* label;
    std::string input;
    std::string output;
    int dropped;
  } cases[] = {
      {"empty", "", "", 0},
      {"one byte", "A", "A", 0},
      {"crlf lines", "a\r\nb\r\n", "a\nb\n", 2},
      {"cr lf across block border", crAt1000, std::string(999, 'x') + "\ntail", 1},
      {"cr as byte 1000 of 1000", std::string(999, 'y') + "\r", std::string(999, 'y') + "\r", 0},
      {"lone cr kept", "a\rb\r", "a\rb\r", 0},
      {"cr cr lf", "a\r\r\nb", "a\r\nb", 1},
      {"lf only", "a\nb\n", "a\nb\n", 0},
      {"binary bytes kept", binary, std::string("\0\x01\xff\r\n\n\r", 7), 1},
  };
  // The file names stay the same for all cases, so from the second case on the program also has to
  // replace an existing output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path in = m_dir / "in.txt";
    const fs::path out = m_dir / "in.txt.new";
    writeBytes(in, c.input);
    const auto run = platform::runCaptured(kProgram(), {in.string(), out.string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readBytes(out), c.output);
    EXPECT_EQ(run.out, "#[lunebrin] reading " + in.string() + "...\n#[lunebrin] done.\n" +
                           "#[lunebrin] found CRLF " + std::to_string(c.dropped) + " times.\n" +
                           "#[lunebrin] " + out.string() + " was generated.\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(LunebrinTest, RejectsWrongArgumentCount) {
  // The first element spells out its type because the loop deduces the type of the bare braces
  // after it from there.
  for (const auto& args : {std::vector<std::string>{}, {"a"}, {"a", "b", "c"}}) {
    SCOPED_TRACE(args.size());
    const auto run = platform::runCaptured(kProgram(), args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Try 'lunebrin --help'"), std::string::npos) << run.err;
  }
}

TEST_F(LunebrinTest, MissingInputLeavesNoOutput) {
  const fs::path out = m_dir / "out.txt";
  const auto run = platform::runCaptured(kProgram(), {(m_dir / "nope.txt").string(), out.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "ERROR: " + (m_dir / "nope.txt").string() + " was not found.\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(LunebrinTest, AFolderAsInputLeavesNoOutput) {
  const fs::path out = m_dir / "out.txt";
  const auto run = platform::runCaptured(kProgram(), {m_dir.string(), out.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "ERROR: " + m_dir.string() + " is a folder, not a file.\n");
  // The folder check comes before the "reading" line is logged, so standard output stays empty.
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(LunebrinTest, OutputThatCannotBeCreatedIsAnError) {
  writeBytes(m_dir / "in.txt", "a\r\n");
  const fs::path out = m_dir / "no_such_folder" / "out.txt";
  const auto run = platform::runCaptured(kProgram(), {(m_dir / "in.txt").string(), out.string()});
  EXPECT_EQ(run.exitCode, 1);
  // Only the start is compared, since the text of the caught error follows on its own line.
  EXPECT_NE(run.err.find("ERROR: " + out.string()), std::string::npos);
}

TEST_F(LunebrinTest, RefusesOutputThatIsTheInput) {
  const fs::path in = m_dir / "in.txt";
  writeBytes(in, "a\r\nb\r\n");
  fs::create_symlink(in, m_dir / "soft.txt");
  fs::create_hard_link(in, m_dir / "hard.txt");
  // The folder must exist for the path through "sub/.." to resolve to the input.
  fs::create_directory(m_dir / "sub");
  struct Case {
    const char* label;
    fs::path out;
  } cases[] = {
      {"same name", in},
      {"other spelling", m_dir / "sub" / ".." / "in.txt"},
      {"symbolic link", m_dir / "soft.txt"},
      {"hard link", m_dir / "hard.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run = platform::runCaptured(kProgram(), {in.string(), c.out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: " + c.out.string() + " is the input file.\n");
    // Read again after each spelling, as a refused run must not have touched the input.
    EXPECT_EQ(readBytes(in), "a\r\nb\r\n");
  }
}

// An output that cannot be written whole (a full disk, a device that takes nothing) leaves the
// old one byte for byte and fails the run naming it and the reason; the longest name a folder
// allows is saved.
TEST_F(LunebrinTest, AnOutputThatCannotBeWrittenKeepsTheOldOne) {
  std::string input;
  for (int i = 0; i < 4000; ++i) input += "line " + std::to_string(i) + "\r\n";
  const fs::path in = m_dir / "in.txt";
  const fs::path out = m_dir / "out.txt";
  writeBytes(in, input);
  writeBytes(out, "old output\n");
  // Run inside the scratch folder with bare file names, which is why the message below names plain
  // out.txt.
  const auto full = platform::testing::runOnFullDisk(
      platform::testing::installedProgram("lunebrin", m_dir), {"in.txt", "out.txt"}, m_dir, {}, 8);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("out.txt: cannot write: File too large"), std::string::npos) << full.err;
  EXPECT_EQ(readBytes(out), "old output\n");
  EXPECT_EQ(platform::testing::leftoverTemporaries(m_dir), std::vector<std::string>{});

  const auto device = platform::runCaptured(kProgram(), {in.string(), "/dev/full"});
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_NE(device.err.find("/dev/full: cannot write: No space left on device"), std::string::npos)
      << device.err;

  // 255 bytes is the usual limit for one file name on Linux, so a temporary name formed by adding
  // a suffix to this one would be too long.
  const fs::path longest = m_dir / std::string(255, 'n');
  const auto saved = platform::runCaptured(kProgram(), {in.string(), longest.string()});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  // One CR goes from each of the 4000 lines: 42890 - 4000 = 38890 bytes.
  EXPECT_EQ(readBytes(longest).size(), input.size() - 4000);
}

}  // namespace

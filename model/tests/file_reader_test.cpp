/*
 * Checks how TFileReader cuts bytes into lines, for each line end and across the borders of its
 * buffer, and which input it refuses. The line-cutting tests go through readEveryWay, which feeds
 * the same bytes from a file and from memory, by line_input and by line_view, to readAll, then
 * hands the lines and the used-up reader to the test's own check. The tests of reset, block reads
 * and refusals drive a reader by hand.
 */
#include "model/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/read_input.h"
#include "temp_dir.h"

namespace model {
namespace {

using testing::TempDir;

// Each line copied out, or shown as a view into the reader, which must hold the same.
enum class Door { copied, viewed };

// Reads until the reader answers false. A view points into the reader, so its text is copied
// before the next read, and the line number must equal the lines read so far, 1 after the first.
std::vector<std::string> readAll(TFileReader& reader, Door door = Door::copied) {
  std::vector<std::string> lines;
  std::string line;
  std::string_view view;
  while (door == Door::copied ? reader.line_input(line) : reader.line_view(view)) {
    lines.push_back(door == Door::copied ? line : std::string(view));
    EXPECT_EQ(reader.lineNumber(), static_cast<int>(lines.size()));
  }
  return lines;
}

// The same bytes as a file and as text in memory, read by both doors.
template <typename Check>
void readEveryWay(TempDir& dir, const std::string& bytes, Check check) {
  for (const Door door : {Door::copied, Door::viewed}) {
    SCOPED_TRACE(door == Door::copied ? "copied" : "viewed");
    TFileReader file(dir.write("f.txt", bytes));
    // readAll is an argument here, so it has finished before check runs, and check sees the reader
    // at its end.
    check(file, readAll(file, door));
    TFileReader memory(ReadInput::ofText("f.txt", bytes));
    check(memory, readAll(memory, door));
  }
}

// CR LF is one end, any other pairing is two: in "p\n\rq" the LF ends p and the CR ends an empty
// line. An end at the close of the input adds no further empty line. The explicit lengths 6 and 5
// keep the bytes behind the NUL, where a plain literal would be cut.
TEST(TFileReaderTest, AllThreeLineEndsEndALine) {
  TempDir dir;
  const struct {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"ends with CR LF", "x\r\ny\r\n", {"x", "y"}},
      {"empty lines kept", "x\r\n\r\n\n\r", {"x", "", "", ""}},
      {"LF CR is two ends", "p\n\rq", {"p", "", "q"}},
      {"CR CR LF", "m\r\r\nn", {"m", "", "n"}},
      {"empty file", "", {}},
      {"no line end", "only", {"only"}},
      {"tabs and NUL pass through", std::string("a\tb\0c\n", 6), {std::string("a\tb\0c", 5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    readEveryWay(dir, c.bytes, [&](TFileReader& reader, const std::vector<std::string>& lines) {
      EXPECT_EQ(lines, c.lines);
      EXPECT_TRUE(reader.FileEof());
      // Starts with text in it to show that a read past the end clears the output as well as
      // returning false.
      std::string line = "stale";
      EXPECT_FALSE(reader.line_input(line));
      EXPECT_TRUE(line.empty());
      std::string_view view = "stale";
      EXPECT_FALSE(reader.line_view(view));
      EXPECT_TRUE(view.empty());
    });
  }
}

TEST(TFileReaderTest, CrLfAcrossTheBufferBorder) {
  TempDir dir;
  // With blocks of 65536 bytes, 65535 puts the CR last in one block and the LF first in the next;
  // 65534 keeps the pair at the end of the first block and 65536 moves it to the start of the
  // second. A CR forgotten at the border would give an extra empty line.
  for (std::size_t before : {65535u, 65534u, 65536u}) {
    SCOPED_TRACE(before);
    const std::string first(before, 'x');
    readEveryWay(dir, first + "\r\nsecond\r\n",
                 [&](TFileReader&, const std::vector<std::string>& lines) {
                   EXPECT_EQ(lines, (std::vector<std::string>{first, "second"}));
                 });
  }
}

// Lines of 79 to 81 bytes and every end, over several blocks: the borders fall somewhere
// inside a line, and the last line has no end.
TEST(TFileReaderTest, LinesAcrossBlockBordersReadAlikeByEitherDoor) {
  TempDir dir;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; bytes.size() < 3 * 65536 + 500; ++i) {
      // The number makes each line unique, so a lost or doubled one shows. For i = 4 the line is
      // "4" and 79 times 'e'.
      std::string line =
          std::to_string(i) + std::string(78 + i % 3, 'a' + static_cast<char>(i % 26));
      // Must come before the push_back, which moves the line's text away.
      bytes += line + end;
      expected.push_back(std::move(line));
    }
    bytes += "last line without an end";
    expected.emplace_back("last line without an end");
    readEveryWay(dir, bytes, [&](TFileReader&, const std::vector<std::string>& lines) {
      EXPECT_EQ(lines, expected);
    });
  }
}

TEST(TFileReaderTest, ResetBlockReadAndStringList) {
  TempDir dir;
  TFileReader reader(dir.write("f.txt", "one\r\ntwo\nthree"));
  std::string line;
  ASSERT_TRUE(reader.line_input(line));
  ASSERT_TRUE(reader.line_input(line));
  EXPECT_EQ(reader.lineNumber(), 2);
  EXPECT_FALSE(reader.FileEof());
  reader.FileReset();
  EXPECT_EQ(reader.lineNumber(), 0);
  ASSERT_TRUE(reader.line_input(line));
  EXPECT_EQ(line, "one");
  char buf[4] = {};
  // The block read takes up right behind the CR LF of line one, whatever the reader has already
  // buffered, and passes line ends through unchanged. "three" is then left, read as 4 bytes and 1.
  EXPECT_EQ(reader.FileBlockRead(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "two\n");
  EXPECT_EQ(reader.FileBlockRead(buf, 4), 4u);
  EXPECT_EQ(reader.FileBlockRead(buf, 4), 1u);
  EXPECT_TRUE(reader.FileEof());
  // The reader stands at its end, yet the list holds the whole file: it does not depend on the
  // current position.
  EXPECT_EQ(reader.GetStringList(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(TFileReaderTest, MissingFileRaisesFileErrorNamingIt) {
  TempDir dir;
  const std::string path = dir.file("absent.log");
  try {
    TFileReader reader(path);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos);
  }
}

TEST(TFileReaderTest, OnlyRegularFilesAreRead) {
  // A FIFO would block the open and /dev/zero would fill memory: both are refused at once,
  // by the line reader and by the whole-file read alike.
  TempDir dir;
  const std::string fifo = dir.file("pipe.xyz");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir.file("zero.xyz");
  // The refusal has to judge what the link leads to, while the message names the path as it was
  // given.
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero, dir.path().string()}) {
    SCOPED_TRACE(path);
    try {
      TFileReader reader(path);
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), path + ": cannot open: not a regular file");
    }
    EXPECT_THROW((void)ReadFileBytes(path), FileError);
  }
}

TEST(TFileReaderTest, ALineNoFileNeedsIsRefusedBeforeItFillsMemory) {
  // 100 MB of zero bytes and no line end (a sparse file: nothing is written to disk).
  TempDir dir;
  const std::string path = dir.file("zeros.xyz");
  std::filesystem::resize_file(dir.write("zeros.xyz", "2\ntitle\n"), 100'000'000);
  for (const Door door : {Door::copied, Door::viewed}) {
    TFileReader reader(path);
    std::string line;
    std::string_view view;
    const auto read = [&] {
      return door == Door::copied ? reader.line_input(line) : reader.line_view(view);
    };
    ASSERT_TRUE(read());
    ASSERT_TRUE(read());
    try {
      (void)read();
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), path + ": cannot read line 3: it is longer than 64 MiB");
    }
  }
}

}  // namespace
}  // namespace model

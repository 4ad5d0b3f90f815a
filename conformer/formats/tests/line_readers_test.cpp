/*
 * Runs the two line readers over short texts and compares the lines they give. One joins lines
 * that end in a continuation character, the other reads in blocks and accepts LF, CR LF and a lone
 * CR as line ends.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/line_readers.h"

using namespace conformer::formats;

namespace {

// Collects lines until the reader returns false, so a spurious empty line at the end would show up
// as well.
template <class Reader>
std::vector<std::string> readAll(const std::string& text, Reader read) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (read(line, in)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(LineReadersTest, JoinsContinuedLines) {
  using L = std::vector<std::string>;
  auto backslash = [](std::string& l, std::istream& in) { return readContinuedLine(l, in, '\\'); };
  auto minus = [](std::string& l, std::istream& in) { return readContinuedLine(l, in, '-'); };
  // Only the continuation character and what follows it go; the blank before it stays.
  EXPECT_EQ(readAll("abc \\\ndef\nghi", backslash), (L{"abc def", "ghi"}));
  // The lone CR ends a line too, so three pieces are joined here.
  EXPECT_EQ(readAll("a\\\r\nb\\\rc\n", backslash), (L{"abc"}));
  // A continuation with nothing after it still gives its line.
  EXPECT_EQ(readAll("last \\", backslash), (L{"last "}));
  EXPECT_EQ(readAll("M  V30 1 C -\t\nM  V30 0 0\r\n", minus), (L{"M  V30 1 C M  V30 0 0"}));
  EXPECT_EQ(readAll("\n\nx", backslash), (L{"", "", "x"}));
  EXPECT_EQ(readAll("", backslash), L{});
  // Many continuations in a row do not deepen the call stack.
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "x\\\n";
  many += "end\n";
  const auto joined = readAll(many, backslash);
  ASSERT_EQ(joined.size(), 1u);
  // One x from each of the 200000 lines, plus the three letters of "end".
  EXPECT_EQ(joined[0].size(), 200003u);
}

TEST(LineReadersTest, BlockwiseReaderEndsLinesAtCrLfAndCrLf) {
  using L = std::vector<std::string>;
  auto read = [](std::string& l, std::istream& in) { return readLineBlockwise(l, in); };
  EXPECT_EQ(readAll("a\r\nb\rc\nd", read), (L{"a", "b", "c", "d"}));
  EXPECT_EQ(readAll("exactly8\nlonger than one block\r\n\r\n", read),
            (L{"exactly8", "longer than one block", ""}));
  // A CR as the last byte ends the line without adding an empty one.
  EXPECT_EQ(readAll("1234567\r", read), (L{"1234567"}));
  EXPECT_EQ(readAll("", read), L{});
  std::istringstream in("first\nsecond");
  std::string line;
  ASSERT_TRUE(readLineBlockwise(line, in));
  std::string rest;
  std::getline(in, rest);
  // Reading in blocks must not swallow the following text: the stream has to stand right behind
  // the line end.
  EXPECT_EQ(rest, "second");
}

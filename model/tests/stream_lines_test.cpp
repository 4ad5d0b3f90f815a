#include "model/stream_lines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace model {
namespace {

// Hands out its text one character per refill, so every line end meets a buffer boundary:
// a CR at the end of one refill and its LF at the start of the next are still one line end.
class TrickleBuffer : public std::streambuf {
 public:
  explicit TrickleBuffer(std::string text) : m_text(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (m_next >= m_text.size()) return traits_type::eof();
    char* c = &m_text[m_next++];
    setg(c, c, c + 1);
    return traits_type::to_int_type(*c);
  }

 private:
  std::string m_text;
  std::size_t m_next = 0;
};

// Keeps no get area at all: each character is looked at and taken by a call of its own.
class UnbufferedSource : public std::streambuf {
 public:
  explicit UnbufferedSource(std::string text) : m_text(std::move(text)) {}

 protected:
  int_type underflow() override {
    return m_next < m_text.size() ? traits_type::to_int_type(m_text[m_next]) : traits_type::eof();
  }
  int_type uflow() override {
    return m_next < m_text.size() ? traits_type::to_int_type(m_text[m_next++]) : traits_type::eof();
  }

 private:
  std::string m_text;
  std::size_t m_next = 0;
};

enum class Source { Whole, Trickle, Unbuffered };

// The text behind a stream of the kind asked for.
struct TextStream {
  TextStream(const std::string& text, Source source)
      : whole(text), trickle(text), unbuffered(text) {
    if (source == Source::Trickle) in.rdbuf(&trickle);
    if (source == Source::Unbuffered) in.rdbuf(&unbuffered);
  }
  std::stringbuf whole;
  TrickleBuffer trickle;
  UnbufferedSource unbuffered;
  std::istream in{&whole};
};

TEST(StreamLinesTest, LinesEndAtEveryLineEndWhateverTheBufferHolds) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* label;
    const char* text;
    Lines lines;
    const char* restAfterFirst;  // what the stream holds after the first line
  } cases[] = {
      {"LF", "a\nb\n", {"a", "b"}, "b\n"},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, "b\r\n"},
      {"CR alone", "a\rb\rc", {"a", "b", "c"}, "b\rc"},
      {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, "b\rc\nd"},
      {"last line without an end", "ab", {"ab"}, ""},
      {"final CR", "a\r", {"a"}, ""},
      {"empty lines kept", "x\n\n\r\ny", {"x", "", "", "y"}, "\n\r\ny"},
      {"CR CR is two ends", "a\r\rb", {"a", "", "b"}, "\rb"},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}, "\rb"},
      {"one empty line", "\n", {""}, ""},
      {"nothing", "", {}, ""},
      {"blanks and tabs are text", " \t \n", {" \t "}, ""},
  };
  for (const auto& c : cases) {
    for (const auto& [source, shown] : {std::pair{Source::Whole, "in one buffer"},
                                        std::pair{Source::Trickle, "one character per refill"},
                                        std::pair{Source::Unbuffered, "without a buffer"}}) {
      SCOPED_TRACE(std::string(c.label) + ", " + shown);
      TextStream stream(c.text, source);
      std::istream& in = stream.in;
      Lines lines;
      std::string line = "left over";
      while (StreamLine(in, line)) lines.push_back(line);
      EXPECT_EQ(lines, c.lines);
      // Past the end: nothing more, the line emptied, the stream at its end.
      EXPECT_TRUE(line.empty());
      EXPECT_TRUE(in.eof());
      EXPECT_FALSE(in.bad());
      EXPECT_FALSE(StreamLine(in, line));

      // The first line takes its own line end and no more.
      TextStream again(c.text, source);
      if (StreamLine(again.in, line)) {
        again.in.clear();
        const std::string rest{std::istreambuf_iterator<char>(again.in),
                               std::istreambuf_iterator<char>()};
        EXPECT_EQ(rest, c.restAfterFirst);
      }
    }
  }
}

TEST(StreamLinesTest, AStreamNotGoodGivesNoLineAndKeepsItsState) {
  std::istringstream in("a\nb\n");
  in.setstate(std::ios::eofbit);
  std::string line = "x";
  EXPECT_FALSE(StreamLine(in, line));
  EXPECT_TRUE(line.empty());
  // Only the end was marked: a read that never started marks no failure.
  EXPECT_FALSE(in.fail());
  in.clear();
  EXPECT_TRUE(StreamLine(in, line));
  EXPECT_EQ(line, "a");
  // The line after one read stands where the next read starts.
  EXPECT_EQ(in.tellg(), std::streampos(2));
}

// Counts the flushes it is asked for.
class FlushCount : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return 0;
  }
};

TEST(StreamLinesTest, ATiedStreamIsFlushedBeforeTheRead) {
  // A prompt written before a line is read from the console must show before the read waits.
  FlushCount shown;
  std::ostream prompt(&shown);
  std::istringstream in("answer\n");
  in.tie(&prompt);
  prompt << "question? ";
  std::string line;
  ASSERT_TRUE(StreamLine(in, line));
  EXPECT_EQ(line, "answer");
  EXPECT_GE(shown.flushes, 1);
}

}  // namespace
}  // namespace model

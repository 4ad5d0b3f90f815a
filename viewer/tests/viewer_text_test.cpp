/*
 * Checks how bytes on disk become lines, numbers and settings, and how opening a file is retried.
 * Most tests write exact bytes into the scratch folder and compare what the readers return. The
 * settings tests start from a fresh model instead of the fixture's filled one, so the values they
 * check come from the file text or from the reader's defaults.
 */
#include "viewer/viewer_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "viewer/tests/viewer_fixture.h"
#include "viewer/viewer_settings.h"

namespace viewer {
namespace {

using ViewerTextTest = testing::ViewerTest;

std::vector<std::string> readAll(const std::filesystem::path& p, bool blocks, std::size_t size,
                                 bool& lastEnded) {
  LineFile f;
  EXPECT_TRUE(f.open(p));
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    // A reader returns false when the file ends before a line end is found. The line may then
    // still hold the unfinished last text, which counts as a line unless it is empty.
    const bool ended = blocks ? f.ReadBlockLine(line, size) : f.ReadTextLine(line);
    lastEnded = ended;
    if (!ended) {
      if (!line.empty()) lines.push_back(line);
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ViewerTextTest, BothLineReadersAcceptEveryLineEnd) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lf", "one\ntwo\n", {"one", "two"}},
      {"cr", "one\rtwo\r", {"one", "two"}},
      // Only the LF straight after a CR belongs to it; a file with mixed line ends keeps
      // every line.
      {"mixed ends", "x\ry\nz", {"x", "y", "z"}},
      {"lf line after a crlf line", "a\r\nb\nc\r", {"a", "b", "c"}},
      {"empty lf line after a crlf line", "a\r\n\nb", {"a", "", "b"}},
      {"empty cr lines", "a\r\rb\r", {"a", "", "b"}},
      {"last line without end", "one\r\ntail", {"one", "tail"}},
      {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    const auto p = write("lines.txt", c.bytes);
    // Small blocks force line ends across block borders. With size 3, "one\r\ntwo\r\n" splits into
    // "one", "\r\nt", "wo\r" and "\n", so the reader must remember the CR when the next block
    // begins with LF. Size 64 holds each case in one block.
    for (const auto& [blocks, size] :
         std::vector<std::pair<bool, std::size_t>>{{false, 0}, {true, 1}, {true, 3}, {true, 64}}) {
      SCOPED_TRACE(std::string(c.label) +
                   (blocks ? " blocks of " + std::to_string(size) : " text"));
      bool lastEnded = false;
      EXPECT_EQ(readAll(p, blocks, size, lastEnded), c.lines);
    }
  }
}

TEST_F(ViewerTextTest, NumbersUseADotWhateverTheLocale) {
  EXPECT_FLOAT_EQ(ParseDecimal("1.5", false), 1.5f);
  EXPECT_FLOAT_EQ(ParseDecimal("-2.5e-3", false), -2.5e-3f);
  EXPECT_FLOAT_EQ(ParseDecimal("+3", false), 3.0f);
  // Where the user's locale writes a decimal comma, both forms are read.
  EXPECT_FLOAT_EQ(ParseDecimal("1.5", true), 1.5f);
  EXPECT_FLOAT_EQ(ParseDecimal("1,5", true), 1.5f);
  // With the dot as the only decimal mark, a comma is an error and not a silent cut to 1; trailing
  // characters are refused as well.
  for (const char* bad : {"", "1,5", "abc", "1.5x", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseDecimal(bad, false), ConversionError);
  }
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_THROW(ParseInteger("4.2"), ConversionError);
  EXPECT_EQ(FormatDecimal(1.5f), "1.5");
  // The single is widened before it is written.
  EXPECT_EQ(FormatDecimal(0.1f), "0.100000001490116");
  // The comma is replaced only when the locale is said to use it; otherwise the text passes
  // through unchanged.
  EXPECT_EQ(DotDecimalText("0,50000", true), "0.50000");
  EXPECT_EQ(DotDecimalText("0,50000", false), "0,50000");
}

TEST_F(ViewerTextTest, OpeningRetriesOnlyWhenItFails) {
  std::vector<std::string> log;
  int waits = 0;
  auto logTo = [&](const std::string& s) { log.push_back(s); };
  LineFile f;
  // A first attempt that succeeds neither logs nor waits.
  EXPECT_TRUE(ResetWithRetry(f, write("ok.txt", "x"), logTo, [&] { ++waits; }));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(waits, 0);
  EXPECT_FALSE(ResetWithRetry(f, m_dir / "missing.txt", logTo, [&] { ++waits; }));
  ASSERT_EQ(log.size(), 20u);
  EXPECT_EQ(log.front(), "Reset2 Retry 1");
  EXPECT_EQ(log.back(), "Reset2 Retry 20");
  // There are 20 logged retries but 19 waits, because no wait follows the last one.
  EXPECT_EQ(waits, 19);
}

TEST_F(ViewerTextTest, SetFileDateSetsTheModificationTime) {
  const auto p = write("dated.txt", "x");
  // Whole seconds, so the comparison with st_mtime is exact.
  const auto when = std::chrono::system_clock::from_time_t(1700000000);
  ASSERT_TRUE(SetFileDate(p, when));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1700000000);
  // The folder does not exist, so the failure comes back as false and not as an exception.
  EXPECT_FALSE(SetFileDate(m_dir / "none" / "x", when));
}

TEST_F(ViewerTextTest, SettingsElementCountAboveTwoHundredIsTakenAs101) {
  ViewerModel m;
  testing::Recorder r;
  r.attach(m);
  // 250 is over the limit, so the reader takes 101 elements, and exactly 101 rows follow. A
  // different count would read the colour lines as elements or rows as colours.
  std::string text = "2000 250\r\n";
  for (int i = 0; i < 101; ++i)
    text += "0 E" + std::to_string(i) + " 1.5 010020030 " + std::to_string(i) + ".5 0.7 T" +
            std::to_string(i) + "\r\n";
  // The background colour starts at the tenth character, so this line leaves it empty and the
  // default 0, 26, 64 is used. The next test puts nine blanks before its colour for the same
  // reason.
  text += "123456789\r\n";  // nine characters: the background part is empty
  text += "100150200 rest\r\n";
  ReadViewerSettings(m, write("atoms1.xjx", text), 0);
  EXPECT_EQ(m.elementCount, 101);
  // 101 - 104 = -3; the count may go below zero.
  EXPECT_EQ(m.dummyCount, -3);
  EXPECT_EQ(m.defaultAtomCapacity, 200);
  EXPECT_EQ(m.totalElementCount, 101);
  EXPECT_TRUE(r.logged("nelatoms 101"));
  EXPECT_TRUE(r.logged("neldummy -3"));
  EXPECT_EQ(m.elements[6].symbol, "E6");
  EXPECT_FLOAT_EQ(m.elements[6].mass, 6.5f);
  EXPECT_EQ(m.elements[6].green, 20);
  EXPECT_EQ(m.elements[6].typeName, "T6");
  EXPECT_EQ(m.background, (Rgb{0, 26, 64}));
  EXPECT_EQ(m.stickColour, (Rgb{100, 150, 200}));
}

TEST_F(ViewerTextTest, ParticleTableAndSpareEntriesFollowTheElements) {
  ViewerModel m;
  m.programFolder = m_dir.string();
  // The blank line ends the particle table, so the text after it adds no entry.
  write("ferrunel/atoms.nano",
        "bead1 B1 2.0 255000000 50 1.0 A1\nbead2 B2 2.5 000255000 60 1.1 A2\n\nignored\n");
  const std::string text =
      "1000 3\n0 H 1.2 255255255 1.008 0.32 H\n0 He 1.4 200200200 4.0 0.9 He\n"
      "0 Li 1.8 100100100 6.9 1.3 Li\n         255000000\n";
  ReadViewerSettings(m, write("atoms1.xjx", text), 0);
  EXPECT_EQ(m.elementCount, 3);
  // Slots 0 to 2 hold the elements, 3 and 4 the beads, and 5 to 24 the twenty spares with symbols
  // 80 to 99. ReadFerrunelTrajectory relies on the spares being the last 20 entries when it places
  // unknown species.
  EXPECT_EQ(m.totalElementCount, 3 + 2 + 20);
  EXPECT_EQ(m.elements[3].name, "bead1");
  EXPECT_EQ(m.elements[4].typeName, "A2");
  EXPECT_EQ(m.elements[5].symbol, "80");
  EXPECT_EQ(m.elements[24].symbol, "99");
  EXPECT_EQ(m.elements[24].name, "C");
  EXPECT_EQ(m.elements[0].name, "");
  EXPECT_EQ(m.background, (Rgb{255, 0, 0}));
  EXPECT_EQ(m.stickColour, (Rgb{200, 200, 200}));  // the file ended
}

TEST_F(ViewerTextTest, BadSettingsFieldIsReported) {
  ViewerModel m;
  // The radius field holds "x"; the reader must stop there and not take it as zero.
  EXPECT_THROW(ReadViewerSettings(m, write("atoms1.xjx", "1000 2\n0 H x 255255255 1 1 H\n"), 0),
               ConversionError);
  ViewerModel untouched;
  // A settings file that does not exist is no error: the model simply stays as it was.
  ReadViewerSettings(untouched, m_dir / "missing.xjx", 0);
  EXPECT_EQ(untouched.elementCount, 0);
}

}  // namespace
}  // namespace viewer

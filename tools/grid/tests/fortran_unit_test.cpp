#include "tools/grid/fortran_unit.h"

#include <gtest/gtest.h>

#include "tools/grid/tests/tool_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/tests/size_limited_child.h"
#include "tools/grid/fortran_stop.h"

namespace grid {
namespace {

namespace fs = std::filesystem;

class FortranUnitTest : public testing::ToolFolder {};

TEST_F(FortranUnitTest, OutputEndsAfterTheLastRecordWritten) {
  write("kept", "old content\r\n");
  write("cut", "a much longer old content\r\n");
  {
    OutputUnit kept(1, m_dir / "kept");
    OutputUnit cut(2, m_dir / "cut");
    OutputUnit fresh(3, m_dir / "fresh");
    cut.writeLine("new");
    fresh.write(Layout("(i3,i4/i3,i4)"), {1, 2, 3, 4});
    cut.flush();
    // Written, not yet closed: the old file is still whole.
    EXPECT_EQ(read("cut"), "a much longer old content\r\n");
    EXPECT_FALSE(fs::exists(m_dir / "fresh"));
  }
  EXPECT_EQ(read("cut"), "new\r\n");
  EXPECT_EQ(read("kept"), "old content\r\n");
  EXPECT_EQ(read("fresh"), "  1   2\r\n  3   4\r\n");
  {
    OutputUnit log(4, m_dir / "cut");
    log.writeLine("first of many lines");
    log.writeLine("second");
    log.rewind();
    log.writeLine("only");
  }
  EXPECT_EQ(read("cut"), "only\r\n");
  {
    OutputUnit gone(5, m_dir / "fresh");
    gone.writeLine("x");
    gone.discard();
  }
  EXPECT_FALSE(fs::exists(m_dir / "fresh"));
}

// Writes larger than the unit holds back: records and a binary record of a megabyte go out
// in order, over an old file both longer (its tail cut) and of the same length.
TEST_F(FortranUnitTest, LargeWritesKeepTheirOrderOverAnOldFile) {
  const std::string big(1 << 20, 'b');
  std::string expected;
  auto fill = [&](OutputUnit& unit) {
    expected.clear();
    for (int i = 0; i < 40000; ++i) {
      const std::string line = "record " + std::to_string(i);
      unit.writeLine(line);
      expected += line + "\r\n";
    }
    unit.writeUnformatted(big.data(), big.size());
    const std::string frame("\x00\x00\x10\x00", 4);
    expected += frame + big + frame;
    unit.writeRecords("last\r\n");
    expected += "last\r\n";
  };
  for (const std::size_t oldSize : {std::size_t{3} << 20, std::size_t{0}}) {
    // The second round rewrites the file the first one left, of the very same length.
    if (oldSize > 0) write("out", std::string(oldSize, 'x'));
    {
      OutputUnit out(1, m_dir / "out");
      fill(out);
    }
    EXPECT_EQ(read("out"), expected) << "old file of " << oldSize << " bytes";
  }
}

// A run ended by an error, or by a file the system refuses to let grow (a full disk), leaves
// every old file of its units as it was; the refusal names the unit's file and the reason.
TEST_F(FortranUnitTest, AFailedRunKeepsEveryOldFile) {
  write("first", "old first\r\n");
  write("second", "old second\r\n");
  try {
    OutputUnit first(1, m_dir / "first");
    OutputUnit second(2, m_dir / "second");
    first.writeLine("new");
    second.writeLine("new");
    throw std::runtime_error("the input was refused");
  } catch (const std::runtime_error&) {
  }
  const std::string text = model::testing::runWithFileSizeLimit(64 * 1024, [&]() -> std::string {
    try {
      OutputUnit first(1, m_dir / "first");
      OutputUnit second(2, m_dir / "second");
      first.writeLine("new");
      second.writeRecords(std::string(1 << 20, 'x') + "\r\n");
      closeUnits({&first, &second});
    } catch (const UnitWriteError& e) {
      return e.what();
    }
    return "closed";
  });
  EXPECT_EQ(text, "unit 2, file second: cannot write: File too large");
  EXPECT_EQ(read("first"), "old first\r\n");
  EXPECT_EQ(read("second"), "old second\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(FortranUnitTest, ReadsRecordsThroughLayoutsAndFreeFormat) {
  write("in", "  12  3.5\r\n 1, 'a b',\n 2.5D0 /tmp/x\nskipped 1\n12345\n");
  InputUnit in(7, m_dir / "in", true);
  const std::vector<Value> fixed = in.read(Layout("(i4,f5.0)"), 2);
  EXPECT_EQ(fixed[0].integer(), 12);
  EXPECT_DOUBLE_EQ(fixed[1].real(), 3.5);
  using K = FreeKind;
  const std::vector<Value> free = in.readFree({K::Integer, K::Text, K::Real, K::Text});
  EXPECT_EQ(free[1].text(), "a b");
  EXPECT_DOUBLE_EQ(free[2].real(), 2.5);
  EXPECT_EQ(free[3].text(), "/tmp/x");
  EXPECT_EQ(in.readFree({K::Text})[0].text(), "skipped");  // rest of the line is passed over
  EXPECT_DOUBLE_EQ(in.read(Layout("(f5.2)"), 1)[0].real(), 123.45);
  try {
    in.record();
    FAIL() << "read past the end";
  } catch (const UnitError& e) {
    EXPECT_STREQ(e.what(), "unit 7, file in, record 6: end of file");
  }
  // Items beyond one record continue on the next through the layout again.
  InputUnit list = InputUnit::fromText("    3    1    2\n    3\n");
  LayoutReader reader(list, Layout("(3i5)"));
  EXPECT_EQ(reader.next().integer(), 3);
  reader.next();
  reader.next();
  EXPECT_EQ(reader.next().integer(), 3);
}

// The unit reads its file ahead in blocks of a megabyte: records that straddle a block, a
// record longer than a block, CR LF ends, a binary record after text records, a rewind and a
// last line without its end must read as they would a character at a time.
TEST_F(FortranUnitTest, RecordsReadTheSameAcrossTheReadAheadBlocks) {
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) {
    // Lengths that put the line ends everywhere in a block, one line of 3 MB among them.
    std::string line = i == 40000 ? std::string(3 << 20, 'x') : std::string(i % 97, 'a' + i % 26);
    line += std::to_string(i);
    lines.push_back(line);
    text += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  const std::uint32_t size = 6;
  std::string file = text;
  file.append(reinterpret_cast<const char*>(&size), 4)
      .append("binary")
      .append(reinterpret_cast<const char*>(&size), 4);
  write("blocks", file);
  InputUnit in(11, m_dir / "blocks", true);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = in.recordView();
      if (line != lines[i]) FAIL() << "record " << i + 1 << " differs";
      // The first pass stops half-way and starts again from the top.
      if (pass == 0 && i == lines.size() / 2) break;
    }
    if (pass == 0) {
      in.rewind();
      continue;
    }
    const std::vector<unsigned char> binary = in.readUnformatted();
    EXPECT_EQ(std::string(binary.begin(), binary.end()), "binary");
    EXPECT_FALSE(in.nextRecord());
    EXPECT_EQ(in.recordNumber(), static_cast<long>(lines.size()) + 1);
  }
  write("unended", "a\r\nb");
  InputUnit unended(12, m_dir / "unended", true);
  EXPECT_EQ(unended.record(), "a");
  EXPECT_EQ(unended.record(), "b");
  EXPECT_FALSE(unended.nextRecord());
}

TEST_F(FortranUnitTest, MissingInputReadsAsEmptyWithoutCreatingIt) {
  InputUnit optional(8, m_dir / "absent");
  EXPECT_FALSE(optional.nextRecord());
  EXPECT_FALSE(fs::exists(m_dir / "absent"));
  EXPECT_THROW(InputUnit(9, m_dir / "absent", true), UnitError);
  write("bin", std::string("\x03\x00\x00\x00"
                           "abc"
                           "\x03\x00\x00\x00"
                           "\x02\x00\x00\x00"
                           "x",
                           16));
  InputUnit bin(10, m_dir / "bin", true);
  EXPECT_EQ(bin.readUnformatted().size(), 3u);
  EXPECT_THROW(bin.readUnformatted(), UnitError);
}

TEST(FortranStopTest, TurnsEndsIntoExitCodes) {
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(runConsoleTool([] { return 0; }, err), 0);
  EXPECT_EQ(runConsoleTool([]() -> int { throw StopRequest(3, true); }, err), 3);
  EXPECT_EQ(runConsoleTool([]() -> int { throw UnitError(13, "for013", 2, "end of file"); }, err),
            2);
  EXPECT_EQ(
      runConsoleTool(
          []() -> int { throw StopRequest(1, false, "Allocation would exceed memory limit"); },
          err),
      1);
  // An input past the budget ends as a run out of memory does.
  EXPECT_EQ(runConsoleTool(
                []() -> int {
                  checkBudget("for013", 2, {.counts = "n", .memoryBytes = 1e20});
                  return 0;
                },
                err),
            1);
  std::rewind(err);
  std::string text(512, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), err));
  std::fclose(err);
  EXPECT_EQ(text,
            "STOP 3\nerror: unit 13, file for013, record 2: end of file\nAllocation would exceed "
            "memory limit\nerror: for013, line 2: n: 100000000000000000000 bytes of memory, more "
            "than the 4000000000 a run may take\n");
}

// Each kind of the budget refuses past its own limit, named with the unit's file and record,
// the counts, the size asked and the limit; at the limit, and with nothing asked, the work
// goes on. A NaN estimate (counts no arithmetic can weigh) is refused too.
TEST(WorkBudgetTest, RefusesPastEachKindWithTheFileTheSizeAndTheLimit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    WorkAsked asked;
    const char* says;  // empty: within the budget
  } cases[] = {
      {"nothing asked", {.counts = "no orbitals"}, ""},
      {"each at its limit",
       {.counts = "n",
        .memoryBytes = 4e9,
        .outputBytes = 4e9,
        .arithmeticSteps = 1e12,
        .gridPoints = 5e7},
       ""},
      {"memory",
       {.counts = "30000 orbitals", .memoryBytes = 4e9 + 1},
       "30000 orbitals: 4000000001 bytes of memory, more than the 4000000000 a run may take"},
      {"output",
       {.counts = "a basis", .outputBytes = 1e16},
       "a basis: 10000000000000000 bytes of output, more than the 4000000000 a run may take"},
      {"arithmetic",
       {.counts = "n", .memoryBytes = 1, .arithmeticSteps = 2e12},
       "n: 2000000000000 arithmetic steps, more than the 1000000000000 a run may take"},
      {"grid points",
       {.counts = "a section", .gridPoints = 5e7 + 1},
       "a section: 50000001 grid points, more than the 50000000 a run may take"},
      {"no number", {.counts = "n", .memoryBytes = nan}, "n: nan bytes of memory"},
  };
  InputUnit unit = InputUnit::fromText("header\ncounts\n", "engine.out");
  unit.record();
  unit.record();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string said;
    try {
      checkBudget(unit, c.asked);
    } catch (const TooLarge& e) {
      said = e.what();
    }
    if (*c.says == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.rfind("unit 0, file engine.out, record 2: ", 0), 0u) << said;
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
  }
  // A file read otherwise is named with its line.
  try {
    checkBudget("phicon_section.txt", 1, {.counts = "a section", .gridPoints = 1e10});
    ADD_FAILURE() << "a section of 10^10 points passed";
  } catch (const TooLarge& e) {
    EXPECT_EQ(std::string(e.what()),
              "phicon_section.txt, line 1: a section: 10000000000 grid points, more than the "
              "50000000 a run may take");
  }
}

}  // namespace
}  // namespace grid

/*
 * Checks how ReadInputFile turns "key = value" text into an InputSettings, and how it reports what
 * it refuses. The tests pass text through the fixture's read(), which stores it as job.inp in a
 * scratch folder and calls the reader; they then compare m_settings and the output caught in
 * m_log. Both members are renewed on each read(), so one test can try many texts in a row. A
 * missing file is tried with a direct call instead, because read() creates the file first.
 */
#include "tools/polymer/input_settings.h"

#include <gtest/gtest.h>

#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::CapturedConsole;
using testing::ScratchFolder;
using testing::writeText;

class InputSettingsTest : public ::testing::Test {
 protected:
  // The return value is the reader's own verdict, so callers can assert on success or refusal.
  // m_log and m_settings describe the latest call and no earlier one.
  bool read(const std::string& text) {
    writeText(m_folder / "job.inp", text);
    // A new console, because tests compare the whole captured text with ==, and output left from
    // an earlier text would break that match.
    m_log = std::make_unique<CapturedConsole>();
    // Back to the defaults, since a key set by one text would otherwise still be there when the
    // next text leaves it out.
    m_settings = InputSettings{};
    return ReadInputFile(m_folder / "job.inp", m_settings, m_log->console);
  }
  ScratchFolder m_folder;
  // Null until the first read(), so a test must call read() before it looks at the log.
  std::unique_ptr<CapturedConsole> m_log;
  InputSettings m_settings;
};

// An empty file and lines without an equals sign are both accepted and leave the defaults in
// place. The output must be exactly the one "Reading file" line, so skipped lines cause no
// message.
TEST_F(InputSettingsTest, DefaultsWithoutKeys) {
  for (const char* text : {"", "no equals sign here\r\n\r\n   \n"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(read(text));
    EXPECT_EQ(m_settings.nmonomer, 0);
    EXPECT_TRUE(m_settings.monomer.empty());
    EXPECT_EQ(m_settings.polymerizeMode, "homo");
    EXPECT_EQ(m_settings.ntry, 100);
    EXPECT_EQ(m_settings.nrun, 100000);
    EXPECT_EQ(m_settings.ndeform, 100);
    EXPECT_DOUBLE_EQ(m_settings.ccdistance, 1.53);
    EXPECT_TRUE(m_settings.headTail);
    EXPECT_EQ(m_settings.flexibleAxis, "z");
    EXPECT_EQ(m_settings.boundary, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(m_log->out.str(), "Reading file " + (m_folder / "job.inp") + " ... \n");
  }
}

// One accepted file that mixes line endings, spacing and repeated keys. The later "degree = 7"
// replaces 5, "12abc" is read as 12, and text after the first equals sign stays whole, as in the
// lammpscmd value.
TEST_F(InputSettingsTest, ReadsKeysAndValues) {
  ASSERT_TRUE(
      read("NMonomer = 2\r\n"
           "monomer1   =  C:\\Mono Mers\\Styrene.xjo \r\n"
           "monomer2=b.xjo\n"
           "monomer3 = ignored.xjo\n"
           "monomer1ratio = 1.0\n"
           "monomer2degree = 12abc\n"
           "polymerize_mode = Homo\n"
           "degree = 5\n"
           "degree = 7\n"
           "spread = 0\n"
           "ccdistance = 0\n"
           "density = 1e0\n"
           "flexible_axis = x\n"
           "head_tail = 0\n"
           "seed = -42\n"
           "boundary_x = fixed\n"
           "boundary_z = periodic\n"
           "shrink_y = 1\n"
           "box_x = 0.0  30.0 0.0 0.0\n"
           "box_z = -5 0 0 40\n"
           "lammpscmd = \"lmp\" -in x = y\n"
           "npallomirfile = 1\n"
           "pallomirfile1 = chain.zpq\n"
           "npallomir1 = 10\n"
           "monomer2particle = B\n"
           "# comment = not a key we know\n"));
  EXPECT_EQ(m_settings.nmonomer, 2);
  // nmonomer = 2 sets the length of the list, so monomer3 is dropped without an error. Spaces
  // inside the path survive while those around it are trimmed.
  EXPECT_EQ(m_settings.monomer, (std::vector<std::string>{"C:\\Mono Mers\\Styrene.xjo", "b.xjo"}));
  // The per-monomer lists have nmonomer entries, and a monomer whose key is absent keeps a filler:
  // ratio 0.0, degree 0 or an empty particle name.
  EXPECT_EQ(m_settings.monomerRatio, (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(m_settings.monomerDegree, (std::vector<int>{0, 12}));
  EXPECT_EQ(m_settings.polymerizeMode, "Homo");
  EXPECT_EQ(m_settings.degree, 7);
  EXPECT_EQ(m_settings.spread, 0.0);
  EXPECT_TRUE(m_settings.densityGiven);
  EXPECT_EQ(m_settings.density, 1.0);
  EXPECT_EQ(m_settings.flexibleAxis, "x");
  EXPECT_FALSE(m_settings.headTail);
  EXPECT_EQ(m_settings.seed, -42);
  // Codes per axis: 1 for fixed, 2 for periodic, and 0 where the key is absent, here y.
  EXPECT_EQ(m_settings.boundary, (std::array<int, 3>{1, 0, 2}));
  // The first of the four box numbers is the origin along that axis and the other three are the
  // edge vector. So "box_z = -5 0 0 40" gives origin z -5 and edge (0, 0, 40).
  EXPECT_EQ(m_settings.boxOrigin, (TDLVector{0, 0, -5}));
  EXPECT_EQ(m_settings.box[0], (TDLVector{30, 0, 0}));
  EXPECT_EQ(m_settings.box[1], (TDLVector{}));
  EXPECT_EQ(m_settings.box[2], (TDLVector{0, 0, 40}));
  EXPECT_EQ(m_settings.lammpsCmd, "\"lmp\" -in x = y");
  EXPECT_EQ(m_settings.pallomirFile, (std::vector<std::string>{"chain.zpq"}));
  EXPECT_EQ(m_settings.npallomir, (std::vector<int>{10}));
  EXPECT_EQ(m_settings.monomerParticle, (std::vector<std::string>{"", "B"}));
  EXPECT_TRUE(m_log->err.str().empty());
}

// Each text must be refused with exactly one message, which pins both the wording and the fact
// that reading stops at the first bad value. The last case shows that the order of checks is the
// reader's own: nrun comes first in the text, yet ntry is the one reported.
TEST_F(InputSettingsTest, RefusesValuesInOrder) {
  struct Case {
    const char* label;
    const char* text;
    const char* message;
  } cases[] = {
      {"nmonomer 0", "nmonomer = 0\n", "Invalid Value for nmonomer.\n"},
      {"ratio above 1", "nmonomer = 2\nmonomer2ratio = 1.0001\n",
       "Invalid Value for monomer2ratio.\n"},
      {"ratio not a number", "nmonomer = 1\nmonomer1ratio = nan\n",
       "Invalid Value for monomer1ratio.\n"},
      {"degree 0 of a block", "nmonomer = 1\nmonomer1degree = 0\n",
       "Invalid Value for monomer1degree.\n"},
      {"negative spread", "spread = -0.5\n", "Invalid Value for spread.\n"},
      {"degree is a word", "degree = many\n", "Invalid Value for degree.\n"},
      {"density 0", "density = 0\n", "Invalid Value for density.\n"},
      {"flexible axis", "density = 1.0\nflexible_axis = w\n",
       "Invalid value for flexible_axis : w\n"},
      {"ntry 0", "ntry = 0\n", "Invalid Value for ntry.\n"},
      {"racemo ratio", "racemo_ratio = 2\n", "Invalid Value for racemo_ratio.\n"},
      {"head_tail yes", "head_tail = yes\n", "Invalid Value for head_tail.\n"},
      {"head_tail 2", "head_tail = 2\n", "Invalid Value for head_tail.\n"},
      {"seed Date", "seed = Date\n", "Invalid Value for seed.\n"},
      {"boundary capitalised", "boundary_y = Periodic\n", "Invalid value for boundary_y.\n"},
      {"shrink below 1", "shrink_x = 0.99\n", "Invalid Value for shrink_x.\n"},
      {"box of three numbers", "box_y = 0 0 10\n", "Invalid Value for box_y.\n"},
      {"box with a tab", "box_y = 0\t0 10 0\n", "Invalid Value for box_y.\n"},
      {"zero box vector", "box_z = 0 0 0 0\n", "Invalid Value for box_z.\n"},
      {"ndeform 0", "ndeform = 0\n", "Invalid Value for ndeform.\n"},
      {"nrun negative", "nrun = -1\n", "Invalid Value for nrun.\n"},
      {"npallomirfile 0", "npallomirfile = 0\n", "Invalid Value for npallomirfile.\n"},
      {"copies 0", "npallomirfile = 2\nnpallomir1 = 3\nnpallomir2 = 0\n",
       "Invalid Value for npallomir2.\n"},
      {"huge list", "nmonomer = 2000000000\n", "Invalid Value for nmonomer.\n"},
      {"first refusal wins", "nrun = 0\nntry = 0\n", "Invalid Value for ntry.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(read(c.text));
    EXPECT_EQ(m_log->err.str(), c.message);
  }
}

// Values on the border of a range that still pass, and what settings hold after a refusal.
TEST_F(InputSettingsTest, EdgesOfTheRanges) {
  // The axis w is refused when a density is given, as the table above shows, but without one it is
  // ignored and "z" stays. Likewise monomer1 has no effect while nmonomer is absent.
  ASSERT_TRUE(read("flexible_axis = w\nshrink_x = 1\nracemo_ratio = 0.0\nmonomer1 = x\n"));
  EXPECT_EQ(m_settings.flexibleAxis, "z");
  EXPECT_TRUE(m_settings.monomer.empty());
  ASSERT_TRUE(read("seed = date\n"));
  // The seed drawn for "date" differs between runs, so the expected line is built from the value
  // stored in the settings.
  EXPECT_NE(m_log->out.str().find("use random seed : " + std::to_string(m_settings.seed) + "\n"),
            std::string::npos);

  // A refusal leaves the settings partly filled: the monomer read before spread is kept, while
  // degree, which is handled after it, stays at 0 although the text gives 4.
  ASSERT_FALSE(read("nmonomer = 1\nmonomer1 = a.xjo\nspread = -1\ndegree = 4\n"));
  EXPECT_EQ(m_settings.monomer, (std::vector<std::string>{"a.xjo"}));
  EXPECT_EQ(m_settings.degree, 0);

  CapturedConsole log;
  InputSettings settings;
  EXPECT_FALSE(ReadInputFile(m_folder / "missing.inp", settings, log.console));
  EXPECT_EQ(log.err.str(), "Failed to open " + (m_folder / "missing.inp") + ".\n");
}

}  // namespace
}  // namespace polymer

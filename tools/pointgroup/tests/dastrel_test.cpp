#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "platform/tests/installed_program.h"
#include "platform/tests/sanitizer_build.h"
#include "platform/tests/scratch_folder.h"
#include "tools/pointgroup/tests/molecules.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(QV_PROGRAM_DIR) / "dastrel";
const fs::path kData = QV_TEST_DATA_DIR;
const fs::path kElementFile = kData / "atoms.xjx";
// The program folder's own element file, the one the window names.
const fs::path kShippedElements = fs::path(QV_PROGRAM_DIR) / "atoms.xjx";

const char* const kWater =
    "O 0 0 0.1173\r\n"
    "H 0 0.7572 -0.4692\r\n"
    "H 0 -0.7572 -0.4692\r\n";
const char* const kAmmonia =
    "N 0 0 0.1162\r\n"
    "H 0.9377 0 -0.2711\r\n"
    "H -0.46885 0.81207202 -0.2711\r\n"
    "H -0.46885 -0.81207202 -0.2711\r\n";
const char* const kBenzene =
    "C 1.397 0 0\r\n"
    "C 0.6985 1.20983749 0\r\n"
    "C -0.6985 1.20983749 0\r\n"
    "C -1.397 0 0\r\n"
    "C -0.6985 -1.20983749 0\r\n"
    "C 0.6985 -1.20983749 0\r\n"
    "H 2.481 0 0\r\n"
    "H 1.2405 2.14860903 0\r\n"
    "H -1.2405 2.14860903 0\r\n"
    "H -2.481 0 0\r\n"
    "H -1.2405 -2.14860903 0\r\n"
    "H 1.2405 -2.14860903 0\r\n";

using platform::testing::readBytes;
using platform::testing::writeBytes;

class DastrelTest : public platform::testing::ScratchFolderTest {
 protected:
  DastrelTest() : ScratchFolderTest("dastrel") {}
  // The input as the point-group window writes it.
  static std::string windowInput(const std::string& atomLines,
                                 const fs::path& elementFile = kElementFile) {
    return "# Path\r\n" + elementFile.string() + "\r\n# Accuracy\r\n0.1\r\n" + atomLines;
  }
  // The program of the installed, read-only program folder, by a name relative to the folder
  // it is run in.
  platform::CapturedRun run(const std::string& input, const fs::path& workDir = {}) {
    writeBytes(in(), input);
    const fs::path from = workDir.empty() ? fs::current_path() : workDir;
    return platform::runCaptured(platform::testing::installedProgram("dastrel", from),
                                 {in().string(), out().string()}, {}, workDir);
  }
  fs::path in() const { return m_dir / "pgain.txt"; }
  fs::path out() const { return m_dir / "pgaout.txt"; }
};

TEST_F(DastrelTest, WritesTheResultFileOfTheWindowsInput) {
  struct Case {
    const char* label;
    const char* atoms;
    const char* golden;
    const char* printed;
  } cases[] = {
      {"water", kWater, "water.pgaout.txt", "C2v\n"},
      {"ammonia", kAmmonia, "ammonia.pgaout.txt", "C3v\n"},
      {"benzene", kBenzene, "benzene.pgaout.txt",
       " HorizontalC2\n Mirror\n  HorizontalMirror\nD6h\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(windowInput(c.atoms));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readBytes(out()), readBytes(kData / c.golden));
    EXPECT_EQ(result.out, kElementFile.string() + "\n" + c.printed);
    EXPECT_EQ(result.err, "");
  }
}

// Shortest text that reads back as the same double.
std::string exactText(double value) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// The molecules of the analysis tests, from their text: the symbol heads the result and is
// the last line printed.
TEST_F(DastrelTest, NamesEveryMoleculeOfTheTable) {
  for (const auto& molecule : pointgroup::testing::symmetricMolecules()) {
    SCOPED_TRACE(molecule.name);
    std::string atoms;
    for (const auto& atom : molecule.atoms)
      atoms += atom.symbol + " " + exactText(atom.position.x) + " " + exactText(atom.position.y) +
               " " + exactText(atom.position.z) + "\r\n";
    const auto result = run(windowInput(atoms));
    EXPECT_EQ(result.exitCode, 0);
    const std::string symbol = molecule.symbol;
    EXPECT_EQ(readBytes(out()).rfind("# Schoenflies notation\r\n" + symbol + "\r\n", 0), 0u);
    EXPECT_TRUE(result.out.ends_with("\n" + symbol + "\n")) << result.out;
  }
}

TEST_F(DastrelTest, WritesWholeResultsOfSmallCases) {
  struct Case {
    const char* label;
    std::string input;
    std::string output;
  } cases[] = {
      {"no atoms", windowInput(""),
       "# Schoenflies notation\r\nnone\r\n\r\n# Cartesian Coordinates\r\n\r\n\r\n"},
      {"comments and blank lines only", windowInput("#\r\n\r\n  \t \r\n# \r\n"),
       "# Schoenflies notation\r\nnone\r\n\r\n# Cartesian Coordinates\r\n\r\n\r\n"},
      // C1 repeats the input coordinates, rounded away from zero at the eighth decimal.
      {"one atom, C1", windowInput("F 0.123456781 -1e-12 -0.5\r\n"),
       "# Schoenflies notation\r\nC1\r\n\r\n# Cartesian Coordinates\r\n"
       "F 0.12345679 0.00000001 -0.50000000\r\n\r\n\r\n"},
      // Centred on the weighted centre: z = 0.99 * 1.27 / (0.32 + 0.99) = 0.959771 from H.
      {"hydrogen chloride", windowInput("H 0 0 0\r\nCl 0 0 1.27\r\n"),
       "# Schoenflies notation\r\nCoov\r\n\r\n# Cartesian Coordinates\r\n"
       "H 0.00000000 0.00000000 -0.95977100\r\nCl 0.00000000 0.00000000 0.31022901\r\n\r\n"
       "# Cn (n, Axis) \r\n0 0.00000000 0.00000000 1.00000000\r\n\r\n\r\n"},
      {"carbon dioxide", windowInput("O 0 0 -1.16\nC 0 0 0\nO 0 0 1.16\n"),
       "# Schoenflies notation\r\nDooh\r\n\r\n# Cartesian Coordinates\r\n"
       "O 0.00000000 0.00000000 -1.16000000\r\nC 0.00000000 0.00000000 0.00000000\r\n"
       "O 0.00000000 0.00000000 1.16000000\r\n\r\n"
       "# i (Position)\r\n0.00000000 0.00000000 0.00000000\r\n\r\n"
       "# Cn (n, Axis) \r\n0 0.00000000 0.00000000 1.00000000\r\n\r\n"
       "# Mirror (Type, Normal Vector)\r\nH 0.00000000 0.00000000 1.00000000\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(c.input);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readBytes(out()), c.output);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(DastrelTest, AFileThatIsNoInputIsRefused) {
  // Neither atoms nor the window's heading lines: no group is named for it.
  const auto junk = run("this is\nno molecule\n");
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_EQ(readBytes(out()), "# Error\r\nThere is no atom line in " + in().string() + ".\r\n");
  EXPECT_EQ(junk.err, "dastrel: There is no atom line in " + in().string() + ".\n");
}

TEST_F(DastrelTest, ChiralMoleculeKeepsItsInputCoordinates) {
  const std::string atoms =
      "C 0.1 0.2 0.3\r\nH 0.1 0.2 1.39\r\nF 1.4 0.2 -0.15\r\nCl -0.75 1.62 -0.25\r\n"
      "Br -0.85 -1.43 -0.4\r\n";
  const auto result = run(windowInput(atoms));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(readBytes(out()),
            "# Schoenflies notation\r\nC1\r\n\r\n# Cartesian Coordinates\r\n"
            "C 0.10000000 0.20000000 0.30000000\r\nH 0.10000000 0.20000000 1.39000000\r\n"
            "F 1.40000000 0.20000000 -0.15000000\r\nCl -0.75000000 1.62000000 -0.25000000\r\n"
            "Br -0.85000000 -1.43000000 -0.40000000\r\n\r\n\r\n");
  EXPECT_EQ(result.out, kElementFile.string() + "\nC1\n");
}

TEST_F(DastrelTest, FindsTheElementFileWhereTheInputSaysOrInTheCurrentFolder) {
  {
    SCOPED_TRACE("no path section: atoms.xjx of the current folder, loaded before the atoms");
    const fs::path work = m_dir / "work";
    fs::create_directories(work);
    fs::copy_file(kElementFile, work / "atoms.xjx");
    const auto result = run("# Accuracy\r\n0.1\r\n" + std::string(kWater), work);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "atoms.xjx\nC2v\n");
    EXPECT_EQ(readBytes(out()), readBytes(kData / "water.pgaout.txt"));
  }
  {
    SCOPED_TRACE("a program folder whose name holds a blank");
    const fs::path folder = m_dir / "my programs" / "quorvalen";
    fs::create_directories(folder);
    fs::copy_file(kElementFile, folder / "atoms.xjx");
    const auto result = run(windowInput(kWater, folder / "atoms.xjx"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, (folder / "atoms.xjx").string() + "\nC2v\n");
    EXPECT_EQ(readBytes(out()), readBytes(kData / "water.pgaout.txt"));
  }
}

TEST_F(DastrelTest, SecondPathSectionReloadsTheTable) {
  // The second table knows no oxygen, so the water of the first is refused after it.
  const fs::path small = m_dir / "small.xjx";
  writeBytes(small, "0 2 1 1 1 0.73 0 1 0 0 1\r\n1 H 0.30 255255255 1.008 0.32\r\n");
  const std::string input = windowInput("") + "# Path\r\n" + small.string() + "\r\n" + kWater;
  const auto result = run(input);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, kElementFile.string() + "\n" + small.string() + "\n");
  const std::string error = in().string() + ":7: \"O\" is no element symbol of " + small.string();
  EXPECT_EQ(readBytes(out()), "# Error\r\n" + error + "\r\n");
}

TEST_F(DastrelTest, ReadsOddLinesTheWayTheyAreMeant) {
  struct Case {
    const char* label;
    std::string atoms;
    std::string coordinates;
  } cases[] = {
      // "#" with a word other than Path or Accuracy is no header but a remark.
      {"remark", "# Remark 1.5 2\r\nH 0.5 0.25 1\r\n", "H 0.50000000 0.25000000 1.00000000\r\n"},
      {"short atom line skipped", "H 1 2\r\nH 0.5 0.25 1\r\n",
       "H 0.50000000 0.25000000 1.00000000\r\n"},
      {"unreadable numbers read as 0", "H abc 2x5 -\r\n", "H 0.00000000 2.00000000 0.00000000\r\n"},
      {"tabs, LF ends and lower case", "cl\t1\t2\t3\n", "Cl 1.00000000 2.00000000 3.00000000\r\n"},
      // The window's atom of no element takes entry 0, the settings line, labelled by its
      // second field.
      {"dummy atom", "Dummy 1 1 1\r\n", "12 1.00000000 1.00000000 1.00000000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(windowInput(c.atoms));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readBytes(out()), "# Schoenflies notation\r\nC1\r\n\r\n# Cartesian Coordinates\r\n" +
                                    c.coordinates + "\r\n\r\n");
  }
}

TEST_F(DastrelTest, SurvivesGarbageInput) {
  std::string bytes;
  unsigned state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 214013u + 2531011u;
    bytes += static_cast<char>((state >> 16) & 0xff);
  }
  struct Case {
    const char* label;
    std::string atoms;
  } cases[] = {
      {"random bytes", bytes},
      {"random bytes in atom lines", "C " + bytes.substr(0, 50) + "\nH 1 2 3\nH 1 2 " + bytes},
      {"long line", "C " + std::string(100000, '7') + " 0 0\nC 0 0 0\n"},
  };
  // Garbage holds symbols of no element, or puts atoms on one spot (unreadable numbers read
  // as 0) or out of range, which the run refuses with the two-line error output before any
  // analysis.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(windowInput(c.atoms));
    EXPECT_EQ(result.exitCode, 1);
    const std::string output = readBytes(out());
    EXPECT_EQ(output.rfind("# Error\r\n" + in().string() + ":", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2);
    // The same line reaches standard error.
    EXPECT_EQ("dastrel: " + output.substr(9, output.size() - 11) + "\n", result.err);
  }
}

TEST_F(DastrelTest, RefusesCoordinatesNoMoleculeHas) {
  // The window's input holds four header lines, so atom 1 is on line 5.
  struct Case {
    const char* label;
    std::string atoms;
    std::string where;  // the line and what is wrong there
  } cases[] = {
      {"not a number", "O 0 0 0\nH nan 0 0.74\n",
       "6: atom 2 has a coordinate that is not a finite number"},
      {"infinite", "O 0 0 0\nH 0 -Infinity 0.74\n",
       "6: atom 2 has a coordinate that is not a finite number"},
      {"past the range of a number", "O 0 0 1e999\nH 0 0 0.74\n",
       "5: atom 1 has a coordinate that is not a finite number"},
      {"huge numbers", "C 1e300 -1e300 1e-300\nH 1e308 1e308 1e308\nH 0 0 0\n",
       "5: atom 1 lies more than 1000000 angstrom from the origin"},
      {"just past the bound", "H 0 0 0\nH 0 -1000000.001 0\n",
       "6: atom 2 lies more than 1000000 angstrom from the origin"},
      {"three atoms on one spot", "C 1 1 1\nC 1 1 1\nC 1 1 1\nH 1 1 1\n",
       "6: atom 2 lies on one spot with atom 1 (line 5)"},
      {"closer than the match tolerance", "H 0 0 0\nH 0.0004 5 0\n\nH 0.0002 0 0.0001\n",
       "8: atom 3 lies on one spot with atom 1 (line 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeBytes(out(), "an old result that must go\r\n");
    const auto result = run(windowInput(c.atoms));
    const std::string errorLine = in().string() + ":" + c.where;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(out()), "# Error\r\n" + errorLine + "\r\n");
    EXPECT_EQ(result.out, kElementFile.string() + "\n");
    EXPECT_EQ(result.err, "dastrel: " + errorLine + "\n");
  }
  // Underflow is a plain zero, written with an exponent or with 400 zeros after the point, and
  // atoms just farther apart than the tolerance are two.
  for (const std::string& tiny : {std::string("1e-400"), "0." + std::string(400, '0') + "1"}) {
    SCOPED_TRACE(tiny);
    const auto result = run(windowInput("H 0 0 " + tiny + "\nH 0 0 0.0011\n"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readBytes(out()).rfind("# Schoenflies notation\r\nDooh\r\n", 0), 0u)
        << readBytes(out());
  }
}

// A molecule larger than the search is sized for is refused at once, the limit and the input's
// count named, and the result file says so.
TEST_F(DastrelTest, RefusesMoreAtomsThanItSearchesAmongAtOnce) {
  const auto lattice = [](int count) {
    std::string atoms;
    atoms.reserve(static_cast<std::size_t>(count) * 24);
    for (int i = 0; i < count; ++i)
      atoms += "C " + std::to_string(1.5 * (i % 100)) + " " +
               std::to_string(1.5 * (i / 100 % 100)) + " " + std::to_string(1.5 * (i / 10000)) +
               "\n";
    return atoms;
  };
  // The clock runs from the program's start: building the text of a million atoms is the
  // test's own work (seconds without optimisation under the sanitizers).
  const std::string input = windowInput(lattice(1000000));
  const auto started = std::chrono::steady_clock::now();
  const auto refused = run(input);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string errorLine =
      in().string() +
      ":100005: atom 100001 of 1000000: a point group is sought for at most "
      "100000 atoms";
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "dastrel: " + errorLine + "\n");
  EXPECT_EQ(readBytes(out()), "# Error\r\n" + errorLine + "\r\n");
  // Reading the file is all it does: far below the ten seconds a refusal may take (about one
  // here; the sanitizers' build reads some fifteen times slower).
  EXPECT_LT(seconds, platform::testing::kSanitizerBuild ? 60.0 : 10.0);
}

TEST_F(DastrelTest, RefusesSymbolsOfNoElement) {
  const std::string table = " is no element symbol of " + kElementFile.string();
  struct Case {
    const char* label;
    std::string atoms;
    std::string where;  // the line and what is wrong there
  } cases[] = {
      {"unknown symbol", "Qq 0 0 0\nH 0 0 1\n", "5: \"Qq\"" + table},
      // Two unknown symbols would have counted as one element: a homonuclear pair.
      {"two unknown symbols", "H 0 0 0\nXx 0 0 1.1\nYy 0 0 -1.1\n", "6: \"Xx\"" + table},
      {"an element the file lacks", "C 0 0 0\r\nHe 0 0 1.5\r\n", "6: \"He\"" + table},
      // The settings line at the top of the file is entry 0, but no element.
      {"the settings line's symbol", "12 0 0 0\nH 0 0 1\n", "5: \"12\"" + table},
      {"a number", "6 0 0 0\nH 0 0 1\n", "5: \"6\"" + table},
      {"a symbol cut short in the message", std::string(40, 'Z') + " 0 0 0\n",
       "5: \"" + std::string(24, 'Z') + "...\"" + table},
      {"a control character shown, not sent", "H\x1b[2J 0 0 0\n", "5: \"H\\x1B[2J\"" + table},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeBytes(out(), "an old result that must go\r\n");
    const auto result = run(windowInput(c.atoms));
    const std::string errorLine = in().string() + ":" + c.where;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(out()), "# Error\r\n" + errorLine + "\r\n");
    EXPECT_EQ(result.out, kElementFile.string() + "\n");
    EXPECT_EQ(result.err, "dastrel: " + errorLine + "\n");
  }
}

// The element file the suite ships spells symbols as chemists do (Cl, He): every one of its
// symbols is found, in the case the window writes it and in capitals.
TEST_F(DastrelTest, FindsEverySymbolOfTheShippedElementFile) {
  const std::string file = readBytes(kShippedElements);
  std::vector<std::string> symbols;
  std::size_t start = file.find('\n') + 1;  // past the settings line
  while (start < file.size()) {
    const std::size_t end = std::min(file.find('\n', start), file.size());
    std::istringstream line(file.substr(start, end - start));
    std::vector<std::string> fields;
    for (std::string field; line >> field;) fields.push_back(field);
    if (fields.size() >= 6) symbols.push_back(fields[1]);
    start = end + 1;
  }
  ASSERT_GT(symbols.size(), 100u);
  for (const bool capitals : {false, true}) {
    SCOPED_TRACE(capitals ? "in capitals" : "as the file spells them");
    // On a twisted cubic no four atoms share a plane, so the molecule is C1 and the result
    // lists the atoms as they came.
    std::string atoms, expected;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const double t = 0.05 * static_cast<double>(i + 1);
      const std::string coordinates =
          exactText(10 * t) + " " + exactText(10 * t * t) + " " + exactText(10 * t * t * t);
      std::string symbol = symbols[i];
      if (capitals)
        for (char& ch : symbol)
          ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      atoms += symbol + " " + coordinates + "\r\n";
      std::string label = symbols[i];
      for (std::size_t k = 1; k < label.size(); ++k)
        label[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[k])));
      expected += label + " ";
    }
    const auto result = run(windowInput(atoms, kShippedElements));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream output(readBytes(out()));
    std::string line, labels;
    for (int skip = 0; skip < 4 && std::getline(output, line);) ++skip;
    while (std::getline(output, line) && line != "\r")
      labels += line.substr(0, line.find(' ')) + " ";
    EXPECT_EQ(labels, expected);
  }
  // Sodium and chlorine are two elements: no centre of inversion.
  run(windowInput("Na 0 0 0\r\nCl 0 0 2.36\r\n", kShippedElements));
  EXPECT_EQ(readBytes(out()).rfind("# Schoenflies notation\r\nCoov\r\n", 0), 0u);
}

TEST_F(DastrelTest, MissingElementFileWritesTheErrorOutput) {
  struct Case {
    const char* label;
    std::string input;
    std::string printed;
    std::string errorLine;
  } cases[] = {
      {"no path section and none in the current folder", kWater, "atoms.xjx\n",
       "There is no atoms.xjx in current directory."},
      {"path that does not exist", windowInput(kWater, m_dir / "gone" / "atoms.xjx"),
       (m_dir / "gone" / "atoms.xjx").string() + "\n",
       "There is no " + (m_dir / "gone" / "atoms.xjx").string()},
      {"path with a blank that does not exist",
       windowInput(kWater, m_dir / "my programs" / "atoms.xjx"),
       (m_dir / "my programs" / "atoms.xjx").string() + "\n",
       "There is no " + (m_dir / "my programs" / "atoms.xjx").string()},
      {"path that is a folder", windowInput(kWater, m_dir), m_dir.string() + "\n",
       "There is no " + m_dir.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeBytes(out(), "an old result that must go\r\n");
    const auto result = run(c.input, m_dir);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(out()), "# Error\r\n" + c.errorLine + "\r\n");
    EXPECT_EQ(result.out, c.printed);
    EXPECT_EQ(result.err, "dastrel: " + c.errorLine + "\n");
  }
}

TEST_F(DastrelTest, AnElementFileWeightOutOfRangeIsRefusedWithItsLine) {
  // The shipped file with hydrogen's weight (its third line, sixth field) replaced.
  const std::string shipped = readBytes(kShippedElements);
  const std::size_t h = shipped.find("\n1 H ");
  ASSERT_NE(h, std::string::npos);
  const std::size_t end = shipped.find('\n', h + 1);
  std::vector<std::string> fields;
  std::istringstream words(shipped.substr(h + 1, end - h - 1));
  for (std::string w; words >> w;) fields.push_back(w);
  ASSERT_GE(fields.size(), 6u);
  for (const char* weight : {"nan", "-inf", "1e308", "-0.5", "20000"}) {
    SCOPED_TRACE(weight);
    fields[5] = weight;
    std::string line;
    for (const auto& f : fields) line += (line.empty() ? "" : " ") + f;
    const fs::path elements = m_dir / "edited.xjx";
    writeBytes(elements, shipped.substr(0, h + 1) + line + shipped.substr(end));
    writeBytes(out(), "an old result that must go\r\n");
    const auto result = run(windowInput(kWater, elements));
    const std::string refusal = elements.string() + ":3: the weight \"" + weight +
                                "\" of \"H\" is not a number from 0 to 10000";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(out()), "# Error\r\n" + refusal + "\r\n");
    EXPECT_EQ(result.err, "dastrel: " + refusal + "\n");
  }
}

TEST_F(DastrelTest, EndsWithoutOutputWhenTheInputCannotBeRead) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string err;  // its start
  } cases[] = {
      {"no arguments", {}, 2, "dastrel: missing argument\nTry 'dastrel --help'"},
      {"one argument", {in().string()}, 2, "dastrel: missing argument\nTry 'dastrel --help'"},
      {"missing input",
       {(m_dir / "none.txt").string(), out().string()},
       1,
       "dastrel: " + (m_dir / "none.txt").string() + ": no such input file\n"},
      {"input that is a folder",
       {m_dir.string(), out().string()},
       1,
       "dastrel: " + m_dir.string() + ": a folder, not an input file\n"},
  };
  writeBytes(in(), windowInput(kWater));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = platform::runCaptured(kProgram, c.args);
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_FALSE(fs::exists(out()));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
}

TEST_F(DastrelTest, ResultThatCannotBeWrittenIsAnError) {
  writeBytes(in(), windowInput(kWater));
  const fs::path unwritable = m_dir / "no_such_folder" / "pgaout.txt";
  const auto result = platform::runCaptured(kProgram, {in().string(), unwritable.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("error: " + unwritable.string(), 0), 0u) << result.err;
  EXPECT_FALSE(fs::exists(unwritable.parent_path()));
}

// On a disk that takes no more, and into a device that takes nothing, the result is an error
// naming the file and the reason, and an old result stays byte for byte.
TEST_F(DastrelTest, AResultOnAFullDiskKeepsTheOldOne) {
  writeBytes(in(), windowInput(kWater));
  writeBytes(out(), "old result\n");
  const auto full =
      platform::testing::runOnFullDisk(platform::testing::installedProgram("dastrel", m_dir),
                                       {in().string(), out().string()}, m_dir, {}, 0);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("error: " + out().string() + ": cannot write: File too large"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(readBytes(out()), "old result\n");
  EXPECT_EQ(platform::testing::leftoverTemporaries(m_dir), std::vector<std::string>{});
  const auto device = platform::runCaptured(kProgram, {in().string(), "/dev/full"});
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_NE(device.err.find("error: /dev/full: cannot write: No space left on device"),
            std::string::npos)
      << device.err;
}

// A result named through a symbolic link replaces the file the link names, as an editor's
// save does, and the link stays; a link that names nothing is refused by its name.
TEST_F(DastrelTest, AResultThroughALinkWritesTheFileItNames) {
  writeBytes(in(), windowInput(kWater));
  fs::create_directories(m_dir / "results");
  writeBytes(m_dir / "results" / "water.txt", "old\n");
  // Relative, as ln -s makes it: read from the link's own folder, not the current one.
  fs::create_symlink("results/water.txt", out());
  ASSERT_EQ(run(windowInput(kWater)).exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(out()));
  EXPECT_NE(readBytes(m_dir / "results" / "water.txt").find("C2v"), std::string::npos);

  const fs::path dangling = m_dir / "gone.txt";
  fs::create_symlink("nowhere/result.txt", dangling);
  const auto result = platform::runCaptured(kProgram, {in().string(), dangling.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("error: " + dangling.string() + ": cannot save through the link", 0),
            0u)
      << result.err;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
}

}  // namespace

// The PIO chain as quorvalen's batches run it: GAMESS outputs of two fragments and their
// composite through elkotar, garvenol, ravik and dunsabel, checked against golden texts
// and against results that NumPy computed from the same outputs (tests/data/pio_chain).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "platform/tests/full_disk_run.h"
#include "tools/grid/tests/tool_folder.h"
#include "tools/orbital/pairing.h"
#include "tools/orbital/ravik_exit_status.h"
#include "tools/orbital/ravik_input.h"

namespace orbital {
namespace {

namespace fs = std::filesystem;
using grid::testing::dataFile;
using grid::testing::linesOf;
using Rows = std::vector<std::vector<double>>;

bool asNumber(const std::string& token, double& value) {
  const std::optional<double> number = model::wholeNumber<double>(token);
  if (number) value = *number;
  return number.has_value();
}

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// The expected results: "ispc N name" blocks of number rows, ended by "end".
std::map<std::string, Rows> readReference() {
  std::ifstream in(dataFile("pio_chain/pio_reference.txt"));
  std::map<std::string, Rows> blocks;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("ispc ", 0) == 0) {
      name = line;
      blocks[name];
    } else if (line == "end") {
      name.clear();
    } else {
      std::vector<double> row;
      for (const std::string& t : tokens(line)) {
        double v = 0;
        EXPECT_TRUE(asNumber(t, v)) << t;
        row.push_back(v);
      }
      blocks[name].push_back(row);
    }
  }
  return blocks;
}

// Lines equal to the golden text's, except that numbers may differ in their last printed
// digit; every token must end in the same column.
void expectMatchesGolden(const std::string& text, const std::string& golden) {
  std::ifstream in(dataFile("pio_chain/" + golden), std::ios::binary);
  const std::vector<std::string> expected =
      linesOf(std::string(std::istreambuf_iterator<char>(in), {}));
  const std::vector<std::string> actual = linesOf(text);
  ASSERT_EQ(actual.size(), expected.size()) << golden;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const std::string where = golden + ":" + std::to_string(i + 1) + ": \"" + actual[i] + "\"";
    ASSERT_EQ(actual[i].size(), expected[i].size()) << where;
    const auto a = tokens(actual[i]), e = tokens(expected[i]);
    ASSERT_EQ(a.size(), e.size()) << where;
    for (std::size_t k = 0; k < a.size(); ++k) {
      double x = 0, y = 0;
      ASSERT_TRUE(a[k] == e[k] || (asNumber(a[k], x) && asNumber(e[k], y) &&
                                   std::fabs(x - y) < 1.5e-6 && a[k].size() == e[k].size()))
          << where;
    }
  }
}

std::size_t find(const std::vector<std::string>& lines, const std::string& text,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  ADD_FAILURE() << "no line holds \"" << text << "\"";
  return lines.size();
}

// The numbers of the rows from `first` up to and including the TOTAL line.
Rows tableRows(const std::vector<std::string>& lines, std::size_t first) {
  Rows rows;
  for (std::size_t i = first; i < lines.size(); ++i) {
    std::vector<double> row;
    for (const std::string& t : tokens(lines[i])) {
      double v = 0;
      if (asNumber(t, v)) row.push_back(v);
    }
    rows.push_back(row);
    if (lines[i].rfind("          TOTAL", 0) == 0) break;
  }
  return rows;
}

// `count` rows of a matrix block after its column-number line, without the row numbers.
Rows matrixRows(const std::vector<std::string>& lines, std::size_t columnLine, std::size_t count) {
  Rows rows = tableRows(std::vector<std::string>(lines.begin() + static_cast<long>(columnLine) + 1,
                                                 lines.begin() + static_cast<long>(columnLine) + 1 +
                                                     static_cast<long>(count)),
                        0);
  for (auto& r : rows) r.erase(r.begin());
  return rows;
}

void expectRowsNear(const Rows& actual, const Rows& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size()) << what << " row " << i + 1;
    for (std::size_t k = 0; k < actual[i].size(); ++k)
      EXPECT_NEAR(actual[i][k], expected[i][k], 1.5e-6) << what << " row " << i + 1;
  }
}

// What quorvalen's PIO summary takes from a pio.out: the pair eigenvalues, then SUM and
// overlap population of as many lines of the interacting system's table.
struct Summary {
  std::vector<double> eigenvalues, sums, overlaps;
};
Summary readSummary(const std::vector<std::string>& lines) {
  Summary s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("EIGENVALUES OF ORBITAL TRANSFORMATION") != std::string::npos) {
      for (i += 2; i < lines.size() && !tokens(lines[i]).empty(); ++i) {
        double v = 0;
        EXPECT_TRUE(asNumber(tokens(lines[i]).at(1), v));
        s.eigenvalues.push_back(v);
      }
    }
    if (i + 1 < lines.size() &&
        lines[i].find("ELECTRON POPULATION AND OVERLAP POPULATION OF PIO") != std::string::npos &&
        lines[i + 1].find("INTERACTING SYSTEM") != std::string::npos) {
      for (std::size_t k = 0; k < s.eigenvalues.size(); ++k) {
        const auto t = tokens(lines.at(i + 3 + k));
        double sum = 0, overlap = 0;
        EXPECT_TRUE(asNumber(t.at(3), sum) && asNumber(t.at(4), overlap));
        s.sums.push_back(sum);
        s.overlaps.push_back(overlap);
      }
    }
  }
  return s;
}

class PioChainTest : public grid::testing::ToolFolder {
 protected:
  // The extractions and the four pio.inp files, as pio_log.bat and the n pio_inp.bat run them.
  void SetUp() override {
    ToolFolder::SetUp();
    for (const char* f : {"a.out", "b.out", "ab.out"})
      fs::copy_file(dataFile(std::string("pio_chain/") + f), m_dir / f);
    const struct {
      const char* answer;
      const char* capture;
      const char* suffix;
    } runs[] = {{"a.out\n", "pio_na.txt", "a"},
                {"b.out\n", "pio_nb.txt", "b"},
                {"ab.out\n", "pio_nab.txt", ""}};
    for (const auto& r : runs) {
      const auto extracted = run("elkotar", r.answer);
      ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
      write(r.capture, extracted.out);
      if (*r.suffix)
        for (const char* f : {"pio.lca", "pio.egn", "pio.den", "pio.ovl"})
          fs::rename(m_dir / f, m_dir / (std::string(f) + r.suffix));
    }
    for (int n = 0; n <= 3; ++n) {
      const auto written = run("garvenol", std::to_string(n) + "\n");
      ASSERT_EQ(written.exitCode, 0) << written.err;
      fs::copy_file(m_dir / "pio.inp", m_dir / (std::to_string(n) + "pio.inp"),
                    fs::copy_options::overwrite_existing);
    }
  }
  // ravik on the n pio.inp, as n pio_exe.bat runs it, with line 2 replaced when asked.
  platform::CapturedRun analyse(int n, const std::string& switches = {}) {
    std::vector<std::string> lines = linesOf(read(std::to_string(n) + "pio.inp"));
    if (!switches.empty()) lines[1] = switches;
    write("pio.inp", crlf(lines));
    return run("ravik");
  }
};

TEST_F(PioChainTest, RunsFragmentOutputsThroughToPioOrbitals) {
  EXPECT_EQ(read("pio_nab.txt"),
            " GAMESS Log File Name ?\n NDET =           7 ;   NOCC =           3\n");
  expectMatchesGolden(read("2pio.inp"), "2pio.inp");
  const std::map<std::string, Rows> reference = readReference();
  auto expected = [&](int n, const std::string& name) {
    const auto it = reference.find("ispc " + std::to_string(n) + " " + name);
    EXPECT_NE(it, reference.end()) << name;
    return it == reference.end() ? Rows{} : it->second;
  };
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE("ISPC " + std::to_string(n));
    const auto r = analyse(n);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string out = read("pio.out");
    EXPECT_EQ(out.substr(out.size() - 14), "\r\n\r\nJOB OVER\r\n");
    expectMatchesGolden(out, std::to_string(n) + "pio.out");

    const std::vector<std::string> lines = linesOf(out);
    const Summary summary = readSummary(lines);
    const Rows eigenvalues = expected(n, "eigenvalues");
    expectRowsNear({summary.eigenvalues}, eigenvalues, "eigenvalues");
    const Rows interacting = expected(n, "interacting");
    for (std::size_t k = 0; k < summary.sums.size() && k < interacting.size(); ++k) {
      EXPECT_NEAR(summary.sums[k], interacting[k][3], 1.5e-6);
      EXPECT_NEAR(summary.overlaps[k], interacting[k][4], 1.5e-6);
    }
    expectRowsNear(tableRows(lines, find(lines, "            MO      \"A\"") + 1),
                   expected(n, "canonical"), "canonical populations");
    const std::size_t pio = find(lines, "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S");
    expectRowsNear(tableRows(lines, pio + 3), interacting, "interacting system");
    expectRowsNear(tableRows(lines, find(lines, " ISOLATED SYSTEM", pio) + 2),
                   expected(n, "isolated"), "isolated systems");
    const std::size_t lcmo = find(lines, "LCMO AND ENERGY EXPECTATION VALUE OF PIO'S OF \"A\"");
    expectRowsNear(tableRows({lines[find(lines, "   PIO ENERGY ", lcmo)]}, 0),
                   expected(n, "pio energies A"), "PIO energies of A");
    const std::size_t lcmoB = find(lines, "LCMO AND ENERGY EXPECTATION VALUE OF PIO'S OF \"B\"");
    expectRowsNear(tableRows({lines[find(lines, "   PIO ENERGY ", lcmoB)]}, 0),
                   expected(n, "pio energies B"), "PIO energies of B");
    const std::size_t localA = find(lines, "LOCALIZATION OF PIO'S OF \"A\"");
    expectRowsNear(matrixRows(lines, localA + 4, 4), expected(n, "localization A ao"),
                   "A's shares on its AOs");
    expectRowsNear(matrixRows(lines, find(lines, " TO EACH ATOM", localA) + 3, 2),
                   expected(n, "localization A atom"), "A's shares on its atoms");
    const std::size_t localB = find(lines, "LOCALIZATION OF PIO'S OF \"B\"");
    expectRowsNear(matrixRows(lines, localB + 4, 3), expected(n, "localization B ao"),
                   "B's shares on its AOs");
    // B has one atom: no table per atom.
    EXPECT_EQ(find(lines, "PIO DENSITY MATRIX", localB), localB + 9);

    expectMatchesGolden(read("pio.fraga"), std::to_string(n) + "pio.fraga");
    expectMatchesGolden(read("pio.fragb"), std::to_string(n) + "pio.fragb");
    if (n == 0) {
      write("pio_about.txt", "ab.out\r\n0\r\n");
      const auto exported = run("dunsabel", read("pio_about.txt"));
      ASSERT_EQ(exported.exitCode, 0) << exported.err;
      for (const char* f : {"pio.out-a", "pio.out-b", "pio.out-ab"})
        expectMatchesGolden(read(f), std::string("0") + f);
    }
  }
}

TEST_F(PioChainTest, PairEigenvaluesAreTheSquaredSingularValuesOfTheDensityBlock) {
  const std::map<std::string, Rows> reference = readReference();
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE("ISPC " + std::to_string(n));
    fs::copy_file(m_dir / (std::to_string(n) + "pio.inp"), m_dir / "pio.inp",
                  fs::copy_options::overwrite_existing);
    grid::InputUnit inp(5, m_dir / "pio.inp", true);
    grid::OutputUnit out(6, m_dir / "pio.out");
    AnalysisState st = input(inp, m_dir, out);
    space(st);
    Pairing p = prpltn(st);
    pair(st, p, out);
    const std::vector<double>& expected =
        reference.at("ispc " + std::to_string(n) + " eigenvalues").at(0);
    ASSERT_EQ(static_cast<std::size_t>(st.npair), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
      EXPECT_NEAR(p.lambda[k], expected[k], 1e-10 * expected[0]) << k;
  }
}

TEST_F(PioChainTest, SwitchesLeaveOutDetailTablesAndHeadings) {
  // Print switch 0: only the summary parts of the report.
  ASSERT_EQ(analyse(2, "  0   0   2   0").exitCode, 0);
  std::vector<std::string> lines = linesOf(read("pio.out"));
  std::vector<std::string> headings;
  for (const std::string& l : lines)
    if (!l.empty() && l[0] != ' ') headings.push_back(l);
  EXPECT_EQ(headings, (std::vector<std::string>{
                          std::string(54, '*'), std::string(54, '*'),
                          "PIO Analysis with FV-PIO" + std::string(48, ' '),
                          "PIO'S IN OCCUPIED SPACE OF \"A\" AND                   UNOCCUPIED "
                          "SPACE OF \"B\"     ",
                          "NUMBER OF MO'S", "NUMBER OF OCCUPIED MO'S",
                          "ELECTRON POPULATION OF CANONICAL MO'S", "PIO ANALYSIS",
                          "LCMO AND ENERGY EXPECTATION VALUE OF PIO'S OF \"A\"",
                          "LCMO AND ENERGY EXPECTATION VALUE OF PIO'S OF \"B\"",
                          "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S",
                          "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S", "JOB OVER"}));
  // Without the eigenvalue table the summary finds no pairs.
  EXPECT_TRUE(readSummary(lines).eigenvalues.empty());

  // Canonical-MO switch 1 and heading switch 1: no canonical analysis, and the PIO matrices
  // print without their headings.
  ASSERT_EQ(analyse(2, "  1   1   2   1").exitCode, 0);
  const std::string out = read("pio.out");
  for (const char* gone :
       {"CANONICAL MO DENSITY MATRIX", "ELECTRON POPULATION OF CANONICAL", "PIO DENSITY MATRIX",
        "PIO OVERLAP INTEGRALS", "MULLIKEN POPULATION ANALYSIS WITH PIO'S"})
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
  lines = linesOf(out);
  const std::size_t localB =
      find(lines, " TO EACH AO", find(lines, "LOCALIZATION OF PIO'S OF \"B\""));
  // B's AO table (the column line and three rows), then straight on with the density matrix.
  EXPECT_EQ(lines[localB + 7],
            "                     1          2          3          4          5"
            "          6          7");
}

TEST_F(PioChainTest, FailuresEndWithTheirOwnStatusAndNoOrbitalFiles) {
  write("pio.fraga", "orbitals of an earlier run");
  write("pio.fragb", "orbitals of an earlier run");
  // ISPC 1 without occupied orbitals: nothing to pair.
  write("pio.inp", crlf({"t", "  0   0   1   1", "  4   3", "  0   0", " 1 1 1 2", " 1 1 1"}));
  const auto stopped = run("ravik");
  EXPECT_EQ(stopped.exitCode, static_cast<int>(RavikExit::PairingStopped));
  EXPECT_EQ(stopped.err, "STOP 300\n");
  EXPECT_FALSE(ravikSucceeded(stopped.exitCode));
  const std::vector<std::string> lines = linesOf(read("pio.out"));
  EXPECT_EQ(lines.back(), "PIO ANALYSIS");
  EXPECT_FALSE(exists("pio.fraga"));
  EXPECT_FALSE(exists("pio.fragb"));

  struct Case {
    const char* label;
    std::vector<std::string> inp;
    const char* removed;
    const char* message;
  } cases[] = {
      // Named by the record it is on, also when the centre lists run on for lines after it.
      {"ISPC 5",
       {"t", "  0   0   5   1", "  4   3", "  2   1", " 1", " 1", " 1", " 2", " 1", " 1", " 1"},
       nullptr,
       "file pio.inp, record 2: ISPC must be 0, 1, 2 or 3, not 5"},
      {"more occupied than orbitals",
       {"t", "  0   0   0   1", "  4   3", "  5   1", " 1", " 1"},
       nullptr,
       "inconsistent orbital counts"},
      {"no overlap matrix",
       {"t", "  0   0   0   1", "  4   3", "  2   1", " 1 1 1 2", " 1 1 1"},
       "pio.ovl",
       "pio.ovl"},
      {"short centre list",
       {"t", "  0   0   0   1", "  4   3", "  2   1", " 1 1 1 2"},
       nullptr,
       "pio.inp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write("pio.fraga", "orbitals of an earlier run");
    write("pio.inp", crlf(c.inp));
    if (c.removed) fs::remove(m_dir / c.removed);
    const auto failed = run("ravik");
    EXPECT_EQ(failed.exitCode, static_cast<int>(RavikExit::RunTimeError));
    EXPECT_NE(failed.err.find(c.message), std::string::npos) << failed.err;
    EXPECT_EQ(read("pio.out").find("JOB OVER"), std::string::npos);
    EXPECT_FALSE(exists("pio.fraga"));
  }
}

// On a disk that takes no more, the analysis as installed fails as a run-time error naming the
// file and the reason, and its report and orbital files, replaced only together, stay the old
// ones byte for byte.
TEST_F(PioChainTest, AFullDiskKeepsTheOldReportAndOrbitalFiles) {
  write("pio.inp", read("0pio.inp"));
  for (const char* f : {"pio.out", "pio.fraga", "pio.fragb"}) write(f, std::string("old ") + f);
  const auto full = platform::testing::runOnFullDisk(
      platform::testing::installedProgram("ravik", m_dir), {}, m_dir, {}, 0);
  EXPECT_EQ(full.exitCode, static_cast<int>(RavikExit::RunTimeError));
  // The first file written out (the orbitals, flushed as they are made) is the one named.
  EXPECT_NE(full.err.find("file pio.fraga: cannot write: File too large"), std::string::npos)
      << full.err;
  for (const char* f : {"pio.out", "pio.fraga", "pio.fragb"})
    EXPECT_EQ(read(f), std::string("old ") + f);
  EXPECT_EQ(platform::testing::leftoverTemporaries(m_dir), std::vector<std::string>{});
  // With room the same run replaces all three.
  ASSERT_EQ(run("ravik").exitCode, 0);
  expectMatchesGolden(read("pio.fraga"), "0pio.fraga");
}

TEST_F(PioChainTest, UnpairedOrbitalsOfTheLargerSpaceGetLinesOfTheirOwn) {
  // ISPC 2 with every orbital of B occupied: B's space is empty, A's two orbitals unpaired.
  std::vector<std::string> lines = linesOf(read("2pio.inp"));
  lines[3] = "  2   3";
  write("pio.inp", crlf(lines));
  auto r = run("ravik");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = linesOf(read("pio.out"));
  std::size_t pio = find(out, "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S");
  const Rows interacting = tableRows(out, pio + 3);
  ASSERT_EQ(interacting.size(), 3u);
  EXPECT_EQ(interacting[0].size(), 3u);  // index, A, A
  EXPECT_EQ(interacting[0][0], 1.0);
  EXPECT_EQ(interacting[2][1], 0.0);  // no B population in the total
  EXPECT_EQ(out.back(), "JOB OVER");

  // No orbital of B occupied: B's three unoccupied orbitals against A's two occupied ones,
  // so B's third orbital is unpaired and its values stand in B's columns.
  lines[3] = "  2   0";
  write("pio.inp", crlf(lines));
  r = run("ravik");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  out = linesOf(read("pio.out"));
  const std::string unpairedOfB = "             3" + std::string(12, ' ');
  const std::size_t canonical = find(out, "            MO      \"A\"");
  EXPECT_EQ(out[canonical + 3].substr(0, 26), unpairedOfB);
  EXPECT_EQ(out[canonical + 3].size(), 37u);
  pio = find(out, "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S");
  for (const std::size_t table : {pio, find(out, " ISOLATED SYSTEM", pio) - 1}) {
    EXPECT_EQ(out[table + 5].substr(0, 26), unpairedOfB);
    EXPECT_EQ(out[table + 5].size(), 48u);
    EXPECT_EQ(tableRows(out, table + 3).size(), 4u);
  }
}

TEST(RavikProgramTest, UsageTextGivesTheExitStatuses) {
  const fs::path ravik = fs::path(QV_PROGRAM_DIR) / "ravik";
  const auto help = platform::runCaptured(ravik, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: ravik\n"), std::string::npos);
  for (int status = 0; status <= 3; ++status)
    EXPECT_NE(help.out.find("  " + std::to_string(status) + "  " +
                            std::string(ravikExitMeaning(status)) + "\n"),
              std::string::npos)
        << status;
  EXPECT_NE(help.out.find("3  STOP 300"), std::string::npos);
  const auto wrong = platform::runCaptured(ravik, {"pio.inp"});
  EXPECT_EQ(wrong.exitCode, static_cast<int>(RavikExit::BadCall));
  EXPECT_EQ(wrong.err, help.out);
  EXPECT_EQ(wrong.out, "");
}

}  // namespace
}  // namespace orbital

/*
 * Checks the readers that turn energy output of GROMACS, LAMMPS, Quantum ESPRESSO and Amber into
 * tables, and the xvg and csv output made from them. In a table each row starts with its x value,
 * followed by one value per term, so term i is found in column i + 1. Some tests read sample files
 * from the test data, others write a few lines to a temporary folder to provoke one special case.
 * Damaged input has to end in a ParseError that names file and line, except for the gro reader,
 * which only gives a warning.
 */
#include "mdtools/energy_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mdtools/tests/test_data.h"
#include "model/parse_error.h"
#include "model/tests/golden.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

using testing::data;

// The folder name contains the name of the running test, so the tests of this fixture do not share
// files.
class EnergyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("qv_energy_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a reader opens it. Binary mode keeps the line ends as given. A subfolder in the name
    // must exist already.
    std::ofstream(m_dir / name, std::ios::binary) << text;
    return (m_dir / name).string();
  }
  fs::path m_dir;
};

TEST_F(EnergyDataTest, ReadsTheTermListingOfGmxEnergy) {
  const std::vector<std::string> terms = readGmxTermListing(data("gmx_energy_terms.log"));
  ASSERT_EQ(terms.size(), 37u);
  EXPECT_EQ(terms[0], "LJ-(SR)");
  EXPECT_EQ(terms[3], "Potential");
  EXPECT_EQ(terms[12], "Volume");
  EXPECT_EQ(terms[34], "#Surf*SurfTen");
  EXPECT_EQ(terms[36], "Lamb-System");
}

TEST_F(EnergyDataTest, ADamagedTermListingNamesFileAndLine) {
  const std::string path = write("energy.log",
                                 "End your selection with an empty line or a zero.\n"
                                 "------\n  1  Bond   2  Angle\n  x  Potential\n\n");
  try {
    (void)readGmxTermListing(path);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()), path + ":4: expected a term number, found \"x\"");
  }
}

// The unit and the x column decide the axis label: Step gives plain time steps in any case shown
// here, Time takes its unit from the style, fs for real. The x column is not among the terms, so
// the last row is one value longer than the list of terms.
TEST_F(EnergyDataTest, ReadsTheFirstThermoBlockOfRealLammpsLogs) {
  struct Case {
    const char* file;
    const char* unit;
    const char* xaxis;
    std::vector<std::string> terms;
    std::size_t rows;
    std::vector<std::string> last;
    const char* xlabel;
  };
  const Case cases[] = {
      {"lammps_lj.log",
       "lj",
       "Step",
       {"Temp", "PotEng", "KinEng", "TotEng", "Press"},
       4,
       {"30", "0.73800444", "-5.737918", "1.0967566", "-4.6411614", "0.47355228"},
       "Time Steps"},
      {"lammps_real.log",
       "real",
       "Time",
       {"Temp", "PotEng", "TotEng", "Press"},
       5,
       {"40", "88.08324", "-49.448634", "-41.309292", "10298.54"},
       "Time (fs)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const LammpsThermo thermo = readLammpsThermo(data(c.file));
    EXPECT_EQ(thermo.unit, c.unit);
    EXPECT_EQ(thermo.xaxis, c.xaxis);
    EXPECT_EQ(thermo.table.terms, c.terms);
    ASSERT_EQ(thermo.table.rows.size(), c.rows);
    EXPECT_EQ(thermo.table.rows.back(), c.last);
    EXPECT_EQ(lammpsXLabel(thermo), c.xlabel);
  }
}

// Without a header the error is known only at the end of the text, so it names the last line, 2. A
// short row is reported at its own line, with the count the header asks for.
TEST_F(EnergyDataTest, LammpsLogErrorsNameFileAndLine) {
  struct Case {
    const char* label;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"no header", "units real\nrun 10\n",
       ":2: ERROR: .log file must contain the \"Step\" or \"Time\" record."},
      {"short row", "Step Temp PotEng\n 0 1.0 2.0\n 10 1.1\n", ":3: expected 3 values, found 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("log.lammps", c.text);
    try {
      (void)readLammpsThermo(path);
      FAIL() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()), path + c.message);
    }
  }
}

// The warning inside the block is skipped, while the blank line ends the block, so the row for
// step 10 is not read. With both Step and Time present, Time becomes x and Step is dropped, which
// leaves three values per row.
TEST_F(EnergyDataTest, AUnitStyleLineAndWarningsInsideTheBlock) {
  const std::string path = write("old.log",
                                 "Unit style  : metal\nStep Time Temp TotEng\n 0 0 300 -1\n"
                                 "WARNING: Lost atoms\n 5 0.005 290 -1.1\n\n 10 0.01 1 1\n");
  const LammpsThermo thermo = readLammpsThermo(path);
  EXPECT_EQ(thermo.unit, "metal");
  ASSERT_EQ(thermo.table.rows.size(), 2u);
  EXPECT_EQ(thermo.table.rows[1], (std::vector<std::string>{"0.005", "290", "-1.1"}));
  EXPECT_EQ(lammpsXLabel(thermo), "Time (ps)");
  // The flags run parallel to the terms, here Temp and TotEng, and the label names the unit of
  // each checked one.
  EXPECT_EQ(lammpsYLabel(thermo, {true, true}), "(K), (eV)");
}

TEST_F(EnergyDataTest, TheEnergyXvgOfTwoLammpsTermsMatchesItsGolden) {
  const LammpsThermo thermo = readLammpsThermo(data("lammps_lj.log"));
  // One flag per term in the order of the log, so this selects Temp and TotEng.
  const std::vector<bool> checked = {true, false, false, true, false};
  model::testing::expectGolden(energyXvgText("LAMMPS", thermo.table, checked, lammpsXLabel(thermo),
                                             lammpsYLabel(thermo, checked)),
                               "energy_lj.xvg");
}

// The first column must go on rising where a second run was appended to the file, so that the
// graph does not jump back.
TEST_F(EnergyDataTest, EvpStepsContinueAcrossAppendedRuns) {
  struct Case {
    const char* file;
    std::size_t terms;
    std::vector<std::string> x;
  };
  const Case cases[] = {
      {"cp_restart.evp", 12, {"5", "10", "15", "20", "25", "30"}},
      {"appended_runs.evp", 3, {"1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const EnergyTable table = readQeEvp(data(c.file));
    EXPECT_EQ(table.terms.size(), c.terms);
    std::vector<std::string> x;
    for (const auto& row : table.rows) {
      // Holds for the rows of an appended run too, whatever number of fields they have in the
      // file.
      EXPECT_EQ(row.size(), c.terms + 1);
      x.push_back(row[0]);
    }
    EXPECT_EQ(x, c.x);
  }
  const EnergyTable cp = readQeEvp(data("cp_restart.evp"));
  EXPECT_EQ(cp.terms[0], "time(ps)");
  EXPECT_EQ(cp.terms[4], "etot");
  // Column 5 belongs to term 4, etot, because column 0 is the step.
  EXPECT_EQ(cp.rows[0][5], "0.17919982");
  // The extra field of the appended run's first row is dropped.
  EXPECT_EQ(readQeEvp(data("appended_runs.evp")).rows[3].back(), "-1.3");
}

// Form feeds are white space, so a line of them counts as blank although it is not empty. The
// table ends there and the row for step 2 is not read.
TEST_F(EnergyDataTest, EvpLineOfFormFeedsEndsTheTable) {
  // A row, then a line of white space that holds no words.
  const std::string path =
      write("feeds.evp", "# nfi time(ps) etot\n 1 0.1 -1.0\n\f\f\f\f\f\f\n 2 0.2 -1.1\n");
  const EnergyTable table = readQeEvp(path);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"1", "0.1", "-1.0"}));
}

TEST_F(EnergyDataTest, AmberSummariesWithTwoFieldsBecomeTerms) {
  const EnergyTable table = readAmberSummaries(data("amber"));
  EXPECT_EQ(table.terms, (std::vector<std::string>{"EPTOT", "TEMP"}));
  ASSERT_EQ(table.rows.size(), 4u);
  // Values are kept as text, so a first row without values can stay in the table as three empty
  // texts, one for the time and one for each of the two terms.
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(table.rows[3], (std::vector<std::string>{"0.006", "-1236.5", "301.2"}));
  fs::create_directories(m_dir / "bad");
  write("bad/summary.EKTOT", "0.002 1.0\n0.004\n");
  try {
    (void)readAmberSummaries((m_dir / "bad").string());
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()), (m_dir / "bad/summary.EKTOT").string() +
                                         ":2: expected a time and a value, found \"0.004\"");
  }
  // A folder that does not exist gives a table without terms, not an error.
  EXPECT_TRUE(readAmberSummaries((m_dir / "none").string()).terms.empty());
}

// The number of molecules is the residue number on the last atom line, 2 for the three atoms
// written here. A missing or damaged file gives 0 and a warning, which tells the caller to go on
// without normalizing.
TEST_F(EnergyDataTest, NmolComesFromTheLastResidueOrAWarning) {
  const std::string good = write("good.gro",
                                 "w\n    3\n    1SOL     OW    1   0 0 0\n"
                                 "    1SOL    HW1    2   0 0 0\n"
                                 "    2SOL     OW    3   0 0 0\n 1 1 1\n");
  struct Case {
    const char* label;
    std::string path;
    int nmol;
    const char* warning;
  };
  const Case cases[] = {
      {"good", good, 2, ""},
      {"missing", (m_dir / "none.gro").string(), 0,
       "WARNING: Specified gro file was not found. Data would not be normalized."},
      {"count no number", write("a.gro", "w\n  x\n"), 0,
       "WARNING: Specified gro file has wrong format. Data would not be normalized."},
      {"too short", write("b.gro", "w\n 5\n    1SOL     OW    1   0 0 0\n"), 0,
       "WARNING: Specified gro file has wrong format. Data would not be normalized."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Fresh for each case, so a warning from the case before cannot make this one pass.
    std::string warning;
    EXPECT_EQ(nmolFromGro(c.path, warning), c.nmol);
    EXPECT_EQ(warning, c.warning);
  }
}

TEST_F(EnergyDataTest, TheCsvCommandMatchesItsGolden) {
  // grep drops the lines with @ or #, which are the xvg header and comments. The leading blanks
  // must go before tr turns each run of blanks into one comma, or every row would begin with an
  // empty field.
  EXPECT_EQ(csvCommand("energy"),
            "grep -v -e @ -e '#' energy.xvg | sed -e 's/^ *//g' | tr -s ' ' ',' > energy.csv");
}

}  // namespace
}  // namespace mdtools

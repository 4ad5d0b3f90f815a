// The vorlune program, as its users score a file with it (-c 0 -k with neither cut-off),
// against the reference implementation's logs on MMFF94's own validation suite: all 761
// molecules in both forms (dative and hypervalent nitro groups, N-oxides and the like), one run
// of the program per form over the whole SD file. Whatever the program does to a molecule on
// the way (reading, preparation, aromaticity, stereo perception, restraints), the energy it
// writes must be MMFF94's of the structure as read, and the structure it writes back must be
// that structure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/forcefield/tests/mmff94_suite.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(QV_PROGRAM_DIR) / "vorlune";
const std::string kSuite = qvSourcePath("../shared/mmff94-validation");
// The logs print the total to 1e-5; the suite's coordinates carry four decimals.
constexpr double kTolerance = 1e-3;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What of an SD record says which structure it is: the atoms' coordinates and elements, the
// bonds' atoms and orders, and the formal charges (however the "M  CHG" lines group them).
struct Record {
  std::string name;
  std::vector<std::string> atoms;
  std::vector<std::string> bonds;
  std::set<std::pair<int, int>> charges;
  std::string energy;  // the first line of the "energy" item, empty without one
};

std::vector<Record> readRecords(const std::string& sdf) {
  std::vector<Record> records;
  std::istringstream in(sdf);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != "$$$$") {
      lines.push_back(line);
      continue;
    }
    Record r;
    if (lines.size() >= 4) {
      r.name = lines[0];
      const std::size_t atoms = std::stoul(lines[3].substr(0, 3));
      const std::size_t bonds = std::stoul(lines[3].substr(3, 3));
      for (std::size_t i = 0; i < atoms && 4 + i < lines.size(); ++i)
        r.atoms.push_back(lines[4 + i].substr(0, 34));
      for (std::size_t i = 0; i < bonds && 4 + atoms + i < lines.size(); ++i)
        r.bonds.push_back(lines[4 + atoms + i].substr(0, 9));
      for (std::size_t i = 4 + atoms + bonds; i < lines.size(); ++i) {
        if (lines[i].rfind("M  CHG", 0) == 0) {
          std::istringstream words(lines[i].substr(6));
          int count = 0, atom = 0, charge = 0;
          words >> count;
          while (count-- > 0 && words >> atom >> charge) r.charges.insert({atom, charge});
        }
        if (lines[i].find("<energy>") != std::string::npos && i + 1 < lines.size())
          r.energy = lines[i + 1];
      }
    }
    records.push_back(std::move(r));
    lines.clear();
  }
  return records;
}

const std::vector<conformer::forcefield::testing::LogMolecule>& referenceLog() {
  static const auto log = conformer::forcefield::testing::unpackReferenceLog(kSuite);
  return log;
}

class VorluneMMFF94Suite : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("qv_vorlune_suite_" + std::to_string(::getpid()) + "_" +
                std::string(GetParam()).substr(0, std::string(GetParam()).find('.')));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }
  fs::path m_folder;
};

// The energies of the records against the log's totals, by position: "" when all agree, else
// the count and every molecule that differs.
std::string differencesFromLog(const std::vector<Record>& records) {
  const auto& log = referenceLog();
  if (records.size() != log.size())
    return std::to_string(records.size()) + " records for " + std::to_string(log.size()) +
           " molecules";
  std::size_t equal = 0;
  std::string differing;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Record& r = records[i];
    std::ostringstream text;
    text.precision(5);
    text << std::fixed << "\n  " << log[i].name << ": ";
    if (r.name != log[i].name) {
      text << "written as '" << r.name << "'";
    } else if (r.energy.empty()) {
      text << "no energy written";
    } else {
      const double energy = std::stod(r.energy);
      if (std::fabs(energy - log[i].total) <= kTolerance) {
        ++equal;
        continue;
      }
      text << "reference " << log[i].total << ", vorlune " << energy << " (" << std::showpos
           << energy - log[i].total << ")";
    }
    differing += text.str();
  }
  if (equal == log.size()) return {};
  return std::to_string(equal) + " of " + std::to_string(log.size()) +
         " equal the reference:" + differing;
}

// The output formats the program's help names ("Recognized extensions are" under
// 'output-file'), in its order.
std::vector<std::string> writableFormats() {
  const auto help = platform::runCaptured(kProgram, {"-h"});
  std::vector<std::string> formats;
  std::istringstream lines(help.out);
  bool listing = false;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    const std::string word = first == std::string::npos ? "" : line.substr(first);
    if (listing && (word.empty() || word.find(' ') != std::string::npos)) break;
    if (listing) formats.push_back(word);
    if (word == "Recognized extensions are") listing = true;
  }
  return formats;
}

TEST_P(VorluneMMFF94Suite, EveryEnergyWrittenIsTheReferenceTotalOfTheStructureAsRead) {
  const fs::path input = fs::path(kSuite) / GetParam();
  ASSERT_TRUE(fs::exists(input)) << input;
  const auto& log = referenceLog();
  ASSERT_EQ(log.size(), 761u);
  const auto run = platform::runCaptured(
      kProgram, {"-c", "0", "-k", "--noVdWcutoff", "--noEcutoff", input.string(), "scored.sdf"}, {},
      m_folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The suite carries every hydrogen: nothing may be added to it, nor said to be.
  EXPECT_EQ(run.out.find("hydrogen"), std::string::npos) << run.out;

  const std::vector<Record> read = readRecords(readFile(input));
  const std::vector<Record> written = readRecords(readFile(m_folder / "scored.sdf"));
  ASSERT_EQ(read.size(), log.size());
  ASSERT_EQ(written.size(), read.size()) << run.err;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Record& in = read[i];
    const Record& out = written[i];
    ASSERT_EQ(in.name, log[i].name);
    SCOPED_TRACE(in.name);
    EXPECT_EQ(out.atoms, in.atoms) << "the atoms written are not those read";
    EXPECT_EQ(out.bonds, in.bonds) << "the bonds written are not those read";
    EXPECT_EQ(out.charges, in.charges) << "the formal charges written are not those read";
  }
  EXPECT_EQ(differencesFromLog(written), "");
}

// The same structures through each other format the program writes and reads back: its
// reader, perception and preparation of that format must give the same energies. SMILES has
// no coordinates and XYZ no bonds or charges, so neither can carry the suite's structures.
TEST_P(VorluneMMFF94Suite, EveryFormatWrittenAndReadBackKeepsTheReferenceTotals) {
  const fs::path input = fs::path(kSuite) / GetParam();
  ASSERT_TRUE(fs::exists(input)) << input;
  const std::vector<std::string> formats = writableFormats();
  ASSERT_FALSE(formats.empty());
  const std::vector<std::string> options = {"-c", "0", "-k", "--noVdWcutoff", "--noEcutoff"};
  int tried = 0;
  for (const std::string& format : formats) {
    if (format == "smi" || format == "xyz" || format == "sdf") continue;
    SCOPED_TRACE(format);
    ++tried;
    // "sdf:v3" names the variant and writes "kept.sdf".
    const std::string kept = "kept." + format;
    const std::string file = kept.substr(0, kept.find(':'));
    std::vector<std::string> first = options;
    first.insert(first.end(), {input.string(), kept});
    const auto writing = platform::runCaptured(kProgram, first, {}, m_folder);
    ASSERT_EQ(writing.exitCode, 0) << writing.err;
    std::vector<std::string> second = options;
    second.insert(second.end(), {file, "scored.sdf"});
    const auto reading = platform::runCaptured(kProgram, second, {}, m_folder);
    ASSERT_EQ(reading.exitCode, 0) << reading.err;
    EXPECT_EQ(reading.out.find("hydrogen"), std::string::npos) << reading.out;
    EXPECT_EQ(differencesFromLog(readRecords(readFile(m_folder / "scored.sdf"))), "");
    fs::remove(m_folder / file);
    fs::remove(m_folder / "scored.sdf");
  }
  EXPECT_GT(tried, 0) << "the help names no format to try";
}

// The drug-like molecules of the conformer benchmarks, one conformer each, with RDKit's
// MMFF94 terms counting the ions' interactions as the reference implementation does (the
// library's drug table test pins the same terms): scored with neither cut-off, the program
// writes their sum. With its default cut-offs the long molecules and the salts lose up to a few
// kcal/mol of their Coulomb and van der Waals sums, which is what RDKit's scoring of the
// conformers found.
TEST(VorluneMMFF94Drugs, EnergiesWrittenWithoutCutOffsAreTheTermSums) {
  const fs::path data = qvSourcePath("conformer/forcefield/tests/data");
  std::vector<std::pair<std::string, double>> expected;
  {
    std::ifstream text(data / "mmff94_drugs.txt");
    ASSERT_TRUE(text);
    for (std::string line; std::getline(text, line);) {
      std::istringstream words(line);
      std::string key, name;
      double value = 0.0;
      words >> key;
      if (key == "molecule" && words >> name) expected.emplace_back(name, 0.0);
      if (key == "energy" && words >> name >> value && !expected.empty())
        expected.back().second += value;
    }
  }
  ASSERT_EQ(expected.size(), 20u);
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_drugs_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const auto run = platform::runCaptured(kProgram,
                                         {"-c", "0", "-k", "--noVdWcutoff", "--noEcutoff",
                                          (data / "mmff94_drugs.sdf").string(), "scored.sdf"},
                                         {}, folder);
  const std::vector<Record> written = readRecords(readFile(folder / "scored.sdf"));
  fs::remove_all(folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(written.size(), expected.size()) << run.err;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(written[i].name, expected[i].first);
    ASSERT_FALSE(written[i].energy.empty());
    // The terms carry four decimals each.
    EXPECT_NEAR(std::stod(written[i].energy), expected[i].second, 1e-3);
  }
}

// Each record's text, "$$$$" line included.
std::vector<std::string> recordTexts(const std::string& sdf) {
  std::vector<std::string> texts(1);
  std::istringstream in(sdf);
  for (std::string line; std::getline(in, line);) {
    texts.back() += line + "\n";
    if (line == "$$$$") texts.emplace_back();
  }
  texts.pop_back();
  return texts;
}

// Scoring a file without a search (-c 0, with -k or without) sets up only what the energy
// needs; what it writes must still be what a search writes of each input it keeps (-k), byte
// for byte: the same records, data items and energies, with the default cut-offs in effect. A
// sample of the suite, with every form's nitro groups and charged rings among it, and DUYPES,
// a flat ring with double bonds whose energy a search's stereo restraints, added to the sum
// and taken off again, moved in its last written digit.
TEST_P(VorluneMMFF94Suite, ScoringWithoutASearchWritesWhatASearchKeepsOfTheInput) {
  const fs::path input = fs::path(kSuite) / GetParam();
  ASSERT_TRUE(fs::exists(input)) << input;
  const std::vector<std::string> all = recordTexts(readFile(input));
  ASSERT_EQ(all.size(), 761u);
  std::size_t sampled = 0;
  {
    std::ofstream sample(m_folder / "sample.sdf", std::ios::binary);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (i % 7 == 0 || all[i].rfind("DUYPES\n", 0) == 0) {
        sample << all[i];
        ++sampled;
      }
  }
  ASSERT_EQ(sampled, (all.size() + 6) / 7 + 1);
  const auto score = [this](std::vector<std::string> options, const std::string& output) {
    options.insert(options.end(), {"-b", "sample.sdf", output});
    const auto run = platform::runCaptured(kProgram, options, {}, m_folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return recordTexts(readFile(m_folder / output));
  };
  const std::vector<std::string> kept = score({"-c", "0", "-k"}, "kept.sdf");
  const std::vector<std::string> alone = score({"-c", "0"}, "alone.sdf");
  const std::vector<std::string> searched =
      score({"--noGA", "-c", "1", "-i", "1", "--randomSeed", "7", "-k"}, "searched.sdf");
  ASSERT_EQ(kept.size(), sampled);
  EXPECT_EQ(alone, kept);
  // The search writes each input first and its conformer, named with "_1", after it.
  std::vector<std::string> inputs;
  std::string last;
  for (const std::string& text : searched) {
    const std::string name = text.substr(0, text.find('\n'));
    if (!last.empty() && name == last + "_1") continue;
    inputs.push_back(text);
    last = name;
  }
  ASSERT_EQ(inputs.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], inputs[i]);
  for (const std::string& text : kept) EXPECT_NE(text.find(">  <energy>\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothForms, VorluneMMFF94Suite,
                         ::testing::ValuesIn(conformer::forcefield::testing::kSuiteForms),
                         conformer::forcefield::testing::SuiteFormName());

}  // namespace

// The built vorlune program's note on the non-bonded cut-offs: where the cut-offs in effect
// move a written energy away from plain MMFF94's, the run says so, naming the cut-offs and by
// how much, and it says nothing where they do not (a small molecule, or both turned off).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCutoffProgram = fs::path(QV_PROGRAM_DIR) / "vorlune";
// Polyethylene glycol: long enough to reach past both cut-offs in any conformer.
const std::string kLongChain = [] {
  std::string smiles = "CO";
  for (int k = 0; k < 14; ++k) smiles += "CCO";
  return smiles;
}();

std::string cutoffFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every record's energy field, in order.
std::vector<double> writtenEnergies(const std::string& sdf) {
  std::vector<double> energies;
  const std::string field = ">  <energy>\n";
  for (std::size_t at = sdf.find(field); at != std::string::npos; at = sdf.find(field, at)) {
    at += field.size();
    energies.push_back(std::stod(sdf.substr(at, sdf.find('\n', at) - at)));
  }
  return energies;
}

// The note lines of a run's output.
std::vector<std::string> cutoffNotes(const std::string& out) {
  std::vector<std::string> notes;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("non-bonded cut-offs") != std::string::npos) notes.push_back(line);
  return notes;
}

// An SD record of heavy atoms (the program adds the hydrogens) with single bonds between
// consecutive atoms and the charges given.
std::string heavyAtomChain(const std::string& name,
                           const std::vector<std::pair<std::string, std::array<double, 3>>>& atoms,
                           const std::vector<std::pair<int, int>>& charges) {
  std::string text = name + "\n  hand made\n\n";
  char line[128];
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(),
                atoms.size() - 1);
  text += line;
  for (const auto& [symbol, p] : atoms) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n",
                  p[0], p[1], p[2], symbol.c_str());
    text += line;
  }
  for (std::size_t k = 1; k < atoms.size(); ++k) {
    std::snprintf(line, sizeof line, "%3zu%3zu  1  0\n", k, k + 1);
    text += line;
  }
  if (!charges.empty()) {
    std::snprintf(line, sizeof line, "M  CHG%3zu", charges.size());
    text += line;
    for (const auto& [atom, charge] : charges) {
      std::snprintf(line, sizeof line, " %3d %3d", atom, charge);
      text += line;
    }
    text += "\n";
  }
  return text + "M  END\n$$$$\n";
}

// The change a note gives, in kcal/mol.
double noteChange(const std::string& note) {
  const std::size_t by = note.rfind(" by ");
  std::string rest = note.substr(by + 4);
  if (rest.rfind("up to ", 0) == 0) rest = rest.substr(6);
  return std::stod(rest);
}

class VorluneCutoffNoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("qv_vorlune_cutoff_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // A run into a fresh output file (the program does not overwrite without asking).
  platform::CapturedRun run(std::vector<std::string> args, const std::string& output) {
    fs::remove(m_folder / output);
    args.push_back(output);
    const auto r = platform::runCaptured(kCutoffProgram, args, {}, m_folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  }
  // The plain MMFF94 energies of the structures of `file`, as written.
  std::vector<double> plainEnergies(const std::string& file) {
    const auto r = run({"-c", "0", "-k", "--noVdWcutoff", "--noEcutoff", file}, "plain.sdf");
    EXPECT_TRUE(cutoffNotes(r.out).empty()) << r.out;
    return writtenEnergies(cutoffFileText(m_folder / "plain.sdf"));
  }

  fs::path m_folder;
};

// Kept inputs from a file: the note names the file and the molecule, and the cut-offs in
// effect, and its change is the difference from the plain energy of the same geometry.
TEST_F(VorluneCutoffNoteTest, KeptInputSaysWhichCutoffsMovedItsEnergyAndHowFar) {
  // An all-trans chain 24 A long with an ammonium at each end, past both cut-offs, and
  // ethanol, inside both.
  std::vector<std::pair<std::string, std::array<double, 3>>> chain;
  for (int i = 0; i < 20; ++i)
    chain.push_back({i == 0 || i == 19 ? "N" : "C", {1.26 * i, 0.87 * (i % 2), 0.0}});
  {
    std::ofstream(m_folder / "start.sdf")
        << heavyAtomChain("diammonium", chain, {{1, 1}, {20, 1}})
        << heavyAtomChain("ethanol", {{"C", {0, 0, 0}}, {"C", {1.52, 0, 0}}, {"O", {2.0, 1.35, 0}}},
                          {});
  }
  const std::vector<double> plain = plainEnergies("start.sdf");
  ASSERT_EQ(plain.size(), 2u);
  const struct {
    std::vector<std::string> options;
    bool vdw, electrostatic;
  } cases[] = {{{}, true, true},
               {{"--noEcutoff"}, true, false},
               {{"--noVdWcutoff"}, false, true},
               {{"--noVdWcutoff", "--noEcutoff"}, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default cut-offs" : c.options.back());
    std::vector<std::string> args = {"-c", "0", "-k"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("start.sdf");
    const auto r = run(args, "out.sdf");
    const std::vector<double> energies = writtenEnergies(cutoffFileText(m_folder / "out.sdf"));
    ASSERT_EQ(energies.size(), 2u);
    // The small molecule fits inside every cut-off: its energy is plain MMFF94's.
    EXPECT_NEAR(energies[1], plain[1], 1e-9);
    const std::vector<std::string> notes = cutoffNotes(r.out);
    if (!c.vdw && !c.electrostatic) {
      EXPECT_TRUE(notes.empty()) << r.out;
      continue;
    }
    ASSERT_EQ(notes.size(), 1u) << r.out;
    EXPECT_EQ(notes[0].rfind("start.sdf: diammonium: the energy written is MMFF94's with the "
                             "non-bonded cut-offs (",
                             0),
              0u)
        << notes[0];
    EXPECT_EQ(notes[0].find("van der Waals smoothed from 10 to 12 A") != std::string::npos, c.vdw);
    EXPECT_EQ(notes[0].find("electrostatics smoothed from 12 to 14 A") != std::string::npos,
              c.electrostatic);
    EXPECT_NE(notes[0].find("--noVdWcutoff and --noEcutoff give plain MMFF94's."),
              std::string::npos);
    // Printed to three decimals.
    EXPECT_NEAR(noteChange(notes[0]), std::fabs(energies[0] - plain[0]), 6e-4);
  }
}

// Conformers made from a SMILES text: the largest change over the conformers written, counted
// only where the energies written are MMFF94's (the genetic search leaves electrostatics out
// unless --fullforce is given, as its help says).
TEST_F(VorluneCutoffNoteTest, ConformersFromSmilesSayTheLargestChange) {
  const struct {
    std::vector<std::string> options;
    bool said;
  } cases[] = {{{"--noGA"}, true}, {{"--fullforce"}, true}, {{}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "genetic search" : c.options.front());
    std::vector<std::string> args = c.options;
    for (const char* a : {"-c", "2", "--randomSeed", "7"}) args.emplace_back(a);
    args.push_back(kLongChain);
    const auto r = run(args, "conformers.sdf");
    const std::vector<std::string> notes = cutoffNotes(r.out);
    if (!c.said) {
      EXPECT_TRUE(notes.empty()) << r.out;
      continue;
    }
    ASSERT_EQ(notes.size(), 1u) << r.out;
    const std::vector<double> energies =
        writtenEnergies(cutoffFileText(m_folder / "conformers.sdf"));
    const std::vector<double> plain = plainEnergies("conformers.sdf");
    ASSERT_EQ(energies.size(), plain.size());
    double largest = 0.0;
    for (std::size_t k = 0; k < energies.size(); ++k)
      largest = std::max(largest, std::fabs(energies[k] - plain[k]));
    const std::string start = kLongChain + ": the energ";
    EXPECT_EQ(notes[0].rfind(start, 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find(energies.size() > 1 ? "by up to " : " by "), std::string::npos);
    EXPECT_NEAR(noteChange(notes[0]), largest, 6e-4);
  }
}

}  // namespace

// The built vorlune program on a charged aromatic ring through each door a user has: the
// SMILES text, and an SD record of its heavy atoms with aromatic bonds, to which the program
// adds the hydrogens. Tropylium keeps its seven hydrogens and its aromatic ring either way; a
// carbocation taken for a pi-bonded ring atom lost its hydrogen in the record, or took the
// double bond of a neighbour, which then took an eighth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

const fs::path kChargedRingProgram = fs::path(QV_PROGRAM_DIR) / "vorlune";

std::string chargedRingFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tropylium's seven carbons on a regular heptagon with aromatic bonds, the first one charged.
std::string heavyAtomTropylium() {
  std::string text = "tropylium\n  hand made\n\n  7  7  0  0  0  0  0  0  0  0999 V2000\n";
  char line[96];
  for (int i = 0; i < 7; ++i) {
    const double angle = 2.0 * M_PI * i / 7.0;
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0  0  0  0\n",
                  1.6134 * std::cos(angle), 1.6134 * std::sin(angle), 0.0);
    text += line;
  }
  for (int i = 1; i <= 7; ++i) {
    std::snprintf(line, sizeof line, "%3d%3d  4  0\n", i, i % 7 + 1);
    text += line;
  }
  return text + "M  CHG  1   1   1\nM  END\n$$$$\n";
}

class VorluneChargedRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        fs::temp_directory_path() / ("qv_vorlune_charged_ring_" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
};

TEST_F(VorluneChargedRingTest, TropyliumKeepsItsHydrogensThroughEveryDoor) {
  { std::ofstream(m_folder / "tropylium.sdf") << heavyAtomTropylium(); }
  const struct {
    const char* door;
    std::string input;
    std::string said;
  } doors[] = {
      {"SMILES", "[cH+]1cccccc1", ""},
      {"Kekule SMILES", "C1=CC=CC=C[CH+]1", ""},
      {"heavy-atom record", "tropylium.sdf", "tropylium.sdf: tropylium: 7 hydrogens added"},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    for (const char* output : {"out.smi", "out.sdf"}) {
      fs::remove(m_folder / output);
      const auto r = platform::runCaptured(kChargedRingProgram, {"-c", "0", "-k", d.input, output},
                                           {}, m_folder);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      if (!d.said.empty()) {
        EXPECT_NE(r.out.find(d.said), std::string::npos) << r.out;
      }
      const std::string written = chargedRingFileText(m_folder / output);
      if (std::string(output) == "out.smi") {
        // Aromatic, the charged carbon with its one hydrogen (where the text starts the ring
        // follows the input's atom order).
        const std::string smiles = written.substr(0, written.find('\t'));
        EXPECT_EQ(std::count(smiles.begin(), smiles.end(), 'c'), 7) << smiles;
        EXPECT_NE(smiles.find("[cH+]"), std::string::npos) << smiles;
        EXPECT_EQ(smiles.find_first_of("C="), std::string::npos) << smiles;
      } else {
        // Seven carbons and seven hydrogens.
        EXPECT_NE(written.find("\n 14 14  0"), std::string::npos) << written;
      }
    }
  }
}

}  // namespace

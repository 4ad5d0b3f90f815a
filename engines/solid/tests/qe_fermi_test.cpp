/*
 * Checks how TQE::GetFermiEnergyQE reads the level out of a pw.x log and what it reports when
 * there is none. The fixture supplies a scratch folder and a note callback whose messages collect
 * in m_notes.
 */
#include <gtest/gtest.h>

#include "engines/solid/qe.h"
#include "engines/solid/tests/solid_fixture.h"

namespace solid {
namespace {

using testing::SolidTest;

using QEFermiTest = SolidTest;

TEST_F(QEFermiTest, TakesTheLastLevelOfTheFirstKindPrinted) {
  // Lines as pw.x 6.7 prints them for an insulator with empty bands, a metal and an
  // insulator without empty bands.
  const struct {
    const char* label;
    const char* text;
    double eV;
  } cases[] = {
      {"occupied and unoccupied, last wins",
       "     highest occupied, lowest unoccupied level (ev):     6.1000    6.9000\n"
       "     the Fermi energy is     7.0000 ev\n"
       "     highest occupied, lowest unoccupied level (ev):     6.2174    6.7500\n",
       6.2174},
      {"metal",
       "     the Fermi energy is     7.1234 ev\r\n     highest occupied level (ev): 1.0\r\n",
       7.1234},
      {"highest occupied only",
       "     highest occupied level (ev):     6.5792\n     highest occupied level (ev):    "
       "-6.3874\n",
       -6.3874},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile(m_dir / "run.pwout", c.text);
    // The first matching line fixes the kind, and the last line of that kind gives the value: in
    // the first text 7.0000 is passed over and 6.2174 replaces 6.1000. The second text also has
    // CRLF line ends.
    EXPECT_DOUBLE_EQ(TQE::GetFermiEnergyQE((m_dir / "run.pwout").string(), note(), "EN"), c.eV);
  }
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(QEFermiTest, WarnsAndGivesZeroWithoutOne) {
  const std::string missing = (m_dir / "none.pwout").string();
  EXPECT_EQ(TQE::GetFermiEnergyQE(missing, note(), "EN"), 0);
  EXPECT_EQ(m_notes.back(), "WARNING: " + missing + " was not found.");
  writeFile(m_dir / "cut.pwout", "     Program PWSCF v.6.7MaX starts on 17Dec2026\n");
  const std::string cut = (m_dir / "cut.pwout").string();
  // This file exists but holds no level line. The 0 returned could also be a real energy, so the
  // note is what tells the two apart.
  EXPECT_EQ(TQE::GetFermiEnergyQE(cut, note(), "EN"), 0);
  EXPECT_EQ(m_notes.back(), "WARNING: failed to obtain the Fermi energy from " + cut +
                                ". Energy would not be shifted to the Fermi energy.");
  // The wording follows the language the caller passes, not the window's setting.
  EXPECT_EQ(TQE::GetFermiEnergyQE(cut, note(), "JP"), 0);
  EXPECT_EQ(m_notes.back(),
            "WARNING: pwoutファイルからFermiエネルギーを取得できませんでした。"
            "プロットされるエネルギーの基準値はFermiエネルギーに設定されません。");
}

}  // namespace
}  // namespace solid

/*
 * Checks the Jmol script, from its lines through the file and the debug log, and the process
 * description that starts Jmol with it.
 */
#include "analysis/orbitals/jmol_script.h"

#include <gtest/gtest.h>

#include "model/debug_log.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

TEST(JmolScriptTest, WritesTheScriptAndLogsEachLine) {
  TempDir dir;
  std::vector<std::string> logged;
  auto& handlers = model::debugLogHandlers();
  const auto id = handlers.add([&](const std::string& line) { logged.push_back(line); });
  const auto lines = JmolScriptLines("/d/w.mgf", "0.03", "5");
  // The empty last element is neither written nor logged, as the two checks below show.
  EXPECT_EQ(lines, (std::vector<std::string>{"load \"/d/w.mgf\"", "mo cutoff 0.03", "mo 5", ""}));
  writeJmolScript(dir.file("quorva_temp.scr"), lines);
  // The handler refers to the local vector, so it must go before that vector does.
  handlers.remove(id);
  EXPECT_EQ(TempDir::read(dir.file("quorva_temp.scr")),
            "load \"/d/w.mgf\"\r\nmo cutoff 0.03\r\nmo 5\r\n");
  EXPECT_EQ(logged, (std::vector<std::string>{"load \"/d/w.mgf\"", "mo cutoff 0.03", "mo 5"}));
}

TEST(JmolScriptTest, StartsJmolWithTheScriptAsOneWord) {
  const platform::ProcessSpec spec = JmolStart("/opt/jmol/jmol", "/tmp/a b/quorva_temp.scr");
  EXPECT_EQ(spec.program, "/opt/jmol/jmol");
  // The path is one argument of its own, so its blank needs no quotes.
  EXPECT_EQ(spec.args, (std::vector<std::string>{"-s", "/tmp/a b/quorva_temp.scr"}));
  EXPECT_EQ(spec.workDir, "/opt/jmol");
}

}  // namespace
}  // namespace orbitals

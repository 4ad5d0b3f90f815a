// Every program of the program folder, as the build's one list of programs and the folder
// itself name them, has a test that runs it as installed (from the read-only copy of the
// folder, platform/tests/installed_program.h) on real inputs, or a named reason why it has none
// yet: its row of the program table (apps/tests/program_runs.cpp) names it. A program added to the
// suite fails here until one of the two is given; a row whose test file no longer runs the
// installed program, or names a program that is gone, fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/tests/listed_programs.h"
#include "apps/tests/program_runs.h"
#include "apps/tests/program_sweep.h"

namespace fs = std::filesystem;

namespace {

using apps::testing::ProgramRun;
using apps::testing::programRuns;
using apps::testing::programsOfTheFolder;

std::string sourceText(const std::string& relative) {
  std::ifstream in(qvSourcePath(relative.c_str()), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RealInputRuns, EveryInstalledProgramHasARealInputRunOrAReasonWhyNot) {
  const std::vector<std::string> listed = listedPrograms();
  ASSERT_FALSE(listed.empty());
  std::set<std::string> programs(listed.begin(), listed.end());
  for (const std::string& program : programsOfTheFolder()) programs.insert(program);
  std::set<std::string> rows;
  for (const ProgramRun& row : programRuns()) {
    SCOPED_TRACE(row.program);
    EXPECT_TRUE(rows.insert(row.program).second) << "named twice";
    EXPECT_EQ(programs.count(row.program), 1u) << "no such program in the program folder";
    EXPECT_NE(row.realInputs, "");
    if (row.test.empty()) {
      std::cout << "[ NO RUN   ] " << row.program << ": " << row.realInputs << "\n";
      continue;
    }
    // The test file runs the program as installed, by its name.
    const std::string text = sourceText(row.test);
    ASSERT_FALSE(text.empty()) << row.test << " is not in the source tree";
    const std::string name = fs::path(row.program).filename().string();
    EXPECT_NE(text.find(name + "\""), std::string::npos) << row.test << " does not name " << name;
    EXPECT_TRUE(text.find("installedProgram(") != std::string::npos ||
                text.find("tests/tool_folder.h\"") != std::string::npos ||
                text.find("tests/test_support.h\"") != std::string::npos)
        << row.test << " does not run the installed program";
  }
  for (const std::string& program : programs)
    EXPECT_EQ(rows.count(program), 1u)
        << program << " has no real-input run of its installed program and no reason why not";
}

}  // namespace

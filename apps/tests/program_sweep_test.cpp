// The sweeps over every program of the program folder, each run as installed on the small run
// of its row in the program table (apps/tests/program_runs.h): "--" ends the options; on a file
// system that fails writes the old output is kept byte for byte, the run ends with the status
// of an output not written and names the file, and no cut file is left where there was none;
// killed at moments of its write, the old output or the new one is there whole, and the next
// run leaves no temporary; an output named with 255 bytes is saved. A row that cannot hold a sweep
// yet says why, and the sweep prints that by the program's name. That every program of the folder
// has its row is checked in real_input_runs_test.cpp, over the same table.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "apps/tests/big_inputs.h"
#include "apps/tests/program_runs.h"
#include "apps/tests/program_sweep.h"
#include "platform/tests/sanitizer_build.h"

namespace apps::testing {
namespace {

namespace fs = std::filesystem;

std::string words(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& word : list) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::set<std::string> namesOf(const std::map<std::string, std::string>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

// The rows whose programs the sweeps run; a program without a run is told, with its reason.
std::vector<const ProgramRun*> sweptRows(const std::string& sweep,
                                         std::string ProgramRun::*notYet = nullptr) {
  std::vector<const ProgramRun*> rows;
  for (const ProgramRun& row : programRuns()) {
    const std::string& reason = !row.noRun.empty() ? row.noRun : notYet ? row.*notYet : row.noRun;
    if (!reason.empty()) {
      std::cout << "[ NOT YET  ] " << sweep << ": " << row.program << ": " << reason << "\n";
      continue;
    }
    rows.push_back(&row);
  }
  return rows;
}

class ProgramSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A user without a display, with a home of the test's own.
    fs::create_directories(m_home);
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
          "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "VORLUNE_FORCEFIELD"})
      unsetenv(name);
    setenv("HOME", m_home.c_str(), 1);
  }

  // The row's run as it ends on an ordinary disk, in a folder of its own: what every sweep
  // compares with.
  struct Baseline {
    Ended ended;
    std::map<std::string, std::string> files;
  };
  Baseline baseline(const ProgramRun& row, bool big = false) {
    const fs::path where = m_sweep.folder(row.program + " as usual");
    m_sweep.fill(row, where, big);
    const std::string input = m_sweep.inputOf(row, big);
    Baseline b{m_sweep.run(row, where, row.args, {}, &input), filesOf(where)};
    EXPECT_EQ(b.ended.status, 0) << b.ended.out << b.ended.err;
    for (const std::string& output : row.outputs)
      EXPECT_EQ(b.files.count(output), 1u) << output << " not written";
    return b;
  }

  const fs::path m_root = fs::absolute("program_sweep");
  const fs::path m_home = m_root / "home";
  ProgramSweep m_sweep{m_root / "runs"};
};

// One fixture a sweep, so that CTest runs them side by side.
class DoubleDashSweep : public ProgramSweepTest {};
class FullDiskSweep : public ProgramSweepTest {};
class KillSweep : public ProgramSweepTest {};
class LongNameSweep : public ProgramSweepTest {};
class SizingSweep : public ProgramSweepTest {};

// "prog -- OPERANDS" is "prog OPERANDS", and a file whose name starts with "-" after "--" is a
// file.
TEST_F(DoubleDashSweep, EndsTheOptionsOfEveryProgram) {
  // A program without a run of its own: "--" before a name it cannot read changes nothing
  // of how it ends.
  for (const ProgramRun& row : programRuns()) {
    if (row.noRun.empty()) continue;
    SCOPED_TRACE(row.program);
    const fs::path plain = m_sweep.folder(row.program + " absent"),
                   dashed = m_sweep.folder(row.program + " absent dashed");
    const Ended usual = m_sweep.run(row, plain, {"absent.dat"});
    const Ended ended = m_sweep.run(row, dashed, {"--", "absent.dat"});
    EXPECT_NE(usual.status, 0);
    EXPECT_EQ(ended.status, usual.status) << ended.err;
    EXPECT_EQ(ended.err, usual.err);
  }
  for (const ProgramRun* row : sweptRows("--")) {
    SCOPED_TRACE(row->program);
    const Baseline usual = baseline(*row);
    std::vector<std::string> args = row->args;
    args.insert(args.begin() + row->firstOperand, "--");
    const fs::path dashed = m_sweep.folder(row->program + " dashed");
    m_sweep.fill(*row, dashed);
    const Ended ended = m_sweep.run(*row, dashed, args);
    EXPECT_EQ(ended.status, usual.ended.status) << ended.err;
    EXPECT_EQ(ended.err, usual.ended.err);
    EXPECT_EQ(namesOf(filesOf(dashed)), namesOf(usual.files));

    // The first operand that names a file of the run, renamed to start with "-x".
    std::size_t at = args.size();
    for (std::size_t k = static_cast<std::size_t>(row->firstOperand) + 1; k < args.size(); ++k) {
      const bool input = std::any_of(row->files.begin(), row->files.end(),
                                     [&](const RunFile& f) { return f.name == args[k]; });
      const bool output =
          std::find(row->outputs.begin(), row->outputs.end(), args[k]) != row->outputs.end();
      if (input || output) {
        at = k;
        break;
      }
    }
    if (at == args.size()) continue;  // no file named on the command line
    const std::string was = args[at];
    const std::string name = "-x" + fs::path(was).extension().string();
    args[at] = name;
    const fs::path odd = m_sweep.folder(row->program + " dash x");
    m_sweep.fill(*row, odd);
    if (fs::exists(odd / was)) fs::rename(odd / was, odd / name);
    const Ended oddEnded = m_sweep.run(*row, odd, args);
    SCOPED_TRACE(words(args));
    EXPECT_EQ(oddEnded.status, usual.ended.status) << oddEnded.err;
    std::set<std::string> expected = namesOf(usual.files);
    expected.erase(was);
    expected.insert(name);
    EXPECT_EQ(namesOf(filesOf(odd)), expected) << oddEnded.err;
  }
}

// On a file system that fails writes (and into /dev/full where the user names the output):
// with an old output in place it is kept byte for byte,
// the run ends with the status its --help gives for an output not written (1 where it names
// none) and its message names the file; with none, no cut file is left.
TEST_F(FullDiskSweep, KeepsTheOldOutputAndSaysWhichFile) {
  for (const ProgramRun* row : sweptRows("full disk", &ProgramRun::fullDisk)) {
    SCOPED_TRACE(row->program);
    const Baseline usual = baseline(*row);
    // Writes fail halfway through the smallest output.
    std::size_t smallest = std::string::npos;
    for (const std::string& output : row->outputs)
      smallest = std::min(smallest, usual.files.at(output).size());
    RunOptions full;
    full.fileSizeLimit = static_cast<long long>(std::max<std::size_t>(smallest / 2, 1));

    const fs::path old = m_sweep.folder(row->program + " full over old");
    m_sweep.fill(*row, old);
    for (const std::string& output : row->outputs) putBytes(old / output, "old " + output + "\n");
    const Ended overOld = m_sweep.run(*row, old, row->args, full);
    EXPECT_EQ(overOld.status, row->writeFailed) << overOld.out << overOld.err;
    for (const std::string& output : row->outputs)
      EXPECT_EQ(bytesOf(old / output), "old " + output + "\n") << output << " was not kept";
    EXPECT_TRUE(
        std::any_of(row->outputs.begin(), row->outputs.end(),
                    [&](const std::string& o) { return overOld.err.find(o) != std::string::npos; }))
        << "the message names no output: " << overOld.err;

    // A single output the user names, named /dev/full: every write fails with ENOSPC.
    if (row->namedOutput >= 0 && fs::is_character_file("/dev/full")) {
      std::vector<std::string> args = row->args;
      args[static_cast<std::size_t>(row->namedOutput)] = "/dev/full";
      const fs::path device = m_sweep.folder(row->program + " dev full");
      m_sweep.fill(*row, device);
      const Ended ended = m_sweep.run(*row, device, args);
      EXPECT_EQ(ended.status, row->writeFailed) << ended.out << ended.err;
      // vorlune says what it refuses on standard output, as it says everything.
      EXPECT_NE((ended.out + ended.err).find("/dev/full"), std::string::npos) << ended.err;
      EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

    const fs::path fresh = m_sweep.folder(row->program + " full");
    m_sweep.fill(*row, fresh);
    const std::set<std::string> before = namesOf(filesOf(fresh));
    const Ended none = m_sweep.run(*row, fresh, row->args, full);
    EXPECT_EQ(none.status, row->writeFailed) << none.out << none.err;
    for (const std::string& name : namesOf(filesOf(fresh)))
      EXPECT_TRUE(before.count(name) ||
                  (usual.files.count(name) &&
                   std::find(row->outputs.begin(), row->outputs.end(), name) == row->outputs.end()))
          << name << " left behind";
  }
}

// Killed at the first sign of a write over an old output, and ended by the write that goes
// past a third and two thirds of its largest output: each output is the old file or the new
// one whole; the next run replaces it and leaves no temporary beside it. A row whose write is
// big is swept on its big copy.
TEST_F(KillSweep, LeavesTheOldFileOrTheNewOneWhole) {
  for (const ProgramRun* row : sweptRows("kill", &ProgramRun::kill)) {
    SCOPED_TRACE(row->program);
    const bool big = !row->bigFile.empty();
    const Baseline usual = baseline(*row, big);
    std::size_t largest = 0;
    for (const std::string& output : row->outputs)
      largest = std::max(largest, usual.files.at(output).size());
    const std::string input = m_sweep.inputOf(*row, big);
    std::set<std::string> inputs;
    for (const RunFile& file : row->files) inputs.insert(file.name);
    for (const int third : {0, 1, 2}) {
      SCOPED_TRACE("killed at " + std::to_string(third) + "/3 of the write");
      const fs::path where = m_sweep.folder(row->program + " killed");
      m_sweep.fill(*row, where, big);
      for (const std::string& output : row->outputs)
        putBytes(where / output, "old " + output + "\n");
      RunOptions kill;
      if (third == 0) {
        // SIGKILL at the first file the run makes, writes or renames into its folder; a small
        // write may be done by then.
        kill.watch = [&](const std::string& name) { return !name.empty() && !inputs.count(name); };
      } else {
        kill.fileSizeLimit = static_cast<long long>(largest * static_cast<std::size_t>(third) / 3);
        kill.endAtLimit = true;
      }
      const Ended killed = m_sweep.run(*row, where, row->args, kill, &input);
      if (third == 0)
        EXPECT_TRUE(killed.status == 128 + SIGKILL || killed.status == 0) << killed.err;
      else
        EXPECT_EQ(killed.status, 128 + SIGXFSZ) << "the run was not ended: " << killed.err;
      for (const std::string& output : row->outputs) {
        if (std::count(row->stepFiles.begin(), row->stepFiles.end(), output)) continue;
        const std::string now = bytesOf(where / output);
        EXPECT_TRUE(now == "old " + output + "\n" || now == usual.files.at(output))
            << output << " is cut: " << now.size() << " bytes of " << usual.files.at(output).size();
      }
      // The inputs again, as the user would give them: phi2 removes the section it has drawn.
      m_sweep.fill(*row, where, big);
      const Ended next = m_sweep.run(*row, where, row->args, {}, &input);
      EXPECT_EQ(next.status, 0) << next.err;
      EXPECT_EQ(namesOf(filesOf(where)), namesOf(usual.files)) << "a temporary is left";
      for (const std::string& output : row->outputs)
        EXPECT_EQ(bytesOf(where / output), usual.files.at(output)) << output;
    }
  }
}

// An output named with 255 bytes, the most a name may hold, is saved, and nothing else is left
// beside it.
TEST_F(LongNameSweep, SavesAnOutputNamedWith255Bytes) {
  for (const ProgramRun* row : sweptRows("255-byte name", &ProgramRun::longName)) {
    if (row->namedOutput < 0 && row->namedIn.empty()) {
      std::cout << "[          ] 255-byte name: " << row->program
                << " writes files of fixed names only\n";
      continue;
    }
    SCOPED_TRACE(row->program);
    const Baseline usual = baseline(*row);
    const std::string was = row->outputs.front();
    const std::string extension = fs::path(was).extension().string();
    const std::string name = std::string(255 - extension.size(), 'n') + extension;
    const fs::path where = m_sweep.folder(row->program + " long name");
    m_sweep.fill(*row, where);
    std::vector<std::string> args = row->args;
    if (row->namedOutput >= 0) {
      args[static_cast<std::size_t>(row->namedOutput)] = name;
    } else {
      std::string text = bytesOf(where / row->namedIn);
      const std::size_t at = text.find(was);
      ASSERT_NE(at, std::string::npos) << row->namedIn << " does not name " << was;
      putBytes(where / row->namedIn, text.replace(at, was.size(), name));
    }
    const Ended ended = m_sweep.run(*row, where, args);
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    EXPECT_TRUE(fs::exists(where / name)) << ended.err;
    std::set<std::string> expected = namesOf(usual.files);
    expected.erase(was);
    expected.insert(name);
    EXPECT_EQ(namesOf(filesOf(where)), expected);
  }
}

// Every program that reads molecules or grids, given one past its budget (2,000,000 atoms,
// 10,000 spiro rings, a grid of billions of points), refuses it within 10 s and under 2 GB,
// saying the limit and the input's size; a program without such a run says why.
TEST_F(SizingSweep, InputsPastTheBudgetAreRefusedSoonAndInBoundedMemory) {
  // Made once for every run, about 200 MB, and removed at the end.
  const fs::path bigFolder = m_root / "big_inputs";
  const std::map<std::string, fs::path> big = makeBigInputs(bigFolder);
  for (const ProgramRun& row : programRuns()) {
    if (!row.sizing.empty())
      std::cout << "[          ] sizing: " << row.program << ": " << row.sizing << "\n";
    // Every program is sized: a row may say why it needs no run past a budget, not that it
    // has none yet.
    EXPECT_NE(row.sizing.rfind("not yet", 0), 0u) << row.program << ": " << row.sizing;
    if (row.bigRuns.empty()) {
      EXPECT_FALSE(row.sizing.empty() && row.noRun.empty())
          << row.program << " has no run past its budget and says not why";
      continue;
    }
    for (const BigRun& bigRun : row.bigRuns) {
      std::vector<std::string> args = bigRun.args;
      for (std::string& arg : args)
        if (arg.size() > 2 && arg.front() == '{' && arg.back() == '}')
          arg = big.at(arg.substr(1, arg.size() - 2)).string();
      SCOPED_TRACE(row.program + " " + words(args));
      const fs::path where = m_sweep.folder(row.program + " past the budget");
      m_sweep.fill(row, where);
      for (const RunFile& file : bigRun.files) {
        ASSERT_EQ(file.from.rfind("text:", 0), 0u) << file.from;
        putBytes(where / file.name, file.from.substr(5));
      }
      const Ended ended = m_sweep.run(row, where, args, {}, &row.input);
      const std::string said = ended.out + ended.err;
      std::cout << "[          ] sizing: " << row.program << " " << words(bigRun.args) << ": "
                << ended.cpuSeconds << " s of processor time (" << ended.seconds << " s), "
                << ended.peakKilobytes / 1024 << " MB\n";
      EXPECT_EQ(ended.status, bigRun.status) << said.substr(0, 2000);
      for (const std::string& text : bigRun.says)
        EXPECT_NE(said.find(text), std::string::npos) << text << " not in:\n"
                                                      << said.substr(0, 2000);
      // The bound is on the program's own processor time, which a machine busy with other
      // tests does not stretch; the wall clock only has to show it did not wait on something.
      // The programs of the sanitizers' build run ten to forty times slower: the bounds are the
      // optimised build's.
      const double scale = platform::testing::kSanitizerBuild ? 40.0 : 1.0;
      EXPECT_LT(ended.cpuSeconds, 10.0 * scale);
      EXPECT_LT(ended.seconds, 60.0 * scale);
      EXPECT_LT(ended.peakKilobytes, 2L * 1024 * 1024) << "peak kilobytes";
    }
  }
  fs::remove_all(bigFolder);
}

}  // namespace
}  // namespace apps::testing

// The batch interpreter as the suite runs it: the batch a Gaussian run writes for each real
// Gaussian input of the engine-output corpus (its checkpoint carried in and out, the work
// folder beside it), run by the installed qvbatch from the read-only program folder and by its
// library in the same folder afresh. The engine is a stand-in that gives the input's real log
// as its output. Both end with the same status, print the same console text and leave the same
// files, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/run_pattern.h"
#include "fileio/format_registry.h"
#include "platform/batch_interpreter.h"
#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "platform/tests/installed_program.h"
#include "platform/tests/temp_folder.h"
#include "registry/registry.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOfBatchFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under the folder, by its place there, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = bytesOfBatchFile(entry.path());
  return files;
}

fs::path gaussianCorpus() {
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  return (named != nullptr && *named != '\0' ? fs::path(named)
                                             : fs::path(qvSourcePath("../shared/engine-outputs"))) /
         "Gaussian";
}

TEST(BatchProgram, TheInstalledInterpreterRunsEachGaussianBatchAsItsLibraryDoes) {
  if (!fs::is_directory(gaussianCorpus())) GTEST_SKIP() << gaussianCorpus() << " is not here";
  registry::installRegistry();
  TempFolder scratch;
  // The stand-in engine, named as Gaussian 09 is: it runs in the work folder and writes the
  // real log that its input came with.
  const fs::path engine = scratch.path() / "g09";
  fs::create_directories(engine);
  {
    std::ofstream script(engine / "g09");
    script << "#!/bin/sh\n"
              "echo \"g09 $1 $2 in $(basename \"$PWD\")\"\n"
              "cp \"$QV_REAL_LOG\" \"$2\"\n"
              "test -f temp.chk && echo checkpoint >> temp.chk\n"
              "exit 0\n";
  }
  fs::permissions(engine / "g09", fs::perms::owner_all);
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(gaussianCorpus()))
    if (const std::string ext = entry.path().extension().string();
        entry.is_regular_file() && (ext == ".gjf" || ext == ".com"))
      inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  int ran = 0;
  for (const fs::path& input : inputs) {
    fs::path log = fs::path(input).replace_extension(".log");
    if (!fs::exists(log)) log.replace_extension(".out");
    if (!fs::exists(log)) continue;
    SCOPED_TRACE(input.string());
    const fs::path folder = scratch.path() / "run";
    const auto fresh = [&] {
      fs::remove_all(folder);
      fs::create_directories(folder);
      fs::copy_file(input, folder / input.filename());
      // A checkpoint beside the input is carried into the work folder and back.
      std::ofstream(folder / "temp.chk") << "old checkpoint\n";
    };
    fresh();
    const qm::RunNames names = qm::namesOf((folder / input.filename()).string());
    // The head as File > Open gives it to the run: through the format table's reader.
    const fileio::FormatRow* row = fileio::Formats().find(input.extension().string().substr(1));
    ASSERT_NE(row, nullptr);
    fileio::FormatReadResult read;
    try {
      read = row->read(input.string());
    } catch (const std::exception&) {
      // An input without a molecule of its own (geom=allcheck) is not opened, so not run.
      continue;
    }
    ASSERT_TRUE(read.settings.keywordTexts.has_value());
    ++ran;
    const qm::gaussian::GaussianLink0 link0 =
        qm::gaussian::gaussianLink0(read.settings.keywordTexts->keywords, "temp.chk");
    const std::string batch = qm::batchText(
        qm::gaussian::gaussianBatchLines(engine.string(), "g09", names, link0.checkpoint));
    const fs::path batchFile = folder / (input.filename().string() + ".bat");
    std::ofstream(batchFile, std::ios::binary) << batch;
    ::setenv("QV_REAL_LOG", log.c_str(), 1);
    const platform::CapturedRun program =
        platform::runCaptured(platform::testing::installedProgram("qvbatch", folder),
                              {batchFile.filename().string()}, {}, folder);
    const std::map<std::string, std::string> programFiles = filesUnder(folder);

    fresh();
    std::ofstream(batchFile, std::ios::binary) << batch;
    const fs::path outFile = scratch.path() / "out.txt", errFile = scratch.path() / "err.txt";
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    platform::BatchOptions options;
    options.programFolder = platform::testing::InstalledProgramFolder::instance().folder();
    options.workDir = folder;
    options.in = in;
    options.out = out;
    options.err = err;
    const int status = platform::runBatchFile(batchFile, {}, options);
    ::close(out);
    ::close(err);
    ::close(in);
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(program.exitCode, status);
    EXPECT_EQ(program.out, bytesOfBatchFile(outFile));
    EXPECT_EQ(program.err, bytesOfBatchFile(errFile));
    EXPECT_EQ(programFiles, filesUnder(folder));
    // The engine's log is the real one, beside the input.
    EXPECT_EQ(programFiles.at(names.baseName + ".log"), bytesOfBatchFile(log));
    EXPECT_NE(program.out.find("** Gaussian Start **"), std::string::npos) << program.out;
  }
  ::unsetenv("QV_REAL_LOG");
  std::cout << "[          ] " << ran << " of " << inputs.size() << " Gaussian inputs run\n";
  EXPECT_GT(ran, 0) << "no Gaussian input of the corpus came with its log";
  EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
}

// A batch's copy and move onto a file that cannot be written whole (a full disk) leave the old
// file byte for byte, say which file and why, and fail the batch.
TEST(BatchProgram, ACopyThatCannotBeWrittenKeepsTheOldFile) {
  TempFolder scratch;
  const fs::path folder = scratch.path();
  std::ofstream(folder / "big.dat", std::ios::binary) << std::string(64 * 1024, 'n');
  for (const char* command : {"copy big.dat out.dat", "copy /y big.dat out.dat"}) {
    SCOPED_TRACE(command);
    std::ofstream(folder / "out.dat", std::ios::binary) << "old copy\n";
    std::ofstream(folder / "run.bat", std::ios::binary) << command << "\r\n";
    const platform::CapturedRun ran = platform::testing::runOnFullDisk(
        platform::testing::installedProgram("qvbatch", folder), {"run.bat"}, folder, {}, 8);
    EXPECT_NE(ran.exitCode, 0);
    EXPECT_NE(ran.err.find("out.dat: cannot write: File too large"), std::string::npos) << ran.err;
    EXPECT_EQ(bytesOfBatchFile(folder / "out.dat"), "old copy\n");
    EXPECT_EQ(platform::testing::leftoverTemporaries(folder), std::vector<std::string>{});
  }
}

}  // namespace

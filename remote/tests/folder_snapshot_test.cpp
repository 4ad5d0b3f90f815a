#include "remote/folder_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace remote {
namespace {

class FolderSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_snapshot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    for (const auto& item : fs::directory_iterator(dir)) {
      if (!item.is_regular_file()) continue;
      std::ifstream in(item.path(), std::ios::binary);
      all[item.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }
  fs::path dir;
};

// Made, rewritten (also to the same size), removed: each is put back; a sub-folder's files
// are not the snapshot's.
TEST_F(FolderSnapshotTest, RestoreLeavesTheFolderToTheByte) {
  put("mol.gjf", "#p hf\r\n\r\nwater\r\n");
  put("quorva_script.txt", "#!/bin/sh\r\nearlier\r\n");
  put("gone.in", "units real\n");
  const auto before = files();
  const FolderSnapshot snapshot(dir);
  put("mol.gjf", "#p hf\r\n\r\nWATER\r\n");  // same size, other bytes
  put("quorva_script.txt", "#!/bin/sh\n");
  put("mol.gjf_unix", "#p hf\n");
  put("quorva_ftp.txt", "quit\r\n");
  fs::remove(dir / "gone.in");
  std::ofstream(dir / "sub" / "staged.txt") << "kept\n";
  const auto done = snapshot.restore();
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(done.notRestored.empty());
  EXPECT_EQ(done.touched.size(), 5u);
  EXPECT_TRUE(fs::exists(dir / "sub" / "staged.txt"));
}

// A file too large to keep is named when it was changed, and left as it is now.
TEST_F(FolderSnapshotTest, AChangedFileWhoseBytesWereNotKeptIsNamed) {
  put("big.trr", std::string(64, 'x'));
  put("small.txt", "a\n");
  const FolderSnapshot snapshot(dir, 16);
  put("big.trr", std::string(80, 'y'));
  put("small.txt", "b\n");
  const auto done = snapshot.restore();
  ASSERT_EQ(done.notRestored.size(), 1u);
  EXPECT_EQ(fs::path(done.notRestored[0]).filename(), "big.trr");
  EXPECT_EQ(files().at("small.txt"), "a\n");
  EXPECT_EQ(files().at("big.trr"), std::string(80, 'y'));
}

// What another program writes into the folder meanwhile (a local run's growing log, the file it
// makes) is not the job's: a restore limited to the job's own names leaves it as it is now.
TEST_F(FolderSnapshotTest, RestoreLeavesFilesThatAreNotTheJobsAlone) {
  put("mol.gjf", "#p hf\r\n\r\nwater\r\n");
  put("run.log", " Entering Gaussian System\n");
  const FolderSnapshot snapshot(dir);
  put("mol.gjf_unix", "#p hf\n");
  put("run.log", " Entering Gaussian System\n SCF Done\n");
  put("run.chk", "checkpoint");
  const auto ours = [](const std::string& name) { return name.rfind("mol", 0) == 0; };
  const auto done = snapshot.restore(ours);
  EXPECT_FALSE(fs::exists(dir / "mol.gjf_unix"));
  EXPECT_EQ(files().at("run.log"), " Entering Gaussian System\n SCF Done\n");
  EXPECT_EQ(files().at("run.chk"), "checkpoint");
  EXPECT_EQ(done.touched.size(), 1u);
}

}  // namespace
}  // namespace remote

// Files opened through the format table in a program without windows (a batch mode, a console
// tool): what a read cannot do, or goes past, reaches its caller in the words the window shows;
// no box opens, and a refused file leaves the molecule shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/hooks.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/read_progress.h"
#include "model/tests/thrown_by.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

class HeadlessReadTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // The plot files of an output go into the working folder.
    fs::current_path(m_dir.path());
    qm::hooks() = qm::Hooks{};
    storeWater();
  }
  void TearDown() override {
    qm::hooks() = qm::Hooks{};
    FileioTest::TearDown();
  }
};

TEST_F(HeadlessReadTest, RefusalsAndNotesReachTheCaller) {
  const std::string log = m_dir.write(
      "water.log",
      model::testing::TempDir::read(qvSourcePath("engines/qm/gaussian/tests/data/water_opt.log")));
  const struct {
    const char* label;
    std::string path;
    std::string refusal;  // empty: the file reads
    int atoms;            // in the store afterwards
  } cases[] = {
      {"a CNDO/S listing without its molecule", m_dir.write("bare.lst", " nothing here\n"),
       m_dir.file("bare.lst") + "\r\nCoordinate not found", 3},
      {"a MOSF output without the UV-Vis window", m_dir.write("w.oms", "transitions\n"),
       "The UV-Vis window is not available in this version", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(model::testing::thrownBy([&] { (void)fileio::readMolecule(c.path); }), c.refusal);
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    EXPECT_EQ(model::Store().AtomElement[1], 8);
  }

  // What the read goes past is a note: the file reads all the same.
  const struct {
    const char* label;
    std::string path;
    std::string note;
    int atoms;
  } notes[] = {
      {"a processor count that is no number",
       m_dir.write("w.gjf", "%nproc=many\r\n# hf\r\n\r\nw\r\n\r\n0 1\r\nH\r\nH 1 0.74\r\n\r\n"),
       "'many' is not a valid integer value", 2},
      {"a Gaussian output without the MO plot window", log,
       "The MO plot window is not available in this version", 3},
  };
  for (const auto& c : notes) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> told;
    model::ReadProgress progress;
    progress.note = [&told](const std::string& text) { told.push_back(text); };
    ASSERT_TRUE(fileio::readMolecule(c.path, progress));
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    EXPECT_EQ(told, std::vector<std::string>{c.note});
  }
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace registry

#include "engines/qm/forms/engine_frame_import.h"

#include <gtest/gtest.h>

#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/animation_source.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm {
namespace {

using fileio::animationSource;
using fileio::LineSource;

class EngineFrameImportTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    animationSource() = fileio::AnimationSource{};
  }
  void TearDown() override {
    animationSource() = fileio::AnimationSource{};
    FileioTest::TearDown();
  }
};

TEST_F(EngineFrameImportTest, MopacGeometryReadFromTheWindowsReader) {
  // An archive: the run's lines, then the final geometry with its head.
  const std::string path =
      m_dir.write("run.arc",
                  " SUMMARY OF PM7 CALCULATION\n\n FINAL GEOMETRY OBTAINED\nPM7\nwater\n\n"
                  " O   0.0 1 0.0 1 0.0 1\n H   0.96 1 0.0 1 0.0 1\n H  -0.24 1 0.93 1 0.0 1\n\n"
                  "after the geometry\n");
  animationSource().fr_read = std::make_unique<LineSource>(path);
  std::string line;
  while (animationSource().fr_read->next(line))
    if (line.find("FINAL GEOMETRY OBTAINED") != std::string::npos) break;
  readMOPFrame("dat", "Load_mopac", 0);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MolTitle, "water");
  EXPECT_EQ(model::Store().AnimFrameCount, 10);
  // The whole file at once gives the same molecule.
  readMOPFrame("arc", path, 1);
  EXPECT_EQ(model::Store().AtomCount, 3);
  // A damaged atom line names the file and its line.
  const std::string bad =
      m_dir.write("bad.arc", " FINAL GEOMETRY OBTAINED\nPM7\nw\n\n O  0.0 1 x 1 0.0 1\n");
  animationSource().fr_read = std::make_unique<LineSource>(bad);
  (void)animationSource().fr_read->next(line);
  try {
    readMOPFrame("dat", "Load_mopac", 0);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.arc:5"), std::string::npos) << e.what();
  }
  EXPECT_EQ(model::Store().AtomCount, 3);
}

// Both of GAMESS's input extensions are read as GAMESS inputs, not as MOPAC geometries.
TEST_F(EngineFrameImportTest, GamessInputsOfEitherExtensionReadWhole) {
  const char* const input =
      " $CONTRL RUNTYP=ENERGY $END\n $DATA\nwater\nC1\nO     8.0   0.0 0.0 0.0\n"
      "H     1.0   0.96 0.0 0.0\nH     1.0   -0.24 0.93 0.0\n $END\n";
  for (const char* extension : {"inp", "gms"}) {
    SCOPED_TRACE(extension);
    KeywordText.clear();
    readMOPFrame(extension, m_dir.write(std::string("w.") + extension, input), 1);
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_NE(KeywordText.find("$CONTRL RUNTYP=ENERGY"), std::string::npos) << KeywordText;
  }
}

}  // namespace
}  // namespace qm

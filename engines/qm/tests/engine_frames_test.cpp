#include "engines/qm/engine_frames.h"

#include <gtest/gtest.h>

#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"

namespace qm {
namespace {

using fileio::LineSource;

using EngineFramesTest = fileio::testing::FileioTest;

// A frame is read as a value with the store left empty, the reader left after its blank line.
TEST_F(EngineFramesTest, MopacFrameIsReadAsAValue) {
  LineSource in(m_dir.write("frame.arc",
                            "PM7\nwater\n\n O   0.0 1 0.0 1 0.0 1\n"
                            " H   0.96 1 0.0 1 0.0 1\n\nafter the geometry\n"));
  std::string keywords;
  const fileio::MoleculeData m = readInputFrame("dat", in, keywords);
  ASSERT_EQ(m.atoms.size(), 2u);
  EXPECT_EQ(m.title, "water");
  EXPECT_DOUBLE_EQ(m.atoms[1].x, 0.96);
  EXPECT_EQ(in.line(), 6);
  EXPECT_EQ(model::Store().AtomCount, 0);
}

// Both of GAMESS's input extensions are read as GAMESS inputs with their groups, not as MOPAC
// geometries; MOPAC's own read as MOPAC heads.
TEST_F(EngineFramesTest, FrameKindFollowsTheRegistry) {
  const char* const input =
      " $CONTRL RUNTYP=ENERGY $END\n $DATA\nwater\nC1\nO     8.0   0.0 0.0 0.0\n"
      "H     1.0   0.96 0.0 0.0\nH     1.0   -0.24 0.93 0.0\n $END\n";
  for (const char* extension : {"inp", "gms"}) {
    SCOPED_TRACE(extension);
    EXPECT_TRUE(isGamessInputKind(extension));
    LineSource in(m_dir.write(std::string("w.") + extension, input));
    std::string keywords;
    const fileio::MoleculeData m = readInputFrame(extension, in, keywords);
    EXPECT_EQ(m.atoms.size(), 3u);
    EXPECT_NE(keywords.find("$CONTRL RUNTYP=ENERGY"), std::string::npos) << keywords;
  }
  for (const char* extension : {"dat", "mop", "arc"}) EXPECT_FALSE(isGamessInputKind(extension));
  EXPECT_EQ(model::Store().AtomCount, 0);
}

}  // namespace
}  // namespace qm

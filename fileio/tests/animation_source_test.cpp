/*
 * Checks how multi-record SDF and MOL2 files become a list of animation frames that are read one
 * at a time into the main molecule. An import fills the shared animationSource() with labels and
 * fires the import handlers; a frame is then sought and parsed into model::Store(). The tests
 * count "reset" lines in the debug log to tell a rewind to the file's start from a step forward.
 * Both the source and the store are global, so the fixture clears the source around each test.
 */
#include "fileio/animation_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileio/forms/animation_frames.h"
#include "fileio/mol2_format.h"
#include "fileio/sdf_format.h"
#include "fileio_fixture.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/parse_error.h"

namespace fileio {
namespace {

// Atom 1 is the heavy centre at the origin and the hydrogens sit one unit out along +x, +y, +z and
// -z, so at most four get distinct places. Bonds use 1-based atom numbers: hydrogen h = 0 is atom
// 2.
MoleculeData molecule(const std::string& title, int hydrogens, int heavy) {
  MoleculeData m;
  m.title = title;
  MoleculeAtom centre;
  centre.symbol = heavy == 8 ? "O" : heavy == 7 ? "N" : "C";
  centre.element = heavy;
  m.atoms.push_back(centre);
  for (int h = 0; h < hydrogens; ++h) {
    MoleculeAtom a;
    a.symbol = "H";
    a.element = 1;
    a.x = h == 0 ? 1.0 : 0.0;
    a.y = h == 1 ? 1.0 : 0.0;
    a.z = h >= 2 ? (h == 2 ? 1.0 : -1.0) : 0.0;
    m.atoms.push_back(a);
    m.bonds.push_back({1, h + 2, 1});
  }
  return m;
}

class AnimationSourceTest : public testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Both handlers capture this, so TearDown must remove them by these ids before the fixture is
    // destroyed.
    m_import = animationImportHandlers().add([this] { ++m_imports; });
    m_log = model::debugLogHandlers().add([this](const std::string& line) {
      if (line == "reset") ++m_resets;
    });
    animationSource() = AnimationSource{};
  }
  void TearDown() override {
    animationImportHandlers().remove(m_import);
    model::debugLogHandlers().remove(m_log);
    animationSource() = AnimationSource{};
    FileioTest::TearDown();
  }
  // Frame k into the main molecule the way the window's frame readers do it.
  void showSdf(int k) {
    std::string last;
    // False means there is nothing to read, as when the frame is already shown, and the store
    // stays untouched. The seek has by then consumed the record's title line, so it is handed on
    // through SdfRecordHeader.
    if (fileio::seekAnimationFrame(animationSource(), k, false, last)) {
      model::Store().SdfRecordHeader = last + "\r\n";
      ReadSDFRecord();
    }
  }
  void showMol2(int k) {
    std::string last;
    if (fileio::seekAnimationFrame(animationSource(), k, true, last)) readMOL2();
  }
  int m_imports = 0, m_resets = 0, m_import = 0, m_log = 0;
};

TEST_F(AnimationSourceTest, SdfRecordsAreListedAndReadOneAtATime) {
  std::string water = sdfRecordText(molecule("water", 2, 8), true);
  // An energy in the first record's comment line and data items in the second.
  water.replace(water.find("\n\n") + 1, 0, "MMFF94 ,E = -76.25");
  // Written without its "$$$$" line, so that the data items can follow and close the record
  // themselves.
  std::string methane = sdfRecordText(molecule("methane", 4, 6), false);
  methane += "> <idnumber>\n12345\n\n> <no>\n7\n\n$$$$\n";
  const std::string ammonia = sdfRecordText(molecule("ammonia", 3, 7), true);
  const std::string path = m_dir.write("three.sdf", water + methane + ammonia);
  EXPECT_EQ(impSDF(path), "");

  const AnimationSource& source = animationSource();
  EXPECT_EQ(m_imports, 1);
  EXPECT_EQ(source.LabelProg, "SDF");
  EXPECT_EQ(source.LabelFile, path);
  EXPECT_EQ(source.nplot, "6");
  EXPECT_TRUE(source.reloadEnabled);
  ASSERT_EQ(source.List1.size(), 3u);
  EXPECT_EQ(source.List1[0], "1 water MMFF94 ,E = -76.25");
  EXPECT_EQ(source.List1[1], "2 methane   <idnumber>;12345  <no>;7");
  EXPECT_EQ(model::Store().AnimFrameIndex[1], 1);
  // Frame starts are 1-based file lines. The water record takes 11: three header lines, the counts
  // line, 3 atoms, 2 bonds, "M  END" and "$$$$".
  EXPECT_EQ(model::Store().AnimFrameIndex[2], 1 + 11);

  showSdf(0);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MolTitle, "water");
  EXPECT_EQ(model::Store().SdfRecordHeader, "water\r\n");
  EXPECT_EQ(m_resets, 1);
  // Forward without going back to the start; the same frame again reads nothing.
  showSdf(2);
  EXPECT_EQ(model::Store().MolTitle, "ammonia");
  EXPECT_EQ(model::Store().AtomCount, 4);
  // A marker that a second read of the frame would overwrite.
  model::Store().AtomX[1] = 42;
  showSdf(2);
  EXPECT_EQ(model::Store().AtomX[1], 42);
  EXPECT_EQ(m_resets, 1);
  // Back: from the start again, with the hidden scale factor applied.
  animationSource().factor = "2.0";
  showSdf(1);
  EXPECT_EQ(m_resets, 2);
  EXPECT_EQ(model::Store().MolTitle, "methane");
  EXPECT_EQ(model::Store().AtomCount, 5);
  // Atom 2 is the first hydrogen, written at x = 1.0 and doubled by the factor.
  EXPECT_DOUBLE_EQ(model::Store().AtomX[2], 2.0);
  // Methane takes 21 lines: 14 up to "M  END" and 7 of data items with the closing "$$$$".
  EXPECT_EQ(model::Store().AnimFrameIndex[3], 1 + 11 + 21);
}

TEST_F(AnimationSourceTest, Mol2MoleculesSteppedForwardAndBack) {
  MoleculeData water = molecule("water", 2, 8), methane = molecule("methane", 4, 6);
  const std::string path =
      m_dir.write("three.mol2", mol2Text(water) + mol2Text(methane) + mol2Text(water));
  EXPECT_EQ(importMol2Animation(path), "");
  const AnimationSource& source = animationSource();
  EXPECT_EQ(source.LabelProg, "MOL2");
  ASSERT_EQ(source.List1.size(), 3u);
  EXPECT_EQ(source.List1[1], "2 methane");
  for (int k : {0, 1, 2, 1, 0}) {
    SCOPED_TRACE(k);
    showMol2(k);
    EXPECT_EQ(model::Store().AtomCount, k == 1 ? 5 : 3);
    EXPECT_EQ(model::Store().BondCount, k == 1 ? 4 : 2);
  }
  // One rewind for the first frame and one for each of the two steps back (2 to 1, 1 to 0).
  EXPECT_EQ(m_resets, 3);
}

TEST_F(AnimationSourceTest, UnreadableFilesKeepThePreviousSource) {
  const std::string good = m_dir.write("one.sdf", sdfRecordText(molecule("water", 2, 8), true));
  EXPECT_EQ(impSDF(good), "");
  const std::string empty = m_dir.write("empty.sdf", "");
  EXPECT_THROW((void)impSDF(empty), model::ParseError);
  EXPECT_THROW((void)importMol2Animation(m_dir.write("none.mol2", "no molecule here\n")),
               model::ParseError);
  EXPECT_THROW((void)impSDF(m_dir.file("missing.sdf")), model::FileError);
  EXPECT_EQ(animationSource().LabelFile, good);
  EXPECT_EQ(m_imports, 1);
  // A damaged record reports its file and line and leaves the molecule as it was.
  const std::string damaged =
      m_dir.write("damaged.sdf", "water\n  x\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n");
  // Listing the records does not parse their atoms, so the import succeeds and the error appears
  // only when the frame is shown.
  EXPECT_EQ(impSDF(damaged), "");
  model::addAtom("C", 6, 0, 0, 0);
  try {
    showSdf(0);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("damaged.sdf:4"), std::string::npos) << e.what();
  }
  EXPECT_EQ(model::Store().AtomCount, 1);
}

}  // namespace
}  // namespace fileio

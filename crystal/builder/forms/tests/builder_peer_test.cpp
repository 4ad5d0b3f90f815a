// gemmi reads the P 1 CIF files the builder saves: the unit-cell sites it finds there are
// those it finds in the opened fixture, repeated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/builder/forms/frame_options.h"
#include "crystal/builder/forms/frame_save.h"
#include "crystal/builder/forms/tests/builder_fixture.h"
#include "crystal/tests/gemmi_sites.h"

namespace crystal::builder::testing {
namespace {

using BuilderPeerTest = BuilderFixture;

TEST_F(BuilderPeerTest, SavedRepeatedCellsKeepTheFixturesSites) {
  open();
  for (const char* name : {"nacl.cif", "si_origin1.cif", "rutile.cif"}) {
    SCOPED_TRACE(name);
    builder->ChangeMode(SOLID_MODE_CRYSTAL);
    builder->Show();
    ASSERT_TRUE(builder->ReadFile(data(name)));
    wizard().FrameOptions->find<ui::Button>("RepeatPA").userClick();
    ASSERT_EQ(crystal().m_nA, 2);
    const std::string saved = work.file(std::string("saved_") + name);
    dialogs.answerFile(saved);
    dialogs.answerMessage(ui::mrOk);
    wizard().FrameSave->SaveClick();
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::vector<Site> expected;
    for (const Site& s : gemmiSites(data(name)))
      for (int i = 0; i < 2; ++i)
        expected.push_back({s.number, (s.x + i) / 2, s.y, s.z, s.occupancy});
    expectSameSites(expected, gemmiSites(saved));
  }
}

}  // namespace
}  // namespace crystal::builder::testing

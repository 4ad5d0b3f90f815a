// gemmi reads the P 1 CIF files the builder saves: the unit-cell sites it finds there are
// those it finds in the opened fixture, repeated.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/builder/forms/frame_cut.h"
#include "crystal/builder/forms/frame_insert_vacuum.h"
#include "crystal/builder/forms/frame_options.h"
#include "crystal/builder/forms/frame_reform.h"
#include "crystal/builder/forms/frame_save.h"
#include "crystal/builder/forms/tests/builder_fixture.h"
#include "crystal/tests/gemmi_sites.h"

namespace crystal::builder::testing {
namespace {

class BuilderPeerTest : public BuilderFixture {
 protected:
  // Saves the builder's crystal through the save step and returns the file.
  std::string saveAs(const std::string& file) {
    dialogs.answerFile(file);
    dialogs.answerMessage(ui::mrOk);
    wizard().FrameSave->SaveClick();
    return file;
  }
};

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

// With its space group the file holds only the asymmetric unit; gemmi finds the same sites in
// the cell as in the fixture. A repeated crystal is refused: the group describes one cell.
TEST_F(BuilderPeerTest, SavedWithTheSpaceGroupKeepsTheFixturesSites) {
  open();
  for (const char* name : {"nacl.cif", "si_origin1.cif", "rutile.cif"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(builder->ReadFile(data(name)));
    wizard().FrameSave->SaveOption->userSelect(1);
    const std::string saved = work.file(std::string("group_") + name);
    saveAs(saved);
    ASSERT_TRUE(std::filesystem::exists(saved));
    expectSameSites(gemmiSites(data(name)), gemmiSites(saved));
    // Read back by the builder, the group and the cell's atoms are those of the fixture.
    const int group = crystal().m_iSG;
    const std::size_t atoms = ourSites(crystal()).size();
    ASSERT_TRUE(builder->ReadFile(saved));
    EXPECT_EQ(crystal().m_iSG, group);
    EXPECT_EQ(ourSites(crystal()).size(), atoms);
  }
  // The builder's own cubic group: sodium chloride from two atoms of Fm-3m.
  builder->Init();
  wizard().FrameLattice->SpaceGroup2->userSelect(224);
  wizard().FrameLattice->LatticeAA->userSetText("5.64");
  EXPECT_EQ(wizard().FrameLattice->LatticeAA->userKeyPress(13), 0U);
  ASSERT_DOUBLE_EQ(crystal().GetCC(), 5.64);
  model::TAtom na, cl;
  na.m_number = 11;
  cl.m_number = 17;
  cl.m_position = {0.5, 0.5, 0.5};
  crystal().m_FracAsym.DeleteAll();
  crystal().m_FracAsym.Add(na);
  crystal().m_FracAsym.Add(cl);
  const std::string rocksalt = saveAs(work.file("rocksalt.cif"));
  const std::vector<Site> sites = gemmiSites(rocksalt);
  EXPECT_EQ(sites.size(), 8u);
  wizard().FrameOptions->find<ui::Button>("RepeatPA").userClick();
  dialogs.answerFile(work.file("repeated.cif"));
  dialogs.answerMessage(ui::mrOk);
  wizard().FrameSave->SaveClick();
  EXPECT_FALSE(work.exists("repeated.cif"));
  EXPECT_EQ(dialogs.messages().back(),
            "The space group describes one cell: set the repeats to 1, or save as P1.");
}

double cellVolume(const model::TCrystal& c) {
  return std::fabs(c.m_vA * model::TVector3::OuterProd(c.m_vB, c.m_vC));
}

TEST_F(BuilderPeerTest, SiliconCleavedAlong111KeepsTheBulkDensity) {
  open();
  ASSERT_TRUE(builder->ReadFile(data("si_origin1.cif")));
  const double bulk = 8 / cellVolume(crystal());
  item("MenuItemCleavePlane").userClick();
  wizard().FrameCut->EditMiller1->userSetText("1");
  wizard().FrameCut->EditMiller2->userSetText("1");
  wizard().Next->userClick();
  ASSERT_TRUE(wizard().FrameReform->Execute->Enabled());
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerMessage(ui::mrOk);
  wizard().FrameReform->Execute->userClick();
  ASSERT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CRYSTAL);
  const std::string saved = saveAs(work.file("si111.cif"));
  const std::vector<Site> sites = gemmiSites(saved);
  ASSERT_FALSE(sites.empty());
  EXPECT_NEAR(sites.size() / cellVolume(crystal()), bulk, bulk * 1e-6);
}

TEST_F(BuilderPeerTest, SiliconSlabWithVacuumAlong001) {
  open();
  ASSERT_TRUE(builder->ReadFile(data("si_origin1.cif")));
  const double c0 = crystal().GetCC();
  dialogs.answerMessage(ui::mrYes);
  item("MenuItemInsertVacuum").userClick();
  TFrameInsertVacuum& vacuum = *wizard().FrameInsertVacuum;
  vacuum.EditVacuum->userSetText("10");
  vacuum.EditVacuum->userKeyPress(13);
  // The slab cell's own atoms, without the images drawn on the other faces.
  const int shown = builder->m_Model.m_Slab.m_FracAsym.GetCount();
  vacuum.ButtonOK->userClick();
  builder->m_Model.RebuildAtomsBonds();
  const std::string saved = saveAs(work.file("si001.cif"));
  const std::vector<Site> sites = gemmiSites(saved);
  EXPECT_NEAR(crystal().GetCC(), c0 + 10, 1e-9);
  // The builder showed the far-face layer too; gemmi keeps it as the slab's top.
  EXPECT_EQ(static_cast<int>(sites.size()), shown);
  const model::TCrystal& c = crystal();
  for (std::size_t i = 0; i < sites.size(); ++i)
    for (std::size_t j = i + 1; j < sites.size(); ++j) {
      const auto d = [](double a, double b) { return a - b - std::round(a - b); };
      const model::TVector3 v = c.m_vA * d(sites[i].x, sites[j].x) +
                                c.m_vB * d(sites[i].y, sites[j].y) +
                                c.m_vC * d(sites[i].z, sites[j].z);
      EXPECT_GT(v.Norm(), 0.5) << i << " " << j;
    }
}

}  // namespace
}  // namespace crystal::builder::testing

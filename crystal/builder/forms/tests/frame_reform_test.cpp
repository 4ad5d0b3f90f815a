/*
 * Checks the second step of cleaving, where four lattice points O, A, B and C define a new unit
 * cell. The fixture gets there by the menu and Next, because the cell is proposed on the plane of
 * the first step. The model keeps the four points as positions, not as vectors, so the tests
 * subtract O before comparing lengths and directions. A point is set by selecting an atom in the
 * model and clicking its button, and Execute then turns the cell into a plain P 1 crystal.
 */
#include "crystal/builder/forms/frame_reform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"

namespace crystal::builder::testing {
namespace {

using model::TVector3;
using ui::mrYes;

// The one-carbon simple cubic crystal (a = 5 Å), cleaved along 0 0 1, at the cell step.
class FrameReformTest : public BuilderFixture {
 protected:
  FrameReformTest() {
    open();
    item("MenuItemCleavePlane").userClick();
    wizard().Next->userClick();
  }
  TFrameReform& reform() { return *wizard().FrameReform; }
  TCrystalModel& model() { return builder->m_Model; }
  // The displayed atom at o + d, or -1.
  int atomAt(const TVector3& d) {
    const TVector3 p = model().m_vReformO + d;
    // The first atom close enough to the point is taken; callers must rule out -1 before they
    // select it.
    for (int i = 0; i < model().m_Atoms.GetCount(); ++i)
      if ((model().m_Atoms.Item(i).GetPosition() - p).Norm2() < 1e-6) return i;
    return -1;
  }
};

TEST_F(FrameReformTest, ProposesTheCubicCellOnThePlane) {
  ASSERT_TRUE(reform().Visible());
  EXPECT_EQ(wizard().LabelStep->Caption(), "Step 2/2 : Transform Unit Cell");
  EXPECT_TRUE(dialogs.messages().empty());
  const TVector3 o = model().m_vReformO;
  const TVector3 a = model().m_vReformA - o;
  const TVector3 b = model().m_vReformB - o;
  const TVector3 c = model().m_vReformC - o;
  EXPECT_NEAR(a.Norm(), 5, 1e-9);
  EXPECT_NEAR(b.Norm(), 5, 1e-9);
  // The product of two vectors is the scalar one, so 0 means a right angle.
  EXPECT_NEAR(a * b, 0, 1e-9);
  EXPECT_NEAR(c.z, -5, 1e-9);  // below the plane
  // A positive triple product makes the cell right-handed even though c points down.
  EXPECT_GT(TVector3::OuterProd(a, b) * c, 0);
  EXPECT_EQ(reform().VectorO->Text(), TFrameReform::MakeText(o));
  EXPECT_TRUE(reform().Execute->Enabled());
}

TEST_F(FrameReformTest, SetButtonsRefuseWhatIsNoNewLatticePoint) {
  const TVector3 o = model().m_vReformO;
  const TVector3 a = model().m_vReformA - o;
  struct Case {
    const char* button;
    TVector3 at;  // from O; the first case selects nothing
    const char* message;
  };
  // The points tried are O itself, a point twice as far along O->A, the point held by B, and B's
  // point again for A. The last one gets the direction message, not the one about an atom already
  // in use.
  const Case cases[] = {
      {"SetA", {0, 0, 0}, "This atom has already selected as a primitive."},
      {"SetB", a * 2, "Vector O->B is the same direction as O->A."},
      {"SetC", model().m_vReformB - o, "This atom has already selected as a primitive."},
      {"SetA", model().m_vReformB - o, "Vector O->A is the same direction as O->B."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const int atom = atomAt(c.at);
    ASSERT_GE(atom, 0);
    model().SetSelectedAtom(atom);
    // Taken before the click, so that a refusal can be seen to leave B where it was.
    const TVector3 before = model().m_vReformB;
    dialogs.answerMessage(ui::mrOk);
    reform().find<ui::Button>(c.button).userClick();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_EQ(model().m_vReformB, before);
  }
  // The loop leaves an atom selected, which would hide the message for an empty selection.
  model().ClearSelectedAtom();
  dialogs.answerMessage(ui::mrOk);
  reform().SetA->userClick();
  EXPECT_EQ(dialogs.messages().back(), "No atom is selected. Please click and select an atom.");
}

TEST_F(FrameReformTest, MovingTheOriginCarriesTheSetPoints) {
  const TVector3 o = model().m_vReformO;
  const TVector3 a = model().m_vReformA;
  // The origin moves by exactly O->B, so A must move by the same vector and the cell keeps its
  // shape.
  const TVector3 step = model().m_vReformB - o;
  const int atom = atomAt(step);
  ASSERT_GE(atom, 0);
  model().SetSelectedAtom(atom);
  reform().SetO->userClick();
  EXPECT_EQ(model().m_vReformO, o + step);
  EXPECT_EQ(model().m_vReformA, a + step);
}

TEST_F(FrameReformTest, ExecuteNeedsAFullCellWithVolume) {
  // A flat cell: C put in the plane of O, A and B.
  model().m_vReformC = model().m_vReformA + (model().m_vReformB - model().m_vReformO);
  dialogs.answerMessage(ui::mrOk);
  reform().Execute->Click();
  EXPECT_EQ(dialogs.messages().back(), "Set O, A, B and C to atoms that span a unit cell first.");
  // A refusal leaves the model in cleave mode.
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CLEAVE);
}

TEST_F(FrameReformTest, ExecuteMakesAP1CellAndReturns) {
  // Two dialogs are answered in this order: Yes to the question, then OK to the closing message.
  dialogs.answerMessage(mrYes);
  dialogs.answerMessage(ui::mrOk);
  reform().Execute->userClick();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CRYSTAL);
  EXPECT_EQ(crystal().m_strHM, "P 1");
  EXPECT_EQ(crystal().m_iSG, 1);
  EXPECT_EQ(crystal().m_nA * crystal().m_nB * crystal().m_nC, 1);
  // The new cell keeps the volume of the old one, 5 * 5 * 5 = 125, and so holds one carbon.
  EXPECT_NEAR(crystal().GetAA() * crystal().GetBB() * crystal().GetCC(), 125, 1e-6);
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 1);
  EXPECT_EQ(reform().VectorO->Text(), "0.000000 0.000000 0.000000");
  EXPECT_EQ(dialogs.messages().back(), "Transformation of unit cell was successfully finished.");
}

}  // namespace
}  // namespace crystal::builder::testing

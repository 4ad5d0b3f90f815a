/*
 * Drives the four-view frame, the control panel and the controller together through a test window
 * over a small rutile model. The tests act as a user would, by clicks, drags and slider moves, or
 * call the controller directly. They then check the cameras, the shared view parameters, the
 * slider positions and the pictures. The window records the requests that reach the builder's side
 * in a list of strings, whose order counts. The fixture builds a fresh window for each test, so a
 * drag or a zoom in one does not carry over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/views/forms/tests/crystal_views_form.h"
#include "model/process_globals.h"
#include "ui/container_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace crystal::views::testing {
namespace {

using model::TVector3;

// Gives each test a window with a filled model that has been drawn once. The members are set up in
// a needed order: the element table first, then the program folder, then the window that uses
// both.
class FramesTest : public ui::testing::FormFixture {
 protected:
  FramesTest() : elements(shippedElements()) {
    // Must come before the form is made, as the panel looks for its logo in this folder while it
    // is constructed. The slash is needed because the icon's path is appended directly.
    model::AppPath = program.path().string() + "/";
    form = &app->CreateForm<TFormCrystalViews>(elements);
    makeRutile(form->m_Model, 2);
    // The model is filled after the window was built, so the views need a drawing to show it.
    form->FrameThreeView().UpdateView();
  }
  // The path is global to the process and would otherwise reach later tests.
  ~FramesTest() override { model::AppPath.clear(); }

  // Returns a copy, so a camera saved before an action stays as it was.
  TCamera camera(int i) { return form->view(i).m_Camera; }
  // A drag of the user in view i: down at `from`, moves by each step with the buttons held,
  // then up.
  void drag(int i, ui::TShiftState buttons, std::initializer_list<TPixel> steps) {
    ui::PaintBox& box = form->picture(i);
    // The centre of a view in the 400 x 300 layout. The steps are offsets from the last point, not
    // positions.
    TPixel p{200, 150};
    const ui::MouseButton button =
        buttons & ui::ssRight ? ui::MouseButton::Right : ui::MouseButton::Left;
    box.userMouseDown(button, buttons, p.x, p.y);
    for (const TPixel& step : steps) {
      p = p + step;
      box.userMouseMove(buttons, p.x, p.y);
      // The flag lives in the parameters shared by the views, so it can be checked here whichever
      // view is dragged.
      EXPECT_TRUE(form->m_ViewParam.m_bDragging);
    }
    // On release the button is no longer in the shift state; only Shift may remain.
    box.userMouseUp(button, buttons & ui::ssShift, p.x, p.y);
    EXPECT_FALSE(form->m_ViewParam.m_bDragging);
  }

  model::TAtomParam elements;
  TFormCrystalViews* form = nullptr;
};

TEST_F(FramesTest, IsWellFormed) {
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(form->FrameThreeView().ButtonAR->Caption(), "a*");
  EXPECT_TRUE(form->FrameThreeView().ButtonAR->Font().Bold);
  EXPECT_EQ(form->FrameThreeView().GetFrameView(2)->Name(), "FrameView2");
  // Index 4 is the first one past the last view.
  EXPECT_EQ(form->FrameThreeView().GetFrameView(4), nullptr);
}

TEST_F(FramesTest, TakesItsArgumentsInEitherOrder) {
  // Uses the constructor that takes its arguments in the reverse order and delegates to the main
  // one.
  auto& other =
      form->add<TFrameThreeView>("OtherThreeView", nullptr, ViewClassOf<TCrystalView>(), elements,
                                 form->m_Model, form->m_Controller, form->m_ViewParam);
  EXPECT_EQ(other.m_Model, &form->m_Model);
  EXPECT_EQ(other.m_ViewParam, &form->m_ViewParam);
  // The view's dynamic type shows that the view class got through the delegation as well.
  EXPECT_NE(dynamic_cast<TCrystalView*>(other.GetFrameView(0)->m_View.get()), nullptr);
}

TEST_F(FramesTest, LaysOutOneOrFourViews) {
  form->setThreeView(true);
  // Half of 801 is 400, with the odd pixel left unused at the right. The height under the 27-pixel
  // strip is 600, so the second row starts at 27 + 300 = 327.
  const struct { int left, top; } places[] = {{0, 27}, {400, 27}, {0, 327}, {400, 327}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TFrameView& frame = *form->FrameThreeView().GetFrameView(i);
    EXPECT_TRUE(frame.Visible());
    EXPECT_EQ(frame.Left(), places[i].left);
    EXPECT_EQ(frame.Top(), places[i].top);
    EXPECT_EQ(form->picture(i).Width(), 400);
    EXPECT_EQ(form->picture(i).Height(), 300);
    // The picture is made anew at the new size, so the image centre is the view's.
    EXPECT_EQ(frame.Image->Picture().Width(), 400);
    EXPECT_EQ(frame.Image->Picture().Height(), 300);
  }
  form->setThreeView(false);
  EXPECT_EQ(form->picture(0).Width(), 801);
  // A single view takes all the height below the strip: 627 - 27 = 600.
  EXPECT_EQ(form->picture(0).Height(), 600);
  EXPECT_EQ(form->FrameThreeView().GetFrameView(0)->Image->Picture().Width(), 801);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(form->FrameThreeView().GetFrameView(i)->Visible());
}

TEST_F(FramesTest, ViewsStartWithTheirOwnCameras) {
  form->m_ViewParam.m_bCentering = false;
  const struct {
    TVector3 eye, up;
    bool rotatable;
  } cameras[] = {
      {{0, 0, 10}, {0, 1, 0}, true},
      {{0, 0, 10}, {0, -1, 0}, false},
      {{10, 0, 0}, {0, 0, 1}, false},
      {{0, 10, 0}, {0, 0, 1}, false},
  };
  // A second window is used because the fixture has already drawn its own, and drawing with
  // centring on can move a camera from its starting place.
  TFormCrystalViews& fresh = app->CreateForm<TFormCrystalViews>(elements);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fresh.view(i).m_Camera.GetEye(), cameras[i].eye);
    EXPECT_EQ(fresh.view(i).m_Camera.GetUp(), cameras[i].up);
    EXPECT_EQ(fresh.view(i).m_Camera.GetAt(), model::kZeroVector);
    EXPECT_EQ(fresh.view(i).m_bRotatable, cameras[i].rotatable);
  }
}

TEST_F(FramesTest, AxisButtonsTurnViewZeroAlongTheCellVectors) {
  // A monoclinic cell, so that a* and c* differ from a and c.
  form->m_Model.m_Crystal.SetConstants(5, 6, 7, 90, 110, 90);
  // The atoms do not follow the new cell constants until they are rebuilt.
  form->m_Model.RebuildAtomsBonds();
  form->setThreeView(true);
  TVector3 lattice[3], reciprocal[3];
  form->m_Model.GetLatticeVector(lattice[0], lattice[1], lattice[2]);
  form->m_Model.GetReciprocalVector(reciprocal[0], reciprocal[1], reciprocal[2]);
  // Each partner is the next cell vector in turn: b for a, c for b, a for c. The reciprocal axes
  // take the same direct vectors as partners, not reciprocal ones.
  const struct {
    const char* button;
    TVector3 direction, partner;
  } cases[] = {
      {"ButtonA", lattice[0], lattice[1]},     {"ButtonB", lattice[1], lattice[2]},
      {"ButtonC", lattice[2], lattice[0]},     {"ButtonAR", reciprocal[0], lattice[1]},
      {"ButtonBR", reciprocal[1], lattice[2]}, {"ButtonCR", reciprocal[2], lattice[0]},
  };
  const TCamera others[3] = {camera(1), camera(2), camera(3)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Measured anew for each button, because each click starts from the camera the previous one
    // left and must keep its distance.
    const double distance = (camera(0).GetEye() - camera(0).GetAt()).Norm();
    ASSERT_TRUE(form->FrameThreeView().find<ui::Button>(c.button).userClick());
    const TVector3 d = c.direction / c.direction.Norm();
    const TVector3 u = c.partner / c.partner.Norm();
    // Compared relative to the at point, so a shift of the whole camera by centring does not
    // matter.
    expectNear(camera(0).GetEye() - camera(0).GetAt(), d * distance);
    // The product is not normalised. For ButtonC the vectors c and a meet at 110 degrees, so the
    // expected up vector has a length of about 0.94.
    expectNear(camera(0).GetUp(), TVector3::OuterProd(d, u));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(camera(i).GetEye(), others[i - 1].GetEye());
  }
}

TEST_F(FramesTest, PanelSlidersMatchTheDefaultsAndSetTheFactors) {
  TFrameViewControl& panel = form->FrameViewControl();
  EXPECT_EQ(panel.SliderZoom->Position(), 95);
  EXPECT_EQ(panel.SliderAtom->Position(), 25);
  EXPECT_EQ(panel.SliderBond->Position(), 10);
  EXPECT_EQ(panel.EditZoom->Text(), "1");
  EXPECT_EQ(panel.EditAtom->Text(), "0.25");
  EXPECT_EQ(panel.EditBond->Text(), "10");
  EXPECT_TRUE(panel.RadioBS2->Checked());
  EXPECT_EQ(panel.Color(), ui::clSkyBlue);

  // 200 / 100 + 0.05 gives 2.05.
  ASSERT_TRUE(panel.SliderZoom->userSetPosition(200));
  EXPECT_DOUBLE_EQ(form->m_ViewParam.m_dFactorZoom, 2.05);
  EXPECT_EQ(panel.EditZoom->Text(), "2.05");
  ASSERT_TRUE(panel.SliderAtom->userSetPosition(50));
  EXPECT_DOUBLE_EQ(form->m_ViewParam.m_dFactorAtom, 0.5);
  ASSERT_TRUE(panel.SliderBond->userSetPosition(15));
  EXPECT_DOUBLE_EQ(form->m_ViewParam.m_dFactorBond, 15);
  // BS2 is checked at the start, so BS1 is clicked first to make a real change.
  ASSERT_TRUE(panel.RadioBS1->userClick());
  EXPECT_EQ(form->m_ViewParam.m_eDrawMethod, DRAW_BS1);
  ASSERT_TRUE(panel.RadioBS2->userClick());
  EXPECT_EQ(form->m_ViewParam.m_eDrawMethod, DRAW_BS2);
  // Typing into an edit changes nothing.
  ASSERT_TRUE(panel.EditZoom->userSetText("3"));
  EXPECT_DOUBLE_EQ(form->m_ViewParam.m_dFactorZoom, 2.05);
}

TEST_F(FramesTest, WheelStepsTheZoomSliderWithinItsRange) {
  // The wheel asks for 3 steps, and the position before the move decides their size. From 95 it
  // goes 5 * 3 up to 110, but from 10 only to 13. From 11 down, 11 - 15 = -4 is held at 0, and
  // from 298 up, 313 is held at 300.
  const struct {
    int from;
    bool up;
    int to;
  } cases[] = {
      {95, true, 110}, {95, false, 80}, {10, true, 13},   {10, false, 7},
      {11, false, 0},  {0, false, 0},   {300, true, 300}, {298, true, 300},
  };
  TFrameViewControl& panel = form->FrameViewControl();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down"));
    // This runs the change handler too, so the zoom factor is right even where the wheel cannot
    // move the slider, as at 300.
    panel.SliderZoom->SetPosition(c.from);
    if (c.up)
      form->m_Controller.OnFormCrystalBuilderMouseWheelUp();
    else
      form->m_Controller.OnFormCrystalBuilderMouseWheelDown();
    EXPECT_EQ(panel.SliderZoom->Position(), c.to);
    EXPECT_DOUBLE_EQ(form->m_ViewParam.m_dFactorZoom, c.to / 100.0 + 0.05);
  }
}

TEST_F(FramesTest, LeftDragTurnsOnlyViewZero) {
  form->setThreeView(true);
  const TCamera before0 = camera(0), before1 = camera(1);
  const ui::Bitmap picture1 = form->picture(1).bitmap();
  // View 1 is not rotatable, so the left drag reaches the controller but leaves the camera alone.
  drag(1, ui::ssLeft, {{10, 0}, {0, 5}});
  EXPECT_EQ(camera(1).GetEye(), before1.GetEye());
  EXPECT_EQ(form->picture(1).bitmap(), picture1);
  drag(0, ui::ssLeft, {{10, 0}});
  // One degree per pixel about the image's up axis (through the at point).
  const TVector3 was = before0.GetEye() - before0.GetAt();
  // The direction from the at point to the eye is what a rotation changes, so the angle is taken
  // between these vectors.
  const TVector3 now = camera(0).GetEye() - camera(0).GetAt();
  EXPECT_NEAR(TVector3::GetAngleBetween(was, now), 10 * model::kDegToRad, 1e-9);
  EXPECT_NE(form->picture(0).bitmap(), picture1);
}

TEST_F(FramesTest, RightDragZoomsAndShiftDragPans) {
  TFrameViewControl& panel = form->FrameViewControl();
  // One step per event: 5 positions above position 10, 1 at or below it.
  drag(0, ui::ssRight, {{10, 0}});  // purely horizontal: out
  // A vertical movement of 0 counts as out, hence 95 - 5 = 90.
  EXPECT_EQ(panel.SliderZoom->Position(), 90);
  drag(0, ui::ssRight, {{0, 4}, {0, 4}});  // down: in
  // Two events make two steps, 90 to 95 to 100; the 4 pixels only give the direction.
  EXPECT_EQ(panel.SliderZoom->Position(), 100);
  panel.SliderZoom->SetPosition(10);
  drag(0, ui::ssRight, {{-3, -1}, {5, 0}});
  // Neither event moves down, so both zoom out, by single steps from position 10: 9, then 8.
  EXPECT_EQ(panel.SliderZoom->Position(), 8);

  form->setThreeView(true);
  const TCamera before1 = camera(1);
  const TVector3 at2 = camera(2).GetAt();
  // Shift is tested before the rotation rule, so a fixed view can be panned.
  drag(2, ui::ssLeft | ui::ssShift, {{34, 0}});
  EXPECT_FALSE(form->m_ViewParam.m_bCentering);
  EXPECT_FALSE(form->MenuItemCentering()->Checked());
  // View 2 looks along -x with y to the right: dragging right moves the scene along +y,
  // the camera along -y, by one unit per 34 pixels times the zoom.
  const double zoom = form->m_ViewParam.m_dFactorZoom;
  // The slider stands at 8 from the drags above, so the zoom is 0.13 and the camera moves about
  // 7.69 units.
  expectNear(camera(2).GetAt(), at2 + TVector3{0, -34 / (34 * zoom), 0});
  EXPECT_EQ(camera(1).GetAt(), before1.GetAt());
}

TEST_F(FramesTest, MouseDownSelectsTheAtomUnderIt) {
  TView& view = form->view(0);
  const int target = 5;
  // Projects the atom's centre to the pixel where the view draws it.
  const TPixel p = view.ToPixel(view.Perspective(view.m_vXYZ[target]));
  form->picture(0).userMouseDown(ui::MouseButton::Left, ui::ssLeft, p.x, p.y);
  form->picture(0).userMouseUp(ui::MouseButton::Left, 0, p.x, p.y);
  // Compared with the view's own hit test rather than with the target, since another atom may lie
  // in front of it at this pixel.
  EXPECT_EQ(form->m_Model.GetSelectedAtom(), view.SelectAtom(p));
  // Rules out a hit test that found nothing, which gives a negative index.
  EXPECT_GE(form->m_Model.GetSelectedAtom(), 0);
  const int selected = form->m_Model.GetSelectedAtom();
  form->picture(0).userMouseDown(ui::MouseButton::Left, ui::ssLeft, 2, 2);  // beside every atom
  EXPECT_EQ(form->m_Model.GetSelectedAtom(), selected);
  ASSERT_TRUE(form->picture(0).userClick());
  EXPECT_EQ(form->calls.back(), "ClearActiveControl");
}

TEST_F(FramesTest, ControllerPassesRequestsToTheBuilder) {
  TCrystalViewController& controller = form->m_Controller;
  const int atoms = form->m_Model.m_Atoms.GetCount();
  // The stored atoms change only when OnUpdateModel rebuilds them, so a larger count below proves
  // the rebuild.
  form->m_Model.m_Crystal.m_nA = 3;
  controller.OnUpdateModel();
  EXPECT_GT(form->m_Model.m_Atoms.GetCount(), atoms);
  controller.OnUpdateViewParam();
  controller.OnSaveFile();
  controller.OnFrameReformExecute();
  form->m_Model.m_Slab.SetConstants(4, 4, 9, 90, 90, 90);
  controller.OnFrameInserVacuumButtonOK();
  // The 9 was set on the slab alone, so finding it here shows that the slab was copied into the
  // crystal.
  EXPECT_EQ(form->m_Model.m_Crystal.GetCC(), 9);
  // The whole list is compared, so a missing, extra or misplaced call fails. The mode is recorded
  // as its number, and 0 is the crystal mode. Redraws leave no entry.
  const std::vector<std::string> expected = {"UpdateMemo", "UpdateMemo", "Finish",
                                             "ChangeModeOnly 0", "ChangeModeOnly 0"};
  EXPECT_EQ(form->calls, expected);
}

TEST_F(FramesTest, LogoIsOptional) {
  TFrameViewControl& panel = form->FrameViewControl();
  // The constructor has already tried to load the logo from the fixture's folder and gone on
  // without it.
  EXPECT_TRUE(panel.Image->Picture().empty());  // no file
  const std::string logo = "icons/hicolor/48x48/apps/quorvalen.png";
  program.write(logo, "not a picture");
  panel.SetImage();
  EXPECT_TRUE(panel.Image->Picture().empty());
  // The odd size and the colour show that the picture really comes from this file.
  ui::Bitmap(7, 5, ui::clRed).SaveToPng(program.file(logo));
  panel.SetImage();
  EXPECT_EQ(panel.Image->Picture().Width(), 7);
  EXPECT_EQ(panel.Image->Picture().pixel(3, 3), ui::clRed);
}

TEST(ViewControllerTest, BaseOperationsAreAbstract) {
  TViewController base;
  EXPECT_THROW(base.OnFrameViewPictureClick(), AbstractError);
  EXPECT_THROW(base.OnFrameViewPictureMouseMove(0, 0, {}), AbstractError);
  EXPECT_THROW(base.OnFrameViewPictureMouseDown(0, {}), AbstractError);
  // The drag's end has a default that does nothing harmful to a caller: unlike the three above it
  // does not throw, so a controller need not override it.
  EXPECT_NO_THROW(base.OnFrameViewPictureDragEnd(0));
}

}  // namespace
}  // namespace crystal::views::testing

// The four-view frame and the view-control panel over rutile, through the Qt binding on the
// display-free platform: the window shows the views' own pictures, and the user's drag turns
// the first view alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "crystal/views/forms/tests/crystal_views_form.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/qt/qt_image.h"
#include "ui/scripted_dialogs.h"

namespace crystal::views::testing {
namespace {

// Delivers the event at once, without the queue, so its handlers have run when this returns. Qt
// separates the button that caused an event from the buttons held: a move has no causing button,
// and a release no longer lists its own button as held.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(p), widget.mapToGlobal(QPointF(p)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// Renders the widget afresh and converts the result, so it can be compared with a view's own
// picture pixel by pixel.
ui::Bitmap grabbed(QWidget& widget) {
  return ui::qt::fromQImage(widget.grab().toImage());
}

TEST(CrystalViewsGui, ShowsTheViewsPicturesAndDragsViewZeroAlone) {
  ui::qt::offscreenApplication();
  const model::TAtomParam elements = shippedElements();
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  auto& form = app.CreateForm<TFormCrystalViews>(elements);
  makeRutile(form.m_Model, 2);
  form.setThreeView(true);
  ui::qt::QtBinding binding(app);
  form.Show();
  QApplication::processEvents();

  QWidget* widgets[4];
  for (int i = 0; i < 4; ++i) {
    widgets[i] = binding.widgetOf(form.picture(i));
    ASSERT_NE(widgets[i], nullptr);
    // The form's frame is 801 x 627, so a view gets 801 / 2 = 400 by (627 - 27) / 2 = 300.
    EXPECT_EQ(widgets[i]->size(), QSize(400, 300));
  }
  const ui::Bitmap& image0 = form.FrameThreeView().GetFrameView(0)->Image->Picture();
  EXPECT_EQ(grabbed(*widgets[0]), image0);
  if (const char* shot = std::getenv("QV_SCREENSHOT"))
    binding.windowOf(form)->grab().save(QString::fromUtf8(shot));

  ui::Bitmap before[4];
  // Taken before the press, since mouse down already redraws the views.
  for (int i = 0; i < 4; ++i) before[i] = grabbed(*widgets[i]);
  const TVector3 eye = form.view(0).m_Camera.GetEye();
  sendMouse(*widgets[0], QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
  // Three moves of 10 pixels each; the frame passes on the difference from the last position, 30
  // pixels in all.
  for (int step = 1; step <= 3; ++step)
    sendMouse(*widgets[0], QEvent::MouseMove, {200 + 10 * step, 150}, Qt::NoButton, Qt::LeftButton);
  sendMouse(*widgets[0], QEvent::MouseButtonRelease, {230, 150}, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();

  EXPECT_NE(form.view(0).m_Camera.GetEye(), eye);
  const ui::Bitmap after0 = grabbed(*widgets[0]);
  EXPECT_NE(after0, before[0]);
  EXPECT_EQ(after0, form.FrameThreeView().GetFrameView(0)->Image->Picture());
  // The fixed views must match to the pixel, although the press redrew them too.
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grabbed(*widgets[i]), before[i]);
  }
}

}  // namespace
}  // namespace crystal::views::testing

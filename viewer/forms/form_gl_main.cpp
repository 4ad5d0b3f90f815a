#include "viewer/forms/form_gl_main.h"

#include <GL/gl.h>

#include <cmath>
#include <filesystem>

#include "model/number_text.h"
#include "model/paths.h"
#include "model/replacing_file.h"
#include "model/settings_location.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "ui/events.h"
#include "ui/image_files.h"
#include "ui/menu_rows.h"
#include "viewer/forms/form_preference.h"
#include "viewer/scene_reader.h"
#include "viewer/trajectory_readers.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace fs = std::filesystem;

namespace {
constexpr int kStatusBarHeight = 19;
// Above this many atoms a list built during a drag uses the wire model.
constexpr int kWireWhileDragging = 2000;

const ui::MenuRow kMenu[] = {
    {"", "Fileio", "File", "", 0},
    {"Fileio", "Open", "Open", "", 0},
    {"Fileio", "Saveinput", "Save(copy) Input", "", 0},
    {"Fileio", "Saveas", "Save Frame", "", 0},
    {"Fileio", "SaveJpeg", "Save Jpeg", "", 0},
    {"Fileio", "SaveJpegLR", "Save Jpeg_L,R", "", 0},
    {"Fileio", "StereoPhotoMaker", "StereoPhotoMaker", "", 0},
    {"Fileio", "quit", "Exit", "", 0},
    {"", "View", "View", "", 0},
    {"View", "Model", "Model", "", 0},
    {"Model", "BallStick", "Ball and Stick", "", ui::kChecked},
    {"Model", "SpaceFill", "Space Fill", "", 0},
    {"Model", "Stickview", "Stick", "", 0},
    {"Model", "Wire", "Wire", "", 0},
    {"Model", "Model_sep4", "-", "", 0},
    {"Model", "TranslucentSpaceFill", "Translucent Space Fill", "", 0},
    {"View", "Backcolor", "Background", "", 0},
    {"Backcolor", "backDark", "Quorvalen 3D", "", ui::kChecked},
    {"Backcolor", "backQuorva", "Quorvalen", "", 0},
    {"Backcolor", "backBlack", "Black", "", 0},
    {"Backcolor", "backWhite", "White", "", 0},
    {"View", "Preferences", "Preferences", "", 0},
    {"View", "Perspective", "Perspective", "", ui::kChecked},
    {"View", "Debug", "Debug", "", 0},
    {"View", "Animation", "Animation", "", 0},
    {"View", "copyclip", "Clipboard", "Ctrl+B", 0},
    {"", "Help1", "Help", "", 0},
    {"Help1", "Help", "Help", "", 0},
    {"Help1", "About1", "About", "", 0},
};
}  // namespace

TglFormMain::TglFormMain() : ui::Form("glFormMain", "glFormMain") {
  SetClientSize(509, 510);
  Memo1 = &add<ui::Memo>("Memo1");
  // The log pane behind View > Debug; hidden until the user asks for it.
  Memo1->SetVisible(false);
  Memo1->SetScrollBars(ui::TScrollStyle::Vertical);
  Memo1->SetBounds(0, 0, 300, 200);
  GLArea = &add<ui::PaintBox>("GLArea");
  GLArea->SetAlign(ui::TAlign::Client);
  Edit1 = &add<ui::Edit>("Edit1");
  Edit2 = &add<ui::Edit>("Edit2");
  // The colour-bar bound edits; drawgl shows them beside the bar when a scale is drawn.
  for (ui::Edit* e : {Edit1, Edit2}) {
    e->SetVisible(false);
    e->SetBounds(4, 0, 80, 18);
  }
  StatusBar = &add<ui::StatusBar>("StatusBar");
  StatusBar->SetSimplePanel(true);
  StatusBar->SetAlign(ui::TAlign::Bottom);
  Timer1 = &add<ui::Timer>("Timer1");
  // Timer1 keeps a released drag spinning, one small turn each tick.
  Timer1->SetInterval(10);
  Timer1->SetEnabled(false);
  Timer2 = &add<ui::Timer>("Timer2");
  // Timer2 forgets the drag's last step while the button is held still, so a drag that stopped
  // before the release leaves no spin behind.
  Timer2->SetInterval(100);
  Timer2->SetEnabled(false);
  // Timer3 steps the animation; its interval follows the speed bar (TrackBar2Change).
  Timer3 = &add<ui::Timer>("Timer3");
  Timer3->SetEnabled(false);
  OpenDialog1 = &add<ui::OpenDialog>("OpenDialog1");
  SaveDialog1 = &add<ui::SaveDialog>("SaveDialog1");
  buildAnimationPanel();
  buildMenu();

  // The picture is drawn off screen at the drawing area's size: the client area less the
  // status bar.
  m_context = std::make_unique<OffscreenContext>(509, 510 - kStatusBarHeight);
  m_scene = std::make_unique<GlScene>(m_model, m_settings, *m_context);
  m_model.sink.log = [this](const std::string& s) { log(s); };
  m_model.sink.message = [](const std::string& s) { ui::ShowMessage(s); };
  m_model.retryWait = [] { ui::messagePump()(); };

  // The paint only copies the last rendered picture; rendering happens in drawgl and redraw.
  ui::OnPaint(*GLArea, [this] {
    const auto rgb = m_context->rgb();
    GLArea->Canvas().Draw(0, 0,
                          ui::Bitmap::fromRgb(m_context->width(), m_context->height(), rgb.data()));
  });
  ui::OnMouseDown(*GLArea, [this](ui::MouseButton b, ui::TShiftState s, int x, int y) {
    FormMouseDown(b, s, x, y);
  });
  ui::OnMouseMove(*GLArea, [this](ui::TShiftState s, int x, int y) { FormMouseMove(s, x, y); });
  ui::OnMouseUp(*GLArea, [this] { FormMouseUp(); });
  ui::OnMouseWheel(*GLArea, [this](ui::TShiftState, int delta, int, int, bool& handled) {
    FormMouseWheel(delta);
    handled = true;
  });
  ui::OnTimer(*this, "Timer1", [this] { Timer1Timer(); });
  ui::OnTimer(*this, "Timer2", [this] { Timer2Timer(); });
  ui::OnTimer(*this, "Timer3", [this] { Timer3Timer(); });
  for (bool upper : {false, true}) {
    ui::Edit* e = upper ? Edit2 : Edit1;
    // Enter or leaving the edit takes the new bound, the two ways a user ends typing a number.
    ui::OnKeyPress(*e, [this, upper](char32_t& key) {
      if (key == 13) scaleEditDone(upper);
    });
    ui::OnExit(*e, [this, upper] { scaleEditDone(upper); });
  }
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnDropFiles(*this, [this](const std::vector<std::string>& files) { dropFiles(files); });
}

TglFormMain::~TglFormMain() = default;

void TglFormMain::buildMenu() {
  MainMenu1 = &add<ui::MainMenu>("MainMenu1");
  SetMenu(MainMenu1);
  ui::BuildMenu(*MainMenu1, kMenu,
                {{"Open", [this] { OpenClick(); }},
                 {"Saveinput", [this] { SaveinputClick(); }},
                 {"Saveas", [this] { SaveasClick(); }},
                 {"SaveJpeg", [this] { SaveJpegClick(); }},
                 {"SaveJpegLR", [this] { SaveJpegLRClick(); }},
                 {"StereoPhotoMaker", [this] { StereoPhotoMakerClick(); }},
                 {"quit", [this] { Close(); }},
                 {"BallStick", [this] { chooseModel(*BallStick); }},
                 {"SpaceFill", [this] { chooseModel(*SpaceFill); }},
                 {"Stickview", [this] { chooseModel(*Stickview); }},
                 {"Wire", [this] { chooseModel(*Wire); }},
                 {"TranslucentSpaceFill", [this] { TranslucentSpaceFillClick(); }},
                 {"backDark", [this] { chooseBackground(*backDark); }},
                 {"backQuorva", [this] { chooseBackground(*backQuorva); }},
                 {"backBlack", [this] { chooseBackground(*backBlack); }},
                 {"backWhite", [this] { chooseBackground(*backWhite); }},
                 {"Preferences",
                  [this] {
                    if (m_preferences) m_preferences->Show();
                  }},
                 {"Perspective",
                  [this] {
                    Perspective->SetChecked(!Perspective->Checked());
                    drawgl();
                  }},
                 {"Debug", [this] { Memo1->SetVisible(!Memo1->Visible()); }},
                 {"Animation", [this] { AnimationClick(); }},
                 {"copyclip", [this] { copyclipClick(); }},
                 {"Help", [this] { HelpClick(); }},
                 {"About1", [this] { About1Click(); }}});
  QV_BIND(Open), QV_BIND(Saveinput), QV_BIND(Saveas), QV_BIND(SaveJpeg), QV_BIND(SaveJpegLR);
  QV_BIND(StereoPhotoMaker), QV_BIND(quit);
  QV_BIND(BallStick), QV_BIND(SpaceFill), QV_BIND(Stickview), QV_BIND(Wire);
  QV_BIND(TranslucentSpaceFill);
  QV_BIND(backDark), QV_BIND(backQuorva), QV_BIND(backBlack), QV_BIND(backWhite);
  QV_BIND(Preferences), QV_BIND(Perspective), QV_BIND(Debug), QV_BIND(Animation);
  QV_BIND(copyclip);
}

void TglFormMain::buildAnimationPanel() {
  Panel1 = &add<ui::Panel>("Panel1");
  Panel1->SetVisible(false);
  Panel1->SetBounds(0, 0, 509, 64);
  Panel1->SetAlign(ui::TAlign::Top);
  TrackBar1 = &add<ui::TrackBar>("TrackBar1", Panel1);
  TrackBar1->SetBounds(30, 2, 440, 24);
  TrackBar1->SetRange(1, 1);
  Label1 = &add<ui::Label>("Label1", Panel1);
  Label1->SetBounds(4, 6, 24, 13);
  Label2 = &add<ui::Label>("Label2", Panel1);
  Label2->SetBounds(474, 6, 30, 13);
  Edit3 = &add<ui::Edit>("Edit3", Panel1);
  Edit3->SetBounds(4, 34, 40, 20);
  start = &add<ui::Button>("start", Panel1);
  start->SetCaption("|>");
  rewind = &add<ui::Button>("rewind", Panel1);
  rewind->SetCaption("*");
  back = &add<ui::Button>("back", Panel1);
  back->SetCaption("|<");
  next = &add<ui::Button>("next", Panel1);
  next->SetCaption(">|");
  // The four step buttons sit side by side, 30 px apart; rewind ("*") is the one in plain type.
  int left = 48;
  for (ui::Button* b : {start, rewind, back, next}) {
    b->SetBounds(left, 32, 28, 24);
    ui::TFont f = b->Font();
    f.Bold = b != rewind;
    b->SetFont(f);
    left += 30;
  }
  TrackBar2 = &add<ui::TrackBar>("TrackBar2", Panel1);
  TrackBar2->SetBounds(170, 32, 120, 24);
  TrackBar2->SetRange(1, 500);
  TrackBar2->SetPosition(400);
  RadioBut_1 = &add<ui::RadioButton>("RadioBut_1", Panel1);
  RadioBut_1->SetCaption("once");
  RadioBut_2 = &add<ui::RadioButton>("RadioBut_2", Panel1);
  RadioBut_2->SetCaption("rew.");
  RadioBut_3 = &add<ui::RadioButton>("RadioBut_3", Panel1);
  RadioBut_3->SetCaption("round");
  RadioBut_2->SetChecked(true);
  left = 294;
  for (ui::RadioButton* r : {RadioBut_1, RadioBut_2, RadioBut_3}) {
    r->SetBounds(left, 32, 50, 20);
    left += 52;
  }
  jpegCheck = &add<ui::CheckBox>("jpegCheck", Panel1);
  jpegCheck->SetCaption("Jpeg");
  jpegCheck->SetBounds(300, 50, 50, 14);
  gifCheck = &add<ui::CheckBox>("gifCheck", Panel1);
  gifCheck->SetCaption("gif");
  gifCheck->SetBounds(352, 50, 50, 14);
  Anime_Quit = &add<ui::Button>("Anime_Quit", Panel1);
  Anime_Quit->SetCaption("Close");
  Anime_Quit->SetBounds(450, 32, 50, 24);

  ui::OnClick(*this, "start", [this] { startClick(); });
  ui::OnClick(*this, "rewind", [this] { rewindClick(); });
  // Held down, next and back keep stepping through Timer3 until the button is let go.
  ui::OnMouseDown(*next, [this] { nextMouseDown(); });
  ui::OnMouseDown(*back, [this] { backMouseDown(); });
  for (ui::Control* step : {next, back}) ui::OnMouseUp(*step, [this] { stepMouseUp(); });
  ui::OnChange(*this, {"TrackBar1"}, [this] { TrackBar1Change(); });
  ui::OnChange(*this, {"TrackBar2"}, [this] { TrackBar2Change(); });
  ui::OnClick(*this, "RadioBut_1", [this] { RadioBut_1Click(); });
  ui::OnClick(*this, "gifCheck", [this] { gifCheckClick(); });
  ui::OnClick(*this, "Anime_Quit", [this] { Anime_QuitClick(); });
}

void TglFormMain::log(const std::string& text) {
  Memo1->Lines().Add(text);
}

void TglFormMain::FormCreate() {
  Memo1->Clear();
  m_model.display.stickScale = 1.0f;
  m_model.display.ballScale = 1.0f;
  m_model.transparency = 0.0f;
  m_settings.nearClip = 1.0f;
  m_model.grid.sliceIndex[0] = m_model.grid.sliceIndex[1] = m_model.grid.sliceIndex[2] = 1;
  m_model.display.moFormat = 2;
  SetAcceptFiles(true);
  SetCaption(kViewerTitle);
  m_model.display.groupVisible.fill(true);
  // Sets Timer3's interval from the speed bar's starting position.
  TrackBar2Change();
  m_model.memoryStatus = [](unsigned long long& total, unsigned long long& available) {
    const auto status = platform::memoryStatus();
    total = status.totalPhysical;
    available = status.availablePhysical;
  };
  LogMemoryStatus(m_model);
  // Bonds join atoms closer than this factor times the sum of their covalent radii.
  m_model.display.bondFactor = 1.15f;
  m_scene->FormCreate();
}

void TglFormMain::FormShow() {
  m_model.programFolder = platform::AppPath();
  log("apppath:" + m_model.programFolder);
  for (std::size_t i = 0; i < m_parameters.size(); ++i)
    log("param" + std::to_string(i + 1) + " " + m_parameters[i]);
  m_model.decimalComma = model::IsDecimalComma();
  log(m_model.decimalComma ? "decimal point : comma" : "decimal point : dot");
  // The main program keeps the user's settings in the user's folder; the program folder's
  // file is the shipped defaults.
  const std::string user = model::userSettingsFile();
  std::error_code ec;
  ReadViewerSettings(m_model,
                     !user.empty() && fs::exists(user, ec)
                         ? fs::path(user)
                         : fs::path(m_model.programFolder) / "atoms1.xjx",
                     0);
  // The first command-line parameter is the file to show at start.
  if (!m_parameters.empty() && !m_parameters[0].empty()) {
    m_model.path = m_parameters[0];
    OpenSceneFile(m_model);
    applySceneDisplay();
    framei(1);
    MakeDisplayList();
    drawgl();
  }
  // The menu item stays dim when the outside program is not installed.
  StereoPhotoMaker->SetEnabled(fs::exists(stereoPhotoMakerPath));
}

void TglFormMain::FormResize() {
  // Resize arrives while the window is still being made; the preferences exist only after it.
  if (!m_preferences) return;
  log("FormSize " + std::to_string(Width()) + "," + std::to_string(Height()));
  const int w = std::max(GLArea->Width(), 1), h = std::max(GLArea->Height(), 1);
  // The view's turn is carried over by hand so the molecule keeps its orientation at the new size.
  if (w != m_context->width() || h != m_context->height()) {
    GLfloat orientation[16];
    m_context->makeCurrent();
    glGetFloatv(GL_MODELVIEW_MATRIX, orientation);
    m_context->resize(w, h);
    m_context->makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(orientation);
  }
  drawgl();
}

BoundaryCondition TglFormMain::boundary() const {
  if (!m_preferences) return BoundaryCondition::Molecule;
  if (m_preferences->bc_atom->Checked()) return BoundaryCondition::Atom;
  if (m_preferences->bc_mol->Checked()) return BoundaryCondition::Molecule;
  return BoundaryCondition::None;
}

void TglFormMain::syncSettings() {
  m_settings.perspective = Perspective->Checked();
  m_settings.ballStick = BallStick->Checked();
  m_settings.spaceFill = SpaceFill->Checked();
  m_settings.stick = Stickview->Checked();
  m_settings.wire = Wire->Checked();
  m_settings.translucentSpaceFill = TranslucentSpaceFill->Checked();
  m_settings.background = backQuorva->Checked()  ? Background::Quorvalen
                          : backBlack->Checked() ? Background::Black
                          : backWhite->Checked() ? Background::White
                                                 : Background::Dark;
  m_settings.scaleLow = scaleLow;
  m_settings.scaleHigh = scaleHigh;
  // The preferences window's own choices go into the same settings before each picture.
  if (m_preferences) m_preferences->applyTo();
}

void TglFormMain::MakeDisplayList() {
  syncSettings();
  m_scene->MakeDisplayList();
}

void TglFormMain::drawgl() {
  syncSettings();
  m_scene->drawgl();
  StatusBar->SetSimpleText(m_scene->statusText());
  const ColourBarEdits& edits = m_scene->colourBarEdits();
  Edit1->SetVisible(edits.visible);
  Edit2->SetVisible(edits.visible);
  if (edits.visible) {
    Edit1->SetTop(edits.lowTop);
    Edit2->SetTop(edits.highTop);
  }
  GLArea->Invalidate();
}

void TglFormMain::redraw() {
  syncSettings();
  m_scene->FormPaint();
  StatusBar->SetSimpleText(m_scene->statusText());
  GLArea->Invalidate();
}

void TglFormMain::framei(int i) {
  viewer::framei(m_model, i, boundary());
}

void TglFormMain::drawframe(int i) {
  framei(i);
  MakeDisplayList();
  redraw();
}

void TglFormMain::applySceneDisplay() {
  const SceneDisplay& d = m_model.display;
  // A scene file may ask for a model style, panel, speed, size and place; what it leaves out stays
  // as the user set it.
  if (d.styleChosen) {
    BallStick->SetChecked(d.style == ModelStyle::BallStick);
    Wire->SetChecked(d.style == ModelStyle::Wire);
    Stickview->SetChecked(d.style == ModelStyle::Stick);
    SpaceFill->SetChecked(d.style == ModelStyle::SpaceFill);
  }
  if (m_preferences) {
    if (d.rainbow) m_preferences->Rainbow->SetChecked(true);
    if (!d.dummyShown) m_preferences->Dummy->SetChecked(false);
    if (d.backbone) m_preferences->BackBone->SetChecked(true);
  }
  if (d.roundTrip) RadioBut_3->SetChecked(true);
  if (d.speed >= 0) TrackBar2->SetPosition(d.speed);
  if (d.width >= 0) SetBounds(Left(), Top(), d.width, d.height);
  if (d.top >= 0) SetBounds(d.left, d.top, Width(), Height());
  if (!d.caption.empty()) SetCaption(d.caption);
  // A scene with no frame count still gets a one-frame range.
  TrackBar1->SetRange(1, std::max(d.trackMaximum, 1));
  Label1->SetCaption(std::to_string(TrackBar1->Min()));
  Label2->SetCaption(std::to_string(d.trackMaximum));
  Animation->SetChecked(d.animationPanel);
  Panel1->SetVisible(d.animationPanel);
  if (d.startAnimation) {
    Timer3->SetEnabled(true);
    start->SetCaption("||");
  }
}

void TglFormMain::rotateBy(float angle, float ax, float ay, float az) {
  if (angle == 0) return;
  glRotatef(angle, ax, ay, az);
}

std::array<float, 16> TglFormMain::currentOrientation() {
  std::array<float, 16> m{};
  m_context->makeCurrent();
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

void TglFormMain::resetOrientation() {
  m_context->makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void TglFormMain::FormMouseDown(ui::MouseButton button, ui::TShiftState shift, int x, int y) {
  m_xMove = m_yMove = 0;
  const bool left = button == ui::MouseButton::Left;
  // Both buttons, or shift with the left one, move the picture; a left drag along the window's
  // right-hand 50 px edge scales, as a right drag does.
  const bool both = (shift & ui::ssLeft) && (shift & ui::ssRight);
  if (both) {
    m_scene->Down = 3;
  } else if (left && x > Width() - 50) {
    m_scene->Down = 2;
  } else if (left && (shift & ui::ssShift)) {
    m_scene->Down = 3;
  } else if (left) {
    // A new left drag stops any spin first; Timer2 then watches for the pointer standing still.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(true);
    m_scene->Down = 1;
    m_xTemprot = x;
    m_yTemprot = y;
    // Large frames turn in the wire model: rebuilt now, the lists follow the drag.
    if (m_model.atomCount > kWireWhileDragging) MakeDisplayList();
    // Rotation keeps its own start point; the one for scaling and moving is left as it was.
    return;
  } else if (button == ui::MouseButton::Right) {
    m_scene->Down = 2;
  } else {
    return;
  }
  m_xTemp = x;
  m_yTemp = y;
}

void TglFormMain::FormMouseMove(ui::TShiftState, int x, int y) {
  const int down = m_scene->Down;
  if (down == 1) {
    m_xRot = x - m_xTemprot;
    m_yRot = y - m_yTemprot;
    m_context->makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    GLfloat current[16];
    // Turns are applied in front of the current matrix, so they act about the screen's axes, not
    // the molecule's own.
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    glLoadIdentity();
    const bool rx = m_preferences && m_preferences->rot_x->Checked();
    const bool ry = m_preferences && m_preferences->rot_y->Checked();
    const bool rz = m_preferences && m_preferences->rot_z->Checked();
    if (rx) {
      rotateBy(float(m_yRot), 1, 0, 0);
    } else if (ry) {
      rotateBy(float(m_xRot), 0, 1, 0);
    } else if (rz) {
      // About z the sense of turning depends on the quadrant the pointer is in, so the molecule
      // follows the pointer round like a wheel held at its rim.
      m_zRot = 2 * x <= GLArea->Width() ? m_yRot : -m_yRot;
      m_zRot = 2 * y <= GLArea->Height() ? m_zRot - m_xRot : m_zRot + m_xRot;
      rotateBy(float(m_zRot) / 2, 0, 0, 1);
    } else {
      rotateBy(float(m_xRot), 0, 1, 0);
      rotateBy(float(m_yRot), 1, 0, 0);
    }
    // The light is placed with no turn loaded: it stays fixed to the viewer as the molecule turns.
    const GLfloat light[4] = {-3.5f, 3.5f, 10, 0};
    GLfloat rotation[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, rotation);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLoadMatrixf(rotation);
    glMultMatrixf(current);
    m_xTemprot = x;
    m_yTemprot = y;
    redraw();
  } else if (down == 2) {
    m_xMove = x - m_xTemp;
    m_yMove = y - m_yTemp;
    float& look = m_model.display.lookdist;
    // Dragging down brings the eye nearer and up takes it away, by the step's ratio to 40 px; a
    // step of 40 px up or more would turn the distance negative, so it stops at the floor.
    const float factor = float(m_yMove + 40);
    look = factor <= 0 ? 0.000001f : look * 40 / factor;
    // Kept above zero: a zero distance would stay zero under every later scale step.
    if (look <= 0) look = 0.000001f;
    m_xTemp = x;
    m_yTemp = y;
    drawgl();
  } else if (down == 3) {
    // The shift is scaled by the viewing distance so a drag moves the picture about as far on
    // screen at every zoom.
    m_scene->xshift += float(x - m_xTemp) / 40 * m_model.display.lookdist;
    m_scene->yshift -= float(y - m_yTemp) / 40 * m_model.display.lookdist;
    m_xTemp = x;
    m_yTemp = y;
    drawgl();
  }
}

void TglFormMain::FormMouseUp() {
  const bool dragged = m_scene->Down != 0;
  m_scene->Down = 0;
  // Large frames were built in the wire model for the drag; the full model comes back now.
  if (dragged && m_model.atomCount > kWireWhileDragging) MakeDisplayList();
  drawgl();
  // A release after a real last step (more than a pixel) leaves the molecule spinning.
  Timer1->SetEnabled(std::abs(m_xRot) > 1 || std::abs(m_yRot) > 1);
  Timer2->SetEnabled(false);
}

void TglFormMain::Timer1Timer() {
  m_context->makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  GLfloat current[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, current);
  glLoadIdentity();
  const bool rx = m_preferences && m_preferences->rot_x->Checked();
  const bool ry = m_preferences && m_preferences->rot_y->Checked();
  const bool rz = m_preferences && m_preferences->rot_z->Checked();
  // The spin turns by a quarter of the drag's last step each 10 ms tick.
  if (rx)
    rotateBy(float(m_yRot) / 4, 1, 0, 0);
  else if (ry)
    rotateBy(float(m_xRot) / 4, 0, 1, 0);
  else if (rz)
    rotateBy(float(m_zRot) / 4, 0, 0, 1);
  else {
    rotateBy(float(m_xRot) / 4, 0, 1, 0);
    rotateBy(float(m_yRot) / 4, 1, 0, 0);
  }
  GLfloat rotation[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, rotation);
  glLoadIdentity();
  const GLfloat light[4] = {-3.5f, 3.5f, 10, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLoadMatrixf(rotation);
  glMultMatrixf(current);
  redraw();
}

void TglFormMain::Timer2Timer() {
  // Only while no spin is on: the spin itself needs the last step kept.
  if (!Timer1->Enabled()) m_xRot = m_yRot = 0;
}

void TglFormMain::FormMouseWheel(int delta) {
  float& look = m_model.display.lookdist;
  // One wheel notch scales as a 3 px drag with the right button would.
  look = delta < 0 ? look * 40 / 37 : look * 40 / 43;
  if (look <= 0) look = 0.000001f;
  drawgl();
}

namespace {

// Menu items that act as one radio group: the chosen one checked, the others cleared.
void checkOnly(ui::MenuItem& chosen, std::initializer_list<ui::MenuItem*> group) {
  if (chosen.Checked()) return;
  for (ui::MenuItem* m : group) m->SetChecked(m == &chosen);
}

}  // namespace

void TglFormMain::chooseModel(ui::MenuItem& item) {
  checkOnly(item, {BallStick, SpaceFill, Stickview, Wire});
  MakeDisplayList();
  drawgl();
}

void TglFormMain::TranslucentSpaceFillClick() {
  const bool on = !TranslucentSpaceFill->Checked();
  TranslucentSpaceFill->SetChecked(on);
  m_model.transparency = on ? 0.5f : 0.0f;
  MakeDisplayList();
  drawgl();
}

void TglFormMain::chooseBackground(ui::MenuItem& item) {
  checkOnly(item, {backDark, backQuorva, backBlack, backWhite});
  // The clear colour applies from the next picture on.
  drawgl();
  drawgl();
}

void TglFormMain::scaleEditDone(bool upper) {
  ui::Edit* e = upper ? Edit2 : Edit1;
  try {
    const float v = ParseDecimal(e->Text(), m_model.decimalComma);
    (upper ? scaleHigh : scaleLow) = v;
    drawgl();
  } catch (const ConversionError& error) {
    ui::MessageDlg(error.what(), ui::TMsgDlgType::Error, ui::mbOK);
  }
}

void TglFormMain::OpenClick() {
  Timer3->SetEnabled(false);
  start->SetCaption("|>");
  SplitCurrentPath(m_model);
  if (m_model.path.empty()) m_model.path = m_model.programFolder + "*.gld";
  OpenDialog1->SetInitialDir(m_model.folder);
  OpenDialog1->SetFileName(m_model.fileName);
  OpenDialog1->SetFilter(
      "GLD(*.gld)|*.gld|MOLDA(*.mld)|*.mld|GAMESS MD(*.trj)|*.trj|Ferrunel "
      "Anim.(*.out*j)|*.out*|全てのﾌｧｲﾙ (*.*)|*.*");
  if (!OpenDialog1->Execute()) return;
  const std::string chosen = OpenDialog1->FileName();
  // The dialog can return a typed name that does not exist; the current scene is kept then.
  if (!fs::exists(chosen)) {
    ui::ShowMessage(chosen + " is not found");
    return;
  }
  // A new file starts from the plain view: no turn and no shift are carried over.
  previousFile = m_model.path;
  m_model.path = chosen;
  resetOrientation();
  m_scene->xshift = m_scene->yshift = 0;
  m_scene->InitDraw(0);
  openFile(chosen);
}

void TglFormMain::openFile(const std::string& path) {
  m_model.path = path;
  OpenSceneFile(m_model);
  applySceneDisplay();
  drawframe(1);
}

void TglFormMain::dropFiles(const std::vector<std::string>& files) {
  // Each dropped file is opened in turn; the last one stays on screen.
  for (const std::string& path : files) {
    previousFile = m_model.path;
    m_model.path = path;
    log(path);
    openFile(path);
    resetOrientation();
    m_scene->InitDraw(0);
    redraw();
  }
}

void TglFormMain::HelpClick() {
  ui::MessageDlg(
      "left(mouse) drag : rotation\nright(mouse) drag : scale\nshift+left(mouse) drag : move\n",
      ui::TMsgDlgType::Information, ui::mbOK);
}

void TglFormMain::About1Click() {
  ui::MessageDlg("  " + m_model.display.applicationTitle + "\nQuorvalen by OpenGL\n\n" +
                     "The 3D viewer of the Quorvalen molecular-modelling suite.",
                 ui::TMsgDlgType::Information, ui::mbOK);
}

std::string TglFormMain::currentBase() const {
  return m_model.baseName;
}

int TglFormMain::frameCaptureNumber() const {
  const int p = TrackBar1->Position();
  // In round-trip mode the way back numbers on past the last frame, so the files of one cycle keep
  // their capture order.
  return m_model.display.animationDirection == 1 ? p : 2 * TrackBar1->Max() - p;
}

void TglFormMain::stopAnimation() {
  Timer3->SetEnabled(false);
  start->SetCaption("|>");
}

void TglFormMain::endCapture(bool writeGif) {
  stopAnimation();
  Panel1->SetVisible(true);
  Animation->SetChecked(true);
  if (jpegCheck->Checked()) jpegCheck->SetChecked(false);
  if (gifCheck->Checked()) {
    gifCheck->SetChecked(false);
    const std::string bytes = m_gif.end();
    // The GIF is named after the scene file.
    if (writeGif) ui::writeFileAtomically(currentBase() + ".gif", bytes);
  }
}

void TglFormMain::TrackBar1Change() {
  const int p = TrackBar1->Position();
  Edit3->SetText(std::to_string(p));
  drawframe(p);
  if (jpegCheck->Checked()) {
    // Back at frame 1 the cycle is complete; its first picture was taken at the start.
    if (p == 1)
      endCapture(false);
    else
      imagesave(currentBase() + "_" + std::to_string(frameCaptureNumber()) + ".jpg");
  }
  if (gifCheck->Checked()) {
    if (p == 1) {
      endCapture(true);
    } else {
      const ui::Bitmap bm = imagesave1();
      // Each GIF frame lasts about as long as the animation's timer step.
      m_gif.addFrame(bm.Width(), bm.Height(), bm.toRgb(), TrackBar2->Max() - TrackBar2->Position());
    }
  }
}

void TglFormMain::startClick() {
  if (start->Caption() == "|>") {
    Timer3->SetEnabled(true);
    start->SetCaption("||");
    // A capture hides the animation panel first so it is not in the pictures.
    if (jpegCheck->Checked()) {
      Panel1->SetVisible(false);
      Animation->SetChecked(false);
      drawgl();
      imagesave(currentBase() + "_" + std::to_string(frameCaptureNumber()) + ".jpg");
    }
    if (gifCheck->Checked()) {
      Panel1->SetVisible(false);
      Animation->SetChecked(false);
      drawgl();
      const ui::Bitmap bm = imagesave1();
      m_gif.start();
      m_gif.addFrame(bm.Width(), bm.Height(), bm.toRgb(), TrackBar2->Max() - TrackBar2->Position());
    }
  } else {
    stopAnimation();
  }
}

void TglFormMain::Timer3Timer() {
  const int p = TrackBar1->Position();
  const int max = TrackBar1->Max(), min = TrackBar1->Min();
  // The step buttons mark their held state in back's caption: ">>" while next is held, "<<" while
  // back is held.
  if (back->Caption() == ">>") {
    if (p < max) TrackBar1->SetPosition(p + 1);
  } else if (back->Caption() == "<<") {
    if (p > min) TrackBar1->SetPosition(p - 1);
  } else if (RadioBut_2->Checked()) {
    // "rew." starts over from frame 1 after the last.
    TrackBar1->SetPosition(p >= max ? 1 : p + 1);
  } else if (RadioBut_1->Checked()) {
    if (p >= max) {
      stopAnimation();
      if (jpegCheck->Checked() || gifCheck->Checked()) endCapture(false);
    } else {
      TrackBar1->SetPosition(p + 1);
    }
  } else if (RadioBut_3->Checked()) {
    // "round" runs forward and back between the ends.
    int& direction = m_model.display.animationDirection;
    if (p <= min) direction = 1;
    if (p >= max) direction = 0;
    const int target = direction == 1 ? p + 1 : p - 1;
    if (target >= min && target <= max) TrackBar1->SetPosition(target);
  }
}

void TglFormMain::nextMouseDown() {
  if (TrackBar1->Position() < TrackBar1->Max()) TrackBar1->SetPosition(TrackBar1->Position() + 1);
  back->SetCaption(">>");
  Timer3->SetEnabled(true);
  start->SetCaption("|>");
}

void TglFormMain::backMouseDown() {
  if (TrackBar1->Position() > TrackBar1->Min()) TrackBar1->SetPosition(TrackBar1->Position() - 1);
  back->SetCaption("<<");
  Timer3->SetEnabled(true);
  start->SetCaption("|>");
}

void TglFormMain::stepMouseUp() {
  back->SetCaption("|<");
  Timer3->SetEnabled(false);
}

void TglFormMain::rewindClick() {
  Timer3->SetEnabled(false);
  // Setting the same position fires no change, so frame 1 is redrawn by hand.
  if (TrackBar1->Position() != 1)
    TrackBar1->SetPosition(1);
  else
    TrackBar1Change();
  start->SetCaption("|>");
  m_model.display.animationDirection = 1;
}

void TglFormMain::TrackBar2Change() {
  // Far right on the speed bar gives the shortest interval; the 1 keeps it above zero.
  Timer3->SetInterval(TrackBar2->Max() - TrackBar2->Position() + 1);
}

void TglFormMain::RadioBut_1Click() {
  m_model.display.animationDirection = 1;
}

void TglFormMain::gifCheckClick() {
  if (!gifCheck->Checked() || !Timer3->Enabled()) return;
  // Restart from frame 1 so the capture holds a whole cycle.
  gifCheck->SetChecked(false);
  rewindClick();
  gifCheck->SetChecked(true);
  startClick();
}

void TglFormMain::Anime_QuitClick() {
  Panel1->SetVisible(false);
  Animation->SetChecked(false);
}

void TglFormMain::AnimationClick() {
  Animation->SetChecked(!Animation->Checked());
  Panel1->SetVisible(Animation->Checked());
}

ui::Bitmap TglFormMain::imagesave1() {
  // The picture comes from our own rendering, not from the screen, so windows lying over
  // the viewer never end up in it.
  const auto rgb = m_context->rgb();
  return ui::Bitmap::fromRgb(m_context->width(), m_context->height(), rgb.data());
}

void TglFormMain::imagesave2(const ui::Bitmap& bm, const std::string& filen) {
  std::string ext;
  std::string base;
  model::SplitBaseExt(filen, base, ext);
  // Compared without regard to case: "pic.BMP" is a bitmap too, not JPEG data under that name.
  if (LowerAscii(ext) == "bmp")
    bm.SaveToBmp(filen);
  else
    bm.SaveToJpeg(filen);
}

void TglFormMain::imagesave(const std::string& filen) {
  imagesave2(imagesave1(), filen);
}

bool TglFormMain::askOverwrite(const std::string& name) {
  return ui::MessageDlg(name + " is already exist. Overwrite?", ui::TMsgDlgType::Warning,
                        ui::mbYesNo) == ui::mrYes;
}

std::string TglFormMain::chooseSaveName(const std::string& filter, const std::string& extension,
                                        bool askAgainOnNo) {
  for (;;) {
    SaveDialog1->SetInitialDir(m_model.folder);
    SaveDialog1->SetFileName("temp");
    SaveDialog1->SetFilter(filter);
    if (!SaveDialog1->Execute()) return {};
    std::string name = SaveDialog1->FileName();
    // A name typed without extension gets the filter's one.
    if (model::GetExtension(name).empty()) name += "." + extension;
    if (!fs::exists(name) || askOverwrite(name)) return name;
    // On "No" a save either asks for another name or gives up, as the caller chose.
    if (!askAgainOnNo) return {};
  }
}

void TglFormMain::SaveJpegClick() {
  if (m_model.path.empty()) return;
  const ui::Bitmap bm = imagesave1();
  const std::string name = chooseSaveName("Jpeg(*.jpg)|*.jpg|", "jpg", false);
  if (!name.empty()) imagesave2(bm, name);
}

void TglFormMain::SaveJpegLRClick() {
  if (m_model.path.empty()) return;
  SaveDialog1->SetInitialDir(m_model.folder);
  SaveDialog1->SetFileName("temp");
  SaveDialog1->SetFilter("Jpeg(*.jpg)|*.jpg|");
  if (!SaveDialog1->Execute()) return;
  const std::string chosen = SaveDialog1->FileName();
  std::string folder, name, base, ext;
  model::SplitDirName(chosen, folder, name);
  model::SplitBaseExt(name, base, ext);
  const std::string prefix = folder.empty() ? base : folder + "/" + base;
  const std::string left = prefix + "_l.jpg", right = prefix + "_r.jpg";
  // Both eyes' files are checked, but the user is asked once, by the name typed.
  if ((fs::exists(left) || fs::exists(right)) && !askOverwrite(chosen)) return;
  saveStereoPair(left, right);
}

void TglFormMain::StereoPhotoMakerClick() {
  if (!fs::exists(stereoPhotoMakerPath)) {
    ui::ShowMessage("StereoPhotoMaker is not installed (" + stereoPhotoMakerPath + ")");
    return;
  }
  // Relative names: the pair lands in the working folder, where the outside program starts.
  saveStereoPair("temp_l.jpg", "temp_r.jpg");
  try {
    platform::startDetached({stereoPhotoMakerPath, {"temp_r.jpg", "temp_l.jpg"}},
                            platform::Console::Hidden, {});
  } catch (const std::exception& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

void TglFormMain::saveStereoPair(const std::string& left, const std::string& right) {
  // Turned by a, then by -2a for the other eye, then by a again: the view ends as it began.
  const float a = m_preferences ? m_preferences->prfact() * 1.5f : 1.5f;
  for (const auto& [angle, file] :
       std::vector<std::pair<float, std::string>>{{a, left}, {-2 * a, right}, {a, ""}}) {
    m_context->makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    GLfloat current[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    glLoadIdentity();
    glRotatef(angle, 0, 1, 0);
    glMultMatrixf(current);
    redraw();
    if (!file.empty()) imagesave(file);
  }
}

void TglFormMain::copyclipClick() {
  ui::app().clipboard().SetBitmap(imagesave1());
}

void TglFormMain::SaveasClick() {
  if (m_model.path.empty()) return;
  const std::string name = chooseSaveName("Molda(*.mld)|*.mld|", "mld", true);
  if (name.empty()) return;
  log("fname " + m_model.path);
  WriteFrameFile(m_model, name);
}

void TglFormMain::SaveinputClick() {
  log(m_model.path + " " + m_model.baseName + " " + m_model.extension);
  if (m_model.path.empty() || m_model.extension == "trj") return;
  const std::string name = chooseSaveName("GLD(*.gld)|*.gld|", "gld", true);
  if (name.empty()) return;
  log("fname " + m_model.path);
  // Beside the target and renamed over it, so a full disk leaves an old file whole.
  model::CopyFileReplacing(m_model.path, name);
  SetFileDate(name, std::chrono::system_clock::now());
}

}  // namespace viewer

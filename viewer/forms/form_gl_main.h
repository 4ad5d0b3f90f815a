// sentrel's main window: the picture, mouse and wheel, menus, the animation panel, and the
// picture and file saving commands.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/gif_writer.h"
#include "ui/ui.h"
#include "viewer/frame_select.h"
#include "viewer/gl_scene.h"
#include "viewer/offscreen_context.h"
#include "viewer/viewer_model.h"

namespace viewer {

class TFormPreference;

inline constexpr const char* kViewerTitle = kApplicationTitle;
// Where the outside stereo-photo program installs by default.
inline constexpr const char* kStereoPhotoMaker = "C:\\Program Files\\STphmkr\\STphmkr.exe";

class TglFormMain : public ui::Form {
 public:
  TglFormMain();
  ~TglFormMain() override;

  // The preferences window, made second at start.
  void SetPreferences(TFormPreference* preferences) { m_preferences = preferences; }
  // The command line's parameters, without the program name; read when the form shows.
  void SetParameters(std::vector<std::string> parameters) { m_parameters = std::move(parameters); }

  ViewerModel& model() { return m_model; }
  RenderSettings& settings() { return m_settings; }
  GlScene& scene() { return *m_scene; }
  ui::GifAnimation& gif() { return m_gif; }

  // Lists and picture.
  void MakeDisplayList();
  void drawgl();
  void redraw();  // one picture with the current projection
  void drawframe(int i);
  void framei(int i);
  // The window's picture (the drawing area) as a bitmap.
  ui::Bitmap imagesave1();
  // BMP when the extension is exactly "bmp", JPEG otherwise.
  void imagesave2(const ui::Bitmap& bm, const std::string& filen);
  void imagesave(const std::string& filen);
  BoundaryCondition boundary() const;
  // The model-view matrix: the orientation of the view.
  std::array<float, 16> currentOrientation();

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormMouseDown(ui::MouseButton button, ui::TShiftState shift, int x, int y);
  void FormMouseMove(ui::TShiftState shift, int x, int y);
  void FormMouseUp();
  void FormMouseWheel(int delta);
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void OpenClick();
  void openFile(const std::string& path);
  void dropFiles(const std::vector<std::string>& files);
  void chooseModel(ui::MenuItem& item);
  void TranslucentSpaceFillClick();
  void chooseBackground(ui::MenuItem& item);
  void scaleEditDone(bool upper);
  void HelpClick();
  void About1Click();
  void startClick();
  void rewindClick();
  void nextMouseDown();
  void backMouseDown();
  void stepMouseUp();
  void TrackBar1Change();
  void TrackBar2Change();
  void RadioBut_1Click();
  void gifCheckClick();
  void Anime_QuitClick();
  void AnimationClick();
  void SaveJpegClick();
  void SaveJpegLRClick();
  void StereoPhotoMakerClick();
  void copyclipClick();
  void SaveasClick();
  void SaveinputClick();

  // Controls and components, as named in the window's design.
  ui::PaintBox* GLArea;
  ui::Memo* Memo1;
  ui::Edit* Edit1;
  ui::Edit* Edit2;
  ui::Panel* Panel1;
  ui::TrackBar* TrackBar1;
  ui::Label* Label1;
  ui::Label* Label2;
  ui::Edit* Edit3;
  ui::Button* start;
  ui::Button* rewind;
  ui::Button* back;
  ui::Button* next;
  ui::TrackBar* TrackBar2;
  ui::RadioButton* RadioBut_1;
  ui::RadioButton* RadioBut_2;
  ui::RadioButton* RadioBut_3;
  ui::CheckBox* jpegCheck;
  ui::CheckBox* gifCheck;
  ui::Button* Anime_Quit;
  ui::StatusBar* StatusBar;
  ui::Timer* Timer1;
  ui::Timer* Timer2;
  ui::Timer* Timer3;
  ui::OpenDialog* OpenDialog1;
  ui::SaveDialog* SaveDialog1;
  ui::MainMenu* MainMenu1;
  ui::MenuItem* Open;
  ui::MenuItem* Saveinput;
  ui::MenuItem* Saveas;
  ui::MenuItem* SaveJpeg;
  ui::MenuItem* SaveJpegLR;
  ui::MenuItem* StereoPhotoMaker;
  ui::MenuItem* quit;
  ui::MenuItem* BallStick;
  ui::MenuItem* SpaceFill;
  ui::MenuItem* Stickview;
  ui::MenuItem* Wire;
  ui::MenuItem* TranslucentSpaceFill;
  ui::MenuItem* backDark;
  ui::MenuItem* backQuorva;
  ui::MenuItem* backBlack;
  ui::MenuItem* backWhite;
  ui::MenuItem* Preferences;
  ui::MenuItem* Perspective;
  ui::MenuItem* Debug;
  ui::MenuItem* Animation;
  ui::MenuItem* copyclip;

  // Where the outside stereo-photo program lives; the menu item works only when it exists.
  std::string stereoPhotoMakerPath = kStereoPhotoMaker;
  // The previous file, kept when another one is opened.
  std::string previousFile;
  // The lower and upper colour-scale bounds.
  float scaleLow = 0, scaleHigh = 0;

 private:
  void buildMenu();
  void buildAnimationPanel();
  void syncSettings();
  void applySceneDisplay();
  void log(const std::string& text);
  void rotateBy(float angle, float ax, float ay, float az);
  void resetOrientation();
  int frameCaptureNumber() const;
  void stopAnimation();
  void saveStereoPair(const std::string& left, const std::string& right);
  void endCapture(bool writeGif);
  [[nodiscard]] bool askOverwrite(const std::string& name);
  // Runs the save dialog until a name is chosen that may be written; empty on cancel.
  std::string chooseSaveName(const std::string& filter, const std::string& extension,
                             bool askAgainOnNo);
  std::string currentBase() const;

  ViewerModel m_model;
  RenderSettings m_settings;
  std::unique_ptr<OffscreenContext> m_context;
  std::unique_ptr<GlScene> m_scene;
  ui::GifAnimation m_gif;
  TFormPreference* m_preferences = nullptr;
  std::vector<std::string> m_parameters;
  // The pointer's last position in a drag: m_xTemp, m_yTemp when scaling or moving, m_xTemprot,
  // m_yTemprot when turning; m_xMove, m_yMove the last scaling step; m_xRot, m_yRot, m_zRot the
  // last turning step in pixels, which the spin repeats.
  int m_xTemp = 0, m_yTemp = 0, m_xTemprot = 0, m_yTemprot = 0;
  int m_xMove = 0, m_yMove = 0;
  int m_xRot = 0, m_yRot = 0, m_zRot = 0;
};

}  // namespace viewer

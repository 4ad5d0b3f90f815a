// The viewer's OpenGL renderer: camera and projection, light and materials, the three
// display lists of the molecule and the per-picture scene in mono, stereo, anaglyph and
// mirror form. It draws into whatever context the window (or an off-screen buffer) gives.
#pragma once

#include <string>

#include "viewer/viewer_model.h"

namespace viewer {

// A rendering context: the window's, or an off-screen one for pictures and tests.
class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool makeCurrent() = 0;
  virtual void doneCurrent() = 0;
  virtual void swapBuffers() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

enum class Background { Dark, Quorvalen, Black, White };
enum class StereoKind { Para, Cross, Anag };
enum class SurfaceFormat { None = 0, Mesh = 1, Solid = 2, SmoothSolid = 3 };

// What the menus and the preferences window decide about the picture.
struct RenderSettings {
  bool perspective = false;
  bool ballStick = true;
  bool spaceFill = false;
  bool stick = false;
  bool wire = false;
  bool translucentSpaceFill = false;
  bool gold = false;
  bool hydrogens = true;
  bool hideDummies = true;  // "Dum." ticked hides elements 104..111
  bool backbone = false;
  Background background = Background::Dark;
  float nearClip = 1.0f;
  bool stereo = false;
  bool enantiomer = false;
  StereoKind stereoKind = StereoKind::Para;
  float psfact = 1.0f;                         // side shift factor (0 under Anag)
  float prfact = 1.0f;                         // eye offset factor (negated for Cross)
  std::string surfaceColour1, surfaceColour2;  // "mocol1", "mocol2"; empty: the file's colour
  float scaleLow = 0, scaleHigh = 0;           // the colour-scale bounds of Edit1 and Edit2
};

// Where the colour-scale edits stand after a picture (they live in the window).
struct ColourBarEdits {
  bool visible = false;
  int lowTop = 0, highTop = 0;
};

class GlScene {
 public:
  GlScene(ViewerModel& model, RenderSettings& settings, GlContext& context);

  // Reserves the three display lists, the context made current for that call only.
  void FormCreate();
  void FormPaint();
  void drawgl();
  void InitDraw(float xpers);
  void MakeDisplayList();
  void DrawWithOpenGL();
  void DrawScene(int offset);
  void InitLight();

  // Primitives; colours 0..1, caps 1 to close the ends.
  void DrawCylinderShape(int slices, int caps, float length, float radius);
  void DrawCylinder(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                    float radius, float r, float g, float b, float alpha);
  void DrawBondCylinder(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                        float radius, float r1, float g1, float b1, float r2, float g2, float b2,
                        float alpha);
  void DrawCone(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                float baseRadius, float r, float g, float b, float alpha);
  void DrawArrow(int caps, float x1, float y1, float z1, float x2, float y2, float z2, float radius,
                 float rs, float gs, float bs, float rh, float gh, float bh, float alpha);
  void DrawSphere(int slices, float x, float y, float z, float radius, float r, float g, float b,
                  float alpha);
  void DrawPoint(float x, float y, float z, float r, float g, float b);
  void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g,
                float b);
  void DrawBondLine(float x1, float y1, float z1, float x2, float y2, float z2, float r1, float g1,
                    float b1, float r2, float g2, float b2);

  // 0 idle, 1 rotating, 2 scaling, 3 moving.
  int Down = 0;
  float xshift = 0, yshift = 0;
  int initflag = 0;
  double ratio = 1;
  float fact = 7.17f;
  unsigned list_id = 0;

  const std::string& statusText() const { return m_status; }
  const ColourBarEdits& colourBarEdits() const { return m_edits; }
  // The model code of the whole picture, as the last MakeDisplayList chose it.
  const std::string& pictureModel() const { return m_pictureModel; }

 private:
  float lookdist() const;
  void orientTowards(float x1, float y1, float z1, float x2, float y2, float z2, float& length);
  void setDiffuse(float r, float g, float b, float alpha);
  void molecularMaterial();
  void atomColour(int atom, const DisplayGroup& group, float rgb[3]) const;
  bool hiddenByFilters(int atom) const;
  // Both ends exist and neither is hidden by the backbone and hydrogen filters.
  bool bondShown(const Bond& bond) const;
  int detail(int normal, int large, int dragging) const;
  void drawCell();
  void drawSurfaces();
  void drawGridBox();
  void drawGridSlice();
  void drawColourBar();

  ViewerModel& m_model;
  RenderSettings& m_settings;
  GlContext& m_context;
  std::string m_status;
  ColourBarEdits m_edits;
  std::string m_pictureModel = "BS";
};

}  // namespace viewer

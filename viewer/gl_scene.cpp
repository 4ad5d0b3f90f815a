#include "viewer/gl_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

constexpr float kPi = 3.14159265358979f;
// Red, for the no-join bonds (kBondTypeNoJoin, type 5).
constexpr float kType5[3] = {1.0f, 0.1f, 0.1f};
constexpr float kGold[3] = {0.75f, 0.65f, 0.25f};

void material(GLenum what, float r, float g, float b, float a) {
  const GLfloat v[4] = {r, g, b, a};
  glMaterialfv(GL_FRONT_AND_BACK, what, v);
}

void goldMaterial(float alpha) {
  material(GL_AMBIENT, 0.1f, 0.1f, 0.0f, 0.5f);
  material(GL_DIFFUSE, kGold[0], kGold[1], kGold[2], alpha);
  material(GL_SPECULAR, 1.0f, 1.0f, 0.0f, 0.5f);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
}

// A box of edge 1 about the origin, with outward normals (the colour bar's swatches).
void solidUnitCube() {
  static const float n[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  static const int f[6][4] = {{1, 5, 7, 3}, {0, 2, 6, 4}, {2, 3, 7, 6},
                              {0, 4, 5, 1}, {4, 6, 7, 5}, {0, 1, 3, 2}};
  glBegin(GL_QUADS);
  for (int s = 0; s < 6; ++s) {
    glNormal3fv(n[s]);
    for (int k : f[s])
      glVertex3f((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
  }
  glEnd();
}

// Colours are stored as 0–255 bytes; GL takes 0–1 floats.
void rgbOf(const Rgb& c, float out[3]) {
  out[0] = float(c.red) / 255.0f;
  out[1] = float(c.green) / 255.0f;
  out[2] = float(c.blue) / 255.0f;
}

bool isHydrogen(const ViewerModel& m, int atom) {
  // Atoms read with a symbol but no element number still count as hydrogens.
  return m.symbol[std::size_t(atom)] == "H" ||
         m.elements[std::size_t(std::clamp(m.element[std::size_t(atom)], 0, kElementSlots - 1))]
                 .name == "H";
}

bool backboneHidden(const ViewerModel& m, int atom) {
  // 0 and 9 mark atoms off the backbone, so the backbone view hides them.
  const int flag = m.displayFlag[std::size_t(atom)];
  return flag == 0 || flag == 9;
}

}  // namespace

GlScene::GlScene(ViewerModel& model, RenderSettings& settings, GlContext& context)
    : m_model(model), m_settings(settings), m_context(context) {}

float GlScene::lookdist() const {
  // A zero distance would collapse the projection, so it never goes below a tiny positive value.
  return m_model.display.lookdist > 0 ? m_model.display.lookdist : 0.000001f;
}

void GlScene::FormCreate() {
  initflag = 0;
  m_model.display.lookdist = 1.0f;
  if (!m_context.makeCurrent()) return;
  // Display list 0 holds the lit model; lists 1 and 2 the anaglyph's red and blue images.
  list_id = glGenLists(3);
  m_context.doneCurrent();
}

void GlScene::FormPaint() {
  if (!m_context.makeCurrent()) return;
  DrawWithOpenGL();
  m_context.doneCurrent();
}

void GlScene::drawgl() {
  if (!m_context.makeCurrent()) return;
  InitDraw(0);
  DrawWithOpenGL();
  m_context.doneCurrent();
}

void GlScene::InitLight() {
  if (initflag != 0) return;
  // The first position is overwritten at once: only the second, up and to the left of the
  // viewer, lights the scene.
  const GLfloat first[4] = {0, 0, 10, 0};
  const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  const GLfloat position[4] = {-3.5f, 3.5f, 10, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, first);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHT0);
  initflag = 1;
}

void GlScene::InitDraw(float xpers) {
  const int w = std::max(m_context.width(), 1);
  const int h = std::max(m_context.height(), 1);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  ratio = double(w) / double(h);
  // Half the height of the orthographic box: 7.17 is about 27 × tan 15°, so it frames what the
  // 30° perspective shows from the eye at 27 × lookdist.
  fact = lookdist() * 7.17f;
  const double nearPlane = double(lookdist()) * m_settings.nearClip;
  if (m_settings.perspective) {
    gluPerspective(30, ratio, nearPlane, 20000);
  } else {
    glOrtho(-fact * ratio - xshift, fact * ratio - xshift, -fact - yshift, fact - yshift, nearPlane,
            2000);
  }
  gluLookAt(xpers, 0, 27 * lookdist(), -xshift, -yshift, 0, 0, 1, 0);
  glMatrixMode(GL_MODELVIEW);
  InitLight();
}

void GlScene::setDiffuse(float r, float g, float b, float alpha) {
  if (m_settings.gold)
    goldMaterial(alpha);
  else
    material(GL_DIFFUSE, r, g, b, alpha);
}

void GlScene::molecularMaterial() {
  material(GL_SPECULAR, 0.3f, 0.3f, 0.3f, 0.5f);
  material(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.5f);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64);
}

void GlScene::orientTowards(float x1, float y1, float z1, float x2, float y2, float z2,
                            float& length) {
  const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  length = std::sqrt(dx * dx + dy * dy + dz * dz);
  glTranslatef(x1, y1, z1);
  // +z turned about y towards the direction, then tipped about x to its height.
  const float aboutY = std::atan2(dx, dz) * 180.0f / kPi;
  const float aboutX = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 180.0f / kPi;
  glRotatef(aboutY, 0, 1, 0);
  glRotatef(aboutX, 1, 0, 0);
}

int GlScene::detail(int normal, int large, int dragging) const {
  // Past 1000 atoms, spheres get fewer facets, and fewer still while the mouse drags.
  if (m_model.atomCount > 1000) return Down > 0 ? dragging : large;
  return normal;
}

void GlScene::DrawCylinderShape(int slices, int caps, float length, float radius) {
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricNormals(q, GLU_SMOOTH);
  gluCylinder(q, radius, radius, length, slices, 1);
  // Closed cylinders get a cap at each end; the near one faces inward so its normal points back
  // along -z.
  if (caps == 1) {
    glPushMatrix();
    glTranslatef(0, 0, length);
    gluDisk(q, 0, radius, slices, 1);
    glPopMatrix();
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, radius, slices, 1);
  }
  gluDeleteQuadric(q);
}

void GlScene::DrawCylinder(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                           float radius, float r, float g, float b, float alpha) {
  glPushMatrix();
  float length = 0;
  orientTowards(x1, y1, z1, x2, y2, z2, length);
  setDiffuse(r, g, b, alpha);
  DrawCylinderShape(m_model.atomCount > 1000 ? 6 : 12, caps, length, radius);
  glPopMatrix();
}

void GlScene::DrawBondCylinder(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                               float radius, float r1, float g1, float b1, float r2, float g2,
                               float b2, float alpha) {
  // Gold paints the whole bond one colour, so the two halves are not needed.
  if (m_settings.gold) {
    DrawCylinder(caps, x1, y1, z1, x2, y2, z2, radius, r1, g1, b1, alpha);
    return;
  }
  glPushMatrix();
  float length = 0;
  orientTowards(x1, y1, z1, x2, y2, z2, length);
  const int slices = m_model.atomCount > 1000 ? 6 : 12;
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricNormals(q, GLU_SMOOTH);
  material(GL_DIFFUSE, r1, g1, b1, alpha);
  gluCylinder(q, radius, radius, length / 2, slices, 1);
  if (caps == 1) {
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, radius, slices, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
  }
  material(GL_DIFFUSE, r2, g2, b2, alpha);
  glTranslatef(0, 0, length / 2);
  gluCylinder(q, radius, radius, length / 2, slices, 1);
  if (caps == 1) {
    glTranslatef(0, 0, length / 2);
    gluDisk(q, 0, radius, slices, 1);
  }
  gluDeleteQuadric(q);
  glPopMatrix();
}

void GlScene::DrawCone(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                       float baseRadius, float r, float g, float b, float alpha) {
  glPushMatrix();
  float length = 0;
  orientTowards(x1, y1, z1, x2, y2, z2, length);
  setDiffuse(r, g, b, alpha);
  GLUquadric* q = gluNewQuadric();
  gluQuadricNormals(q, GLU_SMOOTH);
  gluCylinder(q, baseRadius, 0, length, 12, 2);
  if (caps == 1) {
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, baseRadius, 12, 1);
  }
  gluDeleteQuadric(q);
  glPopMatrix();
}

void GlScene::DrawArrow(int caps, float x1, float y1, float z1, float x2, float y2, float z2,
                        float radius, float rs, float gs, float bs, float rh, float gh, float bh,
                        float alpha) {
  const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length > 0) {
    // The head is four radii long and twice as wide as the shaft, whatever the arrow's length.
    // The head is added beyond the end point, so the shaft alone spans the whole vector.
    const float s = 4 * radius / length;
    DrawCone(caps, x2, y2, z2, x2 + dx * s, y2 + dy * s, z2 + dz * s, 2 * radius, rh, gh, bh,
             alpha);
  }
  DrawCylinder(caps, x1, y1, z1, x2, y2, z2, radius, rs, gs, bs, alpha);
}

void GlScene::DrawSphere(int slices, float x, float y, float z, float radius, float r, float g,
                         float b, float alpha) {
  glPushMatrix();
  glTranslatef(x, y, z);
  setDiffuse(r, g, b, alpha);
  GLUquadric* q = gluNewQuadric();
  gluQuadricNormals(q, GLU_SMOOTH);
  gluSphere(q, radius, slices, slices);
  gluDeleteQuadric(q);
  glPopMatrix();
}

void GlScene::DrawPoint(float x, float y, float z, float r, float g, float b) {
  glColor3f(r, g, b);
  glBegin(GL_POINTS);
  glVertex3f(x, y, z);
  glEnd();
  glFlush();
}

void GlScene::DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g,
                       float b) {
  if (m_settings.gold)
    glColor3f(kGold[0], kGold[1], kGold[2]);
  else
    glColor3f(r, g, b);
  glBegin(GL_LINES);
  glVertex3f(x1, y1, z1);
  glVertex3f(x2, y2, z2);
  glEnd();
}

void GlScene::DrawBondLine(float x1, float y1, float z1, float x2, float y2, float z2, float r1,
                           float g1, float b1, float r2, float g2, float b2) {
  if (m_settings.gold) {
    DrawLine(x1, y1, z1, x2, y2, z2, r1, g1, b1);
    return;
  }
  const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2, mz = (z1 + z2) / 2;
  DrawLine(x1, y1, z1, mx, my, mz, r1, g1, b1);
  DrawLine(mx, my, mz, x2, y2, z2, r2, g2, b2);
}

void GlScene::atomColour(int atom, const DisplayGroup& group, float rgb[3]) const {
  if (m_model.display.rainbow && group.coloured) {
    rgb[0] = group.red;
    rgb[1] = group.green;
    rgb[2] = group.blue;
    return;
  }
  const ElementEntry& e = ElementAt(m_model, m_model.element[std::size_t(atom)]);
  rgb[0] = float(e.red) / 255.0f;
  rgb[1] = float(e.green) / 255.0f;
  rgb[2] = float(e.blue) / 255.0f;
}

bool GlScene::hiddenByFilters(int atom) const {
  if (m_settings.backbone && backboneHidden(m_model, atom)) return true;
  return !m_settings.hydrogens && isHydrogen(m_model, atom);
}

bool GlScene::bondShown(const Bond& bond) const {
  const int a = bond.first, b = bond.second;
  if (a < 1 || a > m_model.atomCount || b < 1 || b > m_model.atomCount) return false;
  return !hiddenByFilters(a) && !hiddenByFilters(b);
}

void GlScene::MakeDisplayList() {
  ViewerModel& m = m_model;
  m_pictureModel = "BS";
  // Later settings win: wire over stick over space-fill over ball and stick.
  if (m_settings.ballStick) m_pictureModel = "BS";
  if (m_settings.spaceFill) m_pictureModel = "SF";
  if (m_settings.stick) m_pictureModel = "ST";
  // Big molecules fall back to wires while dragging to keep rotation smooth.
  if (m_settings.wire || (Down > 0 && m.atomCount > 2000)) m_pictureModel = "WI";
  if (!m_context.makeCurrent()) return;
  // FormCreate makes no lists when it found no context, so they may still be missing here.
  if (list_id == 0) list_id = glGenLists(3);

  glNewList(list_id, GL_COMPILE);
  molecularMaterial();
  float stick[3];
  rgbOf(m.stickColour, stick);
  const float stickRadius = m.display.stickScale * 0.15f;
  for (int k = 1; k <= m.bondCount; ++k) {
    const Bond& bond = m.bonds[std::size_t(k)];
    const int a = bond.first, b = bond.second;
    if (!bondShown(bond)) continue;
    const DisplayGroup ga = GetAtomDisplayGroup(m, a);
    if (ga.group < 0) continue;
    const DisplayGroup gb = GetAtomDisplayGroup(m, b);
    if (gb.group < 0) continue;
    // A group's own model code overrides the picture model; the bond follows its second atom's.
    const std::string model = gb.modelCode.empty() ? m_pictureModel : gb.modelCode;
    float c1[3], c2[3];
    atomColour(a, ga, c1);
    atomColour(b, gb, c2);
    const float x1 = m.x[a], y1 = m.y[a], z1 = m.z[a], x2 = m.x[b], y2 = m.y[b], z2 = m.z[b];
    // Space-filling spheres would hide the bonds anyway, so none are drawn.
    if (model == "SF") continue;
    if (model == "WI") {
      glDisable(GL_LIGHTING);
      if (bond.type == kBondTypeNoJoin)
        DrawLine(x1, y1, z1, x2, y2, z2, kType5[0], kType5[1], kType5[2]);
      else
        DrawBondLine(x1, y1, z1, x2, y2, z2, c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]);
      continue;
    }
    glEnable(GL_LIGHTING);
    float radius = stickRadius;
    // Cell corners are dummy atoms: their edges scale with the view so they stay visible at any
    // zoom.
    if (m.element[a] == kCellCornerElement || m.element[b] == kCellCornerElement)
      radius = (lookdist() + 1) * 0.02f;
    const int caps = model == "ST" ? 1 : 0;
    if (bond.type == kBondTypeNoJoin) {
      DrawCylinder(caps, x1, y1, z1, x2, y2, z2, radius / 2, kType5[0], kType5[1], kType5[2], 0.5f);
    } else if (model == "ST") {
      const float* c = (m.display.rainbow || m_settings.gold) ? c1 : stick;
      DrawCylinder(caps, x1, y1, z1, x2, y2, z2, radius, c[0], c[1], c[2], 0.5f);
    } else {
      DrawBondCylinder(caps, x1, y1, z1, x2, y2, z2, radius, c1[0], c1[1], c1[2], c2[0], c2[1],
                       c2[2], 0.5f);
    }
  }

  glPointSize(5);
  const int sphereSlices = detail(12, 6, 4);
  for (int i = 1; i <= m.atomCount; ++i) {
    if (hiddenByFilters(i)) continue;
    const int element = m.element[std::size_t(i)];
    // 104–111 are the dummy-atom slots of the element table.
    if (m_settings.hideDummies && element >= 104 && element <= 111) continue;
    if (element == kCellCornerElement) continue;
    const DisplayGroup g = GetAtomDisplayGroup(m, i);
    if (g.group < 0) continue;
    const std::string model = g.modelCode.empty() ? m_pictureModel : g.modelCode;
    // Stick and wire models draw a bonded atom through its bonds only.
    if (m.bonded[std::size_t(i)] && (model == "ST" || model == "WI")) continue;
    float c[3];
    atomColour(i, g, c);
    const ElementEntry& e = ElementAt(m, element);
    if (model == "WI") {
      glDisable(GL_LIGHTING);
      DrawPoint(m.x[i], m.y[i], m.z[i], c[0], c[1], c[2]);
    } else if (model == "SF") {
      glEnable(GL_LIGHTING);
      DrawSphere(sphereSlices, m.x[i], m.y[i], m.z[i], e.vdwRadius, c[0], c[1], c[2], 1.0f);
    } else {
      glEnable(GL_LIGHTING);
      // A ball is a quarter of the van der Waals radius, times the file's "@bs" ball factor.
      DrawSphere(sphereSlices, m.x[i], m.y[i], m.z[i], e.vdwRadius * 0.25f * m.display.ballScale,
                 c[0], c[1], c[2], 0.5f);
    }
  }

  // The translucent shell is drawn last, with blending on, so the opaque model shows through it.
  if (m_settings.translucentSpaceFill && !m_settings.spaceFill) {
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    const int shellSlices = detail(16, 12, 8);
    for (int i = 1; i <= m.atomCount; ++i) {
      if (hiddenByFilters(i) || m.element[std::size_t(i)] == kCellCornerElement) continue;
      const DisplayGroup g = GetAtomDisplayGroup(m, i);
      if (g.group < 0) continue;
      float c[3];
      atomColour(i, g, c);
      DrawSphere(shellSlices, m.x[i], m.y[i], m.z[i],
                 ElementAt(m, m.element[std::size_t(i)]).vdwRadius, c[0], c[1], c[2],
                 1 - m.transparency);
    }
  }
  glEndList();

  // The two images of an anaglyph: bonds as red and as blue lines.
  for (int image = 1; image <= 2; ++image) {
    glNewList(list_id + unsigned(image), GL_COMPILE);
    glDisable(GL_LIGHTING);
    float c[3] = {image == 1 ? 1.0f : 0.0f, 0.0f, image == 2 ? 1.0f : 0.0f};
    for (int k = 1; k <= m.bondCount; ++k) {
      const Bond& bond = m.bonds[std::size_t(k)];
      const int a = bond.first, b = bond.second;
      if (!bondShown(bond)) continue;
      const DisplayGroup ga = GetAtomDisplayGroup(m, a);
      if (ga.group < 0) continue;
      if (m.display.rainbow && ga.coloured) {
        c[0] = ga.red;
        c[1] = ga.green;
        c[2] = ga.blue;
      }
      DrawLine(m.x[a], m.y[a], m.z[a], m.x[b], m.y[b], m.z[b], c[0], c[1], c[2]);
    }
    glEndList();
  }
  m_context.doneCurrent();
}

void GlScene::drawCell() {
  glDisable(GL_LIGHTING);
  float c[3];
  rgbOf(m_model.stickColour, c);
  // A shade darker than the sticks, so the cell stands apart from the bonds.
  for (float& v : c) v /= 1.3f;
  for (const auto& [p, q] : CellEdges(m_model.cell))
    DrawLine(float(p.x), float(p.y), float(p.z), float(q.x), float(q.y), float(q.z), c[0], c[1],
             c[2]);
}

void GlScene::drawSurfaces() {
  ViewerModel& m = m_model;
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glShadeModel(GL_SMOOTH);
  const auto format = SurfaceFormat(std::clamp(m.display.moFormat, 0, 3));
  float colour[3] = {0.6f, 0.6f, 0.6f};
  for (int s = 1; s <= m.surfaceCount; ++s) {
    if (m.transparency == 1.0f || format == SurfaceFormat::None) return;
    // Above this transparency the inside shows through, so only the front faces are lit.
    if (m.transparency > 0.41f) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    const Surface& surface = m.surfaces[std::size_t(s)];
    material(GL_SPECULAR, 0.1f, 0.1f, 0.1f, 0.5f);
    material(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.5f);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64);
    // Only the first two surfaces take a colour from the settings; the rest keep the
    // second one.
    if (s <= 2) {
      const std::string& name = s == 1 ? m_settings.surfaceColour1 : m_settings.surfaceColour2;
      if (name.empty()) {
        colour[0] = surface.red;
        colour[1] = surface.green;
        colour[2] = surface.blue;
      } else {
        ColorNameToRGB(name, colour[0], colour[1], colour[2]);
      }
    }
    const bool mesh = format == SurfaceFormat::Mesh;
    const float alpha = mesh ? 1.0f : 1 - m.transparency;
    if (mesh) glDisable(GL_LIGHTING);
    for (int p = 1; p <= surface.polygonCount; ++p) {
      const int n = surface.vertexCount[std::size_t(p)];
      const auto& slots = surface.vertexIndex[std::size_t(p)];
      auto vertexColour = [&](int k, float out[3]) {
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        // A colour row for the polygon (a mapped property) overrides the surface colour per vertex.
        if (m.colourIndexRows > 0 && p <= m.colourIndexRows &&
            k <= m.colourIndexCount[std::size_t(p)]) {
          const int ci = m.colourIndex[std::size_t(p)][std::size_t(k)];
          if (ci >= 1 && ci <= m.colourCount) {
            const Vec3f& c = m.colours[std::size_t(ci)];
            out[0] = c.x;
            out[1] = c.y;
            out[2] = c.z;
          }
        }
      };
      if (mesh) {
        for (int k = 1; k <= n; ++k) {
          const Vec3f& a = surface.points[std::size_t(slots[std::size_t(k)])];
          // k % n + 1 wraps the last vertex back to the first, closing the outline.
          const Vec3f& b = surface.points[std::size_t(slots[std::size_t(k % n + 1)])];
          float c[3];
          vertexColour(k, c);
          DrawLine(a.x, a.y, a.z, b.x, b.y, b.z, c[0], c[1], c[2]);
        }
        continue;
      }
      glBegin(GL_POLYGON);
      // Solid shades each polygon flat with its face normal; SmoothSolid takes each vertex's own.
      if (format == SurfaceFormat::Solid) {
        const Vec3f& f = surface.faceNormal[std::size_t(p)];
        glNormal3f(f.x, f.y, f.z);
      }
      for (int k = 1; k <= n; ++k) {
        const int point = slots[std::size_t(k)];
        float c[3];
        vertexColour(k, c);
        setDiffuse(c[0], c[1], c[2], alpha);
        if (format == SurfaceFormat::SmoothSolid) {
          const Vec3f& v = surface.vertexNormal[std::size_t(point)];
          glNormal3f(v.x, v.y, v.z);
        }
        const Vec3f& q = surface.points[std::size_t(point)];
        glVertex3f(q.x, q.y, q.z);
      }
      glEnd();
    }
  }
}

void GlScene::drawGridBox() {
  const VolumeGrid& g = m_model.grid;
  glDisable(GL_LIGHTING);
  float c[3];
  rgbOf(m_model.stickColour, c);
  // The same darker shade as the cell's edges.
  for (float& v : c) v /= 1.3f;
  double span[3][3];
  const double* axes[3] = {g.axis1, g.axis2, g.axis3};
  const int counts[3] = {g.n1, g.n2, g.n3};
  // counts - 1: the box spans from the first grid point to the last, not one step beyond.
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) span[a][k] = axes[a][k] * (counts[a] - 1);
  auto corner = [&](int i, int j, int l, float out[3]) {
    for (int k = 0; k < 3; ++k)
      out[k] = float(g.origin[k] + i * span[0][k] + j * span[1][k] + l * span[2][k]);
  };
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int l = 0; l < 2; ++l) {
        float p[3], q[3];
        corner(i, j, l, p);
        // As in the cell, each of the 12 edges starts at its lower corner only.
        const int next[3][3] = {{1, j, l}, {i, 1, l}, {i, j, 1}};
        const bool low[3] = {i == 0, j == 0, l == 0};
        for (int a = 0; a < 3; ++a) {
          if (!low[a]) continue;
          corner(next[a][0], next[a][1], next[a][2], q);
          DrawLine(p[0], p[1], p[2], q[0], q[1], q[2], c[0], c[1], c[2]);
        }
      }
}

void GlScene::drawGridSlice() {
  VolumeGrid& g = m_model.grid;
  int axis = -1;
  for (int a = 0; a < 3; ++a)
    // One slice is drawn; if several axes are marked, the last wins.
    if (g.slice[a]) axis = a;
  if (axis < 0 || g.values.empty()) return;
  glDisable(GL_LIGHTING);
  const int c = m_model.colourCount;
  const float low = m_settings.scaleLow, high = m_settings.scaleHigh;
  auto colourOf = [&](float value) {
    if (c <= 0) return Vec3f{0.6f, 0.6f, 0.6f};
    // The value range is split into colourCount equal bands; a flat range still gives a defined
    // band.
    const float step =
        high != low ? (value - low) / (high - low) * float(c) : (value - low) / float(c);
    const int k = std::clamp(1 + int(std::trunc(step)), 1, c);
    return m_model.colours[std::size_t(k)];
  };
  auto vertex = [&](int i, int j, int k) {
    const Vec3f col = colourOf(g.at(i, j, k));
    glColor3f(col.x, col.y, col.z);
    // Grid indices are 1-based, and the origin is the first point.
    glVertex3f(
        float(g.origin[0] + (i - 1) * g.axis1[0] + (j - 1) * g.axis2[0] + (k - 1) * g.axis3[0]),
        float(g.origin[1] + (i - 1) * g.axis1[1] + (j - 1) * g.axis2[1] + (k - 1) * g.axis3[1]),
        float(g.origin[2] + (i - 1) * g.axis1[2] + (j - 1) * g.axis2[2] + (k - 1) * g.axis3[2]));
  };
  const int n[3] = {g.n1, g.n2, g.n3};
  const int fixed = std::clamp(g.sliceIndex[axis], 1, std::max(n[axis], 1));
  // The two axes spanning the slice, in cyclic order so the quads keep one winding.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  glBegin(GL_QUADS);
  for (int a = 1; a < n[u]; ++a)
    for (int b = 1; b < n[v]; ++b) {
      const int corners[4][2] = {{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}};
      for (const auto& cr : corners) {
        int idx[3];
        idx[axis] = fixed;
        idx[u] = cr[0];
        idx[v] = cr[1];
        vertex(idx[0], idx[1], idx[2]);
      }
    }
  glEnd();
}

void GlScene::DrawScene(int offset) {
  float bg[3] = {0, 0, 0};
  switch (m_settings.background) {
    case Background::Dark:
      rgbOf(m_model.background, bg);
      break;
    case Background::Quorvalen:
      // 200/255 red with full green and blue: the house's pale cyan.
      bg[0] = 0.784f;
      bg[1] = bg[2] = 1.0f;
      break;
    case Background::Black:
      break;
    case Background::White:
      bg[0] = bg[1] = bg[2] = 1.0f;
      break;
  }
  glClearColor(bg[0], bg[1], bg[2], 0);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // offset picks the display list: 0 the lit model, 1 or 2 an anaglyph image.
  if (list_id != 0 && glIsList(list_id + unsigned(offset))) glCallList(list_id + unsigned(offset));
  if (m_model.hasDipole) {
    const Vec3f& s = m_model.dipoleStart;
    const Vec3f& e = m_model.dipoleEnd;
    DrawArrow(1, s.x, s.y, s.z, e.x, e.y, e.z, 0.12f, 1.0f, 0.31f, 0.31f, 1.0f, 0.31f, 0.31f, 1.0f);
  }
  if (m_model.hasCell) drawCell();
  if (m_model.hasVibration) {
    glEnable(GL_LIGHTING);
    for (int i = 1; i <= m_model.atomCount; ++i) {
      const Vec3f& d = m_model.vibration[std::size_t(i)];
      DrawArrow(1, m_model.x[i], m_model.y[i], m_model.z[i], m_model.x[i] + d.x, m_model.y[i] + d.y,
                m_model.z[i] + d.z, 0.05f, 0.9f, 0.7f, 0.0f, 0.9f, 0.4f, 0.4f, 1.0f);
    }
  }
  drawSurfaces();
  if (m_model.grid.defined && m_model.display.cubeEdge) drawGridBox();
  if (m_model.grid.hasData) drawGridSlice();
}

void GlScene::drawColourBar() {
  const int h = m_context.height();
  m_edits.visible = true;
  // The edits holding the scale's limits sit beside the bar's ends, placed as fractions of the
  // height.
  m_edits.lowTop = int(std::nearbyint(h / 1.4));
  m_edits.highTop = int(std::nearbyint(h / 3.4));
  glPushMatrix();
  glLoadIdentity();
  // Near the left edge of the view (1.08 keeps a margin) and three lookdist units below centre.
  glTranslatef(float(-fact * ratio / 1.08) - xshift, -3 * lookdist() - yshift, 0);
  glDisable(GL_LIGHTING);
  const float edge = 0.4f * lookdist();
  for (int c = 1; c <= m_model.colourCount; ++c) {
    // Swatches stack upwards, colour 1 at the bottom.
    glTranslatef(0, edge, 0);
    const Vec3f& col = m_model.colours[std::size_t(c)];
    glColor3f(col.x, col.y, col.z);
    glPushMatrix();
    // Flat tiles, a tenth as deep as they are wide.
    glScalef(edge, edge, edge * 0.1f);
    solidUnitCube();
    glPopMatrix();
  }
  glPopMatrix();
}

void GlScene::DrawWithOpenGL() {
  m_status = m_model.frameLabel;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Two-sided lighting is each paint's default; the translucent steps and the mirror image turn
  // it off.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  const bool anag = m_settings.stereoKind == StereoKind::Anag;
  // side: how far each image of a pair moves sideways; eye: how far the eye moves for the stereo
  // parallax.
  float side = m_settings.psfact * (2.5f * lookdist() + 0.3f);
  if (!m_settings.perspective) side /= 2;
  const float eye = m_settings.prfact * (lookdist() / 10 + 2.4f);
  if (m_settings.stereo) {
    // Left image first; the right one follows after the colour bar so the bar is drawn once.
    xshift -= side;
    InitDraw(-eye);
    DrawScene(anag ? 1 : 0);
  } else if (m_settings.enantiomer) {
    xshift -= side;
    InitDraw(0);
    DrawScene(0);
  } else {
    InitDraw(0);
    DrawScene(0);
  }
  if (m_model.colourCount > 0)
    drawColourBar();
  else
    m_edits.visible = false;
  if (m_settings.stereo) {
    xshift += 2 * side;
    InitDraw(eye);
    DrawScene(anag ? 2 : 0);
    // Back to where xshift began, so the next paint starts from the same centre.
    xshift -= side;
  } else if (m_settings.enantiomer) {
    xshift += 2 * side;
    InitDraw(0);
    glPushMatrix();
    GLfloat current[16];
    // The mirror image is the same scene with x negated after the view transform, giving the
    // enantiomer.
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    glLoadIdentity();
    glScalef(-1, 1, 1);
    glMultMatrixf(current);
    // Negating x flips the winding, so front faces would be lit as back faces without this.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    DrawScene(0);
    glPopMatrix();
    xshift -= side;
  }
  glFlush();
  m_context.swapBuffers();
}

}  // namespace viewer

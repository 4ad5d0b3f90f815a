// The block section of a scene frame: surfaces, colours, the colour-scale caption and the
// volume grid, and the normals the smooth shading needs.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/run_time_text.h"
#include "viewer/scene_reader.h"

namespace viewer {
namespace {

constexpr int kStartPointCapacity = 5000;
constexpr int kPointLimit = 1000000;
constexpr int kPointStep = 100000;
// A grid past this many points is a damaged file rather than a real calculation.
constexpr long long kMaxGridPoints = 200LL * 1000 * 1000;

// Reads the next line; false at the end of the file. `line` is then empty.
bool readLine(LineFile& file, std::string& line) {
  return file.nextLine(line);
}

void resizeSurface(Surface& s, int capacity) {
  const auto n = std::size_t(capacity) + 1;
  s.points.resize(n);
  s.vertexNormal.resize(n);
}

struct BlockReader {
  ViewerModel& m;
  LineFile& file;
  bool frameCut = false;  // too many points: the rest of the frame is not read

  float number(std::string& text) { return ParseDecimal(NextToken(text), m.decimalComma); }

  // Rows of indices counted from 0 closed by -1; at most ten are taken.
  void readIndexRow(std::string row, std::array<int, kMaxPolygonVertices + 1>& slots, int& count) {
    count = 0;
    for (;;) {
      const int v = ParseInteger(NextToken(row));
      if (v == -1) break;
      // Stored 1-based, like the points they name.
      slots[std::size_t(++count)] = v + 1;
      if (count == kMaxPolygonVertices) break;
    }
  }

  // A line the block still needs: the file ending before it is a frame cut short.
  void need(std::string& line, const std::string& wanted) {
    if (!readLine(file, line)) throw FileEndsInFrame::wanting(m.path, file.lineNumber(), wanted);
  }

  std::string cubegrid() {
    std::string line;
    need(line, "the grid's point counts");
    std::string t = line;
    VolumeGrid& g = m.grid;
    g.n1 = ParseInteger(NextToken(t));
    g.n2 = ParseInteger(NextToken(t));
    g.n3 = ParseInteger(NextToken(t));
    DebugLog(m, std::to_string(g.n1) + " " + std::to_string(g.n2) + " " + std::to_string(g.n3));
    if (g.n1 < 0 || g.n2 < 0 || g.n3 < 0 || (long long)g.n1 * g.n2 * g.n3 > kMaxGridPoints)
      throw ConversionError("grid of " + std::to_string(g.n1) + " x " + std::to_string(g.n2) +
                            " x " + std::to_string(g.n3) + " points cannot be held");
    double* rows[4] = {g.origin, g.axis1, g.axis2, g.axis3};
    for (double* row : rows) {
      need(line, "the grid's origin and axes");
      std::string r = line;
      for (int c = 0; c < 3; ++c) row[c] = double(number(r));
    }
    g.defined = true;
    return line;
  }

  std::string cubedata() {
    VolumeGrid& g = m.grid;
    const long long total = (long long)g.n1 * g.n2 * g.n3;
    g.values.assign(std::size_t(total), 0.0f);
    g.maximum = -1e30f;
    g.minimum = 1e30f;
    std::string line;
    bool more = readLine(file, line);
    std::string rest = line;
    // The first index runs fastest, as the block is written.
    for (int i3 = 1; i3 <= g.n3; ++i3) {
      for (int i2 = 1; i2 <= g.n2; ++i2) {
        for (int i1 = 1; i1 <= g.n1; ++i1) {
          std::string t = NextToken(rest);
          // Values run on across lines in any number per line.
          while (t.empty()) {
            if (!more)
              throw FileEndsInFrame::wanting(
                  m.path, file.lineNumber(),
                  "grid value " +
                      std::to_string(((long long)(i3 - 1) * g.n2 + (i2 - 1)) * g.n1 + i1) + " of " +
                      std::to_string(total));
            more = readLine(file, line);
            rest = line;
            t = NextToken(rest);
          }
          const float v = ParseDecimal(t, m.decimalComma);
          g.at(i1, i2, i3) = v;
          if (v > g.maximum) g.maximum = v;
          if (v < g.minimum) g.minimum = v;
        }
      }
    }
    DebugLog(m, FormatDecimal(g.minimum) + " " + FormatDecimal(g.maximum));
    // The slice starts across the first axis, a third of the way in.
    g.slice[0] = true;
    g.sliceIndex[0] = g.n1 / 3;
    g.sliceIndex[1] = g.n2 / 3;
    g.sliceIndex[2] = g.n3 / 3;
    m.scaleEditable = true;
    g.hasData = true;
    return line;
  }

  std::string coordinate() {
    if (m.surfaceCount >= kMaxSurfaces)
      throw std::out_of_range("a scene frame holds at most two surfaces");
    const int s = ++m.surfaceCount;
    Surface& surface = m.surfaces[std::size_t(s)];
    std::string line;
    readLine(file, line);
    std::string header = line;
    surface.transparency = number(header);
    surface.red = number(header);
    surface.green = number(header);
    surface.blue = number(header);
    // The last surface read sets the scene's transparency.
    m.transparency = surface.transparency;
    resizeSurface(surface, m.pointCapacity);
    int i = 0;
    // A blank line closes the list, as it closes every block of rows.
    while (readLine(file, line) && !line.empty()) {
      ++i;
      // Grow in large steps, all surfaces at once, up to the cap on points.
      if (i >= m.pointCapacity && m.pointCapacity < kPointLimit) {
        m.pointCapacity += kPointStep;
        DebugLog(m, "nmaxsurf " + std::to_string(m.pointCapacity));
        for (int k = 1; k <= kMaxSurfaces; ++k)
          resizeSurface(m.surfaces[std::size_t(k)], m.pointCapacity);
      }
      std::string r = line;
      surface.points[std::size_t(i)] = {number(r), number(r), number(r)};
      if (m.pointCapacity > kPointLimit) {
        const std::string text = "nmaxsurf >" + std::to_string(m.pointCapacity);
        DebugLog(m, text);
        if (m.sink.message) m.sink.message(text);
        frameCut = true;
        break;
      }
    }
    surface.pointCount = i;
    DebugLog(m, "nnp1,np1 " + std::to_string(s) + " " + std::to_string(i));
    // An empty line tells the caller the frame is cut short.
    return frameCut ? std::string() : line;
  }

  std::string coordindex() {
    if (m.surfaceCount < 1)
      throw std::out_of_range("polygons (coordindex) before any surface points (coordinate)");
    Surface& surface = m.surfaces[std::size_t(m.surfaceCount)];
    // Slot 0 is a placeholder, so polygon p sits at index p.
    surface.vertexCount.assign(1, 0);
    surface.vertexIndex.assign(1, {});
    std::string line;
    int rows = 0;
    while (readLine(file, line) && !line.empty()) {
      std::array<int, kMaxPolygonVertices + 1> slots{};
      int count = 0;
      readIndexRow(line, slots, count);
      for (int k = 1; k <= count; ++k)
        if (slots[std::size_t(k)] < 1 || slots[std::size_t(k)] > surface.pointCount)
          throw ConversionError("polygon " + std::to_string(rows + 1) + " names point " +
                                std::to_string(slots[std::size_t(k)] - 1) + " of a surface with " +
                                std::to_string(surface.pointCount) + " points");
      surface.vertexIndex.push_back(slots);
      surface.vertexCount.push_back(count);
      ++rows;
    }
    surface.polygonCount = rows;
    surface.faceNormal.assign(std::size_t(rows) + 1, Vec3f{});
    DebugLog(m, "nni1 " + std::to_string(rows));
    return line;
  }

  std::string colorset() {
    std::string line;
    int rows = 0;
    // Slot 0 is a placeholder: the index rows name colours from 0, and readIndexRow adds one.
    m.colours.assign(1, Vec3f{});
    while (readLine(file, line) && !line.empty()) {
      std::string r = line;
      const Vec3f c{number(r), number(r), number(r)};
      ++rows;
      // The set holds 100 colours; rows past it are read but not kept.
      if (rows <= kMaxColours) m.colours.push_back(c);
    }
    m.colourCount = std::min(rows, kMaxColours);
    DebugLog(m, "nrgb " + std::to_string(m.colourCount));
    return line;
  }

  std::string colorindex() {
    std::string line;
    int rows = 0;
    m.colourIndex.assign(1, {});
    m.colourIndexCount.assign(1, 0);
    while (readLine(file, line) && !line.empty()) {
      std::array<int, kMaxPolygonVertices + 1> slots{};
      int count = 0;
      readIndexRow(line, slots, count);
      m.colourIndex.push_back(slots);
      m.colourIndexCount.push_back(count);
      ++rows;
    }
    m.colourIndexRows = rows;
    return line;
  }

  std::string text() {
    std::string line;
    readLine(file, line);
    std::string t = line;
    const float low = number(t);
    const float high = number(t);
    // Kept as text, with five decimals, which the frame writer writes back.
    m.scaleLow = DotDecimalText(FormatMask("###0.00000", double(low)), m.decimalComma);
    m.scaleHigh = DotDecimalText(FormatMask("###0.00000", double(high)), m.decimalComma);
    return line;
  }
};

}  // namespace

void ReadFrameBlocks(ViewerModel& m, LineFile& file) {
  m.pointCapacity = kStartPointCapacity;
  for (int k = 1; k <= kMaxSurfaces; ++k) {
    Surface& s = m.surfaces[std::size_t(k)];
    s = Surface{};
    resizeSurface(s, m.pointCapacity);
  }
  // The grid belongs to the frame it came in; a frame without one must not show the last one's.
  m.grid.n1 = m.grid.n2 = m.grid.n3 = 0;
  m.grid.slice[0] = m.grid.slice[1] = m.grid.slice[2] = false;
  m.grid.hasData = false;
  m.grid.defined = false;
  m.scaleEditable = false;
  // Full transparency left from an earlier frame would hide every surface of this one.
  if (m.transparency == 1.0f) m.transparency = 0;

  BlockReader reader{m, file};
  std::string line;
  // Each block reader returns the line that ended it, which may already name the next block.
  for (;;) {
    if (!readLine(file, line)) {
      DebugLog(m, "nncol " + std::to_string(m.colourIndexRows));
      DebugLog(m, "nrgb " + std::to_string(m.colourCount));
      DebugLog(m, "nnp1 " + std::to_string(m.surfaceCount));
      if (m.surfaceCount > 0) {
        ComputeFaceNormals(m);
        ComputeVertexNormals(m);
      }
      return;
    }
    if (line == "@end") return;
    std::string current = model::Trim(line);
    if (current == "cubegrid") current = model::Trim(reader.cubegrid());
    if (current == "cubedata") current = model::Trim(reader.cubedata());
    if (current == "coordinate") current = model::Trim(reader.coordinate());
    if (reader.frameCut) return;
    if (current == "coordindex") current = model::Trim(reader.coordindex());
    if (current == "colorset") current = model::Trim(reader.colorset());
    if (current == "colorindex") current = model::Trim(reader.colorindex());
    // The caption's line holds values, never a block name, so what it returns is not looked at.
    if (current == "text") reader.text();
  }
}

Vec3f TriangleNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  // u × v, so counter-clockwise vertices face the viewer.
  Vec3f n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0) return n;
  return {n.x / length, n.y / length, n.z / length};
}

namespace {

float distance(const Vec3f& a, const Vec3f& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

bool sidesLongEnough(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  // Slivers give unreliable directions; their normals are left out of the average.
  return distance(a, b) > 0.001f && distance(b, c) > 0.001f && distance(c, a) > 0.001f;
}

}  // namespace

void ComputeFaceNormals(ViewerModel& m) {
  for (int s = 1; s <= m.surfaceCount; ++s) {
    Surface& surface = m.surfaces[std::size_t(s)];
    surface.faceNormal.assign(std::size_t(surface.polygonCount) + 1, Vec3f{});
    for (int p = 1; p <= surface.polygonCount; ++p) {
      const int n = surface.vertexCount[std::size_t(p)];
      const auto& slot = surface.vertexIndex[std::size_t(p)];
      auto P = [&](int k) { return surface.points[std::size_t(slot[std::size_t(k)])]; };
      // Fewer than three vertices, or only degenerate triangles: no direction, zero normal.
      if (n < 3) continue;
      if (n == 3) {
        surface.faceNormal[std::size_t(p)] = TriangleNormal(P(1), P(2), P(3));
        continue;
      }
      std::vector<std::array<int, 3>> triangles;
      // Quads split along the 1–3 diagonal; larger polygons use their first five vertices, in
      // three triangles.
      if (n == 4)
        triangles = {{1, 2, 3}, {1, 3, 4}};
      else
        triangles = {{1, 2, 5}, {2, 4, 5}, {2, 3, 4}};
      Vec3f sum;
      int taken = 0;
      for (const auto& t : triangles) {
        if (!sidesLongEnough(P(t[0]), P(t[1]), P(t[2]))) continue;
        const Vec3f normal = TriangleNormal(P(t[0]), P(t[1]), P(t[2]));
        sum.x += normal.x;
        sum.y += normal.y;
        sum.z += normal.z;
        ++taken;
      }
      if (taken > 0)
        surface.faceNormal[std::size_t(p)] = {sum.x / float(taken), sum.y / float(taken),
                                              sum.z / float(taken)};
    }
  }
}

void ComputeVertexNormals(ViewerModel& m) {
  for (int s = 1; s <= m.surfaceCount; ++s) {
    Surface& surface = m.surfaces[std::size_t(s)];
    surface.vertexNormal.assign(std::size_t(std::max(surface.pointCount, 0)) + 1, Vec3f{});
    for (int p = 1; p <= surface.polygonCount; ++p) {
      // The sum of the faces' normals around a vertex, normalised: the smooth-shading normal.
      const Vec3f& f = surface.faceNormal[std::size_t(p)];
      for (int k = 1; k <= surface.vertexCount[std::size_t(p)]; ++k) {
        Vec3f& v =
            surface.vertexNormal[std::size_t(surface.vertexIndex[std::size_t(p)][std::size_t(k)])];
        v.x += f.x;
        v.y += f.y;
        v.z += f.z;
      }
    }
    for (int i = 1; i <= surface.pointCount; ++i) {
      Vec3f& v = surface.vertexNormal[std::size_t(i)];
      const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      if (length != 0) v = {v.x / length, v.y / length, v.z / length};
    }
  }
}

}  // namespace viewer

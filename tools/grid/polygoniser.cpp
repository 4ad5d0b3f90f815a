#include "tools/grid/polygoniser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/grid/grid_sampling.h"

namespace grid {

namespace {

// Corners (0-based) at the ends of each edge, the two faces (1-based) that hold it, and the
// edges (1-based, ascending) of each face.
constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr int kEdgeFaces[12][2] = {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 4},
                                   {2, 5}, {2, 6}, {3, 6}, {3, 4}, {4, 5}, {5, 6}};
constexpr int kFaceEdges[6][4] = {{1, 2, 3, 4},   {5, 6, 7, 8},   {1, 5, 9, 10},
                                  {2, 6, 10, 11}, {3, 7, 11, 12}, {4, 8, 9, 12}};
// Which coordinate runs along each edge.
constexpr int kEdgeAxis[12] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2};

// Corners 0 to 3 go round the low-z face from (low x, low y) through high x; 4 to 7 lie above
// them on the high-z face.
Point cornerPosition(int corner, const Point& low, const Point& high) {
  const bool xHigh = corner % 4 == 1 || corner % 4 == 2;
  const bool yHigh = corner % 4 == 2 || corner % 4 == 3;
  return {xHigh ? high[0] : low[0], yHigh ? high[1] : low[1], corner >= 4 ? high[2] : low[2]};
}

// Where edge `e` (0-based) of the cell meets the isovalue, by linear interpolation from the
// edge's first corner to its second.
Point crossingPoint(int e, float ua, const std::array<float, 8>& p, const Point& low,
                    const Point& high) {
  const int a = kEdgeCorners[e][0], b = kEdgeCorners[e][1];
  const float pa = p[static_cast<std::size_t>(a)], pb = p[static_cast<std::size_t>(b)];
  const Point from = cornerPosition(a, low, high), to = cornerPosition(b, low, high);
  const auto axis = static_cast<std::size_t>(kEdgeAxis[e]);
  // Only the edge's own axis varies along it; the other two stay at the first corner's.
  Point point = from;
  point[axis] = (from[axis] * (pb - ua) + to[axis] * (ua - pa)) / (pb - pa);
  return point;
}

// The polygon of every pattern of crossed edges (bit e - 1 for edge e), worked out once.
struct CellPolygonTable {
  static constexpr std::size_t kMaxEdges = 16;
  std::array<std::array<std::uint8_t, kMaxEdges>, 4096> edges{};  // 1-based edge numbers
  std::array<std::uint8_t, 4096> count{};
  CellPolygonTable() {
    for (unsigned mask = 0; mask < 4096; ++mask) {
      std::array<bool, 12> crossed{};
      for (std::size_t e = 0; e < 12; ++e) crossed[e] = (mask >> e & 1) != 0;
      const std::vector<int> polygon = cellPolygon(crossed);
      if (polygon.size() > kMaxEdges) throw std::logic_error("cell polygon table too narrow");
      count[mask] = static_cast<std::uint8_t>(polygon.size());
      for (std::size_t i = 0; i < polygon.size(); ++i)
        edges[mask][i] = static_cast<std::uint8_t>(polygon[i]);
    }
  }
};

const CellPolygonTable& cellPolygonTable() {
  static const CellPolygonTable table;
  return table;
}

// Per grid point of one plane: bit 0 when the value lies below the isovalue, bit 1 when
// above. A value at the isovalue (or NaN) has neither and so crosses no edge, as csub2
// decides it: the product of two single-precision differences is exact in double, so its
// sign is theirs.
void classifyPlane(const float* values, std::size_t count, float ua, std::uint8_t* sides) {
  for (std::size_t i = 0; i < count; ++i) {
    const float v = values[i];
    sides[i] = static_cast<std::uint8_t>(static_cast<unsigned>(v < ua) |
                                         static_cast<unsigned>(v > ua) << 1);
  }
}

// Per cell of a slab (at its lowest corner), the sides of its eight corners together, from
// the sides of the points of its two planes; `pairs` is room for one plane. Plain loops
// over separate arrays, so that the compiler can do them many bytes at a time.
void combineSides(const std::uint8_t* lower, const std::uint8_t* upper, std::size_t rowLength,
                  std::size_t planeSize, std::uint8_t* pairs, std::uint8_t* cells) {
  for (std::size_t p = 0; p < planeSize; ++p) cells[p] = lower[p] | upper[p];
  if (planeSize == 0) return;
  for (std::size_t p = 0; p + 1 < planeSize; ++p) pairs[p] = cells[p] | cells[p + 1];
  pairs[planeSize - 1] = cells[planeSize - 1];
  for (std::size_t p = 0; p + rowLength < planeSize; ++p)
    cells[p] = pairs[p] | pairs[p + rowLength];
}

// A vertex record of both files, "(f10.4,1x,f10.4,1x,f10.4)": 32 characters.
constexpr std::size_t kVertexText = 32;
void vertexText(char* line, const Point& w) {
  for (std::size_t c = 0; c < 3; ++c) {
    if (c > 0) *line++ = ' ';
    line = putFixed(line, static_cast<double>(w[c]), 10, 4);
  }
}

// Integers through "(10iW)" closed by -1: ten to a record, appended to `records`. A face
// has at most kMaxEdges corners and the widths are 3 and 7, so its records are made in one
// buffer and appended at once.
void appendIndexRecords(std::string& records, const int* numbers, std::size_t count, int width) {
  constexpr std::size_t kMaxNumbers = CellPolygonTable::kMaxEdges + 1;
  std::array<char, kMaxNumbers * 7 + (kMaxNumbers / 10 + 1) * kRecordEnd.size()> text;
  if (count + 1 > kMaxNumbers || width > 7) throw std::logic_error("face index records too long");
  char* end = text.data();
  for (std::size_t i = 0; i <= count; ++i) {
    if (i > 0 && i % 10 == 0) end = std::copy(kRecordEnd.begin(), kRecordEnd.end(), end);
    end = putInteger(end, i < count ? numbers[i] : -1, width);
  }
  end = std::copy(kRecordEnd.begin(), kRecordEnd.end(), end);
  records.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

// Records are gathered into blocks of about this many bytes before they go to the files.
constexpr std::size_t kRecordBlock = 1 << 16;

// Every face's index records go to both files, so each block is made once for the two.
void writeBlockToBoth(std::string& records, OutputUnit& first, OutputUnit& second) {
  first.writeRecords(records);
  second.writeRecords(records);
  records.clear();
}

// A surface's faces by the vertex numbers (from 0) of their corners: face f runs from
// starts[f] to starts[f + 1] in `corners`.
struct Faces {
  std::vector<std::uint32_t> corners;
  std::vector<std::size_t> starts{0};
  std::vector<std::uint8_t> reversed;  // written in the opposite order, to turn its normal
  std::size_t size() const { return starts.size() - 1; }
  std::size_t count(std::size_t f) const { return starts[f + 1] - starts[f]; }
  int vertex(std::size_t f, std::size_t i) const {
    return static_cast<int>(corners[starts[f] + i]);
  }
};

// Face list, orientation and, in map mode, colours of a finished surface.
void zcorden3(const SurfaceJob& job, SurfaceOutputs& o, Faces& faces,
              const std::vector<float>& samples, const std::vector<Point>& gridVertices,
              float& rangeMinimum, float& rangeMaximum) {
  static const Layout rowWithComma("(3f10.3,1h,)");
  static const Layout row("(3f10.3)");
  static const Layout block("(/a)");
  o.vrml.writeLine("]");
  o.vrml.writeLine("}");
  o.vrml.writeLine("colorPerVertex TRUE");
  if (job.map) {
    const auto& scale = *job.colourScale;
    o.vrml.writeLine("color Color { color [");
    for (int i = 0; i < 12; ++i)
      o.vrml.write(rowWithComma, {scale[i][0], scale[i][1], scale[i][2]});
    o.vrml.write(row, {scale[12][0], scale[12][1], scale[12][2]});
    o.vrml.writeLine("]}");
    o.scene.write(block, {"colorset"});
    for (const Colour& c : scale) o.scene.write(row, {c[0], c[1], c[2]});
  }
  o.vrml.writeLine("coordIndex [");
  o.scene.write(block, {"coordindex"});
  const float ua = job.isovalue;
  std::string records;
  records.reserve(kRecordBlock + 256);
  std::array<int, CellPolygonTable::kMaxEdges> numbers{};
  faces.reversed.assign(faces.size(), 0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const std::size_t n = faces.count(f);
    // Two vertices or fewer make no area, and such a face is never written.
    if (n <= 2) continue;
    // Keep the order when the sample lies beyond the lobe, so that the right-hand normal
    // points there; a sample exactly at the isovalue turns the face.
    const bool forward = (ua > 0.0f && samples[f] < ua) || (ua <= 0.0f && samples[f] > ua);
    faces.reversed[f] = !forward;
    for (std::size_t i = 0; i < n; ++i) numbers[i] = faces.vertex(f, forward ? i : n - 1 - i);
    appendIndexRecords(records, numbers.data(), n, 7);
    if (records.size() >= kRecordBlock) writeBlockToBoth(records, o.vrml, o.scene);
  }
  writeBlockToBoth(records, o.vrml, o.scene);
  o.log.writeFree({"k", static_cast<long long>(faces.size()) + 1});
  o.vrml.writeLine("]");
  if (!job.map) return;

  o.vrml.writeLine("colorIndex [");
  o.scene.write(block, {"colorindex"});
  SampledGrid mapGrid{job.nx, job.ny, job.nz, job.mapValues, {0, 0, 0}, {1, 1, 1}};
  auto sample = [&](int vertex) {
    return fxcalc(mapGrid, gridVertices[static_cast<std::size_t>(vertex)]);
  };
  const float savedMin = rangeMinimum, savedMax = rangeMaximum;
  float low = 1e30f, high = -1e30f, rawLow = 1e30f, rawHigh = -1e30f;
  for (const std::uint32_t corner : faces.corners) {
    const float v = sample(static_cast<int>(corner));
    // A jump to three times the maximum or more is taken for a spike near a nucleus.
    if (v > high && v / high < 3.0f) high = v;
    low = std::min(low, v);
    rawLow = std::min(rawLow, v);
    rawHigh = std::max(rawHigh, v);
  }
  float askedMin = savedMin, askedMax = savedMax;
  // Both 0 asks for no range of its own: the filtered range of the surface.
  if (askedMin == 0.0f && askedMax == 0.0f) {
    askedMin = -999.0f;
    askedMax = 999.0f;
  }
  float usedMin = askedMin == -999.0f ? low : askedMin;
  float usedMax = askedMax == 999.0f ? high : askedMax;
  if (askedMin == 999.0f) usedMin = rawHigh;
  if (askedMax == -999.0f) usedMax = rawLow;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const std::size_t n = faces.count(f);
    if (n <= 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const int vertex = faces.vertex(f, faces.reversed[f] ? n - 1 - i : i);
      int index = 0;
      if (usedMax != usedMin) {
        // Thirteen colours: the range falls into 13 equal bins, the top one taking the maximum too.
        const float t = (sample(vertex) - usedMin) / (usedMax - usedMin) * 13.0f;
        index = t >= 12.0f ? 12 : (t > 0.0f ? static_cast<int>(t) : 0);
      }
      numbers[i] = index;
    }
    appendIndexRecords(records, numbers.data(), n, 3);
    if (records.size() >= kRecordBlock) writeBlockToBoth(records, o.vrml, o.scene);
  }
  writeBlockToBoth(records, o.vrml, o.scene);
  for (const std::vector<Value>& range :
       {std::vector<Value>{"surface  ffxmin,ffxmax", rawLow, rawHigh},
        std::vector<Value>{"filtered ffxmin,ffxmax", usedMin, usedMax}}) {
    say(o.out, freeLine(range));
    o.log.writeFree(range);
  }
  o.vrml.writeLine("]");
  rangeMinimum = usedMin;
  rangeMaximum = usedMax;
}

}  // namespace

std::vector<int> cellPolygon(const std::array<bool, 12>& crossed) {
  auto isCrossed = [&](int edge) { return crossed[static_cast<std::size_t>(edge - 1)]; };
  // Edges 1 to 4 bound the low-z face, 5 to 8 the high-z face, 9 to 12 are the upright ones.
  std::vector<int> horizontal;
  for (int e = 1; e <= 8; ++e)
    if (isCrossed(e)) horizontal.push_back(e);
  std::vector<int> polygon;
  if (horizontal.empty()) {
    for (int e = 9; e <= 12; ++e)
      if (isCrossed(e)) polygon.push_back(e);
    return polygon;
  }
  // Two or four crossed horizontal edges make one polygon; any other count gets none.
  if (horizontal.size() != 2 && horizontal.size() != 4) return polygon;
  const bool two = horizontal.size() == 2;
  const int firstEdge = two ? 9 : 5, firstFace = two ? 3 : 2, steps = two ? 3 : 4;
  const int l2 = horizontal[1];
  polygon = {horizontal[0], l2};
  std::vector<int> usedFaces, ends;
  int face = kEdgeFaces[l2 - 1][0] >= 3 ? kEdgeFaces[l2 - 1][0] : kEdgeFaces[l2 - 1][1];
  auto contains = [](const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  for (int step = 0; step < steps; ++step) {
    usedFaces.push_back(face);
    int end = 0;
    for (int e : kFaceEdges[face - 1]) {
      if (!isCrossed(e) || e < firstEdge || e == l2 || contains(ends, e)) continue;
      polygon.push_back(e);
      end = e;
    }
    if (end == 0) break;
    ends.push_back(end);
    int next = 0;
    for (int f : kEdgeFaces[end - 1])
      if (f >= firstFace && !contains(usedFaces, f)) next = std::max(next, f);
    if (next == 0) break;
    face = next;
  }
  return polygon;
}

CellCrossings csub2(float ua, const std::array<float, 8>& p, const Point& low, const Point& high) {
  CellCrossings c;
  for (auto& point : c.points) point = {-1.0f, -1.0f, -1.0f};
  for (int e = 0; e < 12; ++e) {
    const float pa = p[static_cast<std::size_t>(kEdgeCorners[e][0])];
    const float pb = p[static_cast<std::size_t>(kEdgeCorners[e][1])];
    // Strictly opposite signs, so a corner at the isovalue crosses no edge.
    if (!(static_cast<double>(ua - pa) * static_cast<double>(ua - pb) < 0.0)) continue;
    c.crossed[static_cast<std::size_t>(e)] = true;
    c.points[static_cast<std::size_t>(e)] = crossingPoint(e, ua, p, low, high);
  }
  return c;
}

SlabPolygoniser::SlabPolygoniser(const SurfaceJob& job)
    : m_job(job),
      m_grid{job.nx, job.ny, job.nz, job.values, {0, 0, 0}, {1, 1, 1}},
      m_rowLength(static_cast<std::size_t>(std::max(job.nx, 0))),
      m_planeSize(m_rowLength * static_cast<std::size_t>(std::max(job.ny, 0))) {
  // A single plane holds no cell.
  if (job.nz < 2) return;
  m_lowerSides.resize(m_planeSize);
  m_upperSides.resize(m_planeSize);
  m_cellSides.resize(m_planeSize);
  m_pairSides.resize(m_planeSize);
  for (auto* edges : {&m_lowerX, &m_lowerY, &m_upperX, &m_upperY, &m_between})
    edges->resize(m_planeSize);
  classifyPlane(job.values->data(), m_planeSize, job.isovalue, m_upperSides.data());
}

bool SlabPolygoniser::next(std::vector<std::size_t>& faceStarts,
                           std::vector<std::uint32_t>& corners, std::vector<float>& samples,
                           std::vector<Point>& newVertices) {
  if (m_slab + 1 >= m_job.nz) return false;
  const int k = ++m_slab;
  const int nx = m_job.nx, ny = m_job.ny;
  const std::vector<float>& u = *m_job.values;
  const std::size_t sx = m_rowLength, sxy = m_planeSize;
  const float ua = m_job.isovalue;
  const CellPolygonTable& table = cellPolygonTable();
  std::vector<std::uint8_t>& lowerSides = m_lowerSides;
  std::vector<std::uint8_t>& upperSides = m_upperSides;
  std::vector<std::uint8_t>& cellSides = m_cellSides;
  // This slab's lower plane is the last slab's upper one, already classified.
  std::swap(lowerSides, upperSides);
  // So are the vertices on its edges; the upper plane's and those between are all new. An
  // entry holds a vertex of this slab's edges only when it was numbered in the slab it
  // belongs to, which spares clearing the arrays for every slab.
  std::swap(m_lowerX, m_upperX);
  std::swap(m_lowerY, m_upperY);
  m_lowerFirst = m_upperFirst;
  m_upperFirst = m_vertexCount;
  const std::size_t planeStart = sxy * static_cast<std::size_t>(k);
  classifyPlane(u.data() + planeStart, sxy, ua, upperSides.data());
  combineSides(lowerSides.data(), upperSides.data(), sx, sxy, m_pairSides.data(), cellSides.data());
  const auto z1 = static_cast<float>(k - 1), z2 = z1 + 1.0f;
  for (int j = 1; j < ny; ++j) {
    const auto y1 = static_cast<float>(j - 1), y2 = y1 + 1.0f;
    const std::size_t rowStart = sx * static_cast<std::size_t>(j - 1);
    for (int i = 1; i < nx; ++i) {
      const std::size_t inPlane = static_cast<std::size_t>(i - 1) + rowStart;
      // Eight cells at a time while none of them has corners on both sides.
      if (i + 8 <= nx) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, cellSides.data() + inPlane, sizeof eight);
        if ((eight & eight >> 1 & 0x0101010101010101ull) == 0) {
          i += 7;
          continue;
        }
      }
      if (cellSides[inPlane] != 3) continue;
      // The cell's lowest corner in the whole grid, one plane below this slab's upper plane.
      const std::size_t i1 = inPlane + planeStart - sxy;
      const std::array<float, 8> values = {
          u[i1],       u[i1 + 1],       u[i1 + sx + 1],       u[i1 + sx],
          u[i1 + sxy], u[i1 + sxy + 1], u[i1 + sxy + sx + 1], u[i1 + sxy + sx]};
      const std::array<std::uint8_t, 8> side = {
          lowerSides[inPlane],          lowerSides[inPlane + 1], lowerSides[inPlane + sx + 1],
          lowerSides[inPlane + sx],     upperSides[inPlane],     upperSides[inPlane + 1],
          upperSides[inPlane + sx + 1], upperSides[inPlane + sx]};
      unsigned mask = 0;
      for (int e = 0; e < 12; ++e) {
        const unsigned both = side[static_cast<std::size_t>(kEdgeCorners[e][0])] |
                              side[static_cast<std::size_t>(kEdgeCorners[e][1])] << 2;
        // One end below and the other above: 1 | 2 << 2 or 2 | 1 << 2.
        if (both == 9 || both == 6) mask |= 1u << e;
      }
      const std::size_t count = table.count[mask];
      if (count == 0) continue;
      const auto x1 = static_cast<float>(i - 1), x2 = x1 + 1.0f;
      // Where each edge's vertex number is kept: edges 1-4 in the lower plane, 5-8 in the
      // upper, 9-12 between them, as kEdgeCorners joins the corners.
      const std::size_t p = inPlane;
      const std::uint32_t lowerFirst = m_lowerFirst, upperFirst = m_upperFirst;
      std::uint32_t* const edgeVertex[12] = {
          &m_lowerX[p],  &m_lowerY[p + 1],  &m_lowerX[p + sx],      &m_lowerY[p],
          &m_upperX[p],  &m_upperY[p + 1],  &m_upperX[p + sx],      &m_upperY[p],
          &m_between[p], &m_between[p + 1], &m_between[p + sx + 1], &m_between[p + sx]};
      faceStarts.push_back(corners.size());
      // The face's own crossing points: its first three for the orientation sample, any other
      // only for a vertex not met before.
      std::array<Point, 3> first{};
      for (std::size_t c = 0; c < count; ++c) {
        const int e = table.edges[mask][c] - 1;
        std::uint32_t& vertex = *edgeVertex[e];
        const bool isNew = vertex <= (e < 4 ? lowerFirst : upperFirst);
        if (c < 3 || isNew) {
          const Point point = crossingPoint(e, ua, values, {x1, y1, z1}, {x2, y2, z2});
          if (c < 3) first[c] = point;
          if (isNew) {
            newVertices.push_back(point);
            vertex = ++m_vertexCount;
          }
        }
        corners.push_back(vertex - 1);
      }
      // A face of fewer than three vertices is never written; its sample is 0.
      samples.push_back(count >= 3 ? orientationSample(m_grid, first[0], first[1], first[2])
                                   : 0.0f);
    }
  }
  return true;
}

namespace {

// A first guess at a surface's size, so that its arrays are made once rather than regrown
// and copied over and over (fresh pages each time): a smooth surface crosses about as many
// cells as one plane of the grid holds, at a few corners per face. What is reserved and
// never reached is never touched, so a larger guess costs nothing but address space.
struct SizeGuess {
  std::size_t faces, corners, vertices;
};

SizeGuess sizeGuess(const SurfaceJob& job) {
  const std::size_t plane =
      static_cast<std::size_t>(std::max(job.nx, 0)) * static_cast<std::size_t>(std::max(job.ny, 0));
  // Past a million faces the arrays grow as they go: a guess that large would only hold
  // address space a very flat grid never uses.
  constexpr std::size_t kMostFaces = std::size_t{1} << 20;
  const std::size_t faces = std::min({plane, job.faceCapacity, kMostFaces});
  return {faces, 6 * faces, std::min(2 * faces, job.vertexCapacity)};
}

}  // namespace

Polygonised polygonise(const SurfaceJob& job) {
  Polygonised surface;
  const SizeGuess guess = sizeGuess(job);
  surface.vertices.reserve(guess.vertices);
  surface.corners.reserve(guess.corners);
  surface.faceStarts.reserve(guess.faces);
  surface.samples.reserve(guess.faces);
  SlabPolygoniser slabs(job);
  while (slabs.next(surface.faceStarts, surface.corners, surface.samples, surface.vertices)) {
  }
  return surface;
}

std::size_t csuba(const SurfaceJob& job, SurfaceOutputs& o, float& rangeMinimum,
                  float& rangeMaximum) {
  static const Layout block("(/a)");
  static const Layout surfaceColour("(4f10.4)");

  facebe(o.vrml, job.transparency, job.colour);
  o.scene.write(block, {"coordinate"});
  o.scene.write(surfaceColour, {job.transparency, job.colour[0], job.colour[1], job.colour[2]});
  coordbe(o.vrml);

  std::vector<Point> gridVertices;  // every vertex of the surface in grid-index space
  Faces faces;
  std::vector<float> samples;
  std::vector<Point> newVertices;
  std::vector<std::size_t> slabFaceStarts;  // where each face of the slab starts in faces.corners
  const SizeGuess guess = sizeGuess(job);
  gridVertices.reserve(guess.vertices);
  faces.corners.reserve(guess.corners);
  faces.starts.reserve(guess.faces + 1);
  samples.reserve(guess.faces);
  SlabPolygoniser slabs(job);
  std::array<char, kVertexText> line;
  std::string sceneRecords, vrmlRecords;
  for (;;) {
    slabFaceStarts.clear();
    newVertices.clear();
    // The slab's corners go straight after the faces before it.
    if (!slabs.next(slabFaceStarts, faces.corners, samples, newVertices)) break;
    if (slabFaceStarts.empty()) continue;

    // Each vertex is one record of both files, the VRML one with a comma between vertices.
    sceneRecords.clear();
    vrmlRecords.clear();
    const std::size_t room = job.vertexCapacity - std::min(job.vertexCapacity, gridVertices.size());
    const std::size_t fitting = std::min(newVertices.size(), room);
    for (std::size_t v = 0; v < fitting; ++v) {
      const Point& g = newVertices[v];
      Point w{};
      // From grid indices to the grid's own coordinates through its origin and step vectors.
      for (int c = 0; c < 3; ++c)
        w[c] = job.origin[c] + g[0] * job.steps[0][c] + g[1] * job.steps[1][c] +
               g[2] * job.steps[2][c];
      gridVertices.push_back(g);
      vertexText(line.data(), w);
      sceneRecords.append(line.data(), line.size()).append(kRecordEnd);
      vrmlRecords.append(line.data(), line.size());
      if (v + 1 < newVertices.size()) vrmlRecords += ',';
      vrmlRecords.append(kRecordEnd);
    }
    o.scene.writeRecords(sceneRecords);
    o.vrml.writeRecords(vrmlRecords);
    if (fitting < newVertices.size())
      throw SurfaceCapacityError(
          {freeLine({"Error nxyz>ndimxyz "}),
           freeLine({"nxyz,ndimxyz", static_cast<long long>(gridVertices.size() + 1),
                     static_cast<long long>(job.vertexCapacity)})});
    o.log.writeFree({"nxyz", static_cast<long long>(gridVertices.size())});

    const std::size_t slabFaces = slabFaceStarts.size();
    if (faces.size() + slabFaces > job.faceCapacity)
      throw SurfaceCapacityError(
          {freeLine({"nsurf>155555 ", static_cast<long long>(faces.size() + slabFaces)})});
    // Each face ends where the next one starts, the slab's last at the end of the corners.
    for (std::size_t f = 1; f < slabFaces; ++f) faces.starts.push_back(slabFaceStarts[f]);
    faces.starts.push_back(faces.corners.size());
  }
  zcorden3(job, o, faces, samples, gridVertices, rangeMinimum, rangeMaximum);
  faceen(o.vrml);
  return gridVertices.size();
}

}  // namespace grid

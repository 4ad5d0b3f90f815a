#include "tools/grid/polygoniser.h"

#include <algorithm>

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

Point cornerPosition(int corner, const Point& low, const Point& high) {
  const bool xHigh = corner % 4 == 1 || corner % 4 == 2;
  const bool yHigh = corner % 4 == 2 || corner % 4 == 3;
  return {xHigh ? high[0] : low[0], yHigh ? high[1] : low[1], corner >= 4 ? high[2] : low[2]};
}

struct Face {
  std::array<int, 9> vertices{};  // 0-based surface vertex numbers
  int count = 0;
};

void writeFaceLine(OutputUnit& unit, const Layout& layout, const std::vector<long long>& numbers) {
  std::vector<Value> items(numbers.begin(), numbers.end());
  items.emplace_back(-1);
  unit.write(layout, items);
}

// Face list, orientation and, in map mode, colours of a finished surface.
void zcorden3(const SurfaceJob& job, SurfaceOutputs& o, const std::vector<Face>& faces,
              const std::vector<float>& samples, const std::vector<Point>& gridVertices,
              float& rangeMinimum, float& rangeMaximum) {
  static const Layout rowWithComma("(3f10.3,1h,)");
  static const Layout row("(3f10.3)");
  static const Layout faceLine("(10i7)");
  static const Layout colourLine("(10i3)");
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
  std::vector<std::vector<int>> ordered;  // the vertex order written, per written face
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (faces[f].count <= 2) continue;
    std::vector<int> v(faces[f].vertices.begin(), faces[f].vertices.begin() + faces[f].count);
    // Keep the order when the sample lies beyond the lobe, so that the right-hand normal
    // points there; a sample exactly at the isovalue turns the face.
    const bool forward = (ua > 0.0f && samples[f] < ua) || (ua <= 0.0f && samples[f] > ua);
    if (!forward) std::reverse(v.begin(), v.end());
    const std::vector<long long> numbers(v.begin(), v.end());
    writeFaceLine(o.vrml, faceLine, numbers);
    writeFaceLine(o.scene, faceLine, numbers);
    ordered.push_back(std::move(v));
  }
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
  for (const Face& face : faces)
    for (int s = 0; s < face.count; ++s) {
      const float v = sample(face.vertices[static_cast<std::size_t>(s)]);
      // A jump to three times the maximum or more is taken for a spike near a nucleus.
      if (v > high && v / high < 3.0f) high = v;
      low = std::min(low, v);
      rawLow = std::min(rawLow, v);
      rawHigh = std::max(rawHigh, v);
    }
  float askedMin = savedMin, askedMax = savedMax;
  if (askedMin == 0.0f && askedMax == 0.0f) {
    askedMin = -999.0f;
    askedMax = 999.0f;
  }
  float usedMin = askedMin == -999.0f ? low : askedMin;
  float usedMax = askedMax == 999.0f ? high : askedMax;
  if (askedMin == 999.0f) usedMin = rawHigh;
  if (askedMax == -999.0f) usedMax = rawLow;
  for (const std::vector<int>& v : ordered) {
    std::vector<long long> indices;
    for (int vertex : v) {
      long long index = 0;
      if (usedMax != usedMin) {
        const float t = (sample(vertex) - usedMin) / (usedMax - usedMin) * 13.0f;
        index = t >= 12.0f ? 12 : (t > 0.0f ? static_cast<long long>(t) : 0);
      }
      indices.push_back(index);
    }
    writeFaceLine(o.vrml, colourLine, indices);
    writeFaceLine(o.scene, colourLine, indices);
  }
  for (const std::vector<Value>& line :
       {std::vector<Value>{"surface  ffxmin,ffxmax", rawLow, rawHigh},
        std::vector<Value>{"filtered ffxmin,ffxmax", usedMin, usedMax}}) {
    say(o.out, freeLine(line));
    o.log.writeFree(line);
  }
  o.vrml.writeLine("]");
  rangeMinimum = usedMin;
  rangeMaximum = usedMax;
}

}  // namespace

std::vector<int> cellPolygon(const std::array<bool, 12>& crossed) {
  auto isCrossed = [&](int edge) { return crossed[static_cast<std::size_t>(edge - 1)]; };
  std::vector<int> horizontal;
  for (int e = 1; e <= 8; ++e)
    if (isCrossed(e)) horizontal.push_back(e);
  std::vector<int> polygon;
  if (horizontal.empty()) {
    for (int e = 9; e <= 12; ++e)
      if (isCrossed(e)) polygon.push_back(e);
    return polygon;
  }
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
    const int a = kEdgeCorners[e][0], b = kEdgeCorners[e][1];
    const float pa = p[static_cast<std::size_t>(a)], pb = p[static_cast<std::size_t>(b)];
    if (!(static_cast<double>(ua - pa) * static_cast<double>(ua - pb) < 0.0)) continue;
    const Point from = cornerPosition(a, low, high), to = cornerPosition(b, low, high);
    const int axis = kEdgeAxis[e];
    Point point = from;
    point[static_cast<std::size_t>(axis)] = (from[static_cast<std::size_t>(axis)] * (pb - ua) +
                                             to[static_cast<std::size_t>(axis)] * (ua - pa)) /
                                            (pb - pa);
    c.crossed[static_cast<std::size_t>(e)] = true;
    c.points[static_cast<std::size_t>(e)] = point;
  }
  return c;
}

std::size_t csuba(const SurfaceJob& job, SurfaceOutputs& o, float& rangeMinimum,
                  float& rangeMaximum) {
  static const Layout sceneVertex("(f10.4,1x,f10.4,1x,f10.4)");
  static const Layout vrmlVertex("(f10.4,1x,f10.4,1x,f10.4,',')");
  static const Layout block("(/a)");
  static const Layout surfaceColour("(4f10.4)");
  const int nx = job.nx, ny = job.ny, nz = job.nz;
  const std::vector<float>& u = *job.values;
  const SampledGrid grid{nx, ny, nz, job.values, {0, 0, 0}, {1, 1, 1}};

  facebe(o.vrml, job.transparency, job.colour);
  o.scene.write(block, {"coordinate"});
  o.scene.write(surfaceColour, {job.transparency, job.colour[0], job.colour[1], job.colour[2]});
  coordbe(o.vrml);

  std::vector<Point> gridVertices;  // every vertex of the surface in grid-index space
  std::vector<Face> faces;
  std::vector<float> samples;
  std::vector<Point> slabPoints;
  std::vector<int> slabIndex;
  const auto sx = static_cast<std::size_t>(nx), sxy = sx * static_cast<std::size_t>(ny);
  for (int k = 1; k < nz; ++k) {
    slabPoints.clear();
    slabIndex.clear();
    const auto z1 = static_cast<float>(k - 1), z2 = z1 + 1.0f;
    for (int j = 1; j < ny; ++j) {
      const auto y1 = static_cast<float>(j - 1), y2 = y1 + 1.0f;
      for (int i = 1; i < nx; ++i) {
        const auto x1 = static_cast<float>(i - 1), x2 = x1 + 1.0f;
        const std::size_t i1 = static_cast<std::size_t>(i - 1) +
                               sx * static_cast<std::size_t>(j - 1) +
                               sxy * static_cast<std::size_t>(k - 1);
        const std::array<float, 8> corners = {
            u[i1],       u[i1 + 1],       u[i1 + sx + 1],       u[i1 + sx],
            u[i1 + sxy], u[i1 + sxy + 1], u[i1 + sxy + sx + 1], u[i1 + sxy + sx]};
        const CellCrossings crossings = csub2(job.isovalue, corners, {x1, y1, z1}, {x2, y2, z2});
        const std::vector<int> polygon = cellPolygon(crossings.crossed);
        if (polygon.empty()) continue;
        for (int edge : polygon) {
          slabIndex.push_back(static_cast<int>(slabPoints.size()));
          slabPoints.push_back(crossings.points[static_cast<std::size_t>(edge - 1)]);
        }
        slabIndex.push_back(-1);
      }
    }
    if (slabPoints.empty()) continue;

    const std::size_t npoint = gridVertices.size();
    for (std::size_t v = 0; v < slabPoints.size(); ++v) {
      if (gridVertices.size() + 1 > job.vertexCapacity)
        throw SurfaceCapacityError(
            {freeLine({"Error nxyz>ndimxyz "}),
             freeLine({"nxyz,ndimxyz", static_cast<long long>(gridVertices.size() + 1),
                       static_cast<long long>(job.vertexCapacity)})});
      const Point& g = slabPoints[v];
      Point w{};
      for (int c = 0; c < 3; ++c)
        w[c] = job.origin[c] + g[0] * job.steps[0][c] + g[1] * job.steps[1][c] +
               g[2] * job.steps[2][c];
      gridVertices.push_back(g);
      o.scene.write(sceneVertex, {w[0], w[1], w[2]});
      o.vrml.write(v + 1 == slabPoints.size() ? sceneVertex : vrmlVertex, {w[0], w[1], w[2]});
    }
    o.log.writeFree({"nxyz", static_cast<long long>(gridVertices.size())});

    std::size_t start = 0;
    std::size_t slabFaces = 0;
    for (std::size_t e = 0; e < slabIndex.size(); ++e)
      if (slabIndex[e] == -1) ++slabFaces;
    if (faces.size() + slabFaces > job.faceCapacity)
      throw SurfaceCapacityError(
          {freeLine({"nsurf>155555 ", static_cast<long long>(faces.size() + slabFaces)})});
    for (std::size_t e = 0; e < slabIndex.size(); ++e) {
      if (slabIndex[e] != -1) continue;
      Face face;
      for (std::size_t s = start; s < e; ++s)
        face.vertices[face.count++] = slabIndex[s] + static_cast<int>(npoint);
      const float sample =
          face.count >= 3
              ? orientationSample(grid, slabPoints[static_cast<std::size_t>(slabIndex[start])],
                                  slabPoints[static_cast<std::size_t>(slabIndex[start + 1])],
                                  slabPoints[static_cast<std::size_t>(slabIndex[start + 2])])
              : 0.0f;
      faces.push_back(face);
      samples.push_back(sample);
      start = e + 1;
    }
  }
  zcorden3(job, o, faces, samples, gridVertices, rangeMinimum, rangeMaximum);
  faceen(o.vrml);
  return gridVertices.size();
}

}  // namespace grid

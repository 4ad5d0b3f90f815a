// The isosurface polygoniser: per grid cell at most one polygon, found by walking from one
// crossed cell edge to the next over the cell's faces, written slab by slab to the VRML
// file and the scene file with its faces oriented and, in map mode, coloured.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/grid/fortran_unit.h"
#include "tools/grid/grid_sampling.h"
#include "tools/grid/vrml_writer.h"

namespace grid {

// The crossed edges (numbered 1 to 12) of one cell chained into a polygon; empty when the
// cell's crossings make none.
std::vector<int> cellPolygon(const std::array<bool, 12>& crossed);

// Edge crossings of the cell from `low` to `high` with corner values p1..p8 at isovalue ua;
// a corner equal to ua crosses none of its edges.
struct CellCrossings {
  std::array<bool, 12> crossed{};
  std::array<Point, 12> points{};
};
CellCrossings csub2(float ua, const std::array<float, 8>& corners, const Point& low,
                    const Point& high);

// The surface would need more vertices or faces than it may hold. `lines` are the messages
// to report, already in free format.
class SurfaceCapacityError : public std::runtime_error {
 public:
  explicit SurfaceCapacityError(std::vector<std::string> lines)
      : std::runtime_error(lines.empty() ? "surface capacity exceeded" : lines.front()),
        m_lines(std::move(lines)) {}
  const std::vector<std::string>& lines() const { return m_lines; }

 private:
  std::vector<std::string> m_lines;
};

struct SurfaceOutputs {
  OutputUnit& vrml;
  OutputUnit& scene;
  OutputUnit& log;
  std::FILE* out;
};

inline constexpr std::size_t kMaxFaces = 155554;

struct SurfaceJob {
  int nx = 0, ny = 0, nz = 0;
  const std::vector<float>* values = nullptr;  // the grid to polygonise
  float isovalue = 0.0f;
  Point origin{};                // world position of point (1, 1, 1), Å
  std::array<Point, 3> steps{};  // world step vectors, Å
  float transparency = 0.0f;
  Colour colour{};
  bool map = false;  // colour the vertices from `mapValues`
  const std::array<Colour, 13>* colourScale = nullptr;
  const std::vector<float>* mapValues = nullptr;
  std::size_t vertexCapacity = 0;
  std::size_t faceCapacity = kMaxFaces;
};

// Walks the grid slab by slab (the cells between two neighbouring planes of the third index)
// and lists each slab's polygons, one per cell at most, cells in storage order. Each crossed
// cell edge is one vertex of the surface, shared by the polygons of the cells around it. The
// job and its grid must outlive the walker.
class SlabPolygoniser {
 public:
  explicit SlabPolygoniser(const SurfaceJob& job);
  // Appends the next slab's polygons: each corner's vertex number (from 0 over the whole
  // surface, in the order vertices are first met) to `corners`, where each polygon starts
  // among them to `faceStarts`, each polygon's orientation sample (from its own first three
  // crossing points) to `samples`, and the vertices first met in this slab, in grid-index
  // space, to `newVertices`; false, adding nothing, after the last slab.
  bool next(std::vector<std::size_t>& faceStarts, std::vector<std::uint32_t>& corners,
            std::vector<float>& samples, std::vector<Point>& newVertices);

 private:
  const SurfaceJob& m_job;
  SampledGrid m_grid;  // the job's grid in grid-index space, for the orientation samples
  std::size_t m_rowLength, m_planeSize;
  int m_slab = 0;  // the last slab listed, 1-based
  // Per point of the slab's lower and upper plane: bit 0 below the isovalue, bit 1 above;
  // per cell: the sides of its corners together.
  std::vector<std::uint8_t> m_lowerSides, m_upperSides, m_cellSides;
  std::vector<std::uint8_t> m_pairSides;  // scratch of the same size
  // Vertex number + 1 of the edge from each point of the lower and upper plane along x and
  // along y, and of the edge between the planes from each point; an entry not above the
  // vertex count before its plane's slab (m_lowerFirst for the lower plane's, m_upperFirst
  // for the others) is left from an earlier slab and means none yet.
  std::vector<std::uint32_t> m_lowerX, m_lowerY, m_upperX, m_upperY, m_between;
  std::uint32_t m_vertexCount = 0, m_lowerFirst = 0, m_upperFirst = 0;
};

// One surface polygonised and its faces oriented, without writing anything: what csuba
// writes, before it is formatted.
struct Polygonised {
  std::vector<Point> vertices;          // grid-index space, in the order written
  std::vector<std::uint32_t> corners;   // the vertex number of each corner of each face
  std::vector<std::size_t> faceStarts;  // each face runs on to the next one's start in corners
  std::vector<float> samples;           // the orientation sample of each face
};
Polygonised polygonise(const SurfaceJob& job);

// Builds and writes one surface; in map mode replaces the colour range pair by the range
// it used. Returns the surface's vertex count. Throws SurfaceCapacityError.
std::size_t csuba(const SurfaceJob& job, SurfaceOutputs& outputs, float& rangeMinimum,
                  float& rangeMaximum);

}  // namespace grid

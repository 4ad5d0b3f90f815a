#include "tools/grid/ostrun.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/grid/fortran_unit.h"
#include "tools/grid/phi_grid_file.h"
#include "tools/grid/polygoniser.h"
#include "tools/grid/vrml_writer.h"

namespace grid {

namespace {

// File names in the parameter file are read from their first 50 columns, as the Fortran program
// read them.
constexpr std::size_t kNameColumns = 50;
// Vertices the surface may need per grid point; the whole is capped at kMaxVertices.
constexpr double kVertexFactor = 1.15234375;
constexpr std::size_t kMaxVertices = 590000;
// Atoms closer than 1.15 × the summed covalent radii are bonded.
constexpr float kBondFactor = 1.15f;

struct Element {
  float radius = 0.0f;  // display radius, Å
  Colour colour{};
  float covalentRadius = 0.0f;
};

struct ElementTable {
  std::vector<Element> rows;  // by atomic number; row 0 unused
  Colour bondColour{};
};

struct Parameters {
  long long iflag = 0, map = 0, iedge = 0;
  std::string cubfn1, cubfn2, vrfn;
  float zoom = 1.0f, rfac = 1.0f, stickw = 1.0f, ua = 0.0f, transp = 0.0f;
  Colour cola{}, colp{}, colm{};
  long long nabs = 0;
  float ffxmin = 0.0f, ffxmax = 0.0f;
  std::array<Colour, 13> colmap{};
};

std::string readName(InputUnit& unit) {
  std::string name = unit.record();
  if (name.size() > kNameColumns) name.resize(kNameColumns);
  return withoutTrailingBlanks(name);
}

Colour readColour(InputUnit& unit) {
  const std::vector<Value> v = unit.readFree({FreeKind::Real, FreeKind::Real, FreeKind::Real});
  return {static_cast<float>(v[0].real()), static_cast<float>(v[1].real()),
          static_cast<float>(v[2].real())};
}

float readReal(InputUnit& unit) {
  return static_cast<float>(unit.readFree({FreeKind::Real})[0].real());
}

ElementTable readElements(const std::filesystem::path& path) {
  static const Layout elementLine("(8x,f6.3,2x,3i3,11x,f7.4)");
  static const Layout bondLine("(3i3)");
  // Unit numbers are the Fortran program's own; error messages name them.
  InputUnit unit(11, path, true);
  const std::vector<Value> head = unit.readFree({FreeKind::Integer, FreeKind::Integer});
  const long long nel = head[1].integer();
  if (nel < 1 || nel > 100000) unit.fail("element count out of range");
  // Row 0 of the element file is no element.
  unit.record();
  ElementTable table;
  table.rows.resize(static_cast<std::size_t>(nel));
  // Row 0 of the table stays unused, so z counts from 1.
  for (long long z = 1; z < nel; ++z) {
    const std::vector<Value> v = unit.read(elementLine, 5);
    Element& e = table.rows[static_cast<std::size_t>(z)];
    e.radius = static_cast<float>(v[0].real());
    // The file gives colours as 0 to 255; VRML wants 0 to 1.
    for (int c = 0; c < 3; ++c) e.colour[c] = static_cast<float>(v[c + 1].integer()) / 255.0f;
    e.covalentRadius = static_cast<float>(v[4].real());
  }
  unit.record();
  const std::vector<Value> bond = unit.read(bondLine, 3);
  for (int c = 0; c < 3; ++c) table.bondColour[c] = static_cast<float>(bond[c].integer()) / 255.0f;
  return table;
}

Parameters readParameters(const std::filesystem::path& path, std::FILE* out) {
  using K = FreeKind;
  InputUnit unit(10, path, true);
  Parameters p;
  const std::vector<Value> flags = unit.readFree({K::Integer, K::Integer, K::Integer});
  p.iflag = flags[0].integer();
  p.map = flags[1].integer();
  p.iedge = flags[2].integer();
  p.cubfn1 = readName(unit);
  p.cubfn2 = readName(unit);
  p.vrfn = readName(unit);
  p.zoom = readReal(unit);
  const std::vector<Value> sizes = unit.readFree({K::Real, K::Real});
  p.rfac = static_cast<float>(sizes[0].real());
  p.stickw = static_cast<float>(sizes[1].real());
  p.ua = readReal(unit);
  p.transp = readReal(unit);
  p.cola = readColour(unit);
  p.colp = readColour(unit);
  p.colm = readColour(unit);
  if (p.map == 1 || p.iflag == 1) {
    p.nabs = unit.readFree({K::Integer})[0].integer();
    const std::vector<Value> range = unit.readFree({K::Real, K::Real});
    p.ffxmin = static_cast<float>(range[0].real());
    p.ffxmax = static_cast<float>(range[1].real());
    // Thirteen RGB triples, the colour scale from lowest to highest value.
    const std::vector<Value> scale = unit.readFree(std::vector<K>(39, K::Real));
    for (std::size_t i = 0; i < 39; ++i)
      p.colmap[i / 3][i % 3] = static_cast<float>(scale[i].real());
    say(out, freeLine({"read     ffxmin,ffxmax", p.ffxmin, p.ffxmax}));
  }
  return p;
}

std::pair<float, float> valueRange(const std::vector<float>& values) {
  // Sentinels past any value a grid holds.
  float low = 1e30f, high = -1e30f;
  for (float v : values) {
    high = std::max(high, v);
    low = std::min(low, v);
  }
  return {low, high};
}

double userCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
}

}  // namespace

int runOstrun(const std::filesystem::path& folder, std::FILE* out) {
  const ElementTable elements = readElements(folder / "atoms1.vrm");
  say(out, freeLine({elements.bondColour[0], elements.bondColour[1], elements.bondColour[2]}));

  // Fixed names: the orbital plot reads the log and the scene back from this folder.
  OutputUnit log(22, folder / "ostrun_templog.txt");
  OutputUnit scene(21, folder / "quorva_temp.gld");
  const Parameters p = readParameters(folder / "ostrun_prm.txt", out);
  OutputUnit vrml(20, folder / p.vrfn);
  // A stop after a failure leaves neither scene behind, so that no viewer shows an old one.
  auto stopWith = [&](const std::vector<std::string>& lines) {
    log.rewind();
    for (const std::string& line : lines) log.writeLine(line);
    vrml.discard();
    scene.discard();
    log.close();
    return 0;
  };

  InputUnit first(17, folder / p.cubfn1, true);
  PhiGrid grid;
  grid.header = readPhiGridHeader(first);
  const PhiGridHeader& h = grid.header;
  say(out, freeLine({h.maxdim, h.nx, h.ny, h.nz, h.natoms}));
  readPhiGridBody(first, grid);

  // In 64 bits: the product of three grid sizes can overflow an int.
  const long long n3 = static_cast<long long>(h.nx) * h.ny * h.nz;
  // The estimate plus a margin of 1000, at most the cap.
  const auto vertexCapacity = std::min<std::size_t>(
      static_cast<std::size_t>(static_cast<double>(n3) * kVertexFactor) + 1000, kMaxVertices);
  say(out, freeLine({"ndimxyz", static_cast<long long>(vertexCapacity), "n3", n3}));

  std::vector<float>& u = grid.values;
  const auto [umin, umax] = valueRange(u);
  say(out, freeLine({"F-max,F-min", umax, umin}));
  log.writeFree({"F-max,F-min", umax, umin});
  for (const auto& v : {grid.origin, grid.steps[0], grid.steps[1], grid.steps[2]})
    say(out, freeLine({"17", v[0], v[1], v[2]}));

  const bool mapMode = p.map == 1;
  std::vector<float> u2;
  float u2min = 0.0f, u2max = 0.0f;
  if (!p.cubfn2.empty()) {
    InputUnit second(18, folder / p.cubfn2, true);
    PhiGrid other;
    other.header = readPhiGridHeader(second);
    // Both grids must be the same box and size, or the point-by-point arithmetic is meaningless.
    if (!(other.header == h)) return stopWith({"incompatible files"});
    readPhiGridBody(second, other);
    // The second grid's atoms and frame are the ones shown.
    grid.atomicNumbers = std::move(other.atomicNumbers);
    grid.coordinates = std::move(other.coordinates);
    u2 = std::move(other.values);
    // nabs 1: the second grid's magnitudes, before it is combined or used for colour.
    if (p.nabs == 1)
      for (float& v : u2) v = std::fabs(v);
    for (std::size_t i = 0; i < u.size(); ++i) {
      // map -1: difference, -2: difference of squares, 2: sum; 1 colours the first by the second.
      if (p.map == -1)
        u[i] = u[i] - u2[i];
      else if (p.map == -2)
        u[i] = u[i] * u[i] - u2[i] * u2[i];
      else if (p.map == 2)
        u[i] = u[i] + u2[i];
    }
    std::tie(u2min, u2max) = valueRange(u2);
    say(out, freeLine({"         u2min,u2max  ", u2min, u2max}));
    log.writeFree({"         u2min,u2max  ", u2min, u2max});
    grid.origin = other.origin;
    grid.steps = other.steps;
  } else if (mapMode) {
    throw std::runtime_error("map mode needs a second grid file in ostrun_prm.txt");
  }

  const std::size_t natoms = grid.atomicNumbers.size();
  std::vector<Point> atoms(natoms);
  std::vector<int> numbers(natoms);
  for (std::size_t a = 0; a < natoms; ++a) {
    numbers[a] = grid.atomicNumbers[a];
    // Row 0 is no element, and a number past the table would read outside it.
    if (numbers[a] < 1 || static_cast<std::size_t>(numbers[a]) >= elements.rows.size())
      throw std::runtime_error("atom " + std::to_string(a + 1) + " has atomic number " +
                               std::to_string(numbers[a]) + ", which atoms1.vrm has no row for");
    atoms[a] = {grid.coordinates[3 * a], grid.coordinates[3 * a + 1], grid.coordinates[3 * a + 2]};
  }
  // The model is centred on the atoms' mean, and the grid moves with it.
  if (natoms > 0) {
    std::array<double, 3> sum{};
    for (const Point& a : atoms)
      for (int c = 0; c < 3; ++c) sum[c] += a[c];
    Point centre{};
    for (int c = 0; c < 3; ++c)
      centre[c] = static_cast<float>(sum[c] / static_cast<double>(natoms));
    for (Point& a : atoms)
      for (int c = 0; c < 3; ++c) a[c] -= centre[c];
    for (int c = 0; c < 3; ++c) grid.origin[c] -= centre[c];
  }

  static const Layout point3("(a,3f9.4)");
  initvrml(vrml);
  vrml.writeLine("Transform {");
  vrml.write(point3, {"scale ", p.zoom, p.zoom, p.zoom});
  vrml.writeLine("children [");

  static const Layout count("(i5)");
  static const Layout atomLine("(3f10.4,i5)");
  static const Layout bondLine("(2i5)");
  scene.writeLine("Quorvalen");
  scene.write(count, {static_cast<long long>(natoms)});
  // With no atoms the legend stands around x = 0.
  float xmin = natoms ? 1e30f : 0.0f, xmax = natoms ? -1e30f : 0.0f;
  std::vector<float> covalent(elements.rows.size());
  for (std::size_t z = 0; z < elements.rows.size(); ++z)
    covalent[z] = elements.rows[z].covalentRadius;
  for (std::size_t a = 0; a < natoms; ++a) {
    const Element& e = elements.rows[static_cast<std::size_t>(numbers[a])];
    scene.write(atomLine, {atoms[a][0], atoms[a][1], atoms[a][2], numbers[a]});
    ball(vrml, atoms[a], e.radius * p.rfac, e.colour);
    xmin = std::min(xmin, atoms[a][0]);
    xmax = std::max(xmax, atoms[a][0]);
  }
  const std::vector<std::pair<int, int>> bonds = conct(numbers, atoms, kBondFactor, covalent);
  scene.write(count, {static_cast<long long>(bonds.size())});
  for (const auto& [i, j] : bonds) {
    // The scene file numbers atoms from 1.
    scene.write(bondLine, {i + 1, j + 1});
    // The parameter file gives the stick width in seventieths.
    stick(vrml, atoms[static_cast<std::size_t>(i)], atoms[static_cast<std::size_t>(j)],
          p.stickw / 70.0f, elements.bondColour);
  }

  SurfaceOutputs outputs{vrml, scene, log, out};
  SurfaceJob job;
  job.nx = h.nx;
  job.ny = h.ny;
  job.nz = h.nz;
  job.values = &u;
  job.origin = grid.origin;
  job.steps = grid.steps;
  job.transparency = p.transp;
  job.map = mapMode;
  job.colourScale = &p.colmap;
  job.mapValues = &u2;
  job.vertexCapacity = vertexCapacity;
  // Copies: in map mode csuba replaces them by the range it used, which the legend shows.
  float ffxmin = p.ffxmin, ffxmax = p.ffxmax;
  try {
    job.isovalue = p.ua;
    // A grid with no negative values gets the single-sign colour; else the positive-lobe colour.
    job.colour = umin > -1e-6f ? p.cola : p.colp;
    csuba(job, outputs, ffxmin, ffxmax);
    // The negative lobe only where the grid reaches below -isovalue.
    if (-p.ua > umin) {
      job.isovalue = -p.ua;
      job.colour = p.colm;
      csuba(job, outputs, ffxmin, ffxmax);
    }
  } catch (const SurfaceCapacityError& e) {
    for (const std::string& line : e.lines()) say(out, line);
    return stopWith(e.lines());
  }

  static const Layout textRange("(/a/f11.6,1x,f11.6)");
  if (mapMode) {
    for (int i = 1; i <= 13; ++i) {
      // Thirteen boxes stacked around y = 0, 0.3 apart, on both sides of the model.
      const float y = static_cast<float>(i - 7) * 0.3f;
      legendBox(vrml, {xmin - 2.5f, y, 0.0f}, p.colmap[static_cast<std::size_t>(i - 1)]);
      legendBox(vrml, {xmax + 2.5f, y, 0.0f}, p.colmap[static_cast<std::size_t>(i - 1)]);
    }
    // The top box is the high end of the scale, the bottom box the low end.
    legendLabel(vrml, {xmin - 3.2f, 2.1f, 0.0f}, ffxmax);
    legendLabel(vrml, {xmin - 3.2f, -2.4f, 0.0f}, ffxmin);
    scene.write(textRange, {"text", ffxmin, ffxmax});
    legendLabel(vrml, {xmax + 1.8f, 2.1f, 0.0f}, ffxmax);
    legendLabel(vrml, {xmax + 1.8f, -2.4f, 0.0f}, ffxmin);
  }
  vrml.writeLine("]}");

  static const Layout block("(/a)");
  static const Layout row("(3f10.3)");
  static const Layout gridSize("(3i5)");
  static const Layout vector3("(3e13.5)");
  static const Layout values5("(5e13.5)");
  static const Layout dataRange("(/a/e11.5,1x,e11.5)");
  if (p.iflag == 1) {
    scene.write(block, {"colorset"});
    for (const Colour& c : p.colmap) scene.write(row, {c[0], c[1], c[2]});
  }
  if (p.iflag == 1 || p.iedge == 1) {
    scene.write(block, {"cubegrid"});
    scene.write(gridSize, {h.nx, h.ny, h.nz});
    for (const auto& v : {grid.origin, grid.steps[0], grid.steps[1], grid.steps[2]})
      scene.write(vector3, {v[0], v[1], v[2]});
  }
  if (p.iflag == 1) {
    scene.write(block, {"cubedata"});
    // In map mode the scene keeps the grid that colours the surface, else the surface's own.
    const std::vector<float>& data = mapMode ? u2 : u;
    scene.writeStream(values5, data, 5);
    scene.write(dataRange, {"text", mapMode ? u2min : umin, mapMode ? u2max : umax});
  }

  const auto cpu = static_cast<float>(userCpuSeconds());
  say(out, freeLine({"cputime ", cpu}));
  log.writeFree({"cputime ", cpu});
  // The plot reads the three together: each replaces its old file only when all are whole.
  closeUnits({&vrml, &scene, &log});
  return 0;
}

}  // namespace grid

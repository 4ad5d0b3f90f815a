// Checks of the grid tools against outside programs: real engine files as inputs (MOPAC,
// NWChem) and independent readers and polygonisers of our outputs (scikit-image, VTK).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tools/grid/tests/tool_folder.h"

namespace grid::testing {
namespace {

const fs::path kPython = "/usr/bin/python3";

class GridPeerTest : public ToolFolder {
 protected:
  // Overwrites check.py on each call, so runs have to follow one another. The working folder is
  // the test's own, which lets the scripts open tool outputs by bare name. A script that reads the
  // grid file needs kReadPhiGrid put in front of it; that reader steps over a four-byte length
  // before and after every record, hence 8 + n.
  platform::CapturedRun python(const std::string& script,
                               const std::vector<std::string>& args) const {
    write("check.py", script);
    std::vector<std::string> all = {(m_dir / "check.py").string()};
    all.insert(all.end(), args.begin(), args.end());
    return platform::runCaptured(kPython, all, {}, m_dir);
  }
};

// Reads a phi grid file's records with NumPy, independently of our reader.
const char* const kReadPhiGrid = R"(
import sys, numpy as np
def records(path):
    data = open(path, 'rb').read()
    pos, out = 0, []
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], 'little')
        out.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out
)";

TEST_F(GridPeerTest, MirtolkConvertsAnNwchemCube) {
  // The engine input names both folders, and the cube is picked up from perm afterwards, so they
  // are created before the engine runs.
  fs::create_directories(m_dir / "perm");
  fs::create_directories(m_dir / "scratch");
  write("h2o.nw", R"(start h2o
permanent_dir ./perm
scratch_dir ./scratch
geometry units angstrom
  O 0.0 0.0 0.1173
  H 0.0 0.7572 -0.4692
  H 0.0 -0.7572 -0.4692
end
basis
  * library sto-3g
end
scf
  rhf
  singlet
end
task scf energy
dplot
  vectors h2o.movecs
  limitxyz
   -2.0 2.0 8
   -2.5 2.5 10
   -2.0 2.0 7
  spin total
  orbitals view; 1; 5
  gaussian
  output h2o_homo.cube
end
task dplot
)");
  const auto engine = platform::runCaptured("/usr/bin/nwchem", {"h2o.nw"}, {}, m_dir);
  ASSERT_EQ(engine.exitCode, 0) << engine.err;
  fs::copy_file(m_dir / "perm" / "h2o_homo.cube", m_dir / "quorva_temp.cube");
  const auto run = this->run("mirtolk");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // After the two title lines the cube is read as plain tokens: four for the atom count and
  // origin, four for each axis, so the point counts sit at 4, 8 and 12 and the atoms start at 16
  // with five tokens each. The grid record runs fastest along x, so it is shaped as (nz, ny, nx)
  // and transposed before the comparison.
  const auto check = python(std::string(kReadPhiGrid) + R"(
r = records('for017')
head = np.frombuffer(r[0], '<i4')
tokens = open('quorva_temp.cube').read().split('\n', 2)[2].split()
natoms, nx, ny, nz = int(tokens[0]), int(tokens[4]), int(tokens[8]), int(tokens[12])
atoms = np.array(tokens[16:16 + 5 * natoms], float).reshape(natoms, 5)
cube = np.array(tokens[16 + 5 * natoms:], float).reshape(nx, ny, nz)
ours = np.frombuffer(r[3], '<f4').reshape(nz, ny, nx).transpose(2, 1, 0)
xyz = np.frombuffer(r[2], '<f4').reshape(natoms, 3)
print(list(head), np.abs(ours - cube).max() <= 1e-6 * np.abs(cube).max(),
      np.abs(xyz - atoms[:, 2:] * 0.52917725).max() < 1e-5,
      list(np.frombuffer(r[1], '<i4')) == list(atoms[:, 0].astype(int)))
)",
                            {});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  // The limits ask for 8, 10 and 7 intervals, which makes 9, 11 and 8 points. The leading 11 is
  // the largest of these and the 3 is the atom count.
  EXPECT_EQ(check.out, "[11, 9, 11, 8, 3] True True True\n");
  EXPECT_NE(read("for010").find("99\r\n0.0000    1.0000"), std::string::npos);
}

TEST_F(GridPeerTest, PolygoniserVerticesLieOnMarchingCubesVertices) {
  // Two lobes of opposite sign on a 12^3 grid with origin 0 and unit steps and no atoms, so
  // that the scene's vertices are the grid-index positions marching cubes works in.
  std::vector<float> values;
  // x is the innermost loop because the grid file runs fastest along its first axis.
  for (int k = 0; k < 12; ++k)
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        // The positive lobe is centred at (4.5, 5.5, 5) and the negative one at (7.5, 5.5, 5), the
        // latter stretched along z. The differing shapes and positions make swapped axes or signs
        // visible.
        const float x = i - 4.5f, y = j - 5.5f, z = k - 5.0f, x2 = i - 7.5f;
        values.push_back(std::exp(-(x * x + y * y + z * z) / 6) -
                         std::exp(-(x2 * x2 + y * y + 0.5f * z * z) / 4));
      }
  // Puts the byte count before and after the data, the framing of unformatted Fortran records.
  auto framed = [](const void* data, std::size_t bytes) {
    const auto n = static_cast<std::uint32_t>(bytes);
    std::string head(4, '\0');
    std::memcpy(head.data(), &n, 4);
    return head + std::string(static_cast<const char*>(data), bytes) + head;
  };
  const std::int32_t header[5] = {12, 12, 12, 12, 0};
  const float zero[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  // The records are found by position, so the two atom records are written even though they are
  // empty; without them the values would not be record 3.
  write("for017", framed(header, 20) + framed(nullptr, 0) + framed(nullptr, 0) +
                      framed(values.data(), values.size() * 4) + framed(zero, 12) + framed(ex, 12) +
                      framed(ey, 12) + framed(ez, 12));
  write("atoms1.vrm",
        "  112    2\nsettings\n   1H    0.300  255255255            0.3200\nend\n200200200\n");
  write("ostrun_prm.txt",
        "0 0 0\nfor017\n\ntemp.wrl\n1.0\n1.0 10\n0.3\n0.5\n1 0 0\n0 1 0\n0 0 1\n");
  const auto run = this->run("ostrun");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Vertices are compared both ways: each of ours must lie within 2e-4 of a marching cubes vertex,
  // and ours together must be the nearest match for over 90 percent of those, so a surface with
  // large holes fails too. The first four-token line of a coordinate block is kept as None and
  // left out of the comparison.
  const auto check = python(std::string(kReadPhiGrid) + R"(
from skimage import measure
r = records('for017')
u = np.frombuffer(r[3], '<f4').reshape(12, 12, 12).transpose(2, 1, 0)
blocks, current = [], None
for line in open('quorva_temp.gld').read().splitlines():
    if line == 'coordinate':
        current = []; blocks.append(current); continue
    if current is not None and line and line[0] != 'c':
        if len(current) == 0 and len(line.split()) == 4: current.append(None); continue
        if len(line.split()) == 3: current.append([float(v) for v in line.split()])
    if line == 'coordindex': current = None
for level, block in zip((0.3, -0.3), blocks):
    ours = np.array([v for v in block if v is not None])
    verts = measure.marching_cubes(u, level, method='lorensen')[0]
    d = np.sqrt(((ours[:, None, :] - verts[None, :, :]) ** 2).sum(-1))
    covered = np.unique(d.argmin(axis=1)).size / len(verts)
    print(len(blocks), d.min(axis=1).max() < 2e-4, covered > 0.9)
)",
                            {});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  // One line for each level, +0.3 and -0.3, and each reports two surfaces in the file.
  EXPECT_EQ(check.out, "2 True True\n2 True True\n");

  // VTK reads the scene independently. Rendering off screen avoids the need for a window, and two
  // actors are expected, one for each lobe.
  const auto vrml = python(R"(
import vtk
importer = vtk.vtkVRMLImporter()
importer.SetFileName('temp.wrl')
window = vtk.vtkRenderWindow()
window.SetOffScreenRendering(1)
importer.SetRenderWindow(window)
importer.Update()
actors = importer.GetRenderer().GetActors()
actors.InitTraversal()
polys = 0
for i in range(actors.GetNumberOfItems()):
    polys += actors.GetNextActor().GetMapper().GetInput().GetNumberOfPolys()
print(actors.GetNumberOfItems(), polys > 100)
)",
                           {});
  ASSERT_EQ(vrml.exitCode, 0) << vrml.err;
  EXPECT_EQ(vrml.out, "2 True\n");
}

TEST_F(GridPeerTest, MopacOrbitalFileRunsThroughJorumbekAndWelvish) {
  write("water.mop",
        "PM7 1SCF GRAPHF\nwater\n\nO 0.0 1 0.0 1 0.0 1\nH 0.96 1 0.0 1 0.0 1\nH -0.24 1 0.929 1 "
        "0.0 1\n");
  const auto engine = platform::runCaptured("/usr/bin/mopac", {"water.mop"}, {}, m_dir);
  ASSERT_EQ(engine.exitCode, 0) << engine.err;
  ASSERT_TRUE(exists("water.mgf")) << "mopac wrote no orbital grid file";
  // Each tool reads a fixed name, so the result of one step is copied to the input name of the
  // next.
  fs::copy_file(m_dir / "water.mgf", m_dir / "quorva_new.mgf");
  ASSERT_EQ(run("jorumbek").exitCode, 0);
  fs::copy_file(m_dir / "quorva_old.mgf", m_dir / "for013");
  const auto run = this->run("welvish");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The 26 characters are the whole first line with its CR LF.
  EXPECT_EQ(read("mo_preplot1.txt").substr(0, 26), "   4,   5,   6,   8,   0\r\n");
  // Three atoms, then 36 transformed coefficients on five lines of eight.
  const std::string for008 = read("for008");
  std::istringstream lines(for008);
  std::string line;
  int count = 0, after99 = -1;
  while (std::getline(lines, line)) {
    ++count;
    // getline removes only the line feed, so the carriage return is still part of the text
    // compared.
    if (line == "99\r") after99 = count;
  }
  // Four heading lines, three atoms and the 99 itself make eight.
  EXPECT_EQ(after99, 8);
  // Six orbitals of six coefficients make 36 numbers, four full lines of eight and one of four;
  // the last three lines belong to the three atoms.
  EXPECT_EQ(count, 8 + 5 + 3);
}

}  // namespace
}  // namespace grid::testing

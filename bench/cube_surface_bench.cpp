// The orbital plot's cube-to-surface path end to end, as the MO plot window runs it: mirtolk
// reads the text cube quorva_temp.cube and writes the grid file for017, ostrun polygonises
// both lobes and writes the VRML file and the scene, and the window puts the scene's head in
// front (finishScene). Beside it, in the same run and on the same core, numpy reads the same
// cube (np.fromstring over the value text, the fastest of numpy's readers here) and
// scikit-image's marching_cubes makes both lobes, which np.savetxt writes. Both sides' times
// start before the cube is opened and end after the last file is written; Python's start-up
// and imports are left out of its side, our programs' start-up is in ours.
//
// Usage: cube_surface_bench [repeats [points per axis...]] (3; 100 200 300 by default).
// Each repeat is one pair of runs, the order alternating, so that paired ratios share their
// load; the table gives the medians of the pairs and the range of the ratios. Pin the whole
// program to one core (taskset -c N) to compare one core with one core: the programs and
// python3 inherit it. QV_PROGRAM_FOLDER in the environment names another program folder to
// time (an installed one, or an earlier build's), instead of this build's.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/orbitals/mo_plot_files.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

constexpr double kIsovalue = 0.03;  // the window's default

// numpy and scikit-image: the cube read, both lobes made and written. Prints wall and CPU
// seconds and the vertex count of the positive lobe.
const char kPeer[] =
    "import sys, time\n"
    "import numpy as np\n"
    "from skimage import measure\n"
    "cube, out, iso = sys.argv[1], sys.argv[2], float(sys.argv[3])\n"
    "wall, cpu = time.perf_counter(), time.process_time()\n"
    "with open(cube) as f:\n"
    "    f.readline(); f.readline()\n"
    "    head = f.readline().split()\n"
    "    natoms, origin = int(head[0]), np.array(head[1:4], dtype=float)\n"
    "    axes = [f.readline().split() for _ in range(3)]\n"
    "    shape = [int(a[0]) for a in axes]\n"
    "    steps = np.array([[float(v) for v in a[1:4]] for a in axes])\n"
    "    atoms = [f.readline() for _ in range(abs(natoms))]\n"
    "    if natoms < 0:\n"
    "        count = int(f.readline()[:5])\n"
    "        for _ in range((count + 1 + 9) // 10 - 1): f.readline()\n"
    "    u = np.fromstring(f.read(), dtype=np.float32, sep=' ').reshape(shape)\n"
    "bohr = 0.52917725\n"
    "vertices = 0\n"
    "with open(out, 'w') as w:\n"
    "    for level in (iso, -iso):\n"
    "        if level < 0 and u.min() >= level: continue\n"
    "        v, faces, normals, values = measure.marching_cubes(u, level=level)\n"
    "        if level > 0: vertices = len(v)\n"
    "        np.savetxt(w, (v @ steps + origin) * bohr, fmt='%10.4f')\n"
    "        np.savetxt(w, faces, fmt='%7d')\n"
    "print(time.perf_counter() - wall, time.process_time() - cpu, vertices)\n";

// A p orbital x exp(-r^2 / 2) from -4 to 4 bohr along each axis, in a cube file as Gaussian
// writes one: an orbital cube (negative atom count and the orbital list), the third axis
// fastest, six values of 13 columns a line and each column of the third axis on new lines.
void writeCube(const fs::path& path, int n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path.string());
  const double step = 8.0 / (n - 1);
  std::fprintf(f, " p orbital\n MO coefficients\n");
  std::fprintf(f, "%5d%12.6f%12.6f%12.6f\n", -3, -4.0, -4.0, -4.0);
  for (int a = 0; a < 3; ++a)
    std::fprintf(f, "%5d%12.6f%12.6f%12.6f\n", n, a == 0 ? step : 0.0, a == 1 ? step : 0.0,
                 a == 2 ? step : 0.0);
  std::fprintf(f, "%5d%12.6f%12.6f%12.6f%12.6f\n", 8, 8.0, 0.0, 0.0, 0.0);
  std::fprintf(f, "%5d%12.6f%12.6f%12.6f%12.6f\n", 1, 1.0, 1.4, 1.1, 0.0);
  std::fprintf(f, "%5d%12.6f%12.6f%12.6f%12.6f\n", 1, 1.0, -1.4, 1.1, 0.0);
  std::fprintf(f, "%5d%5d\n", 1, 5);
  std::vector<float> column(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        const double x = -4.0 + i * step, y = -4.0 + j * step, z = -4.0 + k * step;
        column[static_cast<std::size_t>(k)] =
            static_cast<float>(x * std::exp(-(x * x + y * y + z * z) / 2.0));
      }
      for (int k = 0; k < n; ++k) {
        std::fprintf(f, "%13.5E", static_cast<double>(column[static_cast<std::size_t>(k)]));
        if (k % 6 == 5 || k + 1 == n) std::fputc('\n', f);
      }
    }
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path.string());
}

fs::path programFolder() {
  const char* other = std::getenv("QV_PROGRAM_FOLDER");
  return other && *other ? fs::path(other) : fs::path(QV_PROGRAM_DIR);
}

double childCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Timing {
  double wall = 0.0, cpu = 0.0;
};

void run(const char* program, const fs::path& folder) {
  const auto r = platform::runCaptured(programFolder() / program, {}, {}, folder);
  if (r.exitCode != 0) throw std::runtime_error(std::string(program) + " failed: " + r.err + r.out);
}

// Our side: the window's two programs and its scene head, in the window's working folder.
Timing ours(const fs::path& folder) {
  fs::remove(folder / "for017");
  const double cpu = childCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  run("mirtolk", folder);
  if (!fs::exists(folder / "for017")) throw std::runtime_error("mirtolk wrote no for017");
  run("ostrun", folder);
  orbitals::SceneHead head;
  head.fileName = "quorva_temp.cube";
  head.title = "MO #5";
  head.isoText = "0.03";
  head.surfaceStyle = "Smooth";
  orbitals::finishScene(folder.string(), head);
  Timing t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The head is written by this process; its share is in the wall time only, and is small.
  t.cpu = childCpuSeconds() - cpu;
  return t;
}

Timing theirs(const fs::path& folder) {
  const auto r = platform::runCaptured(
      "/usr/bin/python3", {"-c", kPeer, (folder / "quorva_temp.cube").string(),
                           (folder / "skimage_surfaces.txt").string(), std::to_string(kIsovalue)});
  if (r.exitCode != 0) throw std::runtime_error("numpy and scikit-image failed: " + r.err);
  std::istringstream in(r.out);
  Timing t;
  if (!(in >> t.wall >> t.cpu)) throw std::runtime_error("no times from python3: " + r.out);
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int repeats = argc > 1 ? std::max(1, std::stoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int a = 2; a < argc; ++a) sizes.push_back(std::stoi(argv[a]));
    if (sizes.empty()) sizes = {100, 200, 300};
    // The element table atoms1.vrm is made from, as the window has it.
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    const fs::path root = fs::temp_directory_path() / "qv_cube_surface_bench";
    std::printf(
        "points  ours wall s (CPU)  numpy+skimage wall s (CPU)  skimage/ours wall "
        "median [range]  CPU median [range]\n");
    for (const int n : sizes) {
      const fs::path folder = root / std::to_string(n);
      fs::create_directories(folder);
      writeCube(folder / "quorva_temp.cube", n);
      std::ofstream(folder / "atoms1.vrm", std::ios::binary)
          << orbitals::ostrunElementText({0, 0, 0}, {200, 200, 200});
      orbitals::IsosurfaceParameters p;
      p.iso = kIsovalue;
      std::ofstream(folder / "ostrun_prm.txt", std::ios::binary)
          << orbitals::ostrunParameterText(p);
      // mirtolk's grid holds 200 points an axis; past it the window reports mirtolk's refusal.
      const auto probe = platform::runCaptured(programFolder() / "mirtolk", {}, {}, folder);
      if (!fs::exists(folder / "for017")) {
        const Timing peer = theirs(folder);
        std::string said = probe.out;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        said = said.substr(said.rfind('\n') + 1);
        std::printf("%4d^3  mirtolk stops (%s), no surface;  numpy+skimage %.3f (%.3f)\n", n,
                    said.c_str(), peer.wall, peer.cpu);
        fs::remove_all(folder);
        continue;
      }
      std::vector<double> oursWall, oursCpu, peerWall, peerCpu, wallRatio, cpuRatio;
      for (int r = 0; r < repeats; ++r) {
        Timing a, b;
        if (r % 2 == 0) {
          a = ours(folder);
          b = theirs(folder);
        } else {
          b = theirs(folder);
          a = ours(folder);
        }
        oursWall.push_back(a.wall);
        oursCpu.push_back(a.cpu);
        peerWall.push_back(b.wall);
        peerCpu.push_back(b.cpu);
        wallRatio.push_back(b.wall / a.wall);
        cpuRatio.push_back(b.cpu / a.cpu);
      }
      std::printf("%4d^3  %.3f (%.3f)  %.3f (%.3f)  %.2f [%.2f-%.2f]  %.2f [%.2f-%.2f]\n", n,
                  median(oursWall), median(oursCpu), median(peerWall), median(peerCpu),
                  median(wallRatio), *std::min_element(wallRatio.begin(), wallRatio.end()),
                  *std::max_element(wallRatio.begin(), wallRatio.end()), median(cpuRatio),
                  *std::min_element(cpuRatio.begin(), cpuRatio.end()),
                  *std::max_element(cpuRatio.begin(), cpuRatio.end()));
      std::fflush(stdout);
      fs::remove_all(folder);
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

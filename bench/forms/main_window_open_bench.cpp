// Opening a PDB file of about 11,000 and 23,000 atoms (copies of pymol-data's 1tii side by
// side, ATOM and HETATM records, no CONECT) in the main window until it is idle, beside PyMOL
// opening the same file, in the same run. Each side is a fresh process with a fresh HOME,
// timed from its start: ours with the file on its command line on Qt's offscreen platform,
// up to the first moment the molecule is in the store and no event is left to handle; PyMOL
// with the file on its command line, up to its first redraw after the load ("refresh", then
// "quit"). PyMOL needs a display: run under `xvfb-run -a`.
// Usage: main_window_open_bench [runs]; the parts run alone for a profiler:
// `--write COPIES FILE` writes a file, `--open FILE ATOMS` opens it until idle.
// QV_OPEN_BENCH_SHOT=FILE.png saves a picture of our idle window each time. Prints each paired run
// and the medians, with the ratio PyMOL/ours of the wall time (above 1, we are faster).
// First, and without a display, protein-like files of 100,000 and 1,000,000 atoms made the same
// way (bench/protein_like_pdb.h): ours as above, PyMOL as `pymol -cq FILE` (no window), with
// the peak memory of each process beside the times.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QWidget>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/child_run.h"
#include "bench/protein_like_pdb.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using bench::median;
constexpr const char* kProtein = "/usr/share/pymol/data/demo/1tii.pdb";

// The child: the program's start-up as `quorvalen FILE` makes it, then events until idle.
int openUntilIdle(int argc, char** argv, const std::string& file, int atoms) {
  QApplication qt(argc, argv);
  mainwindow::installQuorvalen();
  ui::Application app;
  app.SetTitle(mainwindow::kApplicationTitle);
  model::messageHandlers().add(
      [](const std::string& text) { std::fprintf(stderr, "quorvalen: %s\n", text.c_str()); });
  mainwindow::StartOptions options;
  options.args = {file};
  options.appPath = QV_PROGRAM_DIR;
  mainwindow::CreateForms(app, std::move(options));
  ui::qt::QtBinding binding(app);
  app.ProcessMessages();
  if (ui::Form* main = app.MainForm()) main->Show();
  QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
  for (;;) {
    // The store is filled at once when the read has ended, so its count says the file is in.
    const bool opened = model::Store().AtomCount == atoms;
    // Until the file is in, wait for what comes next (the first redraw opens it); then only
    // what is already there, so the loop ends at the first idle moment.
    const bool handled =
        events->processEvents(opened ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents);
    if (opened && !handled) break;
  }
  // A picture of the idle window on request, to see what was timed.
  if (const char* shot = getenv("QV_OPEN_BENCH_SHOT"))
    if (ui::Form* main = app.MainForm()) binding.windowOf(*main)->grab().save(shot);
  std::printf("%d\n", model::Store().AtomCount);
  std::fflush(stdout);
  // The window's tear-down is no part of opening a file.
  _exit(0);
}

// `copies` copies of the protein, each moved clear of the last along x and the whole centred
// on the origin (where the main window's view is), serial numbers counted on (modulo the five
// columns) and chains lettered on; the atom count is returned.
int writeCopies(const fs::path& path, int copies) {
  std::ifstream in(kProtein);
  if (!in) throw std::runtime_error(std::string(kProtein) + " is missing (pymol-data)");
  std::vector<std::string> records;
  double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ATOM  ", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
    if (line.size() < 54) continue;
    for (int k = 0; k < 3; ++k) {
      const double v = std::stod(line.substr(30 + 8 * static_cast<std::size_t>(k), 8));
      low[k] = std::min(low[k], v);
      high[k] = std::max(high[k], v);
    }
    records.push_back(line);
  }
  const double shift = high[0] - low[0] + 10.0;
  const double centre[3] = {0.5 * (low[0] + high[0] + (copies - 1) * shift),
                            0.5 * (low[1] + high[1]), 0.5 * (low[2] + high[2])};
  std::ofstream out(path);
  out << "HEADER    COPIES OF 1TII SIDE BY SIDE\n";
  int serial = 0;
  for (int c = 0; c < copies; ++c) {
    for (const std::string& r : records) {
      std::string line = r;
      char field[16];
      std::snprintf(field, sizeof field, "%5d", serial++ % 99999 + 1);
      line.replace(6, 5, field);
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = 30 + 8 * static_cast<std::size_t>(k);
        std::snprintf(field, sizeof field, "%8.3f",
                      std::stod(r.substr(at, 8)) + (k == 0 ? c * shift : 0.0) - centre[k]);
        line.replace(at, 8, field);
      }
      if (line[21] >= 'A' && line[21] <= 'Z')
        line[21] = static_cast<char>('A' + (line[21] - 'A' + 4 * c) % 26);
      out << line << "\n";
    }
    out << "TER\n";
  }
  out << "END\n";
  return serial;
}

using Timing = bench::ChildRun;

// Runs the program to its end in `home`, with the rest of the environment as it is.
Timing timed(const std::vector<std::string>& command, const fs::path& home, bool offscreen) {
  return bench::runChild(command, [&] {
    setenv("HOME", home.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(v);
    if (offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Debian's pymol script runs the first python3 on the path: the system's, which has PyMOL.
    const char* path = getenv("PATH");
    setenv("PATH", (std::string("/usr/bin:") + (path ? path : "")).c_str(), 1);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--open")
    return openUntilIdle(argc, argv, argv[2], std::stoi(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "--write") {
    std::printf("%d atoms\n", writeCopies(argv[3], std::stoi(argv[2])));
    return 0;
  }
  try {
    const int runs = argc > 1 ? std::max(1, std::stoi(argv[1])) : 3;
    const fs::path folder = fs::temp_directory_path() / "qv_main_window_open_bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto freshHome = [&] {
      fs::remove_all(folder / "home");
      fs::create_directories(folder / "home");
      return folder / "home";
    };
    std::printf("%-8s %3s  %-28s %-28s %s\n", "atoms", "run", "ours wall s (CPU s) MiB",
                "pymol -cq wall s (CPU s) MiB", "PyMOL/ours wall, ours/PyMOL memory");
    for (const int atoms : {100000, 1000000}) {
      const fs::path file = folder / ("plain" + std::to_string(atoms) + ".pdb");
      bench::writePlainPdb(file, atoms, 80);
      std::vector<double> ratios, ourWall, theirWall, ourPeak, theirPeak;
      for (int r = 1; r <= runs; ++r) {
        const Timing ours =
            timed({self, "--open", file.string(), std::to_string(atoms)}, freshHome(), true);
        const Timing theirs =
            timed({"/usr/bin/pymol", "-cq", file.string(), "-d", "print(cmd.count_atoms('all'))"},
                  freshHome(), false);
        if (std::stoi(ours.out) != atoms)
          throw std::runtime_error("ours opened " + ours.out + " atoms of " +
                                   std::to_string(atoms));
        if (theirs.out.find(std::to_string(atoms)) == std::string::npos)
          throw std::runtime_error("PyMOL did not load " + std::to_string(atoms) +
                                   " atoms: " + theirs.out);
        ourWall.push_back(ours.wall);
        theirWall.push_back(theirs.wall);
        ourPeak.push_back(ours.peakMiB);
        theirPeak.push_back(theirs.peakMiB);
        ratios.push_back(theirs.wall / ours.wall);
        std::printf("%-8d %3d  %6.3f (%6.3f) %7.0f       %6.3f (%6.3f) %7.0f       %5.2f %5.2f\n",
                    atoms, r, ours.wall, ours.cpu, ours.peakMiB, theirs.wall, theirs.cpu,
                    theirs.peakMiB, ratios.back(), ours.peakMiB / theirs.peakMiB);
        std::fflush(stdout);
      }
      std::printf("%-8d med  %6.3f          %7.0f       %6.3f          %7.0f       %5.2f %5.2f\n",
                  atoms, median(ourWall), median(ourPeak), median(theirWall), median(theirPeak),
                  median(ratios), median(ourPeak) / median(theirPeak));
      std::fflush(stdout);
      fs::remove(file);
    }
    if (!getenv("DISPLAY"))
      throw std::runtime_error("PyMOL's window needs a display: run under xvfb-run -a");
    std::printf("%-8s %3s  %-22s %-22s %s\n", "atoms", "run", "ours wall s (CPU s)",
                "PyMOL wall s (CPU s)", "PyMOL/ours wall");
    for (const int copies : {2, 4}) {
      const fs::path file = folder / ("copies" + std::to_string(copies) + ".pdb");
      const int atoms = writeCopies(file, copies);
      const std::string count = "print(cmd.count_atoms('all'))";
      std::vector<double> ratios, ourWall, theirWall;
      for (int r = 1; r <= runs; ++r) {
        // A fresh HOME each time, as a first start finds it.
        fs::remove_all(folder / "home");
        fs::create_directories(folder / "home");
        const Timing ours =
            timed({self, "--open", file.string(), std::to_string(atoms)}, folder / "home", true);
        fs::remove_all(folder / "home");
        fs::create_directories(folder / "home");
        const Timing theirs =
            timed({"/usr/bin/pymol", "-q", file.string(), "-d", count + "; refresh; quit"},
                  folder / "home", false);
        if (std::stoi(ours.out) != atoms)
          throw std::runtime_error("ours opened " + ours.out + " atoms of " +
                                   std::to_string(atoms));
        if (theirs.out.find(std::to_string(atoms)) == std::string::npos)
          throw std::runtime_error("PyMOL did not load " + std::to_string(atoms) +
                                   " atoms: " + theirs.out);
        ourWall.push_back(ours.wall);
        theirWall.push_back(theirs.wall);
        ratios.push_back(theirs.wall / ours.wall);
        std::printf("%-8d %3d  %6.3f (%6.3f)        %6.3f (%6.3f)        %5.2f\n", atoms, r,
                    ours.wall, ours.cpu, theirs.wall, theirs.cpu, ratios.back());
        std::fflush(stdout);
      }
      const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
      std::printf("%-8d med  %6.3f                 %6.3f                 %5.2f (%.2f-%.2f)\n",
                  atoms, median(ourWall), median(theirWall), median(ratios), *low, *high);
    }
    fs::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}

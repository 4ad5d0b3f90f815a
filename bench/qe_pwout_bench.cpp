// Times the pw.x output reader on long relaxations of 64 silicon atoms, assembled from the
// blocks of a real pw.x 6.7 run (bench/data/qe_si64_relax.pwout: a 2 x 2 x 2 diamond cell
// with jittered atoms, 6 Ry, Gamma, three relax steps), and python3-ase's reader
// on the same files. Usage: qe_pwout_bench [steps] (default 2000; it also times a quarter
// and a half of that, so the growth with the steps shows). A timed program, since the
// comparison needs one run over one file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engines/solid/pw_output_reader.h"

namespace {

using bench::Clock;
using bench::secondsSince;

const char kAseTimer[] =
    "import sys, time\n"
    "import ase.io\n"
    "start = time.perf_counter()\n"
    "frames = ase.io.read(sys.argv[1], format='espresso-out', index=':')\n"
    "print('%d %.3f' % (len(frames), time.perf_counter() - start))\n";

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The run cut at the end of each ATOMIC_POSITIONS block: the first piece is the set-up and
// the first step, the middle pieces one ionic step each, the last the run's end.
struct Pieces {
  std::vector<std::string> head, step, tail;
};

Pieces cut(const std::vector<std::string>& lines, int nat) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("ATOMIC_POSITIONS"))
      ends.push_back(i + 1 + static_cast<std::size_t>(nat));
  }
  if (ends.size() < 3) throw std::runtime_error("the run needs three position blocks");
  Pieces p;
  p.head.assign(lines.begin(), lines.begin() + static_cast<long>(ends[0]));
  p.step.assign(lines.begin() + static_cast<long>(ends[0]),
                lines.begin() + static_cast<long>(ends[1]));
  p.tail.assign(lines.begin() + static_cast<long>(ends[ends.size() - 1]), lines.end());
  return p;
}

void assemble(const Pieces& p, int steps, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& l : p.head) out << l << '\n';
  for (int k = 1; k < steps; ++k)
    for (const std::string& l : p.step) out << l << '\n';
  for (const std::string& l : p.tail) out << l << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::stoi(argv[1]) : 2000;
  const std::string source = QV_BENCH_DATA "/qe_si64_relax.pwout";
  const Pieces pieces = cut(readLines(source), 64);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "qv_qe_pwout_bench.pwout";
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / "qv_qe_pwout_bench.py";
  std::ofstream(script) << kAseTimer;
  double ours = 0, ase = 0;
  for (const int n : {steps / 4, steps / 2, steps}) {
    assemble(pieces, n, file.string());
    const auto start = Clock::now();
    const solid::PwOutput output = solid::readPwoutFile(file.string());
    ours = secondsSince(start);
    std::cout << "steps " << n << ": ReadPwout " << output.info.sl_label.size() << " frames in "
              << ours << " s (" << std::filesystem::file_size(file) / 1000000.0 << " MB)\n";
  }
  const std::string command = "/usr/bin/python3 " + script.string() + " " + file.string();
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    if (::pclose(pipe) == 0 && got) {
      std::istringstream in(buffer);
      long frames = 0;
      in >> frames >> ase;
      std::cout << "python3-ase: " << frames << " frames in " << ase
                << " s; ASE / ReadPwout = " << ase / ours << "\n";
    } else {
      std::cout << "python3-ase did not run (" << command << ")\n";
    }
  }
  std::filesystem::remove(file);
  std::filesystem::remove(script);
  return 0;
}

// SD to SD (or to MOL2) through the vorlune program as the user runs it, "vorlune -c 0 -k in.sdf
// out.sdf" (every record written with its MMFF94 energy and charges) and "-c 0" alone, beside
// "obabel -isdf in.sdf -osdf -O out.sdf" on the same file in the same run. The file is made at
// run time from the MMFF94 validation suite, its molecules repeated to about 12,000 records.
// Each program runs pinned to one core; the figures are the medians of the runs' CPU time
// (user and system, which other work on a shared machine moves less than the wall time) and
// wall time, and the last column is Open Babel's CPU time over ours (above 1: we are faster).
// Usage: conformer_convert_bench [records] [runs] [sdf|mol2] (defaults 12,000, 3 and sdf, the
// format written; a timed program, since the comparison needs one run over one file). QV_VORLUNE
// names another build's vorlune.
#include <sched.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/scratch_folder.h"
#include "platform/run_captured.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSuite = "/work/shared/mmff94-validation/MMFF94_dative.sdf";

fs::path vorlune() {
  const char* other = std::getenv("QV_VORLUNE");
  return other && *other ? fs::path(other) : fs::path(QV_PROGRAM_DIR) / "vorlune";
}

// The suite's records, repeated until at least `records` are written; the count written.
std::size_t makeInput(const fs::path& file, std::size_t records) {
  std::ifstream in(kSuite, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + kSuite.string());
  std::ostringstream text;
  text << in.rdbuf();
  const std::string suite = text.str();
  std::size_t perCopy = 0;
  for (std::size_t at = suite.find("$$$$"); at != std::string::npos;
       at = suite.find("$$$$", at + 4))
    ++perCopy;
  if (perCopy == 0) throw std::runtime_error("no records in " + kSuite.string());
  std::ofstream out(file, std::ios::binary);
  std::size_t written = 0;
  while (written < records) {
    out << suite;
    written += perCopy;
  }
  return written;
}

// The records of an SD file (its "$$$$" lines) or of a MOL2 file (its MOLECULE records).
std::size_t countRecords(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string mark = file.extension() == ".mol2" ? "@<TRIPOS>MOLECULE" : "$$$$";
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(mark, 0) == 0;
  return n;
}

// The first core this process may run on, so that both programs get the same one.
std::string oneCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) return std::to_string(c);
  return "0";
}

// The CPU seconds, user and system, of the children waited for so far.
double childrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Times {
  double cpu = 0.0, wall = 0.0;
};

// The medians of `runs` runs of the command, pinned to one core; the output file is removed
// before each run (vorlune writes over no file) and its record count kept.
Times timeRuns(const std::vector<std::string>& command, const fs::path& output, int runs,
               std::size_t& records) {
  std::vector<double> cpu, wall;
  std::vector<std::string> args{"-c", oneCore()};
  args.insert(args.end(), command.begin(), command.end());
  for (int r = 0; r < runs; ++r) {
    fs::remove(output);
    const double used = childrenCpu();
    const auto start = bench::Clock::now();
    const auto run = platform::runCaptured("/usr/bin/taskset", args);
    wall.push_back(bench::secondsSince(start));
    cpu.push_back(childrenCpu() - used);
    if (run.exitCode != 0)
      throw std::runtime_error(command.front() + " failed (" + std::to_string(run.exitCode) +
                               "): " + run.err.substr(0, 2000));
  }
  records = countRecords(output);
  return {bench::median(cpu), bench::median(wall)};
}

}  // namespace

int main(int argc, char** argv) try {
  const std::size_t wanted = argc > 1 ? std::stoul(argv[1]) : 12000;
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 3;
  const fs::path folder = bench::scratchFolder("qv_convert_bench");
  const std::string format = argc > 3 ? argv[3] : "sdf";
  if (format != "sdf" && format != "mol2") throw std::runtime_error("no format " + format);
  const fs::path input = folder / "in.sdf", output = folder / ("out." + format);
  const std::size_t records = makeInput(input, wanted);
  const std::string program = vorlune().string();

  std::size_t peerRecords = 0;
  const Times peer =
      timeRuns({"/usr/bin/obabel", "-isdf", input.string(), "-o" + format, "-O", output.string()},
               output, runs, peerRecords);
  std::cout << "SD -> " << (format == "sdf" ? "SD" : "MOL2") << ", " << records
            << " records of the MMFF94 suite, " << runs << " runs each, one core\n"
            << "program\tCPU s\twall s\trecords out\tobabel / ours (CPU)\n"
            << "obabel -isdf -o" << format << '\t' << peer.cpu << '\t' << peer.wall << '\t'
            << peerRecords << "\t1\n";
  int status = 0;
  for (const std::vector<std::string>& options : {std::vector<std::string>{"-c", "0", "-k", "-b"},
                                                  std::vector<std::string>{"-c", "0", "-b"}}) {
    std::vector<std::string> command{program};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(input.string());
    command.push_back(output.string());
    std::size_t ours = 0;
    const Times t = timeRuns(command, output, runs, ours);
    std::string shown = "vorlune";
    for (const std::string& o : options) shown += " " + o;
    std::cout << shown << '\t' << t.cpu << '\t' << t.wall << '\t' << ours << '\t'
              << peer.cpu / t.cpu << std::endl;
    // A conversion that lost records is no figure.
    if (ours != records) {
      std::cerr << "error: " << shown << " wrote " << ours << " of " << records << " records\n";
      status = 1;
    }
  }
  fs::remove_all(folder);
  return status;
} catch (const std::exception& e) {
  std::cerr << "error: " << e.what() << std::endl;
  return 1;
}

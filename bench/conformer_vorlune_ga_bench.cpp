// vorlune's genetic search on the 3D ligand sets of Debian's rdkit-data, against RDKit's
// ETKDGv3 with MMFFOptimizeMoleculeConfs and Open Babel's confab in the same run, at equal
// ensemble sizes: the share of molecules whose best heavy-atom RMSD to the input (GetBestRMS)
// is within 0.5, 1.0, 1.5 and 2.0 Å, CPU seconds per run, and the search's CPU time per
// molecule against its atom and rotatable-bond counts. The search rebuilds every geometry
// (--rebuildGeometry): started from the input it would find the input. Closes with the sets'
// sums and RDKit's CPU time over ours (above 1: we are faster).
// Usage: conformer_vorlune_ga_bench [molecules per set] [ensemble sizes, e.g. 10,50] [seeds]
// [rdkit] (defaults: every molecule, 10,50 and 3 seeds: hours; a timed program, not a test).
// "rdkit" leaves confab out: it takes a thousand CPU seconds and most of the machine's cores
// for 17 ligands. "conformer_vorlune_ga_bench 17 10 1 rdkit" is the comparison on 51
// drug-like molecules.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "vorlune_bench_helpers.h"

namespace fs = std::filesystem;

namespace {

using vorlune_bench::firstRecords;
using vorlune_bench::helper;
using vorlune_bench::kProgram;
using vorlune_bench::seconds;

double childCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

std::size_t countRecords(const fs::path& file) {
  std::ifstream in(file);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line == "$$$$";
  return n;
}

// Each molecule's search time from the "Molecule #" and "GA: produced" lines at -v 1.
std::map<std::string, double> searchTimes(const std::string& out) {
  std::map<std::string, double> times;
  std::istringstream lines(out);
  std::string name;
  for (std::string line; std::getline(lines, line);) {
    const auto molecule = line.find("  Molecule # ");
    if (molecule != std::string::npos) {
      std::istringstream words(line.substr(molecule + 13));
      int number = 0;
      words >> number >> name;
    }
    const auto produced = line.rfind(" conformer");
    const auto in = line.rfind(" in ");
    if (line.find("GA: produced") != std::string::npos && in != std::string::npos &&
        produced != std::string::npos && !name.empty())
      times[name] = seconds(line.substr(in + 4));
  }
  return times;
}

void printRow(const std::string& set, int n, int seed, const char* program, std::size_t made,
              double cpu, const std::string& coverage) {
  std::cout << set << '\t' << n << '\t' << seed << '\t' << program << '\t' << made << '\t' << cpu
            << '\t' << coverage << std::endl;
}

// "molecules f0.5 f1.0 f1.5 f2.0 unmatched produced" into
// "f0.5\tf1.0\tf1.5\tf2.0\tunmatched\tproduced/molecules".
std::string coverageOf(const fs::path& input, const fs::path& output) {
  std::istringstream ours(helper({"coverage", input.string(), output.string()}));
  std::size_t molecules = 0, unmatched = 0, produced = 0;
  std::string f[4];
  ours >> molecules >> f[0] >> f[1] >> f[2] >> f[3] >> unmatched >> produced;
  return f[0] + '\t' + f[1] + '\t' + f[2] + '\t' + f[3] + '\t' + std::to_string(unmatched) + '\t' +
         std::to_string(produced) + '/' + std::to_string(molecules);
}

}  // namespace

int main(int argc, char** argv) try {
  const auto [limit, sizes, seeds] = vorlune_bench::parseArguments(argc, argv);
  const bool withConfab = argc <= 4 || std::string(argv[4]) != "rdkit";
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_ga_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::stringstream perMolecule;
  std::cout << "set\tn\tseed\tprogram\tconformers\tCPU s\t<=0.5\t<=1.0\t<=1.5\t<=2.0\t"
               "unmatched\twith conformers\n";
  // CPU seconds by ensemble size and seed: ours, then RDKit's.
  std::map<std::pair<int, int>, std::pair<double, double>> sums;
  for (const vorlune_bench::Set& set : vorlune_bench::sets()) {
    const fs::path input = folder / (std::string(set.name) + ".sdf");
    std::ofstream(input) << firstRecords(set.file, limit);
    std::map<std::string, std::string> sizesOf;
    {
      std::istringstream counts(helper({"counts", input.string()}));
      for (std::string name, atoms, rotatable; counts >> name >> atoms >> rotatable;)
        sizesOf[name] = atoms + '\t' + rotatable;
    }
    for (const int n : sizes)
      for (int seed = 1; seed <= seeds; ++seed) {
        const fs::path output = folder / "out.sdf";
        fs::remove(output);
        const auto run = platform::runCaptured(
            kProgram, {"-v", "1", "-c", std::to_string(n), "--rebuildGeometry", "--randomSeed",
                       std::to_string(seed * 51277), input.string(), output.string()});
        const auto at = run.out.rfind(" total CPU time.");
        if (run.exitCode != 0 || at == std::string::npos)
          throw std::runtime_error("vorlune failed: " + run.err);
        const double cpu = seconds(run.out.substr(run.out.rfind('\n', at) + 1));
        printRow(set.name, n, seed, "vorlune GA", countRecords(output), cpu,
                 coverageOf(input, output));
        for (const auto& [name, time] : searchTimes(run.out))
          perMolecule << set.name << '\t' << n << '\t' << seed << '\t' << name << '\t'
                      << (sizesOf.count(name) ? sizesOf[name] : "?\t?") << '\t' << time << '\n';

        std::istringstream theirs(
            helper({"rdkit", input.string(), std::to_string(n), std::to_string(seed * 51277)}));
        std::size_t made = 0;
        double rdkitCpu = 0.0;
        std::string f[4];
        std::size_t embedded = 0;
        theirs >> made >> rdkitCpu >> f[0] >> f[1] >> f[2] >> f[3] >> embedded;
        printRow(set.name, n, seed, "RDKit", made, rdkitCpu,
                 f[0] + '\t' + f[1] + '\t' + f[2] + '\t' + f[3] + "\t0\t" +
                     std::to_string(embedded) + '/' + std::to_string(sizesOf.size()));
        sums[{n, seed}].first += cpu;
        sums[{n, seed}].second += rdkitCpu;

        if (!withConfab) continue;
        // confab keeps every conformer within its energy window: up to n of them.
        const fs::path confab = folder / "confab.sdf";
        fs::remove(confab);
        const double before = childCpuSeconds();
        const auto babel = platform::runCaptured(
            "/usr/bin/obabel",
            {input.string(), "-h", "-O", confab.string(), "--confab", "--conf", std::to_string(n)});
        const double babelCpu = childCpuSeconds() - before;
        if (!fs::exists(confab)) throw std::runtime_error("confab failed: " + babel.err);
        printRow(set.name, n, seed, "obabel confab", countRecords(confab), babelCpu,
                 coverageOf(input, confab));
      }
  }
  std::cout << "\nall sets\tn\tseed\tvorlune GA CPU s\tRDKit CPU s\tRDKit / vorlune\n";
  for (const auto& [key, sum] : sums)
    std::cout << "all sets\t" << key.first << '\t' << key.second << '\t' << sum.first << '\t'
              << sum.second << '\t' << sum.second / sum.first << '\n';
  std::cout << "\nset\tn\tseed\tmolecule\tatoms\trotatable bonds\tGA CPU s\n" << perMolecule.str();
  fs::remove_all(folder);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "error: " << e.what() << std::endl;
  return 1;
}

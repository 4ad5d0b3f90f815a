// Times the energy plot's LAMMPS path on a log of 1,000,000 thermo rows: reading the first
// thermo block and writing energy.xvg of three terms, against awk doing the same extraction.
// Usage: md_analysis_bench [folder] (default: the temporary folder); awk from PATH.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_clock.h"
#include "fileio/atomic_file.h"
#include "mdtools/energy_data.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::secondsSince;

void writeLog(const std::string& path, int rows) {
  std::ofstream out(path, std::ios::binary);
  out << "LAMMPS (29 Sep 2021 - Update 2)\nunits real\natom_style full\nrun " << rows << "\n"
      << "Step Time Temp PotEng TotEng Press \n";
  for (int i = 0; i < rows; ++i)
    out << "  " << i * 10 << "  " << i * 20 << "  " << 300.0 + (i % 97) * 0.013 << "  "
        << -5230.25 + (i % 89) * 0.37 << "  " << -4100.5 + (i % 83) * 0.11 << "  "
        << 1.0 + (i % 79) * 3.7 << "\n";
  // The "Loop time" line closes a thermo block, as LAMMPS writes it.
  out << "Loop time of 12.5 on 1 procs for " << rows << " steps with 3000 atoms\n";
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path dir =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "qv_md_analysis_bench";
  fs::create_directories(dir);
  const std::string log = (dir / "log.lammps").string();
  const int rows = 1000000;
  writeLog(log, rows);

  auto start = Clock::now();
  const mdtools::LammpsThermo thermo = mdtools::readLammpsThermo(log);
  const double read = secondsSince(start);
  const std::vector<bool> checked = {true, true, false, true};
  start = Clock::now();
  fileio::writeFileAtomically(
      (dir / "energy.xvg").string(),
      mdtools::energyXvgText("LAMMPS", thermo.table, checked, mdtools::lammpsXLabel(thermo),
                             mdtools::lammpsYLabel(thermo, checked)));
  const double write = secondsSince(start);

  start = Clock::now();
  // The awk stops where the block ends: at a blank line or the first row that does not
  // start with a number.
  const platform::CapturedRun awk =
      platform::runCaptured("/usr/bin/env",
                            {"sh", "-c",
                             "awk '/^Step /{f=1;next} f&&NF==0{exit} f&&$1!~/^[-0-9.]/{exit} "
                             "f{print \" \"$2\" \"$3\" \"$4\" \"$6}' log.lammps > awk.xvg"},
                            {}, dir);
  const double awkTime = secondsSince(start);

  std::cout << "rows read: " << thermo.table.rows.size() << "\n"
            << "readLammpsThermo: " << read << " s\n"
            << "energy.xvg of three terms: " << write << " s\n"
            << "together: " << read + write << " s\n"
            << "awk, the same extraction: " << awkTime << " s (exit " << awk.exitCode << ")\n";
  fs::remove_all(dir);
  return thermo.table.rows.size() == static_cast<std::size_t>(rows) ? 0 : 1;
}

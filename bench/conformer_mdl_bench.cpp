// Times vorlune's MDL writer and reader on 100,000 drug-sized SD records and RDKit's
// SDMolSupplier on the same file; then single molecules of 1,000 to 100,000 atoms (V3000
// polyethylene-glycol chains with their hydrogens), read by both, beside the same bonds added
// one at a time, as the readers once did. Usage: conformer_mdl_bench [records] (a timed program,
// since the comparison needs one run over one file).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/drug_templates.h"
#include "bench/scratch_folder.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::median;
using bench::secondsSince;

// RDKit's warnings are silenced, so they neither flood the screen nor count in its time.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "for label, options in (('default', {}), ('no sanitising, hydrogens kept',\n"
    "                        {'sanitize': False, 'removeHs': False})):\n"
    "    start = time.perf_counter()\n"
    "    count = sum(1 for m in Chem.SDMolSupplier(sys.argv[1], **options) if m is not None)\n"
    "    print('%s %d %.3f' % (label.replace(' ', '_'), count, time.perf_counter() - start))\n";

// Reads each file three times without sanitising (the reading itself) and prints its atoms and
// the median time; then the same with RDKit's default sanitising up to 3,000 atoms, which on
// a long chain grows faster than the atoms (over a minute at 10,000); -1 above.
const char kRdkitLargeTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "def median(path, **options):\n"
    "    times, read = [], []\n"
    "    for r in range(3):\n"
    "        start = time.perf_counter()\n"
    "        read = [x for x in Chem.SDMolSupplier(path, removeHs=False, **options) if x]\n"
    "        times.append(time.perf_counter() - start)\n"
    "    return sorted(times)[1], read[0].GetNumAtoms() if read else 0\n"
    "for path in sys.argv[1:]:\n"
    "    plain, atoms = median(path, sanitize=False)\n"
    "    full = median(path)[0] if atoms <= 3100 else -1\n"
    "    print('%s %d %.6f %.6f' % (path, atoms, plain, full))\n";

// HO-(CH2-CH2-O)n-H of at least `atoms` atoms along a zigzag, hydrogens included.
std::shared_ptr<conformer::model::Molecule> glycolChain(long atoms) {
  auto m = std::make_shared<conformer::model::Molecule>();
  m->setName("glycol" + std::to_string(atoms));
  double x = 0.0;
  auto place = [&m](conformer::model::Atom* a, double px, double py) {
    a->setPosition(conformer::model::Coordinate{px, py, 0.0});
    return a;
  };
  conformer::model::Atom* last = place(m->addAtom(8), x, 0.0);
  m->addBond(last, place(m->addAtom(1), x - 0.9, 0.3), conformer::model::SINGLEBOND);
  while (static_cast<long>(m->getNumberOfAtoms()) < atoms) {
    for (int element : {6, 6, 8}) {
      x += 1.25;
      const double y = (m->getNumberOfAtoms() % 2) ? 0.7 : 0.0;
      conformer::model::Atom* next = place(m->addAtom(element), x, y);
      m->addBond(last, next, conformer::model::SINGLEBOND);
      if (element == 6)
        for (double z : {-0.9, 0.9}) {
          conformer::model::Atom* h = m->addAtom(1);
          h->setPosition(conformer::model::Coordinate{x, y + (y > 0 ? 0.5 : -0.5), z});
          m->addBond(next, h, conformer::model::SINGLEBOND);
        }
      last = next;
    }
  }
  m->addBond(last, place(m->addAtom(1), x + 0.9, 0.3), conformer::model::SINGLEBOND);
  return m;
}

// Each file read three times by the reader, and its bonds added to a copy of its atoms one
// at a time as the readers did before they added them in one step.
void largeMolecules() {
  const auto folder = bench::scratchFolder("qv_conformer_mdl_bench_large");
  // RDKit walks a chain by recursion: at 100,000 atoms it overflows the default 8 MB stack
  // (a segmentation fault), so its reader gets the stack it needs.
  std::vector<std::string> args = {
      "-c", "ulimit -s unlimited 2>/dev/null; exec /usr/bin/python3 -c \"$0\" \"$@\"",
      kRdkitLargeTimer};
  for (long size : {1000L, 3000L, 10000L, 30000L, 100000L}) {
    const auto path = folder / ("glycol" + std::to_string(size) + ".sdf");
    std::ofstream out(path, std::ios::binary);
    conformer::formats::MDLFormatV3::instance().write(glycolChain(size).get(), out);
    args.push_back(path.string());
  }
  const auto run = platform::runCaptured("/bin/sh", args);
  if (run.exitCode != 0) {
    std::cout << "\nsingle molecules not timed (status " << run.exitCode << "): " << run.err
              << "\n";
    std::filesystem::remove_all(folder);
    return;
  }
  std::cout << "\nsingle molecules  atoms  vorlune read ms (us per atom)  one bond at a time ms"
               "  RDKit ms not sanitising (RDKit/vorlune)  sanitising (RDKit/vorlune)\n";
  std::istringstream lines(run.out);
  long atoms = 0;
  std::string path;
  double theirs = 0, sanitising = 0;
  while (lines >> path >> atoms >> theirs >> sanitising) {
    std::vector<double> reads, single;
    std::shared_ptr<conformer::model::Molecule> last;
    for (int r = 0; r < 3; ++r) {
      std::ifstream in(path, std::ios::binary);
      const auto start = Clock::now();
      last = conformer::formats::MDLFormat::instance().read(in);
      reads.push_back(secondsSince(start));
    }
    if (!last || static_cast<long>(last->getNumberOfAtoms()) != atoms) {
      std::cout << "  " << atoms << "  not read alike\n";
      continue;
    }
    for (int r = 0; r < 3; ++r) {
      conformer::model::Molecule copy;
      for (std::size_t i = 0; i < last->getNumberOfAtoms(); ++i)
        copy.addAtom(last->getAtom(i)->getElement());
      const auto start = Clock::now();
      for (std::size_t i = 0; i < last->getNumberOfBonds(); ++i) {
        const conformer::model::Bond* b = last->getBond(i);
        copy.addBond(copy.getAtom(b->getFirstAtom()->getIndex()),
                     copy.getAtom(b->getSecondAtom()->getIndex()), b->getType());
      }
      single.push_back(secondsSince(start));
    }
    const double ours = median(reads);
    std::cout << "  " << atoms << "  " << ours * 1e3 << " ("
              << ours * 1e6 / static_cast<double>(atoms) << ")  " << median(single) * 1e3 << "  "
              << theirs * 1e3 << " (" << theirs / ours << ")  ";
    if (sanitising < 0)
      std::cout << "not timed\n";
    else
      std::cout << sanitising * 1e3 << " (" << sanitising / ours << ")\n";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::stol(argv[1]) : 100000;
  const std::vector<std::shared_ptr<conformer::model::Molecule>> templates = readDrugTemplates();
  if (templates.empty()) {
    std::cerr << "error: no template records in " << QV_BENCH_DATA "/drugs.sdf\n";
    return 1;
  }
  const std::filesystem::path folder = bench::scratchFolder("qv_conformer_mdl_bench");
  const std::filesystem::path file = folder / "records.sdf";
  long atoms = 0;
  auto start = Clock::now();
  {
    std::ofstream out(file, std::ios::binary);
    for (long k = 0; k < records; ++k) {
      conformer::model::Molecule& m = *templates[static_cast<std::size_t>(k) % templates.size()];
      // A different energy item in each record, so no two records are the same.
      m.getData("energy").assign({model::printfGeneral(-0.001 * static_cast<double>(k), 17)});
      conformer::formats::MDLFormat::instance().write(&m, out);
      atoms += static_cast<long>(m.getNumberOfAtoms());
    }
  }
  const double writing = secondsSince(start);
  start = Clock::now();
  long read = 0;
  {
    std::ifstream in(file, std::ios::binary);
    while (in)
      if (conformer::formats::MDLFormat::instance().read(in)) ++read;
  }
  const double reading = secondsSince(start);
  std::cout << records << " records, " << atoms << " atoms, "
            << std::filesystem::file_size(file) / 1000000 << " MB\n"
            << "vorlune write: " << writing << " s\n"
            << "vorlune read:  " << reading << " s (" << read << " records)\n";
  try {
    const auto run = platform::runCaptured("/usr/bin/python3", {"-c", kRdkitTimer, file.string()});
    if (run.exitCode != 0) throw std::runtime_error(run.err);
    std::istringstream lines(run.out);
    std::string label;
    long count = 0;
    double seconds = 0;
    while (lines >> label >> count >> seconds)
      std::cout << "RDKit read (" << label << "): " << seconds << " s (" << count
                << " records), ratio vorlune/RDKit " << reading / seconds << "\n";
  } catch (const std::exception& error) {
    std::cout << "RDKit not timed: " << error.what() << "\n";
  }
  std::filesystem::remove_all(folder);
  largeMolecules();
  return 0;
}

// Ring frameworks made at run time (a fullerene, carbon tori, armchair nanotubes, graphene
// flakes, chains of spiro rings and polystyrene) as Kekulé SMILES: vorlune's reader with its
// ring and aromaticity perception, then hydrogens and MMFF94 typing (MMFF94's aromaticity
// included), beside RDKit's MolFromSmiles, GetSymmSSSR, AddHs and MMFFGetMoleculeProperties
// (which also assigns charges) on the same texts in the same run; the median of three runs each.
// Then the canonical SMILES of polystyrene written by both. Ratios are RDKit's time over ours:
// above 1 we are faster. Each family's growth is the slope of log time against log atoms.
// Usage: conformer_ring_shapes_bench (a timed program, since the comparison needs one run).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/scratch_folder.h"
#include "conformer/forcefield/atom_record.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/ring_shapes.h"
#include "platform/run_captured.h"

namespace {

using bench::Clock;
using bench::median;
using bench::secondsSince;
using conformer::model::testing::RingShape;

// One SMILES; prints the atoms with hydrogens and the median seconds of the read with rings and
// of hydrogens and typing (at least three runs, more until a quarter of a second has passed), and
// "failed" where RDKit cannot type the molecule. Each shape runs in a process of its own under a
// time limit, since RDKit takes hours on some of them.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "for line in open(sys.argv[1]):\n"
    "    text = line.split()[0]\n"
    "    reads, types, ok, atoms = [], [], True, 0\n"
    "    begun = time.perf_counter()\n"
    "    while len(reads) < 3 or (time.perf_counter() - begun < 0.25 and len(reads) < 1000):\n"
    "        start = time.perf_counter()\n"
    "        m = Chem.MolFromSmiles(text)\n"
    "        Chem.GetSymmSSSR(m)\n"
    "        reads.append(time.perf_counter() - start)\n"
    "        start = time.perf_counter()\n"
    "        h = Chem.AddHs(m)\n"
    "        try:\n"
    "            ok = AllChem.MMFFGetMoleculeProperties(h) is not None and ok\n"
    "        except Exception:\n"
    "            ok = False\n"
    "        types.append(time.perf_counter() - start)\n"
    "        atoms = h.GetNumAtoms()\n"
    "    print('%d %.6f %.6f %s' % (atoms, sorted(reads)[len(reads) // 2], "
    "sorted(types)[len(types) // 2], 'ok' if ok else "
    "'failed'))\n";

const char kRdkitWriter[] =
    "import sys, time\n"
    "from rdkit import Chem\n"
    "text = open(sys.argv[1]).read().split()[0]\n"
    "times = []\n"
    "for k in range(5):\n"
    "    m = Chem.MolFromSmiles(text)\n"
    "    start = time.perf_counter()\n"
    "    Chem.MolToSmiles(m)\n"
    "    times.append(time.perf_counter() - start)\n"
    "print('%.6f' % sorted(times)[2])\n";

// RDKit's time on one shape before it is stopped.
constexpr int kPeerSeconds = 120;

struct Row {
  std::string family;
  RingShape shape;
};

std::vector<Row> rows() {
  using namespace conformer::model::testing;
  std::vector<Row> out;
  out.push_back({"fullerene", fullerene60()});
  for (const int k : {1, 2, 3, 4}) out.push_back({"torus", carbonTorus(6 * k, 20 * k)});
  for (const int length : {50, 100, 200}) out.push_back({"nanotube", armchairTube(10, length)});
  for (const int k : {25, 50, 100}) out.push_back({"graphene", grapheneFlake(50, k)});
  for (const int count : {1000, 3000, 10000}) out.push_back({"spiro", spiroChain(count)});
  for (const int units : {313, 1250}) out.push_back({"polystyrene", polystyrene(units)});
  return out;
}

struct Ours {
  std::size_t atoms = 0;
  std::size_t rings = 0;
  double read = 0;
  double type = 0;
};

Ours timeOurs(const std::string& text, conformer::forcefield::MMFF94& ff) {
  std::vector<double> reads, types;
  Ours result;
  conformer::formats::SmilesParser parser;
  // A small shape takes well under a millisecond: it is repeated for a quarter of a second (as
  // the peer's timer does), so that its median is not one of three noisy runs.
  const auto begun = Clock::now();
  while (reads.size() < 3 || (secondsSince(begun) < 0.25 && reads.size() < 1000)) {
    auto start = Clock::now();
    std::shared_ptr<conformer::model::Molecule> m(parser.parse(text));
    if (!m) throw std::runtime_error("shape not read");
    reads.push_back(secondsSince(start));
    start = Clock::now();
    m->addHydrogens();
    m->setAromaticityModel(ff.createAromaticityModel());
    std::vector<conformer::forcefield::AtomRecord> records;
    if (!ff.assignAtomTypes(m, records)) throw std::runtime_error("shape not typed");
    types.push_back(secondsSince(start));
    result.atoms = m->getAtoms().size();
    result.rings = m->getRings().size();
  }
  result.read = median(reads);
  result.type = median(types);
  return result;
}

// The slope of log time over log atoms, least squares.
double growth(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) return NAN;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += std::log(x);
    sy += std::log(y);
    sxx += std::log(x) * std::log(x);
    sxy += std::log(x) * std::log(y);
  }
  const double n = static_cast<double>(points.size());
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main() {
  const auto ff = std::dynamic_pointer_cast<conformer::forcefield::MMFF94>(
      conformer::forcefield::MMFF94::create(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff"));
  if (!ff) throw std::runtime_error("no MMFF94 parameters in " QV_PROGRAM_DIR);
  conformer::formats::installSmilesWriter();
  const auto folder = bench::scratchFolder("qv_ring_shapes_bench");
  const std::vector<Row> table = rows();
  std::vector<Ours> ours;
  std::vector<std::string> peer;
  for (const Row& row : table) {
    const std::string text = conformer::model::testing::shapeSmiles(row.shape);
    ours.push_back(timeOurs(text, *ff));
    const auto file = folder / "shape.smi";
    std::ofstream(file) << text << '\n';
    const auto run = platform::runCaptured(
        "/usr/bin/timeout",
        {std::to_string(kPeerSeconds), "/usr/bin/python3", "-c", kRdkitTimer, file.string()});
    if (run.exitCode == 124) {
      peer.push_back("0 nan nan timeout");
      continue;
    }
    if (run.exitCode != 0) throw std::runtime_error("RDKit timer failed: " + run.err);
    peer.push_back(run.out);
  }
  std::cout << "shape\tatoms\trings\tvorlune read+rings s\tRDKit s\tRDKit/vorlune\t"
               "vorlune H+typing s\tRDKit s\tRDKit/vorlune\ttotal RDKit/vorlune\n";
  std::map<std::string, std::vector<std::pair<double, double>>> oursGrowth, peerGrowth;
  for (std::size_t k = 0; k < table.size(); ++k) {
    std::size_t atoms = 0;
    double read = 0, type = 0;
    std::string ok;
    std::istringstream line(peer[k]);
    std::string readText, typeText;
    line >> atoms >> readText >> typeText >> ok;
    read = ok == "timeout" ? NAN : std::stod(readText);
    type = ok == "timeout" ? NAN : std::stod(typeText);
    const Ours& o = ours[k];
    std::cout << std::setprecision(4) << table[k].shape.name << '\t' << o.atoms << '\t' << o.rings
              << '\t' << o.read << '\t' << read << '\t' << read / o.read << '\t' << o.type << '\t'
              << type
              << (ok == "ok" ? ""
                  : ok == "timeout"
                      ? " (RDKit unfinished after " + std::to_string(kPeerSeconds) + " s)"
                      : " (RDKit failed)")
              << '\t' << type / o.type << '\t' << (read + type) / (o.read + o.type) << '\n';
    oursGrowth[table[k].family].push_back({static_cast<double>(o.atoms), o.read + o.type});
    if (ok != "timeout")
      peerGrowth[table[k].family].push_back({static_cast<double>(atoms), read + type});
  }
  std::cout << "growth (time ~ atoms^k)\tvorlune\tRDKit\n";
  for (const auto& [family, points] : oursGrowth)
    if (points.size() > 1)
      std::cout << family << '\t' << growth(points) << '\t' << growth(peerGrowth[family]) << '\n';

  // The canonical SMILES of polystyrene, each write by both from a molecule just read, so
  // that no write reuses what an earlier one worked out.
  const RingShape chain = conformer::model::testing::polystyrene(625);
  const std::string text = conformer::model::testing::shapeSmiles(chain);
  std::ofstream(folder / "polystyrene.smi") << text << '\n';
  conformer::formats::SmilesParser parser;
  std::vector<double> writes;
  for (int k = 0; k < 5; ++k) {
    std::unique_ptr<conformer::model::Molecule> m(parser.parse(text));
    const auto start = Clock::now();
    if (conformer::formats::MolToSmiles(m.get()).empty()) throw std::runtime_error("no text");
    writes.push_back(secondsSince(start));
  }
  const auto written = platform::runCaptured(
      "/usr/bin/python3", {"-c", kRdkitWriter, (folder / "polystyrene.smi").string()});
  if (written.exitCode != 0) throw std::runtime_error("RDKit writer failed: " + written.err);
  const double peerWrite = std::stod(written.out);
  std::cout << "polystyrene 5000 heavy atoms, canonical SMILES: vorlune " << median(writes)
            << " s, RDKit " << peerWrite << " s, RDKit/vorlune " << peerWrite / median(writes)
            << '\n';
  std::filesystem::remove_all(folder);
  return 0;
}

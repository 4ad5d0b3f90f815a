/*
 * Generates large structure files from plain formulas, with nothing random, so repeated runs give
 * the same bytes. makeBigInputs settles the paths and passes them to two writers, one per
 * structure. Each writer puts out a structure and its point list in the same loop, so both hold
 * the same atoms in the same order and with the same rounding. Output streams are opened by
 * created and checked by finish, which turn a failed open or write into an exception.
 */
#include "apps/tests/big_inputs.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace apps::testing {

namespace fs = std::filesystem;

namespace {

// The lattice must have room for this count: 88 * 88 * 88 waters give 2,044,416 atoms, while 87 a
// side would give only 1,975,509.
constexpr int kWaterAtoms = 2'000'000;
constexpr int kSpiroRings = 10'000;

std::ofstream created(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return out;
}

// A stream stays failed after a bad write, so this one check at the end also covers every earlier
// output to it.
void finish(std::ofstream& out, const fs::path& file) {
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string fixed(const char* format, double a, double b, double c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Waters on a cubic lattice 3.1 Å apart, 88 a side, cut at 2,000,000 atoms; serial and residue
// numbers wrap as in the PDB's own large entries.
void writeWaterBox(const fs::path& pdb, const fs::path& points) {
  std::ofstream out = created(pdb), window = created(points);
  out << "HEADER    WATER BOX                               25-DEC-26   WBOX              \n";
  window << "# Accuracy\r\n0.1\r\n";
  const struct {
    const char* name;
    const char* element;
    double dx, dy;
  } sites[] = {{"O", "O", 0, 0}, {"H1", "H", 0.9572, 0}, {"H2", "H", -0.24, 0.9266}};
  int serial = 0, residue = 0;
  for (int i = 0; i < 88 && serial < kWaterAtoms; ++i)
    for (int j = 0; j < 88 && serial < kWaterAtoms; ++j)
      for (int k = 0; k < 88 && serial < kWaterAtoms; ++k) {
        ++residue;
        for (const auto& site : sites) {
          // 2,000,000 is not a multiple of 3, so the last water, residue 666,667, gets its O and
          // H1 but no H2.
          if (serial == kWaterAtoms) break;
          ++serial;
          const double x = 3.1 * i + site.dx, y = 3.1 * j + site.dy, z = 3.1 * k;
          char line[100];
          // The remainders keep the fixed columns in place: serial 100000 prints as 0 in its five
          // columns, residue 10000 as 0 in its four.
          std::snprintf(line, sizeof line,
                        "HETATM%5d %-4s HOH A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                        serial % 100000, site.name, residue % 10000, x, y, z, site.element);
          out << line;
          window << site.element << fixed(" %.3f %.3f %.3f\r\n", x, y, z);
        }
      }
  out << "END\n";
  finish(out, pdb);
  finish(window, points);
}

// Ring r holds atoms 3r .. 3r + 3, 3r + 3 the spiro centre it shares with ring r + 1; each
// square stands across the one before it.
void writeSpiroChain(const fs::path& smi, const fs::path& sdf, const fs::path& points) {
  std::string smiles = "C1";
  for (int r = 0; r < kSpiroRings; ++r) {
    // Two ring digits are enough, because each shared carbon closes one and opens the other. Two
    // rings would read C1CCC12CCC2, where the 12 closes ring 1 and opens ring 2.
    smiles += r % 2 == 0 ? "CCC1" : "CCC2";
    if (r + 1 < kSpiroRings) smiles += r % 2 == 0 ? "2" : "1";
  }
  std::ofstream text = created(smi);
  text << smiles << " spiro10000\n";
  finish(text, smi);

  const int atoms = 3 * kSpiroRings + 1;
  std::vector<std::array<double, 3>> at(static_cast<std::size_t>(atoms));
  for (int r = 0; r < kSpiroRings; ++r) {
    const double x = 1.5 * r;
    const std::size_t a = static_cast<std::size_t>(3 * r);
    // Atom 0 keeps the zeros the vector starts with; every other first corner was set as the last
    // corner of the ring before.
    at[a + 3] = {x + 1.5, 0, 0};
    // Even rings lie in the xy plane, odd ones in xz. In a single plane, atom a + 2 of one ring
    // and a + 1 of the next would fall on the same point.
    at[a + 1] = r % 2 == 0 ? std::array<double, 3>{x, 1.5, 0} : std::array<double, 3>{x, 0, 1.5};
    at[a + 2] = r % 2 == 0 ? std::array<double, 3>{x + 1.5, 1.5, 0}
                           : std::array<double, 3>{x + 1.5, 0, 1.5};
  }
  std::ofstream out = created(sdf), window = created(points);
  window << "# Accuracy\r\n0.1\r\n";
  // V3000 is needed because the counts line of the older format has three digits per number, too
  // few for 30,001 atoms and 40,000 bonds.
  out << "spiro10000\n  made\n\n  0  0  0     0  0            999 V3000\n"
      << "M  V30 BEGIN CTAB\nM  V30 COUNTS " << atoms << " " << 4 * kSpiroRings << " 0 0 0\n"
      << "M  V30 BEGIN ATOM\n";
  for (int k = 0; k < atoms; ++k) {
    const auto& p = at[static_cast<std::size_t>(k)];
    out << "M  V30 " << k + 1 << " C" << fixed(" %.4f %.4f %.4f", p[0], p[1], p[2]) << " 0\n";
    window << "C" << fixed(" %.4f %.4f %.4f\r\n", p[0], p[1], p[2]);
  }
  out << "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
  int bond = 0;
  for (int r = 0; r < kSpiroRings; ++r) {
    const int a = 3 * r + 1;  // 1-based
    // The last pair closes the square: ring 1 has a = 4 and gives 4-5, 5-6, 6-7 and 7-4. Four
    // bonds per ring match the total in the COUNTS line.
    for (const auto& [from, to] : {std::pair{a, a + 1}, {a + 1, a + 2}, {a + 2, a + 3}, {a + 3, a}})
      out << "M  V30 " << ++bond << " 1 " << from << " " << to << "\n";
  }
  out << "M  V30 END BOND\nM  V30 END CTAB\nM  END\n$$$$\n";
  finish(out, sdf);
  finish(window, points);
}

}  // namespace

std::map<std::string, fs::path> makeBigInputs(const fs::path& folder) {
  fs::create_directories(folder);
  const std::map<std::string, fs::path> files = {{"pdb", folder / "water_box.pdb"},
                                                 {"points", folder / "water_box_points.txt"},
                                                 {"smi", folder / "spiro.smi"},
                                                 {"sdf", folder / "spiro.sdf"},
                                                 {"spiroPoints", folder / "spiro_points.txt"}};
  writeWaterBox(files.at("pdb"), files.at("points"));
  writeSpiroChain(files.at("smi"), files.at("sdf"), files.at("spiroPoints"));
  return files;
}

}  // namespace apps::testing

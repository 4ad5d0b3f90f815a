#include "engines/qm/cndos/cndos_listing.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "engines/qm/cndos/cndos_input.h"
#include "fileio/atomic_file.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"

namespace qm::cndos {

namespace {

constexpr const char* kCrLf = "\r\n";
// The listing prints orbital energies in eV.
constexpr double kHartreeInEv = 27.2114;

// The S, P and D orbital exponent constants by element number; the files take a third.
constexpr double kExponents[kMaxPlotElement + 1][3] = {{0, 0, 0},
                                                       {7.175, 0, 0},
                                                       {0, 0, 0},
                                                       {3.1055, 1.25, 0},
                                                       {5.94557, 2.563, 0},
                                                       {9.59407, 4.001, 0},
                                                       {14.96, 5.805, 0},
                                                       {20.485, 8.48, 0},
                                                       {27.255, 10.965, 0},
                                                       {31.305, 12.18, 0},
                                                       {0, 0, 0},
                                                       {2.804, 1.302, 0},
                                                       {5.1254, 2.0516, 0.16195},
                                                       {7.7706, 2.9951, 0.22425},
                                                       {10.033, 4.133, 0.337},
                                                       {14.033, 5.464, 0.5},
                                                       {17.65, 6.989, 0.713},
                                                       {21.591, 8.708, 0.977}};

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

void readEcho(fileio::LineSource& in, CndosListing& r) {
  // The line under the heading is no part of the echo.
  in.require("the input echo");
  std::string line = in.require("the input echo");
  r.echo = model::Trim(line);
  while (in.next(line)) {
    if (model::Trim(line).empty() || has(line, "**************************")) break;
    // Echo lines carry a carriage-control column first.
    r.echo += kCrLf + (line.empty() ? line : line.substr(1));
  }
  // SPD on the method line asks for d orbitals, which the plot files then carry.
  r.dOrbitals = has(model::UpperCase(r.echo), " SPD");
}

void readExcitations(fileio::LineSource& in, CndosListing& r) {
  in.require("the excitation table");
  std::string line;
  while (in.next(line) && !model::Trim(line).empty()) {
    // Past the table's room the listing goes on, unread.
    if (static_cast<int>(r.excitations.size()) >= kMaxExcitations) continue;
    CndosExcitation e;
    e.wavelength = in.real(fileio::column(line, 24, 29), "a wavelength");
    e.strength = in.real(fileio::column(line, 60, 69), "an oscillator strength");
    r.excitations.push_back(e);
  }
}

void readGeometry(fileio::LineSource& in, CndosListing& r) {
  std::vector<PlotAtom> atoms;
  std::vector<std::string> symbols;
  std::string line;
  while (in.next(line) && !model::Trim(line).empty()) {
    const std::vector<std::string> t = fileio::splitFields(line);
    if (t.size() < 5) in.fail("an atom line", "\"" + line + "\"");
    // An atomic number may stand between the symbol and x.
    const std::size_t x = t.size() >= 6 ? 3 : 2;
    PlotAtom a;
    // The symbol is the second field, after the atom's number; an unknown one is kept as a dummy
    // (element 0) with its own text.
    const int index = model::ElementIndexOf(t[1]);
    a.element = index < 0 ? 0 : index;
    a.x = in.real(t[x], "a coordinate");
    a.y = in.real(t[x + 1], "a coordinate");
    a.z = in.real(t[x + 2], "a coordinate");
    atoms.push_back(a);
    symbols.push_back(t[1]);
  }
  r.atoms = std::move(atoms);
  r.symbols = std::move(symbols);
  r.geometryRead = true;
}

// The 9-character fields from column 15 on, up to the first empty one.
std::vector<std::string> fixedFields(const std::string& line, std::size_t most) {
  std::vector<std::string> out;
  for (std::size_t at = 14; at < line.size() && out.size() < most; at += 9) {
    std::string field = model::Trim(line.substr(at, 9));
    if (field.empty()) break;
    out.push_back(std::move(field));
  }
  return out;
}

// The orbital section: blocks of up to seven orbitals, each a "ROOT No." line, the energies
// and one row per atomic orbital, alpha first and then, for an open shell, beta.
class OrbitalReader {
 public:
  OrbitalReader(fileio::LineSource& in, CndosListing& r) : m_in(in), m_r(r) {
    if (r.occupied > kMaxOccupied)
      in.fail("at most " + std::to_string(kMaxOccupied) + " occupied orbitals for the plot tables",
              std::to_string(r.occupied));
    m_room = 3 * r.occupied;
    r.orbitalsRead = true;
    r.openShell = false;
    r.alpha.resize(0, 0);
    r.beta.resize(0, 0);
    r.energy.assign(static_cast<std::size_t>(m_room) + 1, 0.0);
    r.energyBeta.assign(static_cast<std::size_t>(m_room) + 1, 0.0);
    r.alphaRows = r.alphaOrbitals = r.betaRows = r.betaOrbitals = 0;
    r.firstOrbital = r.firstBeta = 0;
  }

  void read() {
    m_in.require("the orbital blocks");
    const std::string head = m_in.require("the first orbital block");
    // The orbital numbers follow the "ROOT No." caption, from column 11.
    const std::vector<std::string> t =
        fileio::splitFields(head.size() > 10 ? head.substr(10) : std::string());
    if (t.empty()) m_in.fail("the first orbital number", "\"" + head + "\"");
    const int first = m_in.integer(t[0], "the first orbital number");
    if (first < 1 || first > m_room) outOfRoom("orbital", first);
    m_base = first - 1;
    m_r.firstOrbital = first;
    blockEnergies();
    std::string line;
    while (m_in.next(line)) {
      // The density table after the orbitals ends the section; blank lines between blocks are
      // passed over.
      if (has(line, "ATOM ELECTRON DENSITY")) break;
      if (model::Trim(line).empty()) continue;
      if (model::UpperCase(line).find("BETA MOLECULAR ORBITAL") != std::string::npos) {
        startBeta();
      } else if (has(line, "ROOT No.")) {
        m_row = 0;
        // A new block's orbitals continue after the last one read.
        m_base = last();
        blockEnergies();
      } else {
        row(line);
      }
    }
  }

 private:
  [[noreturn]] void outOfRoom(const char* what, int number) const {
    m_in.fail("at most " + std::to_string(m_room) + " atomic orbitals and orbitals (three " +
                  "times the " + std::to_string(m_r.occupied) + " occupied ones)",
              std::string(what) + " " + std::to_string(number));
  }

  int& last() { return m_beta ? m_r.betaOrbitals : m_r.alphaOrbitals; }

  void storeEnergy(int orbital, const std::string& text) {
    if (orbital < 1 || orbital > m_room) outOfRoom("orbital", orbital);
    std::vector<double>& e = m_beta ? m_r.energyBeta : m_r.energy;
    // Kept in hartree, as the other engines' orbital energies are.
    e[static_cast<std::size_t>(orbital)] = m_in.real(text, "an orbital energy") / kHartreeInEv;
  }

  // After a block's head: unless the next line is the eigenvalue caption, the energies follow
  // on the line after it.
  void blockEnergies() {
    if (has(m_in.require("the orbital energies"), "EIGENVALUE")) return;
    const std::vector<std::string> fields = fixedFields(m_in.require("the orbital energies"), 7);
    for (std::size_t k = 0; k < fields.size(); ++k)
      storeEnergy(m_base + 1 + static_cast<int>(k), fields[k]);
  }

  void startBeta() {
    m_beta = true;
    m_r.openShell = true;
    m_row = 0;
    // The beta orbitals are numbered from 1 again.
    m_base = 0;
    m_in.require("the beta orbitals");
    if (has(m_in.require("the beta orbitals"), "EIGENVALUE")) return;
    const std::string line = m_in.require("the beta orbital energies");
    // The energies start in column 21, after the caption.
    std::string text = line.size() > 20 ? line.substr(20) : std::string(), field;
    m_r.firstBeta = 1;
    model::WriteDebugLog("1b " + line + " 0");
    for (int orbital = 1;; ++orbital) {
      model::CutTokenBlank(text, field);
      if (field.empty()) break;
      // Wide negative energies run into each other; each takes ten columns.
      model::SplitRunTogetherField(text, field, 10);
      storeEnergy(orbital, field);
    }
  }

  // The listing gives d rows as DZ2, DXZ, DYZ, DX-Y, DXY; the plot files want DX-Y, DXZ,
  // DZ2, DYZ, DXY. Beta rows stay as listed.
  int placeOf(const std::string& label) const {
    if (m_beta) return m_row;
    if (label == "DZ2") return m_row + 2;
    if (label == "DYZ") return m_row + 1;
    if (label == "DX-Y") return m_row - 3;
    return m_row;
  }

  void row(const std::string& line) {
    ++m_row;
    if (m_row > m_room) outOfRoom("atomic orbital", m_row);
    const std::vector<std::string> t = fileio::splitFields(line);
    if (t.size() < 3) m_in.fail("an atomic-orbital row", "\"" + line + "\"");
    // The third field is the atomic orbital's label (S, PX, …, DZ2).
    const int place = placeOf(t[2]);
    if (place < 1 || place > m_room) outOfRoom("atomic orbital", place);
    CoefficientTable& table = m_beta ? m_r.beta : m_r.alpha;
    // Sized at the first row, so a listing without coefficients costs nothing.
    if (table.rowCapacity() == 0) table.resize(m_room, m_room);
    const std::vector<std::string> fields = fixedFields(line, std::string::npos);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const int orbital = m_base + 1 + static_cast<int>(k);
      if (orbital > m_room) outOfRoom("orbital", orbital);
      table.at(place, orbital) = m_in.real(fields[k], "an orbital coefficient");
      last() = std::max(last(), orbital);
    }
    int& rows = m_beta ? m_r.betaRows : m_r.alphaRows;
    rows = std::max(rows, m_row);
  }

  fileio::LineSource& m_in;
  CndosListing& m_r;
  int m_room = 0, m_row = 0, m_base = 0;
  bool m_beta = false;
};

}  // namespace

CndosListing readCndosListing(const model::ReadInput& input, int atomCount) {
  fileio::LineSource in(input);
  CndosListing r;
  std::string line;
  while (in.next(line)) {
    // The program's " %" remark lines are kept, and become the tail.
    if (line.rfind(" %", 0) == 0) {
      r.percent += model::Trim(line) + kCrLf;
    } else if (has(line, "*******  INPUT DATA  *******")) {
      readEcho(in, r);
    } else if (has(line, "NR    EV      KK      NM")) {
      readExcitations(in, r);
    } else if (has(line, "Mulliken atomic charges:")) {
      in.require("the Mulliken charges");
      std::vector<double> charges;
      // The atoms a geometry block above gave, else the molecule's.
      const int count = r.geometryRead ? static_cast<int>(r.atoms.size()) : atomCount;
      for (int i = 0; i < count; ++i) {
        const std::vector<std::string> t = fileio::splitFields(in.require("a charge line"));
        if (t.size() < 3) in.fail("a charge line", "fewer than three fields");
        charges.push_back(in.real(t[2], "a charge"));
      }
      r.mulliken = std::move(charges);
    } else if (has(line, "Dipole moment (field-independent")) {
      const std::vector<std::string> t = fileio::splitFields(in.require("the dipole"));
      if (t.size() < 8) in.fail("four dipole components", "fewer");
      // Each value stands after its label, in every second field.
      for (std::size_t k = 0; k < 4; ++k) r.dipole[k] = in.real(t[2 * k + 1], "a dipole value");
      r.dipoleRead = true;
    } else if (has(line, "OCCUPIED ORBITALS =")) {
      const std::vector<std::string> t = fileio::splitFields(line);
      if (t.size() < 4) in.fail("the number of occupied orbitals", "\"" + line + "\"");
      r.occupied = in.integer(t[3], "the number of occupied orbitals");
      if (r.occupied < 0) in.fail("a count of occupied orbitals", t[3]);
    } else if (has(line, "     X          Y          Z")) {
      readGeometry(in, r);
    } else if (has(line, "EIGEN VALUES AND EIGEN VECTORS") && r.occupied > 0) {
      // The occupied count, printed above the orbitals, sizes the tables; without it the section is
      // passed over.
      OrbitalReader(in, r).read();
    }
  }
  return r;
}

namespace {

std::string right(const std::string& text, int width) {
  return model::AlignRight(text, width);
}

// Five to a line, the last line of a run ended short.
void appendRun(std::string& out, const std::vector<std::string>& items) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    out += items[k];
    if (k % 5 == 4 || k + 1 == items.size()) out += kCrLf;
  }
}

// ".00000000E+00": eight digits after the point, none before it, as the plotting programs
// read the coefficients.
std::string mgfCoefficient(double value) {
  if (value == 0) return ".00000000E+00";
  char digits[32];
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 7);
  const std::string text(digits, r.ptr);  // "-d.ddddddde-xx"
  const std::size_t e = text.find('e');
  const bool negative = text[0] == '-';
  const std::size_t lead = negative ? 1 : 0;
  const std::string mantissa = text.substr(lead, 1) + text.substr(lead + 2, e - lead - 2);
  // The leading digit moves behind the point, so the exponent grows by one.
  const int exponent = model::StrToInt(text.substr(e + 1)) + 1;
  const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
  return std::string(negative ? "-" : "") + "." + mantissa + "E" + (exponent < 0 ? "-" : "+") +
         (power.size() < 2 ? "0" : "") + power;
}

const double* exponentsOf(int element) {
  if (element < 0 || element > kMaxPlotElement)
    throw std::invalid_argument("element " + std::to_string(element) +
                                " has no orbital exponents for the plot files (at most " +
                                std::to_string(kMaxPlotElement) + ")");
  return kExponents[element];
}

// The orbitals the plot files hold: as many as the atomic orbitals read.
int basisRead(const CndosListing& r) {
  return r.alphaRows;
}

}  // namespace

std::string cndosMgf(const CndosListing& r, int homo) {
  const int n = basisRead(r);
  std::string out =
      // The header line MOPAC writes, so that the programs reading MGF files take this one too.
      right(std::to_string(r.atoms.size()), 5) + " MOPAC-Graphical data Version 2009" + kCrLf;
  for (const PlotAtom& a : r.atoms) {
    (void)exponentsOf(a.element);
    out += right(std::to_string(a.element), 4) + " ";
    for (const double v : {a.x, a.y, a.z})
      out += right(model::FormatFloatDot("###0.0000000", v), 12);
    out += std::string("   0.0000") + kCrLf;
  }
  for (const PlotAtom& a : r.atoms) {
    const double* e = exponentsOf(a.element);
    const double d = r.dOrbitals ? e[2] : 0.0;
    for (const double v : {e[0], e[1], d})
      out += right(model::FormatFloatDot("##0.0000000", v / 3), 11);
    out += kCrLf;
  }
  // The coefficients orbital by orbital, each a run of n values, one per atomic orbital.
  for (int j = 1; j <= n; ++j) {
    std::vector<std::string> items;
    for (int i = 1; i <= n; ++i) items.push_back(right(mgfCoefficient(r.alpha.at(i, j)), 15));
    appendRun(out, items);
  }
  for (int k = 1; k <= n; ++k) {
    std::vector<std::string> items;
    // The overlap as the lower triangle of a unit matrix: the semi-empirical basis is orthogonal.
    for (int i = 1; i <= k; ++i) items.push_back(i == k ? "  .10000000E+01" : "  .00000000E+00");
    appendRun(out, items);
  }
  const int last = std::min<int>(r.alphaOrbitals, static_cast<int>(r.energy.size()) - 1);
  // The energies back in eV, as MOPAC writes them, each with its occupation (2 or 0) and number.
  for (int j = r.firstOrbital; j >= 1 && j <= last; ++j)
    out += right(model::FormatFloatDot("##0.0000",
                                       r.energy[static_cast<std::size_t>(j)] * kHartreeInEv),
                 9) +
           (j <= homo ? " 2" : " 0") + right(std::to_string(j), 4) + kCrLf;
  // An MGF file ends with MOPAC's keyword line; CNDO/S has none, so a fixed one stands in.
  out += std::string(" Keywords: PM6 EF PRECISE GNORM=0.05 NOINTER GRAPHF") + kCrLf;
  return out;
}

void writeCndosPlotFiles(const std::string& folder, const CndosListing& r) {
  const std::string mgf = cndosMgf(r, r.occupied);
  const int n = basisRead(r);
  PlotFilesInput p;
  // "SEMI", the plot files' label for a semi-empirical basis.
  p.basisLabel = r.orbitalsRead ? "SEMI" : "";
  p.atoms = r.atoms;
  p.homo = r.occupied;
  p.openShell = r.openShell;
  p.alpha = &r.alpha;
  p.alphaRows = p.alphaOrbitals = n;
  if (r.openShell) {
    p.beta = &r.beta;
    // Never more beta rows than the beta table holds, which a listing cut short may leave smaller.
    p.betaRows = p.betaOrbitals = std::min(n, r.beta.rowCapacity());
  }
  for (const PlotAtom& a : r.atoms) {
    const double* e = exponentsOf(a.element);
    // for008 ends with each atom's S and P exponents, and a zero in the D column.
    for (const double v : {e[0] / 3, e[1] / 3, 0.0}) {
      const std::string text = model::FormatFloatDot("##0.000000", v);
      p.alphaTrailer += right(text, 10);
    }
    p.alphaTrailer += kCrLf;
  }
  writePlotFiles(folder, p);
  // The MGF copy goes beside the plot files, for the programs that read MOPAC's graphics file.
  fileio::writeFileAtomically((std::filesystem::path(folder) / "input_tmp.mgf").string(), mgf);
}

fileio::SpinState cndosSpinStateOf(const std::string& echo) {
  // The echo is the input head: its method line names SINGLET or TRIPLET, its count line the
  // charge after the atom count.
  const CndosSetup head = parseCndosHead(echo);
  fileio::SpinState spin;
  if (!model::TryStrToInt(head.CHARGE, spin.charge)) spin.charge = 0;
  // The program reads the word by its first four letters ("TRIP").
  const std::string word = model::UpperCase(head.MULT).substr(0, 4);
  spin.multiplicity = word == "TRIP" ? 3 : word == "SING" ? 1 : 0;
  return spin;
}

std::vector<CndosExcitation> ReadCNDOSSpectrum(const std::string& path) {
  return readCndosListing(path, 0).excitations;
}

fileio::MoleculeData cndosListingMolecule(const CndosListing& r, const std::string& title) {
  fileio::MoleculeData m;
  m.title = title;
  for (std::size_t i = 0; i < r.atoms.size(); ++i) {
    fileio::MoleculeAtom a;
    a.element = r.atoms[i].element;
    // An unknown element keeps the listing's symbol.
    a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : r.symbols[i];
    a.x = r.atoms[i].x;
    a.y = r.atoms[i].y;
    a.z = r.atoms[i].z;
    m.atoms.push_back(a);
  }
  return m;
}

}  // namespace qm::cndos

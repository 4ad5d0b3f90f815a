// Its own reader, not fileio's: vorlune links no store, and keeps R free, resolution, models.
#include "conformer/formats/pdb_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "conformer/formats/line_readers.h"
#include "conformer/formats/number_fields.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

const char* const kTruncatedLine = "Line is truncated.";

using ReadFailure = std::runtime_error;

bool startsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// Columns are 1-based and inclusive, as the PDB format describes them.
std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

bool toNumber(const std::string& text, double& value) {
  return parseDouble(trimWhiteSpace(text), &value);
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct Header {
  double rFree = 0, rValue = 0, reflections = 0, resolution = 0;
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  double symmetryOperators = 0;
};

// The value after the last ":" of a statistics line, or 0 when it is no number.
double statistic(const std::string& line) {
  double value = 0;
  const std::size_t colon = line.rfind(':');
  if (colon == std::string::npos || !toNumber(line.substr(colon + 1), value)) return 0;
  return value;
}

void readStatistics(const std::string& line, Header& h) {
  if (h.rFree == 0 && line.find("FREE R VALUE                  ") != std::string::npos)
    h.rFree = statistic(line);
  else if (h.rValue == 0 && line.find("REMARK   3   R VALUE") != std::string::npos)
    h.rValue = statistic(line);
  else if (h.reflections == 0 && line.find("NUMBER OF REFLECTIONS") != std::string::npos)
    h.reflections = statistic(line);
  else if (h.resolution == 0 && line.find("RESOLUTION RANGE HIGH") != std::string::npos)
    h.resolution = statistic(line);
}

void readCell(const std::string& line, Header& h) {
  if (line.size() < 70) throw ReadFailure(kTruncatedLine);
  // Lengths in Å; the angles are read in degrees and kept in radians.
  constexpr double kDegree = 0.017453292519943295;
  h.a = requireReal(columns(line, 8, 15));
  h.b = requireReal(columns(line, 17, 24));
  h.c = requireReal(columns(line, 26, 33));
  h.alpha = requireReal(columns(line, 35, 40)) * kDegree;
  h.beta = requireReal(columns(line, 42, 47)) * kDegree;
  h.gamma = requireReal(columns(line, 49, 54)) * kDegree;
}

void addAtom(const std::string& line, Molecule& molecule) {
  // The element symbol, columns 77 and 78; an unknown one becomes a dummy atom.
  std::string symbol = trimWhiteSpace(columns(line, 77, 78));
  for (std::size_t k = 1; k < symbol.size(); ++k)
    symbol[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[k])));
  const int element = std::max(getAtomicNumber(symbol), 0);
  Atom* atom = molecule.addAtom(element, 0, kNotPerceived, -1);
  atom->setName(symbol + std::to_string(molecule.getNumberOfAtoms()));
  atom->setPosition({requireReal(columns(line, 31, 38)), requireReal(columns(line, 39, 46)),
                     requireReal(columns(line, 47, 54))});
  double magnitude = 0;
  // The charge: magnitude in column 79, sign in column 80 ("2+").
  const std::string digit = trimWhiteSpace(columns(line, 79, 79));
  if (digit.empty() || line.size() < 80 || !toNumber(digit, magnitude) || !std::isfinite(magnitude))
    return;
  const int charge = static_cast<int>(magnitude);
  if (line[79] == '+') atom->setFormalCharge(charge);
  if (line[79] == '-') atom->setFormalCharge(-charge);
}

std::string dataValue(double value) {
  return ::model::printfGeneral(value, 17);
}

}  // namespace

FormatPDB::FormatPDB() {
  canRead = true;
  name = "pdb";
  extensions = {"ent", "pdb"};
  description = "Protein Data Bank format (experimental code)";
  longDescription =
      "Protein Data Bank crystallographic structure file format. Ignores all CONECT records and "
      "detects bonding based on geometry.";
}

bool FormatPDB::detect(std::istream& in) {
  return anyLeadingLineUpper(in, 500, [](const std::string& text) {
    return startsWith(text, "ATOM") || startsWith(text, "HETATM") ||
           (text.size() > 65 && startsWith(text, "HEADER"));
  });
}

std::unique_ptr<Molecule> FormatPDB::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  if (!in.good()) return nullptr;
  auto molecule = std::make_unique<Molecule>();
  Header h;
  int lineNumber = 0;
  bool structureSeen = false;
  // Atoms of the first alternate location seen are kept with the unmarked ones; dropping all
  // alternatives would tear holes into residues.
  char alternative = ' ';
  std::string line;
  try {
    while (safeGetline(in, line)) {
      ++lineNumber;
      // The ID code, columns 63 to 66, names the molecule.
      if (molecule->getName().empty() && startsWith(line, "HEADER")) {
        if (line.size() < 66) throw ReadFailure(kTruncatedLine);
        molecule->setName(columns(line, 63, 66));
        structureSeen = true;
      } else if (startsWith(line, "ATOM") || startsWith(line, "HETATM")) {
        if (line.size() < 78) throw ReadFailure(kTruncatedLine);
        structureSeen = true;
        // Column 17: the alternate location indicator.
        const char location = line[16];
        if (!std::isspace(static_cast<unsigned char>(location))) {
          if (alternative == ' ') alternative = location;
          if (location != alternative) continue;
        }
        addAtom(line, *molecule);
      } else if (startsWith(line, "ENDMDL")) {
        // One molecule per model: overlaid models would be bonded into nonsense.
        break;
      } else if (h.rFree * h.reflections == 0 && startsWith(line, "REMARK   3")) {
        // Read until R free and the number of reflections are both known.
        readStatistics(line, h);
      } else if (h.a == 0 && startsWith(line, "CRYST1")) {
        readCell(line, h);
        structureSeen = true;
      } else if (h.symmetryOperators == 0 && startsWith(line, "REMARK 290      SYMOP")) {
        // The line after the SYMOP header heads the columns ("NNNMMM   OPERATOR").
        if (!safeGetline(in, line)) throw ReadFailure("File is truncated.");
        ++lineNumber;
        // A short line ends the list like an empty operator text does.
        while (safeGetline(in, line)) {
          ++lineNumber;
          if (line.size() < 10 || trimWhiteSpace(line.substr(10)).empty()) break;
          h.symmetryOperators += 1;
        }
      }
    }
  } catch (const std::exception& failure) {
    warn("Exception while parsing PDB file on line " + std::to_string(lineNumber) + ":\n" +
         molecule->getName() + ": " + failure.what());
    return nullptr;
  }
  if (!structureSeen) return nullptr;
  if (h.rFree != 0) molecule->getData("Rfree").push_back(dataValue(h.rFree));
  if (h.resolution != 0) molecule->getData("resolution").push_back(dataValue(h.resolution));
  // The precision index needs every factor; one missing (0) leaves it out.
  const double r = h.rFree != 0 ? h.rFree : h.rValue;
  const double product =
      h.symmetryOperators * r * h.a * h.b * h.c * h.alpha * h.beta * h.gamma * h.reflections;
  if (product != 0) {
    const double ca = std::cos(h.alpha), cb = std::cos(h.beta), cg = std::cos(h.gamma);
    const double volume =
        h.a * h.b * h.c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double atoms = static_cast<double>(molecule->getNumberOfAtoms());
    // 2.2 N^(1/2) (V / symmetry operators)^(1/3) reflections^(-5/6) R, with N the atom count.
    const double dpi = 2.2 * std::sqrt(atoms) * std::cbrt(volume / h.symmetryOperators) *
                       std::pow(h.reflections, -5.0 / 6.0) * r;
    molecule->getData("DPI(Goto)").push_back(dataValue(dpi));
  }
  // A protein file's negative charges are only kept next to a positive one (salt bridges).
  perceiveBondsAndCharges(molecule.get(), true);
  return molecule;
}

void FormatPDB::write(Molecule* molecule, std::ostream& out, const WarningSink&) {
  if (!molecule || out.fail()) return;
  std::string text = "COMPND    " + molecule->getName().substr(0, 59) + "\n";
  for (const auto& atom : molecule->getAtoms()) {
    const std::string symbol = upper(getElementSymbol(atom->getElement()));
    const Coordinate& p = atom->getPosition();
    const int charge = atom->getFormalCharge();
    // Magnitude, then sign, as the format and every reader (ours included) expect.
    const std::string chargeText =
        charge == 0 ? "  "
                    : rightAligned(std::to_string(std::abs(charge)) + (charge > 0 ? "+" : "-"), 2);
    // Columns: serial, name, "UNK" residue 1 of chain A, x, y, z (8.3), occupancy 1 and B 0,
    // then the element right-aligned to column 78 and the charge.
    text += "HETATM" + rightAligned(std::to_string(atom->getIndex() + 1), 5) +
            rightAligned(symbol, 5) + " UNK A   1    " + ::model::printfFixed(p.x, 3, 8) +
            ::model::printfFixed(p.y, 3, 8) + ::model::printfFixed(p.z, 3, 8) + "  1.00  0.00" +
            rightAligned(symbol, 12) + chargeText + "\n";
  }
  for (const auto& atom : molecule->getAtoms()) {
    // CONECT takes four partners a line; more go on further lines for the same atom.
    const std::vector<Atom*> neighbours = atom->getNeighbours();
    for (std::size_t k = 0; k < neighbours.size(); k += 4) {
      text += "CONECT" + rightAligned(std::to_string(atom->getIndex() + 1), 5);
      for (std::size_t j = k; j < std::min(k + 4, neighbours.size()); ++j)
        text += rightAligned(std::to_string(neighbours[j]->getIndex() + 1), 5);
      text += "\n";
    }
  }
  // Of the counts only the coordinate and CONECT fields are filled in; the others stay 0.
  text += "MASTER        0    0    0    0    0    0    0    0" +
          rightAligned(std::to_string(molecule->getNumberOfAtoms()), 5) + "    0" +
          rightAligned(std::to_string(molecule->getNumberOfBonds()), 5) + "\nEND    \n";
  out << text;
}

}  // namespace conformer::formats

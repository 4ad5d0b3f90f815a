#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "conformer/formats/line_readers.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mdl_record_reader.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

const std::string kPrefix = "M  V30 ";

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool intToken(const std::string& token, std::int32_t* value) {
  return parseIntToken(token.data(), token.data() + token.size(), value);
}

bool doubleToken(const std::string& token, double* value) {
  return parseDoubleToken(token.data(), token.data() + token.size(), value);
}

void readAtomLine(MdlRecordReader& r, StringTokenizer& tokens) {
  std::int32_t index = 0;
  // The file's index is read but not kept: the bonds are taken to number the atoms in the
  // order they are listed.
  if (!intToken(tokens.nextToken(), &index)) throw std::string("Unexpected end of file.");
  std::string symbol = tokens.nextToken();
  if (symbol.empty()) throw std::string("Unexpected end of file.");
  // The line was read in upper case: "CL" back to "Cl".
  for (std::size_t k = 1; k < symbol.size(); ++k)
    symbol[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[k])));
  Atom* atom = r.molecule.addAtom(symbol);
  if (!atom) throw "Unknown element symbol '" + symbol + "'";
  const std::string number = std::to_string(r.molecule.getNumberOfAtoms());
  Coordinate p;
  if (!parseDouble(tokens.nextToken(), &p.x))
    throw "Could not parse X coordinate for atom n:o " + number;
  if (!parseDouble(tokens.nextToken(), &p.y))
    throw "Could not parse Y coordinate for atom n:o " + number;
  if (!parseDouble(tokens.nextToken(), &p.z))
    throw "Could not parse Z coordinate for atom n:o " + number;
  atom->setPosition(p);
  // The atom-atom mapping number after the coordinates is skipped.
  if (tokens.countTokens() > 0) tokens.nextToken();
  while (tokens.countTokens() > 0) {
    const std::string keyword = tokens.nextToken();
    if (tokens.countTokens() == 0)
      throw "Keyword '" + keyword + "' not followed by value for atom n:o " + number;
    const std::string& value = tokens.nextToken();
    std::int32_t n = 0;
    if (startsWith(keyword, "CHG")) {
      if (!intToken(value, &n)) throw "Could not parse charge for atom n:o " + number;
      atom->setFormalCharge(n);
    } else if (startsWith(keyword, "MASS")) {
      double mass = 0;
      if (!doubleToken(value, &mass)) throw "Could not parse mass for atom n:o " + number;
      if (!(mass >= 0 && mass < kMaxMassNumber + 0.5))
        throw "Mass " + value + " for atom n:o " + number + " is out of range (at most " +
            std::to_string(kMaxMassNumber) + ").";
      // Taken as a mass number; an isotope's mass written instead rounds to it.
      atom->setIsotope(iround(mass));
    } else if (startsWith(keyword, "RAD")) {
      if (!intToken(value, &n)) throw "Could not parse radical flag value for atom n:o " + number;
      if (n < 0 || n > 3) throw "Invalid radical value for atom n:o " + number;
      // As in V2000: 1 singlet (two paired electrons), 2 doublet, 3 triplet.
      if (n == 1 || n == 3) {
        atom->setRadicalElectrons(2);
        atom->setMultiplicity(static_cast<unsigned>(n));
      } else if (n == 2) {
        atom->setRadicalElectrons(1);
      }
    } else if (startsWith(keyword, "CFG")) {
      if (!intToken(value, &n)) throw "Could not parse stereo parity for atom n:o " + number;
      // 1 (odd) and 2 (even) are parities; 3 (either) says nothing.
      if (n == 1 || n == 2) r.parities[atom->getIndex()] = n;
    }
  }
}

// The bond goes into `bonds`, which the table adds in one step: one bond at a time, each
// merge of two chains costs the number of chains.
void readBondLine(MdlRecordReader& r, StringTokenizer& tokens, const std::string& text,
                  std::vector<Molecule::NewBond>& bonds) {
  std::int32_t index = 0;
  if (!parseInt(tokens.nextToken(), &index))
    throw "Unable to parse bond index from '" + text + "'.";
  const std::string number = std::to_string(index);
  std::int32_t indicator = 0, first = 0, second = 0;
  if (!parseInt(tokens.nextToken(), &indicator))
    throw "Unable to to parse bond type for bond n:o " + number;
  const int type = bondTypeFromIndicator(indicator);
  const auto atomCount = static_cast<std::int64_t>(r.molecule.getNumberOfAtoms());
  if (!parseInt(tokens.nextToken(), &first))
    throw "First bond member atom index could not be read for bond n:o " + number;
  if (first < 1 || first > atomCount)
    throw "First bond member atom index out of bounds for bond n:o " + number;
  if (!parseInt(tokens.nextToken(), &second))
    throw "Second bond member atom index could not be read from:'" + text + "'.";
  if (second < 1 || second > atomCount)
    throw "Second bond member atom index out of bounds for bond n:o " + number;
  // The model refuses such a bond; saying so beats dropping it, and a configuration on
  // it could not be reported otherwise.
  if (first == second) throw "An atom cannot bond to itself: bond n:o " + number;
  Atom* a = r.molecule.getAtom(static_cast<std::size_t>(first - 1));
  Atom* b = r.molecule.getAtom(static_cast<std::size_t>(second - 1));
  bonds.push_back({a, b, type});
  while (tokens.countTokens() > 0) {
    const std::string keyword = tokens.nextToken();
    if (tokens.countTokens() == 0)
      throw "Keyword '" + keyword + "' not followed by value for bond n:o " + number;
    const std::string& value = tokens.nextToken();
    if (!startsWith(keyword, "CFG")) continue;
    std::int32_t configuration = 0;
    if (!intToken(value, &configuration))
      throw "Could not parse configuration for bond n:o " + number;
    // 1 is a wedge, 3 a hashed wedge; 2 (either) says nothing.
    if (configuration == 1 || configuration == 3)
      r.wedges[a->getIndex()].push_back({b->getIndex(), configuration == 1});
    else if (configuration != 0 && configuration != 2)
      throw "Invalid configuration flag value for bond n:o " +
          std::to_string(r.molecule.getNumberOfBonds() + bonds.size() - 1);
  }
}

}  // namespace

void MdlRecordReader::readV3000Table() {
  bool inAtoms = false, inBonds = false;
  std::vector<Molecule::NewBond> bonds;
  // Before any atom comes in, so the chains are what one bond at a time would make.
  auto addBonds = [&] {
    molecule.addBondsInOrder(bonds);
    bonds.clear();
  };
  for (;;) {
    if (!in.good()) return addBonds();
    // A table without its "M  END" still ends with its record, rather than taking in the
    // atoms of the next one.
    if (haveLine && (startsWith(upperCase(line), "M  END") || startsWith(line, "$$$$")))
      return addBonds();
    // A trailing '-' carries a V3000 line on to the next.
    if (!readContinuedLine(line, in, '-')) throw std::string("Unexpected end of file.");
    haveLine = true;
    std::string text = upperCase(line);
    if (!startsWith(text, kPrefix.c_str())) continue;
    text.erase(0, kPrefix.size());
    text = trim(text);
    if (startsWith(text, "BEGIN ATOM")) {
      inAtoms = true;
    } else if (startsWith(text, "END ATOM")) {
      inAtoms = false;
    } else if (startsWith(text, "BEGIN BOND")) {
      inBonds = true;
    } else if (startsWith(text, "END BOND")) {
      inBonds = false;
    } else if (inAtoms || inBonds) {
      // '=' splits like a blank, so a keyword and its value come as two tokens.
      StringTokenizer tokens(text, "\t =");
      if (inAtoms) {
        addBonds();
        readAtomLine(*this, tokens);
      } else {
        readBondLine(*this, tokens, text, bonds);
      }
    }
  }
}

}  // namespace conformer::formats

// Its own reader, not fileio's: vorlune links no store, and keeps stereo, data items, V3000.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mdl_record_reader.h"
#include "conformer/formats/mdl_stereo.h"
#include "conformer/model/atom.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A fixed-column field that runs past the end of the line does not read.
bool intField(const std::string& line, std::size_t from, std::size_t width, std::int32_t* value) {
  if (from + width > line.size()) return false;
  return parseIntField(line.begin() + static_cast<std::ptrdiff_t>(from),
                       line.begin() + static_cast<std::ptrdiff_t>(from + width), value);
}

bool realField(const std::string& line, std::size_t from, std::size_t width, double* value) {
  if (from + width > line.size()) return false;
  return parseDoubleField(line.begin() + static_cast<std::ptrdiff_t>(from),
                          line.begin() + static_cast<std::ptrdiff_t>(from + width), value);
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

using Entries = std::vector<std::pair<unsigned, int>>;

struct PropertyLists {
  Entries pendingCharges, pendingRadicals, pendingIsotopes;
  Entries charges, radicals, isotopes;
};

void setRadical(Atom* atom, int value) {
  // MDL codes: 1 singlet (a carbene's two electrons paired), 2 doublet, 3 triplet.
  if (value == 2) {
    atom->setRadicalElectrons(1);
  } else if (value == 1 || value == 3) {
    atom->setRadicalElectrons(2);
    atom->setMultiplicity(static_cast<unsigned>(value));
  }
}

// "M  CHG", "M  RAD" and "M  ISO": the count field is not trusted; the tokens after it are
// read as atom and value pairs.
void readPairs(const std::string& line, std::size_t atomCount, const char* kind,
               const char* valueName, bool radical, Entries& into) {
  StringTokenizer tokens(line.substr(9));
  while (tokens.countTokens() > 0 && tokens.countTokens() % 2 == 0) {
    const std::string atomToken = tokens.nextToken();
    const std::string valueToken = tokens.nextToken();
    std::int32_t atom = 0, value = 0;
    if (!parseIntToken(atomToken.data(), atomToken.data() + atomToken.size(), &atom) || atom < 1 ||
        static_cast<std::size_t>(atom) > atomCount)
      throw "Invalid atom index '" + atomToken + "' in " + kind + " property block.";
    if (!parseIntToken(valueToken.data(), valueToken.data() + valueToken.size(), &value))
      throw std::string("Invalid ") + valueName + " value '" + valueToken + "' for atom n:o " +
          atomToken;
    if (std::string_view(kind) == "isotope" && (value < 0 || value > kMaxMassNumber))
      throw "Isotope " + valueToken + " for atom n:o " + atomToken + " is out of range (at most " +
          std::to_string(kMaxMassNumber) + ").";
    if (radical) {
      if (value == 0) continue;
      if (value < 0 || value > 3)
        throw "Invalid radical value " + std::to_string(value) + " for atom n:o " + atomToken;
    }
    into.emplace_back(static_cast<unsigned>(atom - 1), value);
  }
}

void readAtomBlock(MdlRecordReader& r, int count, PropertyLists& lists) {
  for (int i = 1; i <= count; ++i) {
    r.require();
    const std::string& line = r.line;
    const std::string number = std::to_string(i);
    // Columns from 0: x, y, z at 0, 10 and 20 (ten wide), the symbol at 31, the mass
    // difference at 34, the charge code at 36, the stereo parity at 39.
    if (line.size() < 36) throw "Malformed line in atom block: " + line;
    Coordinate p;
    if (!realField(line, 0, 10, &p.x) || !realField(line, 10, 10, &p.y) ||
        !realField(line, 20, 10, &p.z))
      throw "Error reading coordinates for atom n:o " + number + ".";
    std::string symbol = trim(line.substr(31, 3));
    if (symbol.empty()) throw "No element symbol tag for atom n:o " + number + ".";
    // The symbol's first letter as written, the rest in lower case, so "CL" reads as Cl.
    for (std::size_t k = 1; k < symbol.size(); ++k)
      symbol[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[k])));
    Atom* atom = nullptr;
    // D and T: hydrogen of mass number 2 and 3.
    if (symbol == "D" || symbol == "T")
      atom = r.molecule.addAtom(1, 0, kNotPerceived, symbol == "D" ? 2 : 3);
    else
      atom = r.molecule.addAtom(symbol);
    if (!atom) throw "Unknown element symbol '" + symbol + "' for atom n:o " + number + ".";
    std::int32_t value = 0;
    if (!intField(line, 34, 2, &value))
      throw "Failed to parse mass difference in atom block for atom n:o " + number + ".";
    // The format allows -3 to +4.
    if (value < -3 || value > 4)
      throw "Erroneous mass difference in atom block for atom n:o " + number + ".";
    if (value != 0) {
      // The difference counts from the element's mass number in the usual (rounded
      // standard weight) convention, or from the isotope D and T already name.
      const int base =
          atom->getIsotope() > 0 ? atom->getIsotope() : iround(getAtomicWeight(atom->getElement()));
      lists.pendingIsotopes.emplace_back(atom->getIndex(), base + value);
    }
    if (line.size() >= 39) {
      if (!intField(line, 36, 3, &value))
        throw "Failed to parse charge in atom block for atom n:o " + number + ".";
      // Codes 1 to 3 give +3 to +1, 5 to 7 give -1 to -3, and 4 is a doublet radical.
      static const int kCharges[8] = {0, 3, 2, 1, 0, -1, -2, -3};
      if (value < 0 || value > 7) throw std::string("Charge indicator value out-of-range");
      if (value == 4)
        lists.pendingRadicals.emplace_back(atom->getIndex(), 2);
      else if (value != 0)
        lists.pendingCharges.emplace_back(atom->getIndex(), kCharges[value]);
    }
    // Parity 1 (odd) or 2 (even); 3 (either) and 0 say nothing.
    if (line.size() >= 42 && intField(line, 39, 3, &value) && (value == 1 || value == 2))
      r.parities[atom->getIndex()] = value;
    atom->setName(number);
    atom->setPosition(p);
  }
}

void readBondBlock(MdlRecordReader& r, int count) {
  const auto atomCount = static_cast<std::int64_t>(r.molecule.getNumberOfAtoms());
  // Added in one step: one bond at a time, each merge of two chains costs the number of chains.
  std::vector<Molecule::NewBond> bonds;
  bonds.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int j = 1; j <= count; ++j) {
    r.require();
    const std::string& line = r.line;
    const std::string number = std::to_string(j);
    std::int32_t first = 0, second = 0, indicator = 0, stereo = 0;
    if (!intField(line, 0, 3, &first))
      throw "First bond member atom index could not be read for bond n:o " + number;
    if (first < 1 || first > atomCount)
      throw "First bond member atom index out of bounds for bond n:o " + number;
    if (!intField(line, 3, 3, &second))
      throw "Second bond member atom index could not be read for bond n:o " + number;
    if (second < 1 || second > atomCount)
      throw "Second bond member atom index out of bounds for bond n:o " + number;
    if (first == second) throw "An atom cannot bond to itself: bond n:o " + number;
    if (!intField(line, 6, 3, &indicator)) throw "Failed to parse bond type for bond n:o " + number;
    Atom* a = r.molecule.getAtom(static_cast<std::size_t>(first - 1));
    Atom* b = r.molecule.getAtom(static_cast<std::size_t>(second - 1));
    bonds.push_back({a, b, bondTypeFromIndicator(indicator)});
    if (!intField(line, 9, 3, &stereo))
      throw "Failed to parse bond stereo flag for bond n:o " + number;
    // 1 is a wedge, 6 a hashed wedge; 3 (cis or trans) and 4 (either) fix no configuration.
    if (stereo == 1 || stereo == 6)
      r.wedges[a->getIndex()].push_back({b->getIndex(), stereo == 1});
    else if (stereo != 0 && stereo != 3 && stereo != 4)
      throw "Invalid bond stereo flag value for bond n:o " + number;
  }
  r.molecule.addBondsInOrder(bonds);
}

// Returns true when a data item header was read that the data items must take up.
bool readPropertyBlock(MdlRecordReader& r, PropertyLists& lists) {
  const std::size_t atomCount = r.molecule.getNumberOfAtoms();
  for (;;) {
    // A record without "M  END" may go straight on to its data items or its end.
    if (startsWith(r.line, "M  END") || startsWith(r.line, "> ") || startsWith(r.line, "$$$$"))
      return false;
    if (!r.next()) return false;
    const std::string& line = r.line;
    if (startsWith(line, "M  END") || startsWith(line, "$$$$")) return false;
    if (startsWith(line, "> ")) return true;
    std::int32_t n = 0;
    // "S  SKP n": the next n lines are skipped.
    if (startsWith(line, "S  SKP")) {
      if (!intField(line, 6, 3, &n)) return false;
      for (std::int32_t k = 0; k < n; ++k)
        if (!r.next() || startsWith(r.line, "M  END")) break;
    } else if (startsWith(line, "A  ")) {
      // An atom alias: "A  nnn", then the alias text on the next line, which names the atom.
      if (!intField(line, 3, 3, &n)) continue;
      if (!r.next() || n < 1 || static_cast<std::size_t>(n) > atomCount) return false;
      r.molecule.getAtom(static_cast<std::size_t>(n - 1))->setName(trim(r.line));
    } else if (startsWith(line, "M  CHG")) {
      // A CHG or RAD line supersedes every charge and radical the atom block gave, an ISO line
      // every mass difference.
      lists.pendingCharges.clear();
      lists.pendingRadicals.clear();
      readPairs(line, atomCount, "charge", "charge", false, lists.charges);
    } else if (startsWith(line, "M  RAD")) {
      lists.pendingCharges.clear();
      lists.pendingRadicals.clear();
      readPairs(line, atomCount, "radical", "radical", true, lists.radicals);
    } else if (startsWith(line, "M  ISO")) {
      lists.pendingIsotopes.clear();
      readPairs(line, atomCount, "isotope", "isotope", false, lists.isotopes);
    }
  }
}

void applyProperties(Molecule& molecule, PropertyLists& lists) {
  auto append = [](Entries& to, const Entries& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(lists.charges, lists.pendingCharges);
  append(lists.isotopes, lists.pendingIsotopes);
  append(lists.radicals, lists.pendingRadicals);
  for (const auto& [atom, charge] : lists.charges) molecule.getAtom(atom)->setFormalCharge(charge);
  for (const auto& [atom, mass] : lists.isotopes) molecule.getAtom(atom)->setIsotope(mass);
  for (const auto& [atom, value] : lists.radicals) setRadical(molecule.getAtom(atom), value);
}

std::string dataItemKey(const std::string& header) {
  const auto open = header.find('<');
  // The key is the text in angle brackets; failing that, an old "DTn" field number.
  if (open != std::string::npos) {
    const auto close = header.find('>', open + 1);
    std::string key =
        header.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (!key.empty()) return key;
  }
  const auto dt = header.find("DT");
  if (dt == std::string::npos) return {};
  const auto end = header.find_first_of(" \t", dt);
  return header.substr(dt, end == std::string::npos ? std::string::npos : end - dt);
}

// The header is r.line. Stops at the item's empty line, at the end of input, or at a
// "$$$$" line, which other writers sometimes put right after the last value: taking it as
// a value would swallow every following record.
void readDataItem(MdlRecordReader& r) {
  const std::string key = dataItemKey(r.line);
  std::vector<std::string> values;
  while (r.next() && !r.line.empty() && !startsWith(r.line, "$$$$")) values.push_back(r.line);
  if (key.empty()) return;
  std::vector<std::string>& stored = r.molecule.getData(key);
  stored.insert(stored.end(), values.begin(), values.end());
}

void readDataItems(MdlRecordReader& r, bool pendingHeader) {
  if (pendingHeader) readDataItem(r);
  while (!startsWith(r.line, "$$$$")) {
    if (!r.next()) return;
    if (!r.line.empty() && r.line[0] == '>') readDataItem(r);
  }
}

void perceiveStoredHybridizations(Molecule& molecule) {
  for (const auto& atom : molecule.getAtoms()) {
    const std::uint8_t code = perceiveHybridization(atom.get(), false);
    // Only what the stored bond orders settle (sp2, sp, sp3 carbon) is kept; the rest is left
    // to later perception.
    if (code == kSp2 || code == kSp || (code == kSp3 && atom->getElement() == 6))
      atom->setHybridization(code);
  }
}

void readRecord(MdlRecordReader& r) {
  // The caller read the name line; then come the program line, the comment and the counts.
  r.require();
  r.require();
  r.require();
  const std::string counts = r.line;
  bool pendingHeader = false;
  if (counts.find("V3000") != std::string::npos && counts.find("V2000") == std::string::npos) {
    r.readV3000Table();
  } else {
    std::int32_t atoms = 0, bonds = 0;
    if (!intField(counts, 0, 3, &atoms)) throw std::string("Failed to parse the number of atoms.");
    if (!intField(counts, 3, 3, &bonds)) throw std::string("Failed to parse the number of bonds.");
    PropertyLists lists;
    readAtomBlock(r, atoms, lists);
    readBondBlock(r, bonds);
    pendingHeader = readPropertyBlock(r, lists);
    applyProperties(r.molecule, lists);
  }
  perceiveStoredHybridizations(r.molecule);
  if (!r.wedges.empty())
    assignChiralitiesFromWedges(r.molecule, r.wedges);
  else if (!r.parities.empty())
    assignChiralitiesFromParities(r.molecule, r.parities);
  readDataItems(r, pendingHeader);
}

void skipRecord(MdlRecordReader& r) {
  if (r.haveLine && startsWith(r.line, "$$$$")) return;
  while (r.next())
    if (startsWith(r.line, "$$$$")) return;
}

}  // namespace

bool MdlRecordReader::next() {
  if (!safeGetline(in, line)) return false;
  haveLine = true;
  return true;
}

void MdlRecordReader::require() {
  if (!next()) throw std::string("Unexpected end of file.");
}

int bondTypeFromIndicator(int indicator) {
  if (indicator < SINGLEBOND || indicator > AROMBOND)
    throw std::string("Invalid bond type indicator value.");
  return indicator;
}

bool MDLFormat::detect(std::istream& in) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  in.seekg(0);
  bool result = false, countsLine = false;
  std::string line;
  // Any mark of the format in the first 520 lines will do, and so will a counts line followed
  // by an atom line of the right columns.
  for (int n = 1; n <= 520 && !result && safeGetline(in, line); ++n) {
    const std::string upper = upperCase(line);
    for (const char* sign : {"V2000", "V3000", "M  END", "$$$$", ">  <"})
      if (upper.find(sign) != std::string::npos) result = true;
    // Line 2 carries its dimension code ("2D", "3D") at columns 20 and 21.
    if (n == 2 && (upper.find("3D") == 20 || upper.find("2D") == 20)) result = true;
    std::int32_t value = 0;
    if (n == 4) countsLine = intField(upper, 0, 3, &value) && intField(upper, 3, 3, &value);
    if (n == 5 && countsLine && upper.size() >= 31) {
      double x = 0;
      result = result ||
               (realField(upper, 0, 10, &x) && realField(upper, 10, 10, &x) &&
                realField(upper, 20, 10, &x) && getAtomicNumber(trim(upper.substr(31, 3))) >= 0);
    }
  }
  in.clear();
  in.seekg(start);
  in.clear();
  return result;
}

std::unique_ptr<Molecule> MDLFormat::read(std::istream& in, const WarningSink& warn) {
  if (in.fail()) return nullptr;
  auto molecule = std::make_unique<Molecule>();
  MdlRecordReader r{in, *molecule};
  if (!r.next()) return nullptr;
  molecule->setName(trim(r.line));
  try {
    readRecord(r);
    return molecule;
  } catch (const std::string& text) {
    if (warn) warn("Error while parsing SDF file:\n" + molecule->getName() + ": " + text);
  } catch (const std::exception& error) {
    if (warn)
      warn("Exception while parsing SDF file:\n" + molecule->getName() + ": " + error.what());
  }
  // A broken record is skipped to its "$$$$", so the next record can still be read.
  skipRecord(r);
  return nullptr;
}

}  // namespace conformer::formats

// The records are read by the one stack's MDL reader (molfile/mdl_format.h); this format builds
// the generator's molecule from them, with its stereo, and tells faults in the generator's words.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mdl_stereo.h"
#include "conformer/model/atom.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/text_parsing.h"
#include "molfile/mdl_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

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

class StreamLines : public molfile::MdlLines {
 public:
  explicit StreamLines(std::istream& in) : m_in(in) {}
  bool next(std::string& line) override { return safeGetline(m_in, line); }

 private:
  std::istream& m_in;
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

void perceiveStoredHybridizations(Molecule& molecule) {
  for (const auto& atom : molecule.getAtoms()) {
    const std::uint8_t code = perceiveHybridization(atom.get(), false);
    // Only what the stored bond orders settle (sp2, sp, sp3 carbon) is kept; the rest is left
    // to later perception.
    if (code == kSp2 || code == kSp || (code == kSp3 && atom->getElement() == 6))
      atom->setHybridization(code);
  }
}

// The generator's molecule of a record the one reader read; its data items move into it.
void buildMolecule(Molecule& molecule, molfile::MdlRecord& record) {
  ParityMap parities;
  WedgeList wedges;
  std::string symbol;
  molecule.reserveAtoms(record.atoms.size());
  for (std::size_t i = 0; i < record.atoms.size(); ++i) {
    const molfile::MdlAtom& a = record.atoms[i];
    const std::string number = std::to_string(i + 1);
    // The symbol's first letter as written, the rest in lower case, so "CL" reads as Cl.
    symbol = a.symbol;
    for (std::size_t k = 1; k < symbol.size(); ++k)
      symbol[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[k])));
    Atom* atom = nullptr;
    // D and T: hydrogen of mass number 2 and 3.
    if (symbol == "D" || symbol == "T")
      atom = molecule.addAtom(1, 0, kNotPerceived, symbol == "D" ? 2 : 3);
    else
      atom = molecule.addAtom(symbol);
    if (!atom)
      throw "Unknown element symbol '" + symbol + "'" +
          (record.v3000 ? std::string() : " for atom n:o " + number + ".");
    if (a.isotope >= 0) {
      atom->setIsotope(static_cast<unsigned>(a.isotope));
    } else if (a.massDifference != 0) {
      // The difference counts from the element's mass number in the usual (rounded
      // standard weight) convention, or from the isotope D and T already name.
      const int base =
          atom->getIsotope() > 0 ? atom->getIsotope() : iround(getAtomicWeight(atom->getElement()));
      atom->setIsotope(static_cast<unsigned>(base + a.massDifference));
    }
    if (a.formalCharge != 0) atom->setFormalCharge(a.formalCharge);
    setRadical(atom, a.radical);
    if (a.parity != 0) parities[atom->getIndex()] = a.parity;
    // A V2000 atom is named by its number, or by its alias.
    if (!record.v3000) atom->setName(a.alias.empty() ? number : a.alias);
    atom->setPosition({a.x, a.y, a.z});
  }
  // Added in one step: one bond at a time, each merge of two chains costs the number of chains.
  std::vector<Molecule::NewBond> bonds;
  bonds.reserve(record.bonds.size());
  for (const molfile::MdlBond& b : record.bonds) {
    Atom* first = molecule.getAtom(static_cast<std::size_t>(b.atom1 - 1));
    Atom* second = molecule.getAtom(static_cast<std::size_t>(b.atom2 - 1));
    bonds.push_back({first, second, bondTypeFromIndicator(b.type)});
    if (b.stereo != 0) wedges[first->getIndex()].push_back({second->getIndex(), b.stereo == 1});
  }
  molecule.addBondsInOrder(bonds);
  perceiveStoredHybridizations(molecule);
  if (!wedges.empty())
    assignChiralitiesFromWedges(molecule, wedges);
  else if (!parities.empty())
    assignChiralitiesFromParities(molecule, parities);
  // The record's values move over: the record is read anew for the next one.
  for (auto& [key, values] : record.data) {
    std::vector<std::string>& stored = molecule.getData(key);
    if (stored.empty())
      stored = std::move(values);
    else
      stored.insert(stored.end(), values.begin(), values.end());
  }
}

}  // namespace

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
    if (molfile::holdsMdlMark(upper)) result = true;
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
  StreamLines lines(in);
  std::string line;
  if (!lines.next(line)) return nullptr;
  auto molecule = std::make_unique<Molecule>();
  molecule->setName(trim(line));
  // Kept from record to record, so a stream of them reuses its storage.
  thread_local molfile::MdlRecord record;
  try {
    molfile::readMdlRecord(lines, line, record);
    buildMolecule(*molecule, record);
    return molecule;
  } catch (const molfile::MdlFault& fault) {
    if (warn) warn("Error while parsing SDF file:\n" + molecule->getName() + ": " + fault.what());
  } catch (const std::string& text) {
    if (warn) warn("Error while parsing SDF file:\n" + molecule->getName() + ": " + text);
  } catch (const std::exception& error) {
    if (warn)
      warn("Exception while parsing SDF file:\n" + molecule->getName() + ": " + error.what());
  }
  // A broken record is skipped to its "$$$$", so the next record can still be read.
  molfile::skipMdlRecord(lines, line);
  return nullptr;
}

}  // namespace conformer::formats

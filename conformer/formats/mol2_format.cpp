// Its own reader, not fileio's: vorlune links no store, and keeps SYBYL types and isotopes.
// The records are written by the one stack's MOL2 writer (molfile/mol2_format.h) in the
// generator's layout.
#include "conformer/formats/mol2_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conformer/formats/line_readers.h"
#include "conformer/formats/mol2_atom_types.h"
#include "conformer/formats/molecule_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "model/exact_charges.h"
#include "model/number_text.h"
#include "molfile/mol2_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool containsAny(const std::string& line, const char* a, const char* b) {
  return line.find(a) != std::string::npos || line.find(b) != std::string::npos;
}

struct Sections {
  std::vector<std::streampos> molecules, atoms, bonds, attributes;
  std::streampos end;  // where the scan stopped: the next record or the end of input
};

Sections scan(std::istream& in) {
  Sections s;
  std::string line;
  // The scan ends at the second MOLECULE header, so each section it finds belongs to this
  // record (or stood before its header); the first of each kind is read.
  while (s.molecules.size() < 2) {
    const std::streampos start = in.tellg();
    if (!safeGetline(in, line)) break;
    // '#' opens a comment line in Mol2.
    if (line.empty() || line[0] == '#') continue;
    if (molfile::holdsMol2MoleculeHeader(line)) {
      s.molecules.push_back(start);
      if (s.molecules.size() == 2) {
        s.end = start;
        return s;
      }
    } else if (containsAny(line, "@<TRIPOS>ATOM", "@ATOM")) {
      // The position after the header line: the section's first record.
      s.atoms.push_back(in.tellg());
    } else if (containsAny(line, "@<TRIPOS>BOND", "@BOND")) {
      s.bonds.push_back(in.tellg());
    } else if (containsAny(line, "@<TRIPOS>UNITY_ATOM_ATTR", "@UNITY_ATOM_ATTR")) {
      s.attributes.push_back(in.tellg());
    }
  }
  in.clear();
  in.seekg(0, std::ios_base::end);
  s.end = in.tellg();
  return s;
}

void seekTo(std::istream& in, const std::vector<std::streampos>& list) {
  in.clear();
  in.seekg(list.at(0));
}

std::string requireLine(std::istream& in, const std::string& error) {
  std::string line;
  // A trailing backslash carries a Mol2 record on to the next line.
  if (!readContinuedLine(line, in, '\\')) throw std::runtime_error(error);
  return line;
}

std::string nonEmptyLine(std::istream& in, const std::string& error) {
  std::string line;
  do {
    line = requireLine(in, error);
  } while (trim(line).empty());
  return line;
}

bool isTwoIntegers(const std::string& line, std::int32_t& id, std::int32_t& count) {
  const StringTokenizer tokens(line, " \t\r\n\f\v");
  return tokens.tokens.size() == 2 && parseInt(tokens[0], &id) && parseInt(tokens[1], &count);
}

int bondTypeFromText(const std::string& text, int n, int first, int second) {
  auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
  // "am" (amide) and "un" (unknown) read as single bonds, "du" (dummy) and "nc" (not
  // connected) as no bond.
  if (has("1") || has("am") || has("un")) return 1;
  if (has("2")) return 2;
  if (has("3")) return 3;
  if (has("ar")) return 4;
  if (has("du") || has("nc")) return 5;
  throw std::runtime_error("Erroneous bond type indicator ('" + text + "') for bond n:o " +
                           std::to_string(n) + " between atoms " + std::to_string(first) + " and " +
                           std::to_string(second) + ".");
}

}  // namespace

Mol2Format::Mol2Format() : FileFormat("mol2") {}

bool Mol2Format::detect(std::istream& in) {
  return anyLeadingLineUpper(in, 500, molfile::holdsMol2MoleculeHeader);
}

std::unique_ptr<Molecule> Mol2Format::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  if (in.fail()) return nullptr;
  const Sections sections = scan(in);
  if (sections.molecules.empty()) {
    // Left as after reading past the end, so that a loop over the records stops here.
    in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return nullptr;
  }
  auto molecule = std::make_unique<Molecule>();
  try {
    seekTo(in, sections.molecules);
    std::string line;
    // Past the header line itself.
    readContinuedLine(line, in, '\\');
    line = requireLine(in, "Unexpected end of file while reading molecule name.");
    // A name of asterisks is the Mol2 mark for no name.
    molecule->setName(line.find("****") != std::string::npos ? "UNTITLED" : trim(line));
    const StringTokenizer counts(
        requireLine(in, "Unexpected end of file while reading num_atoms line."));
    std::int32_t atomCount = 0, bondCount = 0;
    if (!parseInt(counts[0], &atomCount))
      throw std::runtime_error("The number of atoms is missing.");
    // The bond count may be left out: a molecule without bonds.
    if (!parseInt(counts[1], &bondCount)) bondCount = 0;
    requireLine(in, "Unexpected end of file while reading molecule type line.");
    const std::string chargeType =
        requireLine(in, "Unexpected end of file while reading charge type line.");
    // With NO_CHARGES the charge column, where there is one, means nothing.
    const bool partialCharges =
        !chargeType.empty() && chargeType.find("NO_CHARGES") == std::string::npos;
    if (atomCount >= 1) {
      seekTo(in, sections.atoms);
      for (std::int32_t i = 0; i < atomCount; ++i) {
        const std::string index = std::to_string(i);
        const StringTokenizer t(
            nonEmptyLine(in, "Unexpected end of file while reading atom n:o " + index + "."));
        double x = 0, y = 0, z = 0;
        if (!parseDouble(t[2], &x) || !parseDouble(t[3], &y) || !parseDouble(t[4], &z) ||
            !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
          throw std::runtime_error("Failed to parse atomic coordinates for atom n:o " + index +
                                   ".");
        std::string type = t[5];
        // Types are looked up with the first letter as written and the rest in lower case, so "CL"
        // finds "Cl".
        for (std::size_t k = 1; k < type.size(); ++k)
          type[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(type[k])));
        std::shared_ptr<mol2atomtype> record;
        const auto& table = mol2AtomTypes();
        if (const auto found = table.find(type); found != table.end()) {
          record = found->second;
        } else {
          // An unknown type with a known element before the dot ("C.x") keeps the element, its
          // hybridization left to perception (7).
          const int element = getAtomicNumber(type.substr(0, type.find('.')));
          if (element > 0) {
            record = mol2atomtype::create(type, element, 7, 0, 0, 0, true);
          } else {
            warn("Unrecognized element symbol '" + type + "' for atom n:o " + index +
                 ". Taken as a dummy atom.");
            record = table.at("Du");
          }
        }
        double partial = 0;
        if (t.tokens.size() >= 9 && partialCharges && !parseDouble(t[8], &partial)) {
          warn("Error reading partial charge for atom n:o " + index +
               ". Setting partial charge to 0.0.");
          partial = 0;
        } else if (!(std::fabs(partial) <= ::model::kLargestPartialCharge)) {
          // No writer can state it (nor sum it with the others); it is no partial charge.
          warn("Partial charge " + t[8] + " for atom n:o " + index +
               " is out of range (at most 10000 in size). Setting partial charge to 0.0.");
          partial = 0;
        }
        Atom* atom = molecule->addAtom(record->element, 0, record->hybridization, -1);
        atom->setName(t[1]);
        atom->setSubstructureName(t[7].c_str());
        atom->setPosition({x, y, z});
        atom->setPartialCharge(partial);
      }
    }
    if (bondCount >= 1) {
      seekTo(in, sections.bonds);
      // Added in one step: one bond at a time, each merge of two chains costs the number of
      // chains.
      std::vector<Molecule::NewBond> bonds;
      for (std::int32_t n = 1; n <= bondCount; ++n) {
        const std::string number = std::to_string(n);
        const StringTokenizer t(nonEmptyLine(
            in, "Unexpected end of file while reading a bond line, bond n:o " + number));
        std::int32_t first = 0, second = 0;
        if (!parseInt(t[1], &first))
          throw std::runtime_error("Error reading the first atom id from a bond line, bond n:o " +
                                   number);
        if (!parseInt(t[2], &second))
          throw std::runtime_error("Error reading the second atom id from a bond line, bond n:o " +
                                   number);
        // Atom ids in the file count from 1.
        --first;
        --second;
        const int type = bondTypeFromText(t[3], n, first, second);
        if (first < 0 || second < 0 ||
            static_cast<std::size_t>(first) >= molecule->getNumberOfAtoms() ||
            static_cast<std::size_t>(second) >= molecule->getNumberOfAtoms())
          throw std::out_of_range("Bond n:o " + number + " joins atoms " +
                                  std::to_string(first + 1) + " and " + std::to_string(second + 1) +
                                  ", but the molecule has " +
                                  std::to_string(molecule->getNumberOfAtoms()) + " atoms");
        bonds.push_back({molecule->getAtom(static_cast<std::size_t>(first)),
                         molecule->getAtom(static_cast<std::size_t>(second)), type});
      }
      molecule->addBondsInOrder(bonds);
    }
    // Mol2 stores no formal charges: they follow from the bond orders, which must be whole
    // (no "ar") before they can be counted.
    molecule->kekulize();
    for (const auto& atom : molecule->getAtoms()) {
      const int charge = atom->computeFormalCharge();
      if (charge != atom->getFormalCharge()) atom->setFormalCharge(charge);
    }
    if (!sections.attributes.empty()) {
      seekTo(in, sections.attributes);
      std::string header;
      std::int32_t id = 0, count = 0;
      // Each block: a line "atom-id count", then `count` lines "name value".
      while (safeGetline(in, header) && !header.empty() && isTwoIntegers(header, id, count)) {
        const std::string which = std::to_string(id);
        if (id < 1 || static_cast<std::size_t>(id) > molecule->getNumberOfAtoms())
          throw std::runtime_error("Atom attribute refers to nonexistent atom n:o " + which);
        Atom* atom = molecule->getAtom(static_cast<std::size_t>(id - 1));
        for (std::int32_t k = 0; k < count; ++k) {
          std::string attribute;
          if (!readContinuedLine(attribute, in, '\\'))
            throw std::runtime_error(
                "Unexpected end of file while reading attributes for atom n:o " + which);
          if (trim(attribute).empty())
            throw std::runtime_error(
                "Unexpected empty line while reading attributes for atom n:o " + which);
          const StringTokenizer t(attribute);
          std::int32_t value = 0;
          const std::string& text = t[1];
          if (t[0] == "I") {
            if (!parseIntToken(text.data(), text.data() + text.size(), &value))
              throw std::runtime_error("Failed to parse isotope attribute value for atom n:o " +
                                       which);
            if (value < 0 || value > kMaxMassNumber)
              throw std::runtime_error("Isotope " + text + " for atom n:o " + which +
                                       " is out of range (at most " +
                                       std::to_string(kMaxMassNumber) + ").");
            atom->setIsotope(value);
          } else if (t[0] == "charge") {
            if (!parseIntToken(text.data(), text.data() + text.size(), &value))
              throw std::runtime_error("Failed to parse charge attribute value for atom n:o " +
                                       which);
            atom->setFormalCharge(value);
          }
        }
      }
    }
    // Again: a charge from the attributes may change which bonds can be double.
    molecule->kekulize();
  } catch (const std::exception& error) {
    warn("Exception while parsing MOL2 file: " + molecule->getName() + ": " + error.what());
    molecule.reset();
  }
  // Go on strictly after this record's header, also when a section of it stood before that
  // header: going back there would read the same failing record again and again.
  in.clear();
  in.seekg(sections.end);
  if (sections.molecules.size() < 2) in.setstate(std::ios_base::eofbit);
  return molecule;
}

void Mol2Format::write(Molecule* molecule, std::ostream& out, const WarningSink&) {
  if (!molecule || out.fail()) return;
  const std::size_t atomCount = molecule->getNumberOfAtoms();
  // The missing hydrogens are placed on a copy, so that each one sees those added before it.
  std::vector<std::pair<std::size_t, Coordinate>> added;
  {
    const std::shared_ptr<Molecule> copy = copyMolecule(molecule);
    for (std::size_t i = 0; i < atomCount; ++i) {
      Atom* atom = copy->getAtom(i);
      if (atom->getElement() <= 1 || atom->countMissingHydrogens() <= 0) continue;
      const std::size_t before = copy->getNumberOfAtoms();
      addMissingHydrogens(atom, -1);
      for (std::size_t k = before; k < copy->getNumberOfAtoms(); ++k)
        added.push_back({i, copy->getAtom(k)->getPosition()});
    }
  }
  ::model::MoleculeData record = toRecord(*molecule, generatorElementNames());
  molfile::Mol2Layout layout;
  layout.tabSeparated = true;
  layout.noOrderBond = "nc";
  // No formal charges as attributes: the reader perceives them from the bonds, and RDKit,
  // which takes an isolated halogen for its anion, reads a charge attribute's chloride neutral.
  layout.formalCharges = false;
  // Six decimals, rounded so that each molecule's charges sum to its whole charge exactly.
  std::vector<double> partialCharges;
  for (const auto& atom : molecule->getAtoms()) partialCharges.push_back(atom->getPartialCharge());
  std::vector<std::pair<int, int>> bondedAtoms;
  for (const ::model::MoleculeBond& b : record.bonds) bondedAtoms.emplace_back(b.atom1, b.atom2);
  layout.chargeTexts = ::model::exactChargeTexts(partialCharges, bondedAtoms, 6);
  bool isotopes = false;
  for (const auto& atom : molecule->getAtoms()) {
    record.atoms[atom->getIndex()].atomName = atom->getName();
    layout.types.push_back(getSybylAtomType(atom.get()));
    layout.isotopes.push_back(atom->getIsotope());
    isotopes = isotopes || atom->getIsotope() != -1;
  }
  if (!isotopes) layout.isotopes.clear();
  for (const auto& [parent, position] : added) {
    ::model::MoleculeAtom h;
    h.element = 1;
    h.symbol = "H";
    h.x = position.x;
    h.y = position.y;
    h.z = position.z;
    record.atoms.push_back(h);
    record.bonds.push_back(
        {static_cast<int>(parent) + 1, static_cast<int>(record.atoms.size()), 1});
    layout.types.emplace_back("H");
    layout.chargeTexts.emplace_back("0.0");
    if (isotopes) layout.isotopes.push_back(-1);
  }
  out << molfile::mol2Text(record, generatorElementNames(), layout);
}

}  // namespace conformer::formats

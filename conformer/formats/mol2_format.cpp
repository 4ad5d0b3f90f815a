// The records are read by the one stack's MOL2 reader and written by its writer
// (molfile/mol2_format.h) in the generator's layout; this format builds the generator's molecule
// of a record, its elements and hybridizations from the SYBYL types, and tells faults in the
// generator's words.
#include "conformer/formats/mol2_format.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <istream>
#include <map>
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
#include "model/parse_error.h"
#include "model/read_input.h"
#include "molfile/mol2_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// The SYBYL type's row: the type as written ("SO2"), else with its first letter as written and
// the rest in lower case (so "CL" finds "Cl"), as molfile::findSybylType finds it; an unknown
// type with a known element before the dot ("C.x") keeps the element, its hybridization left to
// perception (7); else null.
std::shared_ptr<mol2atomtype> typeRecord(std::string& type) {
  const auto& table = mol2AtomTypes();
  if (const auto found = table.find(type); found != table.end()) return found->second;
  for (std::size_t k = 1; k < type.size(); ++k)
    type[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(type[k])));
  if (const auto found = table.find(type); found != table.end()) return found->second;
  const int element = getAtomicNumber(type.substr(0, type.find('.')));
  if (element > 0) return mol2atomtype::create(type, element, 7, 0, 0, 0, true);
  return nullptr;
}

// The generator's molecule of a record the one reader read, with the notes on its atoms'
// charges (by atom) told after each atom's own.
std::unique_ptr<Molecule> buildMolecule(const ::model::MoleculeData& record,
                                        const molfile::Mol2AtomFields& fields,
                                        const std::map<std::size_t, std::string>& chargeNotes,
                                        const std::function<void(const std::string&)>& warn) {
  auto molecule = std::make_unique<Molecule>();
  // A name of asterisks is the MOL2 mark for no name.
  molecule->setName(record.title.find("****") != std::string::npos ? "UNTITLED" : record.title);
  for (std::size_t i = 0; i < record.atoms.size(); ++i) {
    const ::model::MoleculeAtom& a = record.atoms[i];
    std::string type = fields.types[i];
    std::shared_ptr<mol2atomtype> row = typeRecord(type);
    if (!row) {
      warn("Unrecognized element symbol '" + type + "' for atom n:o " + std::to_string(i) +
           ". Taken as a dummy atom.");
      row = mol2AtomTypes().at("Du");
    }
    if (const auto note = chargeNotes.find(i); note != chargeNotes.end()) warn(note->second);
    Atom* atom = molecule->addAtom(row->element, 0, row->hybridization, -1);
    atom->setName(fields.names[i]);
    atom->setSubstructureName(fields.substructureNames[i].c_str());
    atom->setPosition({a.x, a.y, a.z});
    atom->setPartialCharge(a.charge);
  }
  // Added in one step: one bond at a time, each merge of two chains costs the number of chains.
  std::vector<Molecule::NewBond> bonds;
  bonds.reserve(record.bonds.size());
  for (const ::model::MoleculeBond& b : record.bonds)
    bonds.push_back({molecule->getAtom(static_cast<std::size_t>(b.atom1 - 1)),
                     molecule->getAtom(static_cast<std::size_t>(b.atom2 - 1)),
                     b.type >= SINGLEBOND && b.type <= AROMBOND ? b.type : NOBOND});
  molecule->addBondsInOrder(bonds);
  // MOL2 stores no formal charges: they follow from the bond orders, which must be whole (no
  // "ar") before they can be counted; a "charge" attribute gives an atom's own.
  molecule->kekulize();
  for (const auto& atom : molecule->getAtoms()) {
    const std::size_t i = atom->getIndex();
    const int charge =
        fields.chargeGiven[i] ? record.atoms[i].formalCharge : atom->computeFormalCharge();
    if (charge != atom->getFormalCharge()) atom->setFormalCharge(charge);
    if (fields.isotopes[i] >= 0) atom->setIsotope(fields.isotopes[i]);
  }
  // Again: a charge from the attributes may change which bonds can be double.
  molecule->kekulize();
  return molecule;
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
  // Line numbers count per stream, and start over when a stream is read from its beginning.
  if (&in != m_countedStream || in.tellg() == std::streampos(0)) {
    m_countedStream = &in;
    m_linesRead = 0;
  }
  // The record's lines up to the next record's header: the stream goes on strictly after this
  // record also when it fails, so a failing record is never read again.
  std::string text;
  int lines = 0;
  if (!molfile::takeMol2Record(in, text, lines)) return nullptr;
  const int before = m_linesRead;
  m_linesRead += lines;
  ::model::MoleculeData record;
  molfile::Mol2AtomFields fields;
  std::map<std::size_t, std::string> chargeNotes;
  molfile::Mol2ReadOptions rules;
  rules.requireMoleculeTypes = true;
  rules.noChargesIgnoresColumn = true;
  rules.unknownBondType = SINGLEBOND;
  rules.refuseOtherBondTypes = true;
  rules.perceiveFormalCharges = false;
  rules.mostAtoms = AtomCountLimit::atomsAllowed();
  rules.zeroedCharge = [&chargeNotes](std::size_t atom, const std::string& charge, bool number) {
    const std::string which = std::to_string(atom);
    chargeNotes[atom] =
        number ? "Partial charge " + charge + " for atom n:o " + which +
                     " is out of range (at most 10000 in size). Setting partial charge to 0.0."
               : "Error reading partial charge for atom n:o " + which +
                     ". Setting partial charge to 0.0.";
  };
  const auto title = [&record] {
    return record.title.find("****") != std::string::npos ? std::string("UNTITLED") : record.title;
  };
  try {
    molfile::LineSource source(::model::ReadInput::ofText("", text));
    (void)molfile::readMol2Record(source, record, generatorElementNames(), &fields, rules);
    return buildMolecule(record, fields, chargeNotes, warn);
  } catch (const ::model::ParseError& fault) {
    // The text's own name is empty: its message opens ":<line>: "; the line is the file's.
    const std::string what = fault.what();
    const std::size_t reason = what.find(": ");
    warn("Exception while parsing MOL2 file: " + title() + ": line " +
         std::to_string(before + fault.line()) + ": " +
         (reason == std::string::npos ? what : what.substr(reason + 2)));
  } catch (const std::exception& error) {
    warn("Exception while parsing MOL2 file: " + title() + ": " + error.what());
  }
  return nullptr;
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

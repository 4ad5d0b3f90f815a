// PDB models are read and written by the one stack's PDB reader and writer
// (molfile/pdb_format.h); this format converts the record to the generator's molecule, adds the
// header's quality figures as data items and perceives the bonds from the geometry.
#include "conformer/formats/pdb_format.h"

#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "conformer/formats/line_readers.h"
#include "conformer/formats/molecule_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"
#include "molfile/pdb_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

std::string dataValue(double value) {
  return ::model::printfGeneral(value, 17);
}

// The figures of the header as data items: R free, the resolution and the diffraction-component
// precision index, which needs every factor (one missing, 0, leaves it out).
void addFigures(const molfile::PdbFigures& h, Molecule& molecule) {
  if (h.rFree != 0) molecule.getData("Rfree").push_back(dataValue(h.rFree));
  if (h.resolution != 0) molecule.getData("resolution").push_back(dataValue(h.resolution));
  const double r = h.rFree != 0 ? h.rFree : h.rValue;
  const double product =
      h.symmetryOperators * r * h.a * h.b * h.c * h.alpha * h.beta * h.gamma * h.reflections;
  if (product == 0) return;
  const double ca = std::cos(h.alpha), cb = std::cos(h.beta), cg = std::cos(h.gamma);
  const double volume =
      h.a * h.b * h.c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  const double atoms = static_cast<double>(molecule.getNumberOfAtoms());
  // 2.2 N^(1/2) (V / symmetry operators)^(1/3) reflections^(-5/6) R, with N the atom count.
  const double dpi = 2.2 * std::sqrt(atoms) * std::cbrt(volume / h.symmetryOperators) *
                     std::pow(h.reflections, -5.0 / 6.0) * r;
  molecule.getData("DPI(Goto)").push_back(dataValue(dpi));
}

}  // namespace

FormatPDB::FormatPDB() : FileFormat("pdb") {}

bool FormatPDB::detect(std::istream& in) {
  return anyLeadingLineUpper(in, 500, molfile::isPdbStructureLine);
}

std::unique_ptr<Molecule> FormatPDB::read(std::istream& in, const WarningSink& sink) {
  molfile::PdbModel model;
  molfile::PdbFault fault;
  // Past the atoms a molecule may take the reading stops, and building the molecule refuses it.
  switch (molfile::readPdbModel(in, molfile::builtInElementNames(), model, fault,
                                AtomCountLimit::atomsAllowed())) {
    case molfile::PdbReadResult::end:
      return nullptr;
    case molfile::PdbReadResult::fault:
      if (sink)
        sink("Exception while parsing PDB file on line " + std::to_string(fault.line) + ":\n" +
             fault.title + ": " + fault.reason);
      return nullptr;
    case molfile::PdbReadResult::model:
      break;
  }
  std::unique_ptr<Molecule> molecule = fromRecord(model.molecule, kGeneratorElementCount - 1);
  // The generator names an atom by its element and number; an atom of no element by its number.
  for (const auto& atom : molecule->getAtoms())
    atom->setName((atom->getElement() > 0 ? getElementSymbol(atom->getElement()) : "") +
                  std::to_string(atom->getIndex() + 1));
  addFigures(model.figures, *molecule);
  // A protein file's negative charges are only kept next to a positive one (salt bridges).
  perceiveBondsAndCharges(molecule.get(), true);
  return molecule;
}

void FormatPDB::write(Molecule* molecule, std::ostream& out, const WarningSink& sink) {
  if (!molecule || out.fail()) return;
  ::model::MoleculeData record = toRecord(*molecule, generatorElementNames());
  // Every atom a hetero atom of residue 1 ("UNK") of chain A, named by its element.
  for (::model::MoleculeAtom& a : record.atoms) {
    std::string label = a.element > 0 ? std::string(a.symbol) : getElementSymbol(0);
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    a.atomName = std::string(label.size() < 4 ? 4 - label.size() : 0, ' ') + label;
    a.residueName = "UNK";
    a.chain = "A";
    a.residueNumber = "1";
    a.hetero = true;
    a.recordGiven = true;
  }
  molfile::PdbLayout layout;
  layout.titleWidth = 59;
  layout.author = false;
  layout.chainEnds = false;
  layout.masterRecord = true;
  layout.wideCharges = true;
  try {
    out << molfile::pdbText(record, generatorElementNames(), layout);
  } catch (const std::runtime_error& e) {
    // A coordinate wider than its columns would shift every field after it.
    if (sink) sink(molecule->getName() + ": " + e.what());
  }
}

}  // namespace conformer::formats

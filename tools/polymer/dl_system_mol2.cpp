// TDLSystem::ReadMol2 and TDLSystem::WriteMol2, through the suite's one MOL2 reader and writer.
#include <optional>

#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/work_budget.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/replacing_file.h"

namespace polymer {
namespace {

// Tripos writes "****" for a text field that has no value; an empty residue name written
// as nothing would shift the charge into the residue column for every reader.
constexpr const char* kNoResidue = "****";

// The system file's shape, as the tools have always written it: wide columns with 15 decimals
// as C's printf writes them, the residues as substructures by name, the type lines as the
// system keeps them, the backbone record also when it is empty, and CR LF line ends.
molfile::Mol2Layout systemLayout(const TDLSystem& system) {
  molfile::Mol2Layout layout;
  molfile::Mol2Columns& columns = layout.columns;
  columns.counts = 0;
  columns.atomNumber = 9;
  columns.atomName = 9;
  columns.coordinate = 25;
  columns.coordinateDecimals = 15;
  columns.type = 5;
  columns.substructureId = 4;
  columns.substructureGap = 1;
  columns.charge = 25;
  columns.bondNumber = 9;
  columns.bondAtom = 9;
  columns.bondType = 3;
  columns.recordId = 4;
  columns.recordName = 10;
  columns.recordNameRight = true;
  columns.recordRoot = 9;
  columns.boxHeaderIndented = true;
  columns.boxFlag = 9;
  columns.boxNumber = 25;
  columns.boxDecimals = 15;
  columns.printfNumbers = true;
  layout.untitled.clear();
  layout.moleculeType = system.molType;
  layout.chargeType = system.chargeType;
  layout.emptyHeaderLines = 2;
  layout.leastBackbone = 0;
  layout.formalCharges = false;
  layout.lineEnd = "\r\n";
  layout.chargeTexts = system.chargeTexts(15);
  layout.substructuresByName = true;
  return layout;
}

}  // namespace

bool TDLSystem::ReadMol2(const std::string& path, const Console& console) {
  std::optional<molfile::LineSource> in;
  try {
    in.emplace(model::ReadInput(path));
  } catch (const model::FileError&) {
    console.message("Failed to open " + path + ".");
    return false;
  }
  console.progress("Reading file " + path + " ... ");
  molfile::Mol2ReadOptions options;
  // The chain builders join units through the first three and the last three backbone atoms.
  options.leastBackbone = 3;
  options.mostCountedAtoms = model::kMostSystemAtoms;
  // The system keeps no formal charges and takes each bond's type from its text.
  options.perceiveFormalCharges = false;
  model::MoleculeData m;
  molfile::Mol2AtomFields fields;
  try {
    // Each molecule of the file replaces the one before: the last one is the system.
    model::MoleculeData next;
    molfile::Mol2AtomFields nextFields;
    bool any = false;
    while (
        molfile::readMol2Record(*in, next, molfile::builtInElementNames(), &nextFields, options)) {
      m = std::move(next);
      fields = std::move(nextFields);
      any = true;
    }
    // A refused file leaves the system as it was; a read one starts from no cell.
    origin = {};
    cell = std::vector<TDLVector>(3);
    // A file without a molecule record leaves the system's atoms as they were: the tools then
    // say that it holds no atoms, in their own words.
    if (!any) {
      console.progress("");
      return true;
    }
  } catch (const model::ParseError& error) {
    // The reader's message names the file and the line.
    console.message(std::string("Error : ") + error.what());
    return false;
  } catch (const model::FileError& error) {
    console.message(std::string("Error : ") + error.what());
    return false;
  }

  console.progress("Number of Atoms : " + std::to_string(m.atoms.size()));
  console.progress("Number of Bonds : " + std::to_string(m.bonds.size()));
  name = m.title;
  molType = std::move(fields.moleculeType);
  chargeType = std::move(fields.chargeType);
  // Atoms and bonds are filled in place; what the file has no field for (the removed mark)
  // stays as it was. The texts are moved out of the fields, not copied.
  atoms.resize(m.atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    TDLAtom& atom = atoms[i];
    const model::MoleculeAtom& read = m.atoms[i];
    atom.pos = {read.x, read.y, read.z};
    atom.triposType = std::move(fields.types[i]);
    atom.type = TDLAtom::TriposStr2Type(atom.triposType);
    std::string& residue = fields.substructureNames[i];
    if (residue == kNoResidue)
      atom.residue.clear();
    else
      atom.residue = std::move(residue);
    atom.charge = read.charge;
  }
  bonds.resize(m.bonds.size());
  for (std::size_t j = 0; j < bonds.size(); ++j) {
    // The file counts atoms from 1; the system from 0.
    bonds[j].atom1 = m.bonds[j].atom1 - 1;
    bonds[j].atom2 = m.bonds[j].atom2 - 1;
    bonds[j].type = TDLBond::TriposStr2Type(fields.bondTypes[j]);
  }
  if (m.cell.set) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const std::string& flag = m.cell.periodic[axis];
      boundary[axis] = flag == "p" ? 2 : flag == "f" ? 1 : 0;
    }
    origin = m.cell.origin;
    SetCell(m.cell.vectors[0], m.cell.vectors[1], m.cell.vectors[2]);
  }
  // Backbone atoms are stored 0-based, like the bonds, after any the system held.
  for (int number : m.backbone) backbone.push_back(number - 1);
  console.progress("");
  return true;
}

bool TDLSystem::WriteMol2(const std::string& path, const Console& console) const {
  ReplacingFile file;
  if (!file.open(path)) {
    console.message("Failed to open output file.");
    // Which file, and why: a missing folder, a link that names no file.
    if (!file.why().empty()) console.message(path + ": " + file.why());
    return false;
  }
  console.progress("Writing file " + path + " ... ");
  requireTypedAtoms(*this);

  molfile::Mol2Layout layout = systemLayout(*this);
  model::MoleculeData m;
  m.title = name;
  m.atoms.resize(atoms.size());
  layout.types.reserve(atoms.size());
  layout.substructureNames.reserve(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const TDLAtom& atom = atoms[i];
    model::MoleculeAtom& a = m.atoms[i];
    a.x = atom.pos.x;
    a.y = atom.pos.y;
    a.z = atom.pos.z;
    // Atoms are named by their element alone.
    a.atomName = TDLAtom::GetSymbolFromType(atom.type);
    layout.types.push_back(TDLAtom::Type2TriposStr(atom.type));
    layout.substructureNames.push_back(atom.residue.empty() ? kNoResidue : atom.residue);
  }
  m.bonds.reserve(bonds.size());
  layout.bondTypes.reserve(bonds.size());
  for (const TDLBond& bond : bonds) {
    m.bonds.push_back({bond.atom1 + 1, bond.atom2 + 1, 1});
    layout.bondTypes.push_back(TDLBond::Type2TriposStr(bond.type));
  }
  // A first cell vector of zero length is no cell.
  if (Dot(cell[0], cell[0]) > 0.0) {
    m.cell.set = true;
    m.cell.origin = origin;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      m.cell.vectors[axis] = cell[axis];
      // "n" for an axis without a boundary; the reader takes any other word alike.
      m.cell.periodic[axis] = boundary[axis] == 1 ? "f" : boundary[axis] == 2 ? "p" : "n";
    }
  }
  for (int32_t entry : backbone) m.backbone.push_back(entry + 1);
  file.stream() << molfile::mol2Text(m, molfile::builtInElementNames(), layout);
  if (!file.commit()) {
    console.message("Failed to write " + path + ".");
    // The file and the system's reason ("No space left on device").
    console.message(path + ": " + file.why());
    return false;
  }
  return true;
}

}  // namespace polymer

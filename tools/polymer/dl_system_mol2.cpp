// TDLSystem::ReadMol2 and TDLSystem::WriteMol2, through the suite's one MOL2 reader and writer.
#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "model/exact_charges.h"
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
  layout.substructuresByName = true;
  return layout;
}

// The system's atoms and bonds as the writer asks for them, each field made as its line is
// written: only the charges' rounding (a whole number of units per molecule) and each atom's
// residue are worked out ahead for the whole system.
class SystemSource final : public molfile::Mol2Source {
 public:
  explicit SystemSource(const TDLSystem& system) : m_system(system) {
    m_header.title = system.name;
    // A first cell vector of zero length is no cell.
    if (Dot(system.cell[0], system.cell[0]) > 0.0) {
      m_header.cell.set = true;
      m_header.cell.origin = system.origin;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        m_header.cell.vectors[axis] = system.cell[axis];
        // "n" for an axis without a boundary; the reader takes any other word alike.
        const int boundary = system.boundary[axis];
        m_header.cell.periodic[axis] = boundary == 1 ? "f" : boundary == 2 ? "p" : "n";
      }
    }
    for (int32_t entry : system.backbone) m_header.backbone.push_back(entry + 1);
    m_units = system.chargeUnits(kDecimals);
  }

  const model::MoleculeData& header() const override { return m_header; }
  std::size_t atomCount() const override { return m_system.atoms.size(); }
  std::size_t bondCount() const override { return m_system.bonds.size(); }
  // The residues as substructures by name.
  std::vector<molfile::Mol2Substructure> substructures(std::vector<int>& ofAtom) const override {
    return molfile::mol2SubstructuresByName(
        m_system.atoms.size(),
        [&](std::size_t i) {
          const std::string& residue = m_system.atoms[i].residue;
          return residue.empty() ? std::string_view(kNoResidue) : std::string_view(residue);
        },
        ofAtom);
  }
  molfile::Mol2AtomOut atom(std::size_t i) override {
    const TDLAtom& atom = m_system.atoms[i];
    molfile::Mol2AtomOut out;
    // Atoms are named by their element alone.
    m_name = TDLAtom::GetSymbolFromType(atom.type);
    out.name = m_name;
    out.x = atom.pos.x;
    out.y = atom.pos.y;
    out.z = atom.pos.z;
    return out;
  }
  std::string_view type(std::size_t i) override {
    m_text = TDLAtom::Type2TriposStr(m_system.atoms[i].type);
    return m_text;
  }
  std::string_view chargeText(std::size_t i) override {
    m_text = model::chargeUnitsText(m_units[i], kDecimals);
    return m_text;
  }
  molfile::Mol2BondOut bond(std::size_t i) override {
    const TDLBond& bond = m_system.bonds[i];
    m_text = TDLBond::Type2TriposStr(bond.type);
    // The file counts atoms from 1; the system from 0.
    return {bond.atom1 + 1, bond.atom2 + 1, m_text};
  }

 private:
  // The charges' decimals, as many as a double holds.
  static constexpr int kDecimals = 15;
  const TDLSystem& m_system;
  model::MoleculeData m_header;
  std::vector<long long> m_units;
  std::string m_name, m_text;
};

// The system's atoms and bonds as the reader hands them over, built in lists of their own so
// that a refused file leaves the system as it was; each record of the file replaces the one
// before.
class SystemSink final : public molfile::Mol2Sink {
 public:
  std::vector<TDLAtom> atoms;
  std::vector<TDLBond> bonds;
  std::string moleculeType, chargeType;
  // The tool's own refusal of a bond type, told once the file has read.
  std::exception_ptr badBond;

  void start() override {
    atoms.clear();
    bonds.clear();
    moleculeType.clear();
    chargeType.clear();
    badBond = nullptr;
  }
  void reserve(std::size_t atomCount, std::size_t bondCount) override {
    atoms.reserve(atomCount);
    bonds.reserve(bondCount);
  }
  void moleculeTypes(const std::string& molecule, const std::string& charge) override {
    moleculeType = molecule;
    chargeType = charge;
  }
  void atom(const molfile::Mol2AtomLine& line) override {
    TDLAtom& atom = atoms.emplace_back();
    atom.pos = {line.x, line.y, line.z};
    atom.triposType = line.type;
    atom.type = TDLAtom::TriposStr2Type(atom.triposType);
    if (line.substructureName != kNoResidue) atom.residue = line.substructureName;
    atom.charge = line.charge;
  }
  void bond(const model::MoleculeBond& bond, std::string_view text) override {
    // The file counts atoms from 1; the system from 0.
    TDLBond& kept = bonds.emplace_back();
    kept.atom1 = bond.atom1 - 1;
    kept.atom2 = bond.atom2 - 1;
    m_text = text;
    try {
      kept.type = TDLBond::TriposStr2Type(m_text);
    } catch (const FatalError&) {
      if (!badBond) badBond = std::current_exception();
    }
  }

 private:
  std::string m_text;
};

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
  SystemSink read;
  try {
    // Each molecule of the file replaces the one before: the last one is the system.
    model::MoleculeData next;
    bool any = false;
    while (molfile::readMol2Record(*in, next, read, options)) {
      m = std::move(next);
      any = true;
    }
    // A file without a molecule record leaves the system's atoms as they were: the tools then
    // say that it holds no atoms, in their own words.
    if (!any) {
      origin = {};
      cell = std::vector<TDLVector>(3);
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
  // A bond type the tools have no code for refuses the file, which leaves the system as it was.
  if (read.badBond) std::rethrow_exception(read.badBond);

  // A read file starts from no cell.
  origin = {};
  cell = std::vector<TDLVector>(3);
  console.progress("Number of Atoms : " + std::to_string(read.atoms.size()));
  console.progress("Number of Bonds : " + std::to_string(read.bonds.size()));
  name = m.title;
  molType = std::move(read.moleculeType);
  chargeType = std::move(read.chargeType);
  // What the file has no field for (the removed mark) stays as it was for the atoms the system
  // held.
  for (std::size_t i = 0; i < std::min(atoms.size(), read.atoms.size()); ++i)
    read.atoms[i].removed = atoms[i].removed;
  atoms = std::move(read.atoms);
  bonds = std::move(read.bonds);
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

  SystemSource source(*this);
  molfile::writeMol2(file.stream(), source, molfile::builtInElementNames(), systemLayout(*this));
  if (!file.commit()) {
    console.message("Failed to write " + path + ".");
    // The file and the system's reason ("No space left on device").
    console.message(path + ": " + file.why());
    return false;
  }
  return true;
}

}  // namespace polymer

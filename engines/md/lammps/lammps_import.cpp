#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_data.h"
#include "model/element_table.h"
#include "model/line_ends.h"

namespace lammps {

fileio::FormatReadResult lammpsDataReadResult(const std::string& path) {
  TLammpsData data = TLammpsData::parse(model::ReadFileBytes(path), path);
  // The molecule comes in PDB mode with the residues the GROMACS export of the file gives,
  // so the .gro of a run names every atom.
  data.DivideMol();
  fileio::MoleculeData m;
  m.hasCharges = data.sAtomStyle == "charge" || data.sAtomStyle == "full";
  m.hasResidues = true;
  m.atoms.reserve(data.Atom.size());
  for (const TLammpsAtom& a : data.Atom) {
    fileio::MoleculeAtom atom;
    atom.element = a.iType;
    if (a.iType >= 0 && a.iType <= model::kLastElementIndex)
      atom.symbol = model::ElementSymbol[a.iType];
    atom.x = a.vPos.x;
    atom.y = a.vPos.y;
    atom.z = a.vPos.z;
    atom.charge = a.dCharge;
    atom.residueName = "UNK";
    // The reader counts molecules and atoms from 0; residues and the store's atoms count from 1.
    atom.residueNumber = std::to_string(a.iMol + 1);
    atom.atomName = atom.symbol;
    m.atoms.push_back(std::move(atom));
  }
  for (int k = 0; k < data.GetNbond(); ++k)
    m.bonds.push_back({data.Bond[static_cast<std::size_t>(2 * k)] + 1,
                       data.Bond[static_cast<std::size_t>(2 * k + 1)] + 1, 1});
  m.cell.set = true;
  m.cell.vectors = data.Cell;
  // A data file does not say; periodic on all axes is LAMMPS's default boundary.
  m.cell.periodic = {"p", "p", "p"};
  fileio::FormatReadResult result;
  result.molecule = std::move(m);
  return result;
}

}  // namespace lammps

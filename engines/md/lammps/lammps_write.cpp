#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/dpd_potential.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_data.h"
#include "fileio/atomic_file.h"
#include "model/run_time_text.h"

namespace lammps {

DataFileTypes dataFileTypes(const std::vector<std::string>& labels, const std::string& units,
                            const dpd::DPDPotentialHolder* dpdPotential,
                            const std::function<void(const std::string&)>& warnings) {
  const bool lj = units == "lj";
  DataFileTypes types;
  types.labels = labels;
  for (const std::string& label : labels) {
    // Beads take their mass from the DPD potential, atoms their element's.
    const double mass = lj ? (dpdPotential ? dpdPotential->GetMass(label, warnings) : -1.0)
                           : md::TMD::GetAtomMass(label, warnings);
    // An element's unknown type has told warnings why; the data file stops here.
    if (mass < 0) throw UnknownAtomError("Failed to write data file. Unknown atom " + label);
    types.masses.push_back(mass);
  }
  return types;
}

std::string writeOwnDataFile(const md::MdSystem& system, const DataFileTypes& types,
                             const std::string& path, const std::string& units,
                             const std::string& atomStyle,
                             const dpd::DPDPotentialHolder* dpdPotential,
                             const std::function<void(const std::string&)>& warnings) {
  const bool lj = units == "lj";
  LammpsDataInput in;
  // Only DPD systems (lj units) carry their bonds in the data file.
  in.withBonds = lj;
  in.atomStyle = atomStyle;
  in.typeLabels = types.labels;
  in.typeMasses = types.masses;
  if (lj && dpdPotential) {
    // One pair_coeff per pair i <= j, as LAMMPS wants each pair once.
    for (std::size_t i = 0; i < in.typeLabels.size(); ++i)
      for (std::size_t j = i; j < in.typeLabels.size(); ++j)
        in.pairCoeffs.push_back(
            dpdPotential->GetPairCoeff(in.typeLabels[i], in.typeLabels[j], warnings));
    in.bondCoeff = dpdPotential->GetBondCoeff();
  }
  const model::MoleculeCell& cell = system.cell;
  // LAMMPS's box: lo at the cell's origin, hi along the diagonal, tilts from b and c.
  in.lo = cell.origin;
  in.hi = {cell.origin.x + cell.vectors[0].x, cell.origin.y + cell.vectors[1].y,
           cell.origin.z + cell.vectors[2].z};
  in.tilt = !md::isCuboidCell(cell.vectors[0], cell.vectors[1], cell.vectors[2]);
  in.xy = cell.vectors[1].x;
  in.xz = cell.vectors[2].x;
  in.yz = cell.vectors[2].y;
  in.atoms.reserve(system.atoms.size());
  for (const md::MdAtom& atom : system.atoms) {
    LammpsDataInput::Atom a;
    // The type list ignores case, so the label is found the same way.
    // LAMMPS counts types from 1.
    for (std::size_t t = 0; t < in.typeLabels.size(); ++t)
      if (model::UpperCase(in.typeLabels[t]) == model::UpperCase(atom.symbol))
        a.type = static_cast<int>(t) + 1;
    a.molecule = atom.molecule;
    a.charge = atom.charge;
    a.pos = atom.pos;
    in.atoms.push_back(a);
  }
  in.bonds = system.bonds;
  fileio::writeFileAtomically(path, lammpsDataText(in));
  return path;
}

std::string writeOwnDataFile(const md::MdSystem& system, const std::string& path,
                             const std::string& units, const std::string& atomStyle,
                             const dpd::DPDPotentialHolder* dpdPotential,
                             const std::function<void(const std::string&)>& warnings) {
  return writeOwnDataFile(system,
                          dataFileTypes(md::atomTypeList(system), units, dpdPotential, warnings),
                          path, units, atomStyle, dpdPotential, warnings);
}

}  // namespace lammps

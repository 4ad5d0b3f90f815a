#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/dpd_potential.h"
#include "engines/md/lammps/cell_frame.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_data.h"
#include "fileio/atomic_file.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_molecules.h"

namespace lammps {

std::string writeOwnDataFile(const std::string& path, const std::string& units,
                             const std::string& atomStyle,
                             const dpd::DPDPotentialHolder* dpdPotential,
                             const std::function<void(const std::string&)>& warnings) {
  const bool lj = units == "lj";
  LammpsDataInput in;
  // Only DPD systems (lj units) carry their bonds in the data file.
  in.withBonds = lj;
  in.atomStyle = atomStyle;
  in.typeLabels = md::TMD::GetAtomTypeList();
  for (const std::string& label : in.typeLabels) {
    // Beads take their mass from the DPD potential, atoms their element's.
    const double mass = lj ? (dpdPotential ? dpdPotential->GetMass(label, warnings) : -1.0)
                           : md::TMD::GetAtomMass(label, warnings);
    // An element's unknown type has told warnings why; the data file stops here.
    if (mass < 0) throw UnknownAtomError("Failed to write data file. Unknown atom " + label);
    in.typeMasses.push_back(mass);
  }
  if (lj && dpdPotential) {
    // One pair_coeff per pair i <= j, as LAMMPS wants each pair once.
    for (std::size_t i = 0; i < in.typeLabels.size(); ++i)
      for (std::size_t j = i; j < in.typeLabels.size(); ++j)
        in.pairCoeffs.push_back(
            dpdPotential->GetPairCoeff(in.typeLabels[i], in.typeLabels[j], warnings));
    in.bondCoeff = dpdPotential->GetBondCoeff();
  }
  const md::TVector3 origin = md::CellOrigin();
  // LAMMPS's box: lo at the cell's origin, hi along the diagonal, tilts from b and c.
  in.lo = origin;
  in.hi = {origin.x + md::CellA().x, origin.y + md::CellB().y, origin.z + md::CellC().z};
  in.tilt = !md::TMD::IsCuboidCell();
  in.xy = md::CellB().x;
  in.xz = md::CellC().x;
  in.yz = md::CellC().y;
  model::MoleculeStore& s = model::Store();
  // The bond style numbers the molecules, so they are found first.
  if (atomStyle == "bond") model::SplitIntoMolecules();
  {
    const CellFrame frame;
    const int n = model::moleculeAtomCount();
    for (int i = 1; i <= n; ++i) {
      LammpsDataInput::Atom a;
      // The type list ignores case, so the label is found the same way.
      // LAMMPS counts types from 1.
      for (std::size_t t = 0; t < in.typeLabels.size(); ++t)
        if (model::UpperCase(in.typeLabels[t]) == model::UpperCase(s.AtomSymbol[i]))
          a.type = static_cast<int>(t) + 1;
      a.molecule = s.AtomMolecule[i];
      a.charge = model::GetAtomCharge(i);
      a.pos = {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
      in.atoms.push_back(a);
    }
    for (int k = 1; k <= s.BondCount; ++k)
      if (s.BondAtom1[k] <= n && s.BondAtom2[k] <= n)
        in.bonds.emplace_back(s.BondAtom1[k], s.BondAtom2[k]);
  }
  fileio::writeFileAtomically(path, lammpsDataText(in));
  return path;
}

}  // namespace lammps

#include "engines/md/amber/amber_import.h"

#include <stdexcept>
#include <vector>

#include "engines/md/amber/amber_files.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/paths.h"

namespace amber {

std::array<TVector3, 3> amberBoxVectors(const TVector3& lengths, const TVector3& angles) {
  std::vector<TVector3> v;
  md::TMD::AngleToVector(lengths, angles, v);
  return {v[0], v[1], v[2]};
}

fileio::MoleculeData amberCrdMolecule(const std::string& crdPath, const std::string& topology) {
  if (topology.empty() || !model::FileExists(topology))
    throw std::runtime_error(
        "ERROR: Topology file for Amber is not properly specified. Select from "
        "\"MD>Amber>sander Keywords Setup.\"");
  // A bad file throws its reader's error, the summary above the file and line.
  const TAmberCrd crd = TAmberCrd::Create(crdPath);
  if (!crd.IsValid()) throw std::runtime_error("ERROR: failed to load crd file.");
  const TAmberPrmtop top = TAmberPrmtop::Create(topology);
  if (!top.IsValid()) throw std::runtime_error("ERROR: failed to load prmtop file.");
  if (crd.GetNatom() != top.GetNatom())
    throw std::runtime_error("ERROR: numbers of atoms are not match between crd and prmtop files.");
  if (!top.HasCell() && !crd.bHasCellParam)
    throw std::runtime_error("ERROR: cell information was not found in both crd and prmtop files.");
  // Without the coordinate file's angles only a right-angled topology box can be drawn.
  if (!crd.bHasCellParam && top.AmbBoxType != AmbBoxTypeOrthorombic)
    throw std::runtime_error("ERROR: Only orthorombic cell is supported.");
  fileio::MoleculeData m;
  m.hasResidues = true;
  m.atoms.reserve(crd.Atom.size());
  std::size_t r = 0;
  for (std::size_t i = 1; i <= crd.Atom.size(); ++i) {
    // RESIDUE_POINTER gives each residue's first atom, counted from 1.
    if (r + 1 < top.Res.size() && static_cast<int>(i) == top.Res[r + 1].ResiduePointer) ++r;
    fileio::MoleculeAtom a;
    a.element = top.Atom[i - 1].AtomicNumber;
    a.symbol = model::ElementSymbol[a.element];
    a.x = crd.Atom[i - 1].Pos.x;
    a.y = crd.Atom[i - 1].Pos.y;
    a.z = crd.Atom[i - 1].Pos.z;
    a.residueNumber = std::to_string(r + 1);
    if (r < top.Res.size()) a.residueName = top.Res[r].ResidueLabel;
    a.atomName = top.Atom[i - 1].AtomName;
    m.atoms.push_back(std::move(a));
  }
  const std::array<TVector3, 3> v = crd.bHasCellParam ? amberBoxVectors(crd.Cell, crd.CellAng)
                                                      : amberBoxVectors(top.Cell, {90, 90, 90});
  m.cell.set = true;
  // Amber's boxes start at the origin.
  m.cell.origin = {0, 0, 0};
  m.cell.vectors = v;
  m.cell.periodic = {"p", "p", "p"};
  return m;
}

}  // namespace amber

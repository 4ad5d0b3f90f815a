#include <map>

#include "engines/md/cell/md_cell.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "fileio/atomic_file.h"
#include "model/molecule_store.h"
#include "model/pdb_atom_tag.h"
#include "model/store_editing.h"
#include "model/store_molecules.h"

namespace gromacs {

fileio::FormatReadResult groReadResult(const std::string& path) {
  const TGro gro = readGroFile(path);
  fileio::MoleculeData m;
  m.title = gro.sComment;
  m.hasResidues = true;
  m.atoms.reserve(gro.GroAtom.size());
  // A box of solvent repeats a handful of residue and atom names a million times.
  std::map<std::pair<std::string, std::string>, std::pair<std::string, int>> elements;
  for (int i = 0; i < gro.GetNatom(); ++i) {
    const TGroAtom& g = gro.GroAtom[static_cast<std::size_t>(i)];
    auto [known, added] = elements.try_emplace({g.ResidueName, g.AtomName});
    if (added) known->second = {gro.GetAtom(i), gro.GetIAtm(i)};
    fileio::MoleculeAtom a;
    a.symbol = known->second.first;
    a.element = known->second.second;
    a.x = g.Pos.x;
    a.y = g.Pos.y;
    a.z = g.Pos.z;
    a.residueNumber = g.ResidueNum;
    a.residueName = g.ResidueName;
    a.atomName = g.AtomName;
    m.atoms.push_back(std::move(a));
  }
  m.cell.set = true;
  for (int k = 0; k < 3; ++k) {
    const TVector3& v = gro.Cell[static_cast<std::size_t>(k)];
    m.cell.vectors[static_cast<std::size_t>(k)] = {v.x, v.y, v.z};
  }
  // GROMACS boxes are periodic on every axis.
  m.cell.periodic = {"p", "p", "p"};
  fileio::FormatReadResult result;
  result.molecule = std::move(m);
  // The file names molecules only through residues: the bonds, and with them the molecules
  // that a topology is written for, come from the distances.
  result.commit = [] { model::MakeBondsApartFromLoneResidues(); };
  return result;
}

void TGromacs::ReadGRO(const std::string& path) {
  fileio::storeReadResult(groReadResult(path));
}

void saveGroFile(const std::string& path) {
  model::MoleculeStore& s = model::Store();
  // Dummy atoms have no place in a GROMACS run.
  const auto dummy = [&](int i) { return s.AtomSymbol[i] == "X" || s.AtomSymbol[i] == "Z"; };
  int written = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (!dummy(i)) ++written;
  // Outside PDB mode the molecule number stands as the residue number, so molecules are found
  // first.
  if (!s.PdbMode) model::SplitIntoMolecules();
  std::string out = groHeader(path, written);
  // An atom line is 44 columns and CR LF.
  out.reserve(out.size() + static_cast<std::size_t>(written) * 46);
  const md::TVector3 origin = md::CellOrigin();
  long serial = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (dummy(i)) continue;
    // GROMACS's box starts at 0.
    const md::TVector3 r{s.AtomX[i] - origin.x, s.AtomY[i] - origin.y, s.AtomZ[i] - origin.z};
    // A .gro has no alternate-location column: the residue keeps the name the file gave it.
    const bool fits = s.PdbMode
                          ? appendGroAtomLine(out, s.AtomFlagText[1][i],
                                              model::ResidueNameWithoutAltLoc(s.AtomFlagText[2][i]),
                                              s.AtomFlagText[3][i], ++serial, r)
                          : appendGroAtomLine(out, std::to_string(s.AtomMolecule[i]), "UNK",
                                              s.AtomSymbol[i], ++serial, r);
    if (!fits) throwUnfitCoordinate(path, i);
  }
  // A .gro needs a box line; a 1 nm cube stands in when no cell is set.
  if (md::CellExists)
    out += groBoxLine({md::CellA(), md::CellB(), md::CellC()}, !md::TMD::IsCuboidCell());
  else
    out += "1.0 1.0 1.0";
  out += "\r\n";
  fileio::writeFileAtomically(path, out);
}

void TGromacs::SaveGRO(const std::string& path) {
  saveGroFile(path);
}

}  // namespace gromacs

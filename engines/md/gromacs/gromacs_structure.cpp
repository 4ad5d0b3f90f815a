#include <map>

#include "engines/md/cell/md_cell.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "fileio/atomic_file.h"
#include "model/pdb_atom_tag.h"
#include "model/store_editing.h"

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
  m.cell.vectors = gro.Cell;
  // GROMACS boxes are periodic on every axis.
  m.cell.periodic = {"p", "p", "p"};
  fileio::FormatReadResult result;
  result.molecule = std::move(m);
  // The file names molecules only through residues: the bonds, and with them the molecules
  // that a topology is written for, come from the distances.
  result.commit = [] { model::MakeBondsApartFromLoneResidues(); };
  return result;
}

void writeGroFile(const md::MdSystem& system, const std::string& path) {
  // Dummy atoms have no place in a GROMACS run.
  const auto dummy = [](const md::MdAtom& a) { return a.symbol == "X" || a.symbol == "Z"; };
  int written = 0;
  for (const md::MdAtom& a : system.atoms)
    if (!dummy(a)) ++written;
  std::string out = groHeader(path, written);
  // An atom line is 44 columns and CR LF.
  out.reserve(out.size() + static_cast<std::size_t>(written) * 46);
  const md::TVector3 origin = system.cell.origin;
  long serial = 0;
  for (std::size_t i = 0; i < system.atoms.size(); ++i) {
    const md::MdAtom& a = system.atoms[i];
    if (dummy(a)) continue;
    // GROMACS's box starts at 0.
    const md::TVector3 r = a.pos - origin;
    // Outside PDB mode the molecule number stands as the residue number. A .gro has no
    // alternate-location column: the residue keeps the name the file gave it.
    const bool fits =
        system.pdbMode
            ? appendGroAtomLine(out, a.residueNumber,
                                model::ResidueNameWithoutAltLoc(a.residueName), a.atomName,
                                ++serial, r)
            : appendGroAtomLine(out, std::to_string(a.molecule), "UNK", a.symbol, ++serial, r);
    if (!fits) throwUnfitCoordinate(path, static_cast<int>(i) + 1);
  }
  // A .gro needs a box line; a 1 nm cube stands in when no cell is set.
  const model::MoleculeCell& c = system.cell;
  if (c.set)
    out += groBoxLine(c.vectors, !md::isCuboidCell(c.vectors[0], c.vectors[1], c.vectors[2]));
  else
    out += "1.0 1.0 1.0";
  out += "\r\n";
  fileio::writeFileAtomically(path, out);
}

}  // namespace gromacs

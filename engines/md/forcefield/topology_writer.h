// The GROMACS input of a molecule: per-molecule include topologies (acpype for general
// molecules, pdb2gmx for protein chains), one self-contained .top and the matching .gro.
#pragma once

#include <string>

#include "engines/md/cell/md_system.h"
#include "engines/md/forcefield/ff_setting.h"
#include "engines/md/forcefield/mol_ff_list.h"
#include "fileio/molecule_data.h"

namespace forcefield {

// The include topology itp (folder F, name B) of the general molecule entry of `system` (its
// atoms in their stored orientation, md::MdSystemRequest::storedFrame): B.gro, B.pdb with the
// elements and bonds (our writer), B.mol2 from it through obabel, the molecule's own charges
// into the MOL2 unless acpype assigns them, then B.sh runs acpype.py and copies its .itp to
// itp. A failure, or no itp afterwards, throws md::RunError with its messages.
void GenerateItpAcpype(const TRMolFF& entry, const md::MdSystem& system, const std::string& itp,
                       const TRFFSetting& setting);
// The include topology of a protein chain of `system` through gmx pdb2gmx; its restraints go
// to posre_<I> beside it.
void GenerateItpPdb2gmx(const TRMolFF& entry, const md::MdSystem& system, const std::string& itp,
                        const TRFFSetting& setting);

// The work folder of the .top: <folder>/<name>_top_temp beside it (an earlier one is copied
// aside to the next free numbered name) made afresh; false, with no folder made, for a molecule
// of atomCount < 1. A folder that cannot be moved or made throws
// md::RunError, before the caller has numbered the molecules for WriteTopFile.
bool PrepareTopWorkFolder(const std::string& top, int atomCount);
// Writes the .top (CR LF) of `found` (its molecule numbers found from the bonds) with its
// molecule types copied in and their atom types merged (one line per type; a type two include
// files define differently is refused with both named), in the work folder
// PrepareTopWorkFolder made. The molecules' own files are written from `stored`, the same atoms
// in their stored orientation (md::MdSystemRequest::storedFrame); a PDB-mode system's chain
// links are looked for in `molecule`. The failing step throws md::RunError with its messages;
// a molecule without atoms gives an empty list and writes nothing. Nothing is saved unless
// every entry was parametrised. Returns the molecule list the .top's [ molecules ] follow,
// which WriteGroFile walks the atoms along.
TMolFFList WriteTopFile(const std::string& top, const TRFFSetting& setting,
                        const md::MdSystem& found, const md::MdSystem& stored,
                        const fileio::MoleculeData& molecule);
// The cell of the .gro: the system's, or for one without a cell a cuboid around its atoms with
// the margin sGenerateCell (Å) on every side.
model::MoleculeCell GroCell(const md::MdSystem& system, const TRFFSetting& setting);
// Writes the .gro of `system` (in its stored orientation) that belongs to the .top WriteTopFile
// just wrote with the molecule list `molecules` it returned: positions relative to the origin of
// its GroCell (Å in, nm in the file), refused without a cell unless bGenerateCell allows one, water
// atoms OW HW1 HW2 MW, general molecules and protein chains named from the .top's [ atoms ] (a
// protein atom beyond them keeps its own name), each ion atom named by its molecule. The failing
// step throws md::RunError with its messages; a system without atoms gives false.
bool WriteGroFile(const std::string& gro, const TRFFSetting& setting, const std::string& top,
                  const TMolFFList& molecules, const md::MdSystem& system);

}  // namespace forcefield

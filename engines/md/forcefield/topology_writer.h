// The GROMACS input of the main molecule: per-molecule include topologies (acpype for general
// molecules, pdb2gmx for protein chains), one self-contained .top and the matching .gro.
#pragma once

#include <string>

#include "engines/md/forcefield/ff_setting.h"
#include "engines/md/forcefield/mol_ff_list.h"

namespace forcefield {

// The molecule list of the last topology written; WriteGroFile walks the atoms along it.
extern TMolFFList gMolFF;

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

// Writes the .top (CR LF) with its molecule types copied in and their atom types merged (one
// line per type; a type two include files define differently is refused with both named), in
// a work folder
// <folder>/<name>_top_temp beside it (an earlier one is copied aside to the next free
// numbered name and made afresh). The failing step throws md::RunError with its messages; a
// molecule without atoms gives false. Nothing is saved unless every entry was parametrised.
bool WriteTopFile(const std::string& top, const TRFFSetting& setting);
// Writes the .gro that belongs to the .top WriteTopFile just wrote: positions relative to the
// cell origin (Å in, nm in the file), a cell made around the molecule with the margin
// sGenerateCell when it has none and bGenerateCell allows, water atoms OW HW1 HW2 MW, general
// molecules and protein chains named from the .top's [ atoms ] (a protein atom beyond them
// keeps its own name), each ion atom named by its molecule. The failing step throws
// md::RunError with its messages; a molecule without atoms gives false.
bool WriteGroFile(const std::string& gro, const TRFFSetting& setting, const std::string& top);

// What other subsystems call: both files with the fixed settings (GAFF, AMBER03, the water
// model by atom count, the molecule's own charges, restraints, no generated cell). True when
// both were written; failures as theirs.
bool SaveTopAndGroTemporary(const std::string& sFnameTop, const std::string& sFnameGro);

}  // namespace forcefield

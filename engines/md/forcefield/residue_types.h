// GROMACS's residue-type table (residuetypes.dat) and the protein and ion residue tests of the
// molecule classification.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forcefield {

// The upper-cased residue names of the lines with exactly two fields (split at runs of blanks
// and tabs) whose second field is "Protein", "DNA" or "RNA" (amino) or "Ion" (ion); other
// lines are not residue entries and are passed over.
struct ResidueTypes {
  std::vector<std::string> slAmino, slIon;
};
ResidueTypes parseResidueTypes(std::string_view text);

// Where the table is read in place: $GMXDATA/top/residuetypes.dat when GMXDATA is set, else
// the share/gromacs/top folder beside the gmx found on PATH (Debian keeps it in
// /usr/share/gromacs/top). "" when neither exists.
std::string residueTypesPath();

// False for fewer than three characters; else whether the first three, upper-cased, name a
// protein, DNA or RNA residue.
bool IsProteinResidue(const std::string& residue);
// Whether the whole text, upper-cased, names an ion.
bool IsIonResidue(const std::string& residue);
// The tables are read on first use and kept; a failed reading throws md::RunError "ERROR:
// failed to obtain ${GMXDATA}/top/residuetypes.dat. Gromacs may not be properly installed."
// (or "failed to load" when it cannot be read) and is tried again on the next call.
// Forgets the kept tables (tests, a changed GROMACS).
void resetResidueCaches();

}  // namespace forcefield

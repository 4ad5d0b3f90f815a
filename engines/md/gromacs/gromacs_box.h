// The GROMACS dialog's box arithmetic without windows: the volume and density estimate, the
// molar mass of a solvent .itp, the solvent library, the box of the MD cell, and the restore
// of a work folder.
#pragma once

#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"

namespace gromacs {

// The box and solvents the estimate reads, as the controls hold them.
struct BoxEstimateInput {
  std::string boxType;                                        // "cubic", "triclinic", …
  std::string boxA, boxB, boxC;                               // nm
  std::string anglesBC, anglesCA, anglesAB;                   // degrees
  bool distance = false;                                      // "Distance [nm]" ticked
  double soluteMass = 0;                                      // g/mol: 0 with pdb2gmx
  std::vector<std::pair<std::string, std::string>> solvents;  // enabled, non-empty: name, count
  std::string solventFolder;                                  // the solvent library
};

// "Estimated Volume = V [Å^3]    Density = ρ [g/cm^3]", stars for what cannot be estimated.
// Throws model::FileError when a solvent's .itp cannot be read.
std::string VolumeDensityText(const BoxEstimateInput& input);
// Å³ of the box; not above 0 when the texts give none.
double EstimatedVolume(const BoxEstimateInput& input);

// g/mol of one molecule: the eighth field of each [ atoms ] line before "[ bonds ]" (text after
// ";" dropped), fields that are no number or negative adding nothing.
double SolventItpMass(const std::string& text);
// The same read from a file; throws model::FileError.
double SolventItpFileMass(const std::string& path);

// The box controls that show the MD cell ("cubic" with A, or "triclinic" with three lengths
// and angles), lengths in nm as the shortest general number text.
struct BoxFromCell {
  std::string boxType, boxA, boxB, boxC, anglesBC, anglesCA, anglesAB;
};
// From a cell, which must exist.
BoxFromCell ImportCellBox(const model::MoleculeCell& cell);

// The solvent library beside the programs: "gmx_solvent" in the program folder.
std::string SolventLibraryFolder(const std::string& programFolder);
// The library's solvents: each X with X.gro, X.itp and X_OPLS.itp in the folder, in the
// folder's order; none when the folder cannot be read.
std::vector<std::string> LibrarySolvents(const std::string& library);
// Makes the library and copies into it each solvent left in the program folder (all three
// files present), keeping the library's own files of the same names.
void CollectSolvents(const std::string& programFolder);

// The newest backup D/B_gmx_tmpK of the work folder D/B_gmx_tmp: K, or 0 when
// D/B_gmx_tmp1 does not exist.
int NewestWorkFolderBackup(const std::string& folder, const std::string& base);
// Replaces D/B_gmx_tmp by D/B_gmx_tmpK with filesystem calls on exactly those paths. True when
// D/B_gmx_tmp exists afterwards.
[[nodiscard]] bool RestoreWorkFolder(const std::string& folder, const std::string& base, int k);

}  // namespace gromacs

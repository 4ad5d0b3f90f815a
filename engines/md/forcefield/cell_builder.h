// The MD cell builder without windows: the species of a cell, their MOL2 reader, the box and
// concentration arithmetic, and the GROMACS script that assembles the cell.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/group.h"

namespace forcefield {

struct TMDMol {
  std::string Name;  // "[SOLUTE]", "WATER" or the MOL2 file name with extension
  std::string ff;    // left empty
  std::string Nmol;  // as typed
  std::string Composition;
  std::string Density;            // the concentration shown, "%.3f"
  std::string Nsite;              // atoms of one molecule
  std::string Filename;           // the MOL2 path
  model::TGroup<double> dCharge;  // one molecule's charges in file order
  double dMass = 0;               // g/mol
  bool bInsertRandom = false;
  // One molecule's bonds from the MOL2: atoms from 1 in file order, then the bond type.
  std::vector<std::array<int, 3>> bonds;
};

// The settings "Build" reads from the dialog; lengths in nm, angles in degrees, as typed.
struct CellBuildSettings {
  std::string strWaterModel = "SPC/E";
  std::string strBoxType = "cubic";
  bool bDistance = false, bDensity = true, bBoxSize = false;
  std::string strDistance, strBoxA, strBoxB, strBoxC;
  std::string strAnglesBC = "90.0", strAnglesCA = "90.0", strAnglesAB = "90.0";
  // The Cygwin folder whose bash runs the build script (the settings' CygwinPath).
  std::string cygwinRoot;
};

const std::vector<std::string>& WaterModelStrArray();
const std::vector<std::string>& BoxTypeStrArray();
// 3 for SPC, SPC/E and TIP3P, 4 for TIP4P, 5 for TIP5P, 1 for any other text.
int GetWaterSiteCount(const std::string& model);

// A MOL2 species, read by the one MOL2 reader as hand-written species files are taken (text
// after ";" dropped, a charge that is no number 0): each atom's element from its SYBYL type,
// else its name, and its partial charge. Name, Filename, Nsite, dMass, Composition, dCharge and
// bonds are filled. Throws model::FileError when the file cannot be read, model::ParseError
// (file and line) when it is no MOL2 file or a bond names an atom it does not have.
TMDMol readMol2Species(const std::string& path);

// The main molecule as the "[SOLUTE]" species, and the "WATER" species of count text.
TMDMol soluteSpecies(const fileio::MoleculeData& m);
TMDMol waterSpecies(const std::string& count);

// A number typed in the locale's format; -1 when the text is none, so "below 0" tests reject it.
double numberOrMinus(const std::string& text);

// g/mol: the sum of Nmol x dMass in list order, up to the first unreadable count.
double GetTotalMass(const std::vector<TMDMol>& mols);
// Å³ of the box the settings describe; 0 for an impossible one.
double GetBoxVolume(const CellBuildSettings& settings);
double GetMolarity(const TMDMol& mol, double volume);
double GetWeightPercent(const TMDMol& mol, double totalMass);
double GetMoleFraction(const TMDMol& mol, const std::vector<TMDMol>& mols);
// Every atom's charge of the cell in the order the script writes the atoms; each solute
// molecule's are `soluteCharges`.
model::TGroup<double> GetChargeList(const std::vector<TMDMol>& mols,
                                    const CellBuildSettings& settings,
                                    const std::vector<double>& soluteCharges);

std::string GetOptEditconf(const CellBuildSettings& settings);
std::string GetOptSolvate(const std::vector<TMDMol>& mols, int i,
                          const CellBuildSettings& settings);
std::string GetNsite(const std::vector<TMDMol>& mols, int i, const CellBuildSettings& settings);
// The lines of generate.sh, which runs in the work folder and copies the cell to output.
std::vector<std::string> generateScriptLines(const std::vector<TMDMol>& mols,
                                             const CellBuildSettings& settings,
                                             const std::string& output);

}  // namespace forcefield

namespace forcefield {

// Writes generate.sh into the work folder and runs it through bash there (log generate.log).
// Throws md::RunError unless output exists afterwards: the too-dense note naming the log, or
// the failure that kept the script from running.
void RunGenerateScript(const std::string& folder, const std::vector<TMDMol>& mols,
                       const CellBuildSettings& settings, const std::string& output);
// The start of "Build", before the solute is taken: the checks, the work folder
// <file's base>_builder_tmp beside file (an earlier one kept under the next free number) and
// the cell's charges, each solute molecule's being `soluteCharges`. Throws md::RunError.
struct CellStart {
  std::string folder;             // with no trailing delimiter
  model::TGroup<double> charges;  // every atom's of the cell, in the script's order
};
CellStart StartMDCell(const std::string& file, const std::vector<TMDMol>& mols,
                      const CellBuildSettings& settings, const std::vector<double>& soluteCharges);

// The main molecule as the cell takes it: main.gro is written from system, when there is one
// (the window gives it when the solute heads the list); each solute molecule has atoms atoms
// with the bonds among them (from 1, then the bond type).
struct CellSolute {
  std::optional<md::MdSystem> system;
  int atoms = 0;
  std::vector<std::array<int, 3>> bonds;
};

// The cell the builder made, not yet the main molecule: output.gro as read, its bonds (those
// of the molecules put in: the solute's, each MOL2's, water's O-H, never found by distance),
// each atom's molecule from 1 (entry 0 unused) and its charges in atom order.
struct BuiltCell {
  fileio::FormatReadResult cell;
  std::vector<std::array<int, 3>> bonds;
  std::vector<int> molecule;
  model::TGroup<double> charges;
};

// The rest of "Build": main.gro of the solute, the script, then output.gro, which must hold
// exactly as many atoms as start's charge list ("ERROR: invalid charges" otherwise). Throws
// md::RunError with its messages; the window puts the cell in place only when this returns.
BuiltCell BuildMDCell(const CellStart& start, const std::vector<TMDMol>& mols,
                      const CellBuildSettings& settings, const CellSolute& solute);

}  // namespace forcefield

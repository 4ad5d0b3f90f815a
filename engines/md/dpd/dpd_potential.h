// DPD potential files (.dpdpot): bead species, masses, one harmonic bond and the pair
// repulsions; the in-memory potential the LAMMPS writer asks; the staged edits of the editor.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dpd {

struct TDPDNonbond {
  double Aij = 0;
  double Rcut = 0;
};

struct TDPDBond {
  double K = 0;
  double R0 = 0;
};

struct DPDPotential {
  std::vector<std::string> slSpecies;
  std::vector<std::vector<TDPDNonbond>> Nonbond;  // n x n; entries [i][j] with i <= j used
  TDPDBond Bond;
  std::vector<double> Mass;
};

// A new potential for the species: masses 1.0, every pair Aij 15.0 and Rcut 1.0, K 2.0, R0 0.
DPDPotential defaultPotential(const std::vector<std::string>& species);
// The file text with CR LF line ends and "." as the point.
std::string DPDPotentialText(const DPDPotential& potential);
// Values by line position; numbers that do not convert read as -1. Throws model::ParseError
// naming path and the line for a species count the file is too short for.
DPDPotential parseDPDPotential(std::string_view text, const std::string& path);
// The value as the nearest 32-bit float, as the editor's fields hold it.
double singlePrecision(double value);

// The folder of the potential files in the program folder appPath (with its trailing "/"):
// appPath + "DPDPotentials".
std::string DPDPotentialFolder(const std::string& appPath);
// The *.dpdpot names (without folder) in folder, created when missing; a folder that cannot be
// made throws std::runtime_error("ERROR: failed to obtain list for dpd pot file").
std::vector<std::string> ListDPDPotentialFiles(const std::string& folder);
// "new", "new1", ...: the first name without N.dpdpot and N.dpdpot.tmp, or with N.dpdpot.del.
std::string ProposeNewPotentialName(const std::string& folder);
// A name may be created when neither file exists or a deletion of it is staged.
bool CanCreatePotential(const std::string& folder, const std::string& name);
// At least one *.tmp or *.del in folder.
bool HasStagedChanges(const std::string& folder);
// Deletes every *.tmp and *.del; when any stays, throws std::runtime_error("ERROR: failed to
// clear tmp files in DPDPotentials") once the others are gone.
void DiscardStaged(const std::string& folder);
// What a commit came to: done (true), or the failure for the window to show.
struct StagedCommit {
  std::string failure;  // "ERROR: failed to reflect changes."
  explicit operator bool() const { return failure.empty(); }
};
// Applies the deletion marks, then renames each staged copy over its file (the old one kept as
// .bak until the rename succeeded). Each rename that fails is told to warnings ("ERROR: failed
// to rename <from> to <to>") and the others go on; any failure makes the commit's failure.
[[nodiscard]] StagedCommit CommitStaged(
    const std::string& folder, const std::function<void(const std::string&)>& warnings = {});

// The potential the LAMMPS front end reads, loaded once per path.
class DPDPotentialHolder {
 public:
  // Loads folder/fname unless it is the path loaded last; an unreadable file tells warnings
  // "ERROR: failed to read <path>" (with the reader's reason) and keeps the previous content.
  void LoadPotFile(const std::string& folder, const std::string& fname,
                   const std::function<void(const std::string&)>& warnings = {});
  // A label the potential lacks tells warnings "ERROR: failed to find atom type <label> in
  // <file>" and answers for species 0, as below.
  double GetMass(const std::string& atype,
                 const std::function<void(const std::string&)>& warnings = {}) const;
  // "%25.15f %25.15f %25.15f" of Aij, the dissipative factor 6.7345 and Rcut.
  std::string GetPairCoeff(const std::string& atypei, const std::string& atypej,
                           const std::function<void(const std::string&)>& warnings = {}) const;
  // "%25.15f %25.15f" of K and R0.
  std::string GetBondCoeff() const;

  DPDPotential potential;
  std::string strPotFileCurrent;

 private:
  // The last species of that name; species 0, told to warnings, when there is none.
  int speciesIndex(const std::string& atype,
                   const std::function<void(const std::string&)>& warnings) const;
};

}  // namespace dpd

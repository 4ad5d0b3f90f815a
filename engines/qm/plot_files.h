// The orbital-plot input files every engine listing reader writes (mo_preplot1.txt, for008,
// for008alpha, for008beta, for009, for010) and the readers of mo_preplot1.txt and for010.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

// Orbital coefficients by orbital and basis function, both 1-based.
class CoefficientTable {
 public:
  // Room for rows 1 .. rows and orbitals 1 .. orbitals, all 0.
  void resize(int rows, int orbitals);
  // Room for at least `orbitals` orbitals, the values held kept: for a reader whose tables
  // grow with the orbitals the file prints.
  void growOrbitals(int orbitals);
  int rowCapacity() const { return m_rows; }
  int orbitalCapacity() const { return m_orbitals; }
  // Asserts 1 <= row <= rowCapacity() and 1 <= orbital <= orbitalCapacity().
  double& at(int row, int orbital);
  double at(int row, int orbital) const;

 private:
  int m_rows = 0, m_orbitals = 0;
  std::vector<double> m_values;
};

struct PlotAtom {
  int element = 0;
  double x = 0, y = 0, z = 0;  // Å
};

// What a listing gives the plot files. usedRows/usedOrbitals are the listing's counts (ni
// and nj, nib and njb), never above the tables' capacities.
struct PlotFilesInput {
  std::string basisLabel;  // empty, "OTHERS" or a name such as "6-31G*"
  std::vector<PlotAtom> atoms;
  int homo = 0;
  bool openShell = false;  // betaflag 1
  const CoefficientTable* alpha = nullptr;
  int alphaRows = 0, alphaOrbitals = 0;
  std::string alphaTrailer;  // lines an engine adds after the alpha coefficients (CR LF each)
  const CoefficientTable* beta = nullptr;
  int betaRows = 0, betaOrbitals = 0;
};

// Writes the files into `folder` (CR LF, "." as point), each through a temporary file. A
// closed-shell write removes for008alpha and for008beta of an earlier open-shell listing, so
// a reader of for008beta never takes stale orbitals for this listing's. Throws
// model::FileError when a file cannot be written.
void writePlotFiles(const std::string& folder, const PlotFilesInput& input);
// The coefficient lines of for008: "##0.000000" in 10 columns, eight to a line, the count
// running on across orbitals.
std::string coefficientLines(const CoefficientTable& table, int rows, int orbitals);
// An atom line of for008 and for010.
std::string plotAtomLine(const PlotAtom& atom);

// mo_preplot1.txt as the plot dialog reads it: the one-line layout "HOMO,LUMO" the listing
// readers write, or the grid converter's (HOMO, LUMO, orbital count, alpha and beta electron
// sums, then "number energy" lines, alpha then beta).
struct Preplot {
  int homo = 1, lumo = 2;
  int orbitalCount = 0;  // 0 when the line does not give it
  int alphaSum = 0, betaSum = 0;
  // How many numbers the first line holds: with four or more, the fourth and fifth
  // (alphaSum, betaSum) are an orbital or electron count and its flag.
  int headCount = 0;
  // eV by the orbital's number (index 0 unused); 0 for an orbital the file leaves out.
  std::vector<double> alphaEnergies, betaEnergies;
  int firstOrbital = 0, lastOrbital = 0;  // the alpha orbitals with an energy line
  int firstBetaOrbital = 0, lastBetaOrbital = 0;
};
// Reads `folder`/mo_preplot1.txt; when none exists, writes the default " 1, 2 " and returns
// it. Throws model::ParseError (file and line) on a line that is not numbers or an orbital
// number beyond the count.
Preplot readPreplot(const std::string& folder);
// The atom lines of `folder`/for010 (atomic number in columns 1-2, x, y, z in columns 11-40).
// Throws model::FileError when missing, model::ParseError on a malformed atom line.
std::vector<PlotAtom> readFor010Atoms(const std::string& folder);
// for010 as the plot window loads its molecule: line 1 is the title (empty: nothing is read
// and the result is empty), lines 2 to 5 are skipped, a line beginning " -" ends the list,
// one beginning "**" is skipped, and "99" or the end of the file ends it. The atomic number
// is taken from columns 1-3. Throws model::FileError when missing, model::ParseError on a
// malformed atom line.
std::optional<std::vector<PlotAtom>> readPlotMolecule(const std::string& folder);

}  // namespace qm

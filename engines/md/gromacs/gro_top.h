// TGroTop: a GROMACS topology (.top or .itp) as read: includes, atom types, molecule types and
// the [ molecules ] species; and ReadMdpFile, the run-parameter reader.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gromacs {

// Content lines are kept cleaned: comments after ";" and "#" dropped, blanks collapsed, trimmed.
struct TGroTopMol {
  std::string sMoleculetype;
  std::vector<std::string> slAtoms, slBonds, slPairs, slAngles, slDihedrals, slPosres;
};

struct TGroTop {
  int iNspecies = 0;
  std::vector<std::string> sMoleName;
  std::vector<int> iNmole;  // 999 where the count is not a number
  std::vector<TGroTopMol> GroTopMol;
  // The distinct #include paths in order of first appearance (included files are not read),
  // and those not inside a force-field folder (no ".ff/" in them).
  std::vector<std::string> slIncludeFiles, slIncludedSolvent;
  std::vector<std::string> slAtomtypes;
  bool bLoaded = false;
  std::string failure;  // why Create did not load the file, as the window shows it

  // Reads the file. A failure leaves bLoaded false, what was read before it, and its message
  // in `failure`: for a missing file "ERROR: Topology file <file> was not found.", one that
  // cannot be read "ERROR: failed to load from <file>", a [ molecules ] line of other than two
  // items or a content line before any [ moleculetype ] "ERROR: wrong format in <file>" with
  // the line.
  static TGroTop Create(const std::string& fname_);

  // The sections as topology text, each block followed by an empty line.
  std::vector<std::string> GetAtomtypes() const;
  std::vector<std::string> GetMoleculetype(int index) const;
  // Atom numbers (as text) of the first molecule type that a line (from 1) involves; empty for
  // a number outside the lines.
  std::vector<std::string> GetInvolvedAtomsAtomtype(int n) const;
  std::vector<std::string> GetInvolvedAtomsAtom(int n) const;
  std::vector<std::string> GetInvolvedAtomsBond(int n) const;
  std::vector<std::string> GetInvolvedAtomsAngle(int n) const;
  std::vector<std::string> GetInvolvedAtomsDihedral(int n) const;

  // The reading itself: throws GromacsParseError (model::FileError when the file cannot be
  // opened), leaving what it read so far in the record.
  void read(const std::string& path);
};

// The run parameters of an .mdp file (or grompp's mdout.mdp): each line's key (text before the
// first "=") to its value (text after the last "="), keys as written. A file that cannot be
// opened throws model::FileError; a key given twice throws GromacsParseError naming the line.
std::map<std::string, std::string> ReadMdpFile(const std::string& path);

}  // namespace gromacs

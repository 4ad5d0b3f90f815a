// TGro: a GROMACS structure file (.gro) in memory, its fixed-column reader and writer, and the
// line and box texts every .gro writer of the suite shares.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs_error.h"
#include "model/vector3.h"

namespace gromacs {

using model::TVector3;

struct TGroAtom {
  int AtomNum = 0;  // not filled by the reader
  std::string ResidueName;
  std::string AtomName;
  std::string ResidueNum;  // as text
  TVector3 Pos;            // Å
};

struct TGro {
  std::string sFilename;
  std::string sComment;  // first token of the title line
  std::vector<TGroAtom> GroAtom;
  std::array<TVector3, 3> Cell{};  // box vectors, Å
  bool bLoaded = false;
  std::string failure;  // why the last Read did not load, as the window shows it

  // Reads the file; a failure leaves bLoaded false and its message in `failure` ("ERROR: failed
  // to load <file>", "ERROR: <file> is invalid.", "ERROR: Failed to obtain Natom from <file>.",
  // followed by the place it was found).
  static TGro Create(const std::string& _filename);
  // An empty record for a writer to fill.
  static TGro Create(bool _loaded);
  void Read();
  // Writes the record with CR LF line ends (dummy atoms "X" and "Z" left out). A name or number
  // too wide for its column is cut or wrapped as GROMACS does, never widening the line; a
  // coordinate that does not fit "%8.3f" refuses the save. A failure comes back as "ERROR:
  // failed to save <file>" with the reason, the file left as it was.
  [[nodiscard]] Outcome Save(const std::string& _filename) const;
  int GetNatom() const { return static_cast<int>(GroAtom.size()); }
  // The last atom's residue number as an integer (0 when it is none or there are no atoms).
  int GetNmol() const;
  // Element symbol of atom idx (from 0): the first letter of the name in an amino acid or
  // water, else the name without trailing digits ("X" when nothing is left).
  std::string GetAtom(int idx) const;
  // Element-table index of GetAtom(idx), by the whole symbol, then its first letter; else 1.
  int GetIAtm(int idx) const;
  bool IsValid() const { return bLoaded; }
};

// Reads a .gro file completely. Throws GromacsParseError naming the file and line (and
// model::FileError when the file cannot be opened).
TGro readGroFile(const std::string& path);
// The file text TGro::Save writes. Throws model::FileError naming path for a coordinate that
// does not fit its column.
std::string groFileText(const TGro& gro, const std::string& path);

// The title line ("<file name> created by Quorvalen") and the atom-count line, CR LF ended.
std::string groHeader(const std::string& path, int atomCount);
// The model::FileError for atom (1-based) whose coordinate does not fit its column.
[[noreturn]] void throwUnfitCoordinate(const std::string& path, long atom);
// One atom line: residue number (digits wrapped modulo 100000), residue name and atom name
// (cut to five characters), the atom serial (wrapped) and the position in Å written in nm.
// Returns false when a coordinate does not fit its eight columns.
[[nodiscard]] bool appendGroAtomLine(std::string& out, const std::string& residueNumber,
                                     const std::string& residueName, const std::string& atomName,
                                     long serial, const TVector3& position);
// The box line from three vectors in Å: the diagonal, and the six other values in GROMACS's
// order (a.y a.z b.x b.z c.x c.y) when nine is set; no line end.
std::string groBoxLine(const std::array<TVector3, 3>& cell, bool nine);

}  // namespace gromacs

// TLammpsData: a LAMMPS data file read into atoms, bonds and a box, its molecules and its
// export as a GROMACS structure; and the text of the data files the suite writes itself.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/md/gromacs/gromacs_error.h"
#include "model/vector3.h"

namespace lammps {

using model::TVector3;

struct TLammpsAtom {
  int iType = 0;  // element-table index worked out from the type's mass
  int iMol = 0;   // molecule number from 0, set by DivideMol
  double dCharge = 0;
  TVector3 vPos;  // Å, relative to the box's low corner
};

struct TLammpsData {
  std::string sFilename;
  std::string sComment;
  // "atomic", "charge", "bond" or "full"; empty when no atom line was recognised.
  std::string sAtomStyle;
  std::vector<TLammpsAtom> Atom;
  std::vector<int> Bond;  // two indices into Atom per bond
  std::array<TVector3, 3> Cell{};

  // Reads the file; a failure throws std::runtime_error("ERROR: failed to load <file>" with the
  // reason on a line of its own) and leaves the record not loaded.
  static TLammpsData Create(const std::string& _filename);
  void Read();
  bool IsValid() const { return bLoaded; }
  int GetNatom() const { return static_cast<int>(Atom.size()); }
  int GetNbond() const { return static_cast<int>(Bond.size() / 2); }
  // Numbers the bonded components from 0 in the order atoms 0, 1, 2, ... reach them.
  void DivideMol();
  // Writes the atoms as a .gro file (residue "UNK", residue number iMol + 1, the element
  // symbol as atom name) after DivideMol; TGro::Save's outcome.
  [[nodiscard]] gromacs::Outcome SaveGro(const std::string& _filename);

  // Reads data-file text. Throws model::ParseError naming path and the line for a missing
  // header line or section, a truncated section or a type without a mass.
  static TLammpsData parse(std::string_view text, const std::string& path);

 private:
  bool bLoaded = false;
};

// The element of a type of the given mass: the first element 1 .. 103 within 0.1 of it, else
// the bead element 200 + type.
int elementOfTypeMass(double mass, int type);

// What the suite's own writer puts into a data file ("metal" or "lj" units).
struct LammpsDataInput {
  struct Atom {
    int type = 1;      // from 1
    int molecule = 1;  // from 1, for the "bond" style
    double charge = 0;
    TVector3 pos;  // Å
  };
  bool withBonds = false;  // the "lj" layout: bond counts, coefficients and the Bonds section
  std::string atomStyle = "atomic";  // "atomic", "charge" or "bond"; any other writes no atoms
  std::vector<std::string> typeLabels;
  std::vector<double> typeMasses;
  // For i = 1 .. T and j = i .. T in that order; the coefficient text of each pair.
  std::vector<std::string> pairCoeffs;
  std::string bondCoeff;
  std::vector<Atom> atoms;
  std::vector<std::pair<int, int>> bonds;  // atom numbers from 1
  TVector3 lo, hi;
  bool tilt = false;
  double xy = 0, xz = 0, yz = 0;
};

// The data file text with CR LF line ends; numbers always with ".".
std::string lammpsDataText(const LammpsDataInput& input);

}  // namespace lammps

// TAmberCrd and TAmberPrmtop: the Amber coordinate/restart file and the parts of a topology
// the imports need (elements, atom names, residues, box).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/parse_error.h"
#include "model/vector3.h"

namespace amber {

using model::TVector3;

// what() names the file and line; summary() is the message the user is shown for it
// ("ERROR: invalid crd format (Nline)").
class AmberParseError : public model::ParseError {
 public:
  AmberParseError(const std::string& path, int line, const std::string& what, std::string summary)
      : ParseError(path, line, what),
        m_summary(std::move(summary)),
        m_message(m_summary + "\r\n" + ParseError::what()) {}
  const std::string& summary() const { return m_summary; }
  // The summary, then the file and line on the next line: what a caller that shows any
  // error's what() shows.
  const char* what() const noexcept override { return m_message.c_str(); }
  const std::string& message() const { return m_message; }

 private:
  std::string m_summary;
  std::string m_message;
};

struct TAmbAtom {
  TVector3 Pos;  // Å
  TVector3 Vel;  // as written (Å per 1/20.455 ps); zero when the file has none
};

struct TAmberCrd {
  std::string sFilename;
  std::string sComment;
  std::vector<TAmbAtom> Atom;
  TVector3 Cell;     // a, b, c (Å), when bHasCellParam
  TVector3 CellAng;  // alpha, beta, gamma (degrees), when bHasCellParam
  bool bHasCellParam = false;
  bool bLoaded = false;

  // Reads the file at once. A missing file throws std::runtime_error ("ERROR: <file> was not
  // found."), a bad one its AmberParseError (the summary, then file and line) or
  // model::FileError; nothing is shown.
  static TAmberCrd Create(const std::string& _filename);
  void ReadCrd();
  int GetNatom() const { return static_cast<int>(Atom.size()); }
  bool IsValid() const { return bLoaded; }

  // Fills the record from the file's text; throws AmberParseError. A file of one or two atoms
  // with four lines is read with a box when its last line holds six numbers whose angles lie
  // strictly between 0 and 180 degrees, else with velocities.
  void parse(std::string_view text);
};

enum TAmbBoxType { AmbBoxTypeNone, AmbBoxTypeOrthorombic, AmbBoxTypeTruncatedOctahedral };

struct TAmbTopAtom {
  int AtomicNumber = 0;
  std::string AtomName;
};

struct TAmbTopRes {
  std::string ResidueLabel;
  int ResiduePointer = 0;  // the residue's first atom, from 1
};

struct TAmberPrmtop {
  std::string sFilename;
  std::vector<TAmbTopAtom> Atom;
  std::vector<TAmbTopRes> Res;
  TVector3 Cell;       // box lengths (Å)
  double OldBeta = 0;  // the box angle beta (degrees)
  TAmbBoxType AmbBoxType = AmbBoxTypeNone;
  bool bLoaded = false;

  // As TAmberCrd::Create.
  static TAmberPrmtop Create(const std::string& _filename);
  void ReadPrmtop();
  int GetNatom() const { return static_cast<int>(Atom.size()); }
  int GetNres() const { return static_cast<int>(Res.size()); }
  bool IsValid() const { return bLoaded; }
  bool HasCell() const { return AmbBoxType != AmbBoxTypeNone; }
  // The index of the last "%FLAG <flag>" line, or -1 when there is none or the ntot values of
  // ncol a line would run past the end of the file. The data begin two lines below it.
  static int GetLineBegin(const std::vector<std::string_view>& sl, std::string_view flag, int ncol,
                          int ntot);

  // Fills the record from the file's text; throws AmberParseError.
  void parse(std::string_view text);
};

// The box lengths of a topology's BOX_DIMENSIONS line, read leniently (unreadable or missing
// fields give 0); a beta other than 90 degrees tells warnings "WARNING: Only orthogonal
// simulation box is supported." and is otherwise ignored. Zero lengths for a file without the
// section; throws model::FileError when the file cannot be read.
TVector3 ReadPrmtopBoxDimensions(const std::string& path,
                                 const std::function<void(const std::string&)>& warnings = {});

}  // namespace amber

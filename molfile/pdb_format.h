// PDB files: the one reader and writer of ATOM and HETATM records with their residue fields,
// TER, ENDMDL and CONECT, for the main program (a file's model) and the conformer generator
// (each model of a stream, with the header's figures).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"

namespace molfile {

// The first model of the file (up to ENDMDL or END), or the `model`-th (1-based, counted by
// the ENDMDL records before it; a file with fewer is refused at its end). Bonds come from
// CONECT records (a repeated pair raises the bond order, as programs write double bonds);
// hasResidues is set. Throws model::ParseError on a malformed record, model::FileError when
// it cannot be opened. `atomLines`, when given, gets the line of the file each atom stands on,
// for tools that rewrite the file's own records.
model::MoleculeData readPdbFile(const model::ReadInput& input, const ElementNames& names,
                                std::vector<int>* atomLines = nullptr, int model = 1);

// What the header of a crystal structure tells of its quality: R free and R (0 where
// absent), the reflections and the high resolution (REMARK 3), the cell (CRYST1: Å and
// radians) and the number of symmetry operators (REMARK 290).
struct PdbFigures {
  double rFree = 0, rValue = 0, reflections = 0, resolution = 0;
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  double symmetryOperators = 0;
};
struct PdbModel {
  // The title is the HEADER record's ID code; no bonds (CONECT is not read).
  model::MoleculeData molecule;
  PdbFigures figures;
};
// A model the reader refused: the line (counted from where the read began), the title read
// so far and the reason ("Line is truncated." for a record shorter than its fields).
struct PdbFault {
  int line = 0;
  std::string title;
  std::string reason;
};
enum class PdbReadResult { end, model, fault };
// The next model of a stream from its position: the atoms up to ENDMDL, END or the end of
// input, where an atom record must reach column 78 and, of alternate locations, only the
// first one met is kept. `end` when nothing of a structure (HEADER, CRYST1 or an atom) is left.
// A model of more than `mostAtoms` atoms is read no further than one atom past them (the
// caller refuses it).
PdbReadResult readPdbModel(std::istream& in, const ElementNames& names, PdbModel& model,
                           PdbFault& fault, std::size_t mostAtoms = static_cast<std::size_t>(-1));
// One model of a trajectory written as a multi-model PDB file (MODEL ... ENDMDL, as cpptraj
// or trjconv write it): the positions of its atom records in order (Å) and its box.
struct PdbFrame {
  std::vector<model::TVector3> positions;
  bool hasBox = false;
  model::TVector3 lengths, angles;  // Å and degrees, from the model's CRYST1 record
  std::string atomLines;            // the first model's atom records, LF ended
};
// The models of such a file; a CRYST1 record before or inside a model gives that model's box,
// and one before the atoms of a file without MODEL records its one model's. Every model must
// hold as many atoms as the first. Throws model::ParseError naming path and line.
std::vector<PdbFrame> readPdbFrames(std::string_view text, const std::string& path);

// True for a line (upper-cased) that says a file is PDB: an atom record or a full HEADER.
bool isPdbStructureLine(const std::string& upperLine);

// How a writer lays the file out. The main program's layout is the default; the conformer
// generator writes a minimal hetero-atom file.
struct PdbLayout {
  // The COMPND record holds at most this much of the title.
  std::size_t titleWidth = std::string::npos;
  // An AUTHOR record naming the program.
  bool author = true;
  // TER after each chain.
  bool chainEnds = true;
  // A MASTER record (the atom and bond counts) and "END    " rather than ENDMDL and END.
  bool masterRecord = false;
  // A formal charge beyond 9 written in more than its two columns rather than left out.
  bool wideCharges = false;
};
std::string pdbText(const model::MoleculeData& m, const ElementNames& names,
                    const PdbLayout& layout = {});

}  // namespace molfile

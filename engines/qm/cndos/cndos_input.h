// The CNDO/S input (.cnd): its four-line head (title, keywords, parameters, counts) as the
// setup dialog's record, and the reader and writer of the file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <variant>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm::cndos {

extern const std::span<const char*const> kMethodItems, kMultItems, kBasisItems, kRepulItems,
    kNucItems, kChargeItems, kNexItems;

// The setup dialog's values under its control names.
struct CndosSetup {
  std::string METHOD, MULT, BASIS;
  bool BONDS = false, NOINTER = false, SHORT = false, OUTMO = false;
  std::string REPUL = "3", NUC = "2", PKAPPA = "0.585", DKAPPA = "0.3";
  std::string CHARGE = "0", CI = "60", NEX;
};

// The head line a field stands on.
enum class HeadLine { Keywords, Parameters, Counts };

// One field of the head: the dialog's control and the member. On the keyword line a text is
// the keyword that equals one of `words` or begins with one of the four-letter `stems`, and a
// flag is written as its control's name and read the same way; on the other lines a field is
// the number at `position`, written after `gap` and cut to `width` characters (0: whole).
struct SetupField {
  const char* control;
  std::variant<std::string CndosSetup::*, bool CndosSetup::*> member;
  HeadLine line;
  std::span<const char* const> words = {};
  std::span<const char* const> stems = {};
  std::size_t position = 0;
  const char* gap = "";
  std::size_t width = 0;
};
// Every field once, in the order of the head.
std::span<const SetupField> SetupFields();

// The default head for the title and atom count, with the charge and the multiplicity (TRIPLET
// for 3, else SINGLET: CNDO/S runs no other).
std::string DefaultCndosHead(const std::string& title, int atomCount, int charge = 0,
                             int multiplicity = 1);
// What the setup window opens on for a molecule: the head (the keyword text when it is a
// CNDO/S one, else the default head for the molecule's title, atom count, charge and
// multiplicity, an empty title read as "Quorvalen"), the title its first line gives the
// molecule, so a head loaded from a file names it, and the record the dialog shows.
struct CndosPrepared {
  std::string head;
  std::string title;
  CndosSetup setup;
};
CndosPrepared prepareCndosSetup(const std::string& keywordText, const std::string& title,
                                int atomCount, int charge, int multiplicity);
// The record read from a head.
CndosSetup parseCndosHead(const std::string& head);
// The head "Set" writes: the title, the keyword line, the parameter line and the count line.
std::string cndosHeadOf(const CndosSetup& d, const std::string& title, int atomCount);

// One atom line: number, symbol in 2 characters, then x, y, z each "###0.000000" cut or
// padded to 9 characters.
std::string cndosAtomLine(int number, const std::string& symbol, double x, double y, double z);
// What a .cnd file is written with besides the molecule: the head (title, keyword, parameter
// and count lines, as the setup window's Set leaves it in Text1).
struct CndosInputSettings {
  std::string head;
};
// Writes `m` as a .cnd file: its title, the keyword and parameter lines of the head, the count
// line with the molecule's atom count and the head's charge, CI and NEX, then the atoms under
// their shown symbols. Throws std::runtime_error naming both, before writing, when the head's
// charge and multiplicity are impossible for the molecule's electrons; model::FileError.
void writeCndosInput(const fileio::MoleculeData& m, const CndosInputSettings& s,
                     const std::string& path);
// A .cnd file read whole: the head (four lines joined by CR LF) and the atoms. Throws
// model::FileError, and model::ParseError (file and line) on a short head or a malformed atom
// line.
struct CndosInput {
  std::string head, title;
  fileio::MoleculeData molecule;
};
CndosInput readCndosInput(const model::ReadInput& input);
// The central reader's row: the atoms titled by the head's first line, and the head as the
// keyword text.
fileio::FormatReadResult cndosInputResult(const model::ReadInput& input);

}  // namespace qm::cndos

// Guesses what kind of text a stream holds without reading it as a molecule.
#pragma once

#include <iosfwd>
#include <string>

namespace conformer::formats {

// Content kinds that detectContentKind returns.
enum ContentKind : int {
  kMdlContent = 0,
  kMol2Content = 1,
  kNumberTableContent = 2,
  kCountHeaderContent = 5,
  kGamessContent = 6,
  kDragonContent = 7,
  kSmilesContent = 8,
  kUnknownContent = 11,
};

// The kind by markers (MOL2, GAMESS, MDL in that order, in the first 520 lines), a
// four-line count header, a DRAGON first line, a table of numbers, and last a first line
// that reads as SMILES. The stream's read position is kept and its state cleared.
int detectContentKind(std::istream& in);

// The separator candidate (" ", "\t", " \t", ";", ... "* \t") under which the first eleven
// lines that are neither empty nor comments (their first character one of `comments`)
// give the most numeric tokens; ties go to the byte-wise greatest candidate. The count goes
// to `count` when not null. The stream's read position is kept and its state cleared.
std::string guessColumnSeparator(std::istream& in, int* count, const std::string& comments);

}  // namespace conformer::formats

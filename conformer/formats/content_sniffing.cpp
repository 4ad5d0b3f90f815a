#include "conformer/formats/content_sniffing.h"

#include <cctype>
#include <istream>
#include <utility>
#include <vector>

#include "conformer/formats/role_and_token_parsing.h"
#include "conformer/formats/smi_format.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "molfile/mdl_format.h"
#include "molfile/mol2_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Each mark alone and with blanks beside it, for tables padded after their separators.
const char* const kSeparatorCandidates[] = {
    " ",    "\t", " \t", ";",    "; ", "; \t", ",",    ", ", ", \t", ":",    ": ",
    ": \t", "/",  "/ ",  "/ \t", "|",  "| ",   "| \t", "*",  "* ",   "* \t",
};

void rewind(std::istream& in) {
  in.clear();
  in.seekg(0, std::ios::beg);
}

bool contains(const std::string& line, const char* marker) {
  return line.find(marker) != std::string::npos;
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int markerKind(std::istream& in) {
  std::string line;
  // The first 520 lines, as far as the MDL detection looks.
  for (int n = 0; n < 520 && safeGetline(in, line); ++n) {
    const std::string upper = upperCase(line);
    if (molfile::holdsMol2MoleculeHeader(upper)) return kMol2Content;
    if (contains(upper, "GAMESS")) return kGamessContent;
    if (molfile::holdsMdlMark(upper)) return kMdlContent;
  }
  return kUnknownContent;
}

bool isCountHeader(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < 4 && safeGetline(in, line)) lines.push_back(line);
  if (lines.size() < 4) return false;
  std::int32_t value = 0;
  for (std::size_t k = 1; k < 4; ++k)
    if (!parseInt(lines[k], &value)) return false;
  return value == 1;
}

bool startsWithDragon(std::istream& in) {
  std::string line;
  while (safeGetline(in, line))
    if (!line.empty()) return line.rfind("DRAGON", 0) == 0;
  return false;
}

}  // namespace

std::string guessColumnSeparator(std::istream& in, int* count, const std::string& comments) {
  const std::streampos position = in.tellg();
  rewind(in);
  std::string text, line;
  int collected = 0;
  while (safeGetline(in, line)) {
    if (line.empty() || comments.find(line[0]) != std::string::npos) continue;
    // Eleven data lines are enough to tell the separator.
    if (collected == 11) break;
    text += line;
    ++collected;
  }
  in.clear();
  in.seekg(position);
  std::pair<int, std::string> best{-1, ""};
  for (const char* candidate : kSeparatorCandidates) {
    const std::pair<int, std::string> scored{countNumericTokens(text, candidate), candidate};
    // On equal counts the separator that sorts later wins, whatever the list's order.
    if (scored > best) best = scored;
  }
  if (count) *count = best.first;
  return best.second;
}

int detectContentKind(std::istream& in) {
  const std::streampos position = in.tellg();
  auto done = [&](int kind) {
    in.clear();
    in.seekg(position);
    in.clear();
    return kind;
  };
  rewind(in);
  // The sure marks first; a SMILES reading, which takes almost anything, comes last.
  if (const int kind = markerKind(in); kind != kUnknownContent) return done(kind);
  rewind(in);
  if (isCountHeader(in)) return done(kCountHeaderContent);
  rewind(in);
  if (startsWithDragon(in)) return done(kDragonContent);
  rewind(in);
  int numbers = 0;
  guessColumnSeparator(in, &numbers, "#/");
  if (numbers >= 1) return done(kNumberTableContent);
  rewind(in);
  // Whether the first line reads as SMILES decides; the molecule itself is dropped.
  SmiFormat& smi = SmiFormat::instance();
  const bool smiles = smi.read(in) != nullptr;
  return done(smiles ? kSmilesContent : kUnknownContent);
}

}  // namespace conformer::formats

#include "fileio/parts_file.h"

#include "fileio/atomic_file.h"
#include "fileio/mopac_geometry.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace fileio {

namespace {

constexpr const char* kCrLf = "\r\n";

}  // namespace

PartsGroup readPartsFile(const model::ReadInput& input) {
  const std::string& path = input.name();
  PartsGroup group;
  std::string head;
  group.molecule = readMopacInputFile(input, head);
  const int count = static_cast<int>(group.molecule.atoms.size());
  // Line 4: the atoms of a MOPAC input begin after its three head lines.
  if (count < 2)
    throw model::ParseError::expected(path, 4, "a group of at least two atoms",
                                      std::to_string(count) + " atom");
  // The head is three lines, each ended by CR LF.
  int line = 0;
  for (std::size_t from = 0; from < head.size(); ++line) {
    std::size_t end = head.find(kCrLf, from);
    if (end == std::string::npos) end = head.size();
    for (const std::string& field : splitFields(std::string_view(head).substr(from, end - from))) {
      const std::string word = model::UpperCase(field);
      if (word.rfind("NEXT=", 0) != 0) continue;
      int f = 0;
      if (!model::TryStrToInt(word.substr(5), f) || f < 3 || f > count)
        throw model::ParseError::expected(
            path, line + 1,
            "NEXT= with a new atom of the group (3 .. " + std::to_string(count) + ")",
            quotedText(field));
      group.continuation = f;
    }
    // Past the CR LF.
    from = end + 2;
  }
  return group;
}

void writePartsFile(const std::string& path, const MoleculeData& group, int continuation) {
  std::string out = " PARTS";
  if (continuation > 0) out += " NEXT=" + std::to_string(continuation);
  out += kCrLf + group.title + kCrLf + kCrLf;
  for (const MoleculeAtom& a : group.atoms) {
    const std::string symbol = a.element > 0 && a.element < model::nel
                                   ? model::ElementSymbol[a.element]
                                   : std::string("X");
    // MOPAC's optimisation flag 1 follows each coordinate.
    out += " " + padRight(symbol, 3) + spacedField(a.x, 14, 8) + " 1" + spacedField(a.y, 14, 8) +
           " 1" + spacedField(a.z, 14, 8) + " 1" + kCrLf;
  }
  // MOPAC reads the geometry up to a blank line.
  out += kCrLf;
  writeFileAtomically(path, out);
}

}  // namespace fileio

// The batch logic of the CIF check tools: CIF to XYZ over a folder, and the XYZ comparison
// of a test folder against reference files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/atom.h"
#include "model/group.h"

namespace crystal {

// Receives each message the tools show the user, in order.
using MessageSink = std::function<void(const std::string&)>;

// Count line, "Comment", one line per atom (symbol and x, y, z in Å with six decimals), CR LF
// line ends and one more at the end.
std::string MakeXYZ(const model::TGroup<model::TAtom>& atoms);
// Reads an XYZ file as MakeXYZ writes it: lines 1 and 2 and empty lines skipped, lines of
// exactly four tokens taken. A missing file gives a message and false (atoms left empty).
[[nodiscard]] bool ReadXYZ(const std::filesystem::path& file, model::TGroup<model::TAtom>& atoms,
                           const MessageSink& message);
// The files (not folders) of `folder`, sorted by name; empty when the folder does not exist.
std::vector<std::string> SearchFile(const std::filesystem::path& folder);
// Drops every atom closer than √threshold (Å) to an earlier kept one.
void DeleteSamePos(model::TGroup<model::TAtom>& atoms, double threshold);
// Matches each reference atom with the first unmatched result atom of the same element
// within √threshold Å. `difference` gets the matched atoms, each unmatched reference atom
// followed by a xenon marker and each unmatched result atom followed by a krypton marker;
// `text` the failure lines. True when all matched and the counts agree.
[[nodiscard]] bool CompareXYZ3(const model::TGroup<model::TAtom>& reference,
                               const model::TGroup<model::TAtom>& result,
                               model::TGroup<model::TAtom>& difference, std::string& text,
                               double threshold);

// Reads every file of `input` as a CIF, builds its unit cell and writes <base>.xyz into
// `output`. A file that cannot be read is reported and skipped.
void ConvertFolder(const std::filesystem::path& input, const std::filesystem::path& output,
                   const MessageSink& message);

struct CheckReport {
  std::string text;  // the report the window shows
  int files = 0;
  int successes = 0;
  std::vector<int> perGroup = std::vector<int>(231, 0);  // index = space-group number
};

// Runs the test folder `root` (CIF, XYZ1 references, XYZ2 results, FAIL copies) with the
// squared-distance threshold in Å² and, when `deleteSamePosition`, coincident reference atoms
// removed first.
CheckReport CheckFolder(const std::filesystem::path& root, double threshold,
                        bool deleteSamePosition, const MessageSink& message);

}  // namespace crystal

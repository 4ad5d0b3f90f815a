// Picking the lowest-energy records of an SD file, as the conformer generator writes them
// (each record closed by "$$$$" and carrying one "<energy>" data item, kcal/mol).
#pragma once

#include <string>
#include <string_view>

namespace qm::conformer {

// At most this many energies are read from one file.
inline constexpr int kMaxSelectedEnergies = 10000;

// The text of the n lowest-energy records of `text` (or all of them when there are fewer), in
// ascending energy, each line ended by CR LF and each record closed by "$$$$". Every energy
// belongs to the record it stands in; a record without one takes no part. An energy that is no
// number, an "<energy>" line at the end of the file or more than kMaxSelectedEnergies energies
// throw model::ParseError naming `path` and the line.
std::string selectLowestEnergyText(int n, std::string_view text, const std::string& path);

// The same from the file `input` into the file `output` (written through a temporary file,
// so a failure leaves an existing output as it was); returns the number of records written.
// Throws model::FileError when the input cannot be read or the output not written, and as
// selectLowestEnergyText, before anything is written.
int SelectLowestEnergyRecords(int n, const std::string& input, const std::string& output);

}  // namespace qm::conformer

// XYZ files: the atom count, a title line and one "symbol x y z" line per atom (Å): the one
// reader and writer of XYZ files, for the main program (a file's first frame) and for the
// conformer generator (every record of a stream, past bad ones).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"

namespace molfile {

// The first frame; a symbol may also be an atomic number (below `elementCount`, the size of
// the caller's element table). An atom line may hold more than four fields (velocities,
// forces), which are not read. Throws model::ParseError on a malformed or truncated frame.
model::MoleculeData readXyzFile(const model::ReadInput& input, const ElementNames& names,
                                int elementCount);

// One record of a stream of XMol records, each an atom count, a title and the atom lines,
// optionally followed by an empty line and data blocks ("$name" and its lines, up to "$end").
// An atom line holds 4, 5, 7 or 8 fields: symbol (or atomic number), x, y, z, then a charge
// (a whole number is a formal charge, any other a partial one) and three columns not read.
// The symbol must be one of `names` (its element 0 only by names.symbol(0)).
struct XyzRecord {
  // Title and atoms; hasCharges when a partial charge was read.
  model::MoleculeData molecule;
  // The data blocks in file order, each line as it stands.
  std::vector<std::pair<std::string, std::vector<std::string>>> data;
  // The last whole number of a "$charge" block.
  std::optional<long long> totalCharge;
  // The lines (counted from the record's first) in data blocks that "$end" did not close
  // which hold only an atom count, so may start a record the blocks swallowed.
  std::vector<int> swallowedCounts;
};
// A record the reader refused: the line counted from the record's first, the title when it
// was read, and the reason.
struct XyzRecordFault {
  int line = 0;
  std::optional<std::string> title;
  std::string reason;
};
enum class XyzReadResult { end, record, fault };
// Reads the next record from the stream's position. At a fault the stream is left at the
// first line, from the faulty one on, that holds only an atom count (else at its end), so the
// next call reads the record after the bad one. `end` when the input ends before a count and
// a title. A record of more than `mostAtoms` atoms is read no further than one atom past them
// (the caller refuses it; where the next record starts is then not known).
XyzReadResult readXyzRecord(std::istream& in, const ElementNames& names, int elementCount,
                            XyzRecord& record, XyzRecordFault& fault,
                            std::size_t mostAtoms = static_cast<std::size_t>(-1));
// True when the stream's first record's count, title and first atom line look right, as the
// record reader takes them; an empty input counts. The read position is left as found.
bool looksLikeXyz(std::istream& in, const ElementNames& names, int elementCount);

// How a writer lays an atom line out.
struct XyzLayout {
  // The symbol padded to this width.
  int symbolWidth = 3;
  // The text of one coordinate with the blank(s) before it.
  std::function<std::string(double)> number;
  // A nonzero formal charge as a fifth column.
  bool formalCharges = false;
  // The symbol of an atom of element 0.
  std::string noElement = "X";
};
// The main program's layout: symbol in 3 columns, coordinates with 6 decimals in 14.
const XyzLayout& mainXyzLayout();
std::string xyzText(const model::MoleculeData& m, const ElementNames& names,
                    const XyzLayout& layout = mainXyzLayout());

}  // namespace molfile

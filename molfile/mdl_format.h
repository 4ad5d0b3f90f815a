// MDL mol files and SD files, V2000 and V3000 connection tables: the one reader and writer of a
// record's header, counts line, atom and bond blocks, property lines ("M  CHG", "M  RAD",
// "M  ISO", atom aliases), data items ("> <name>") and its "$$$$". The record is as written, with
// element symbols as text; the main program (sdf_format.h) and the conformer generator's format
// each convert their molecule to and from it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace molfile {

// Where the reader takes its lines from; each line without its end.
class MdlLines {
 public:
  virtual ~MdlLines() = default;
  // False at the end of input.
  virtual bool next(std::string& line) = 0;
};

struct MdlAtom {
  double x = 0, y = 0, z = 0;
  // As written, blanks trimmed ("CL", "D", "R#").
  std::string symbol;
  // The atom block's mass difference; 0 once an "M  ISO" line supersedes them.
  int massDifference = 0;
  // A mass number of "M  ISO" or of a V3000 MASS; -1 for none.
  int isotope = -1;
  int formalCharge = 0;
  // 0 none, 1 singlet, 2 doublet, 3 triplet.
  int radical = 0;
  // 1 odd, 2 even; 0 for none or either.
  int parity = 0;
  // An atom alias ("A  " and its text line); "" for none.
  std::string alias;
};

struct MdlBond {
  int atom1 = 0, atom2 = 0;  // 1-based
  int type = 1;
  // 1 wedge, 6 hashed wedge from atom1 (V3000 configurations 1 and 3 read and written so);
  // 0 else.
  int stereo = 0;
};

struct MdlRecord {
  std::string title;
  bool v3000 = false;
  std::vector<MdlAtom> atoms;
  std::vector<MdlBond> bonds;
  // The data items in file order, each value line as it stands.
  std::vector<std::pair<std::string, std::vector<std::string>>> data;
};

// A record the reader refuses; what() is the reason.
class MdlFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MdlReadRules {
  // Bond types 5 to 8 (the query types) are read; else only 1 to 4.
  bool queryBonds = false;
  // A coordinate "nan" or "inf" is refused; else it is read (and the caller refuses the
  // molecule as it will).
  bool finiteCoordinates = false;
  // A table must end with "M  END"; else one may run on to its data items, "$$$$" or the end of
  // input.
  bool requireEnd = false;
};

// The record whose first line, `line`, has been read: the lines after it up to and with
// "$$$$" or the end of input. `line` is the reader's line buffer, left at the last line read.
// Throws MdlFault for a malformed or truncated record.
void readMdlRecord(MdlLines& in, std::string& line, MdlRecord& record,
                   const MdlReadRules& rules = {});
// After a fault: reads on to the "$$$$" that ends the record (none when `line` is it).
void skipMdlRecord(MdlLines& in, std::string& line);

// How a writer lays a record out.
struct MdlLayout {
  // The header's second line.
  std::string programLine;
  // A coordinate in the ten columns of a V2000 atom line, four decimals.
  std::function<std::string(double)> v2000Number;
  // A coordinate of a V3000 atom line.
  std::function<std::string(double)> v3000Number;
  // The chiral flag of the counts lines.
  int chiral = 0;
  // The data items and "$$$$" after "M  END" (an SD record, not a mol file).
  bool sdRecord = true;
};
// True when every coordinate fits the ten columns of a V2000 atom line with four decimals and the
// counts fit three.
bool fitsV2000(const MdlRecord& record);
// The record with a V2000 or V3000 table, every line ended by LF. V2000 takes the atom block's
// charge code for charges of -3 to +3 and "M  CHG" for all, "M  ISO" and "M  RAD"; a parity of
// the atom block; symbols padded to three columns. V3000 writes MASS, CHG, CFG and RAD, continued
// on a second line only where one would pass 80 columns.
std::string mdlRecordText(const MdlRecord& record, bool v3000, const MdlLayout& layout);

// True for a line (upper-cased) with a mark of an MDL file: a table's version ("V2000",
// "V3000"), "M  END", "$$$$" or a data item header.
bool holdsMdlMark(const std::string& upperLine);

}  // namespace molfile

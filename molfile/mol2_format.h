// Tripos MOL2 files: the one reader and writer of the suite (the main program, its monomer
// ".xjo" and polymer ".zpq" files, the MD tools, the polymer tools' system file and the
// conformer generator), with the MD cell record XJ_BOX and the backbone record XJ_BACKBONE in
// the COMMENT section.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/mol2_sink.h"
#include "molfile/mol2_source.h"
#include "molfile/text_fields.h"

namespace molfile {

// The fields of the file the record has no place for, in file order: each atom line's, the
// molecule record's type lines and each bond's type text, what tools that go by the SYBYL or
// force-field type, keep the substructures or write the file back as it was ask of it.
struct Mol2AtomFields {
  std::vector<std::string> names, types, substructureIds, substructureNames;
  std::vector<int> lines;  // the line of the file each atom stands on
  // The molecule record's type lines as they stand (empty where the record has none): the
  // molecule type ("SMALL", "POLYMER") and the charge type ("USER_CHARGES").
  std::string moleculeType, chargeType;
  // Each bond's SYBYL type as written ("1", "am", "ar", ...), in file order.
  std::vector<std::string> bondTypes;
  // Per atom its UNITY_ATOM_ATTR attributes: the mass number of an "I" attribute (-1 for none),
  // and whether a "charge" attribute gave its formal charge.
  std::vector<int> isotopes;
  std::vector<bool> chargeGiven;
};

struct Mol2ReadOptions {
  // How the cell builder has always taken the species files users write by hand: a ';' starts
  // a comment, commas separate fields as blanks do, a charge that is no number reads as 0, and
  // a section may end before its count at the next section or the end of the file; a file of
  // sections without a MOLECULE record is read too, each section up to the next.
  bool lenient = false;
  // The fewest atoms an XJ_BACKBONE record may list; a shorter list is refused at its line.
  int leastBackbone = 0;
  // The most atoms the counts line may declare (0: no limit), refused at that line before any
  // atom is read ("the header declares N atoms, more than the M a run may take").
  long long mostCountedAtoms = 0;
  // What the conformer generator asks beyond the format's own reading. The molecule type and
  // charge type lines must follow the counts; else a record may go on with its sections.
  bool requireMoleculeTypes = false;
  // Under the charge type NO_CHARGES the charge column is not read: every charge stays 0.
  bool noChargesIgnoresColumn = false;
  // The bond type (MoleculeBond::type) of an "un" (unknown) bond.
  int unknownBondType = 5;
  // A bond type the format does not name is refused; else it reads as 5, as "du" does.
  bool refuseOtherBondTypes = false;
  // A charge that is no number, or none a writer can state (larger in size than
  // model::kLargestPartialCharge), reads as 0 and is told here, with the atom (0-based), the
  // text and whether it read as a number; else a charge that is no number is refused (with the
  // lenient reading taken as 0).
  std::function<void(std::size_t atom, const std::string& text, bool number)> zeroedCharge;
  // The formal charges where no "charge" attribute gives them, from the SYBYL types and bonds,
  // with a carboxylate's "ar" bonds made double and single; else only the attributes give them
  // and the bonds stay as written.
  bool perceiveFormalCharges = true;
  // The reading stops after the atom past this many: the record then holds that many atoms
  // and one more, and no bonds.
  std::size_t mostAtoms = std::numeric_limits<std::size_t>::max();
};

// One molecule from the current line of `in` (lines before its MOLECULE section are passed
// over, and blank lines between the records of a section); the next molecule's first line is
// left unread. False at the end of the file before a molecule starts. Each atom's element is its
// SYBYL type's, else its name's (Mol2AtomElements). Throws as readMol2File.
[[nodiscard]] bool readMol2Record(LineSource& in, model::MoleculeData& m, const ElementNames& names,
                                  Mol2AtomFields* fields = nullptr,
                                  const Mol2ReadOptions& options = {});
// The same reading, each atom and bond handed to `sink` as it is read instead of kept: `m` holds
// the record's header alone (title, whether charges were read, cell, backbone), its atoms and
// bonds empty. The SUBSTRUCTURE records, UNITY_ATOM_ATTR attributes and chain ends are read and
// checked, and not kept. Throws as readMol2File.
[[nodiscard]] bool readMol2Record(LineSource& in, model::MoleculeData& m, Mol2Sink& sink,
                                  const Mol2ReadOptions& options = {});
// The first molecule of the file. The comment records set cell and backbone (hasBackbone
// only when the record is there). Throws model::ParseError (file and line) on a malformed or
// truncated file, model::FileError when it cannot be opened.
model::MoleculeData readMol2File(const model::ReadInput& input, const ElementNames& names,
                                 Mol2AtomFields* fields = nullptr,
                                 const Mol2ReadOptions& options = {});
// The first molecule of the file, its atoms and bonds handed to `sink` (the header alone
// returned). Throws as readMol2File.
model::MoleculeData readMol2File(const model::ReadInput& input, Mol2Sink& sink,
                                 const Mol2ReadOptions& options = {});
// The lines of the record at the current position of `in`, for readMol2Record to read from
// memory: the lines before its MOLECULE header and after it up to the next header, or to the end
// of input (end of file set). The next header ends the text too, yet is left unread (the stream
// stands at its first character, cleared) and not counted in `lines`, the lines taken. Each
// line is ended by LF. False, the stream failed, when no MOLECULE header is left.
bool takeMol2Record(std::istream& in, std::string& text, int& lines);
// The molecules of a multi-molecule file, by the line of their MOLECULE record and their
// name, without reading them: the first `indexed` are listed, every one counted. A file that
// ends right after a MOLECULE record has one name fewer than lines.
struct Mol2RecordIndex {
  int total = 0;
  std::vector<int> firstLines;
  std::vector<std::string> names;
};
Mol2RecordIndex indexMol2Records(LineSource& in, int indexed);

// The widths of the fields of the column shape; a text wider than its field is kept whole.
// Numbers are right-aligned, texts left-aligned unless said otherwise.
struct Mol2Columns {
  int counts = 5;  // each count of the counts line
  int atomNumber = 7, atomName = 7, coordinate = 9, coordinateDecimals = 4, type = 6;
  int substructureId = 5;
  int substructureGap = 2;  // the blanks between an atom's substructure id and name
  // The substructure name of an atom line; with substructures by name, the longest name.
  int substructureName = 8;
  int charge = 10;
  int bondNumber = 6, bondAtom = 5, bondType = 0;
  // The id, name and root atom that open each SUBSTRUCTURE record.
  int recordId = 6, recordName = 8, recordRoot = 6;
  bool recordNameRight = false;
  // The XJ_BOX record: its header indented by a blank (as XJ_BACKBONE's always is), each axis's
  // boundary flag and its four numbers (origin, three edge components).
  bool boxHeaderIndented = false;
  int boxFlag = 0, boxNumber = 0, boxDecimals = 6;
  // Coordinates and box numbers as C's printf writes them: a value that rounds to zero keeps
  // its minus sign ("-0.0000"), where this writer otherwise shows it as zero.
  bool printfNumbers = false;
};

// How the writer lays the file out. The main program's layout is the default; the conformer
// generator writes its own shape, with the SYBYL types of its own typing; the polymer tools'
// system file its own widths and records.
struct Mol2Layout {
  // Each line's fields separated by one tab rather than padded into columns, coordinates with
  // six decimals; the atom name as the record gives it (else the element symbol), every atom
  // of one substructure named by `substructureName` with its SUBSTRUCTURE record; the title
  // as given, a section without records left out, the charge type always USER_CHARGES.
  bool tabSeparated = false;
  std::string substructureName = "UNNAMED";
  // The type of a bond of no order (type 5): "du" (dummy) or "nc" (not connected).
  std::string noOrderBond = "du";
  // The formal charges in UNITY_ATOM_ATTR, where Open Babel reads them.
  bool formalCharges = true;
  // Each atom's SYBYL type; empty: from its element and bonds.
  std::vector<std::string> types;
  // Each atom's charge text; empty: six decimals, each molecule summing to its whole charge.
  std::vector<std::string> chargeTexts;
  // Each atom's mass number (negative for none), as "I" attributes in UNITY_ATOM_ATTR after the
  // other sections.
  std::vector<int> isotopes;
  // Each bond's SYBYL type text ("am", "ar", ...); empty: from its order.
  std::vector<std::string> bondTypes;
  // The substructures by name: one per name of `substructureNames` (each atom's), numbered in
  // the names' byte order and rooted at the first atom of each, their records only id, name and
  // root, the section written also without records; each atom is named as the record gives it
  // (else by its element and number).
  bool substructuresByName = false;
  std::vector<std::string> substructureNames;
  // The column shape's widths.
  Mol2Columns columns;
  // The name line of a molecule without a title.
  std::string untitled = "quorvalen";
  // The molecule and charge type lines as given; none: from the molecule (BIOPOLYMER or
  // SMALL, USER_CHARGES or NO_CHARGES).
  std::optional<std::string> moleculeType, chargeType;
  // The molecule record's status-bits and comment lines, written empty: none, one or both.
  int emptyHeaderLines = 1;
  // The fewest backbone atoms for which the XJ_BACKBONE record is written.
  std::size_t leastBackbone = 2;
  // What ends each line.
  std::string lineEnd = "\n";
};
// The file text (the layout's line ends). Throws std::invalid_argument when a given list of the
// layout does not hold one entry per atom.
std::string mol2Text(const model::MoleculeData& m, const ElementNames& names,
                     const Mol2Layout& layout = {});
// The same text written to `stream` in blocks of whole lines, so that a large file's text is
// never held at once; nothing is written when the layout is refused.
void writeMol2(std::ostream& stream, const model::MoleculeData& m, const ElementNames& names,
               const Mol2Layout& layout = {});
// The file of the atoms and bonds `source` hands over, written as writeMol2 writes a record: the
// layout's shape (columns, line ends, type lines, records), its per-atom and per-bond lists left
// to the source, which gives those fields itself.
void writeMol2(std::ostream& stream, Mol2Source& source, const ElementNames& names,
               const Mol2Layout& layout);
// The bond type (MoleculeBond::type) of a SYBYL bond type text ("1", "am", "2", "ar", ...).
int mol2BondType(std::string_view text);
// True for a line that is a section header ("@<TRIPOS>ATOM", or the short "@ATOM") of the
// section `name`, blanks around it allowed.
bool isMol2Section(const std::string& line, const char* name);
// True for a line (upper-cased) that holds a MOLECULE record's header, "@<TRIPOS>MOLECULE" or
// the short "@MOLECULE", anywhere in it: what tells a MOL2 file by its content.
bool holdsMol2MoleculeHeader(const std::string& upperLine);

}  // namespace molfile

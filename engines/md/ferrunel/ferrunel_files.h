// Ferrunel's files: the sectioned and plain structure files (.cfg, .frg), the text frames of
// its converter and the binary trajectory of a run, and the species and cell a reading gives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/text_fields.h"
#include "model/record_file.h"
#include "model/vector3.h"

namespace ferrunel {

using model::TVector3;

// What a Ferrunel reading leaves beside its molecule, for the main window to keep (its commit
// of the reading's record): the species in file order and the cell, three vectors a, b, c (Å)
// when cellCount is 3, none when 0.
struct FerrunelFileState {
  std::vector<std::string> species;
  std::array<TVector3, 3> cell{};
  int cellCount = 0;
};

// How a .cfg is written: the plain counted layout or the sectioned one, and whether the
// molecule's last eight atoms are the corner atoms a reading with a cell appended, which are
// left out.
struct FerrunelCfgLayout {
  bool plain = false;
  bool cellCorners = false;
};

// Turns species names into element-table entries: an entry whose type label is the name;
// else the element whose symbol it is, as written; else entry 1 while the table has fewer
// than `threshold` entries; else one of the 20 spare entries at the table's end, which takes
// the name as its label (labels() lists them, for the window's commit to set).
class SpeciesElements {
 public:
  explicit SpeciesElements(int threshold) : m_threshold(threshold) {}
  int element(const std::string& species);
  const std::vector<std::pair<int, std::string>>& labels() const { return m_labels; }

 private:
  int m_threshold;
  int m_spare = 0;
  std::vector<std::pair<int, std::string>> m_labels;
};

// A structure as the readers give it, before it replaces the main molecule.
struct FerrunelStructure {
  std::vector<std::string> species;
  std::vector<int> atomSpecies;            // 1-based species index of each atom
  std::vector<std::pair<int, int>> bonds;  // atom numbers from 1
  std::vector<TVector3> positions;         // Å
  std::array<TVector3, 3> cell{};
  int cellCount = 0;
  bool plain = false;  // the plain counted layout
};

// Both structure layouts (plain when the first token of line 1 is an integer). Throws
// model::ParseError naming path and line for a file without coordinates, counts that do not
// match or values that are no numbers.
FerrunelStructure readFerrunelCfgText(std::string_view text, const std::string& path);
// The registry's reader for .cfg and .frg: the atoms, their bonds and, with a cell, the eight
// corner atoms; its output is the reading's FerrunelFileState, and its commit sets the spare
// entries' labels.
fileio::FormatReadResult ferrunelCfgReadResult(const std::string& path);
// A molecule as a sectioned (or plain) file: its atoms' symbols and positions and every bond,
// without the corner atoms when the layout says the molecule has them. Throws model::FileError.
void saveFerrunelCfg(const fileio::MoleculeData& m, const std::string& path,
                     const FerrunelCfgLayout& layout = {});
std::string WriteFerrunelCfgText(const fileio::MoleculeData& m, bool cellCorners = false);
std::string WriteFerrunelCfgPlainText(const fileio::MoleculeData& m, bool cellCorners = false);
// The species a .cfg of the molecule lists: the distinct symbols of its written atoms in order
// of first appearance, compared exactly.
std::vector<std::string> ferrunelWrittenSpecies(const fileio::MoleculeData& m, bool cellCorners);

// The converter's text frames (quorva_tmp.cfg_an): the header sections, then per frame a line
// beginning "*FRAME*", a $COORDINATES section, an optional $CELL-VECTORS section and
// "*END-FRAME*". Both readers take lines of the open file from where it stands and throw
// model::ParseError naming the file and line.
//
// The header: from the start of the file, the species, types and bonds (positions empty).
FerrunelStructure ReadFerrunelSections(fileio::LineSource& in);
// The frame lines, in file order, up to the end of the file or the first blank line; the
// reader is left at the end.
std::vector<std::string> ListFerrunelTextFrames(fileio::LineSource& in);
// True when the line starts a frame of the text frames.
bool isFerrunelFrameLine(std::string_view line);
// Reads on to the end of the next frame (its "*END-FRAME*", a blank line or the end of the
// file) into s.positions, s.cell and s.cellCount; one position per header atom. False when no
// $COORDINATES section came before the end.
bool ReadFerrunelFrame(fileio::LineSource& in, FerrunelStructure& s);

// The binary trajectory: the header once, then one frame after the other.
struct FerrunelBinaryHeader {
  std::vector<std::string> species;
  std::vector<int> atomSpecies;
  std::vector<std::pair<int, int>> bonds;
};
// At most 20 species, 30000 atoms and bonds, 3000 cell entries a frame.
inline constexpr int kMaxBinarySpecies = 20;
inline constexpr int kMaxBinaryAtoms = 30000;
inline constexpr int kMaxCellEntries = 3000;
// The first record holds the species, atom and bond counts (and may hold more): the bytes it
// may have, by which the engine table tells a trajectory from a listing.
inline constexpr std::int32_t kCountsRecordMinBytes = 12;
inline constexpr std::int32_t kCountsRecordMaxBytes = 4096;
// Each record is checked against what it must hold before it is read; throws
// model::ParseError naming path and the record (as its line).
FerrunelBinaryHeader ReadFerrunelBinaryHeader(model::RecordFile& file, const std::string& path);
// The next frame's positions (one per header atom) and cell entries into cell, cellCount 3
// when the frame sets c.z, else 0. False at the end of the file; throws as the header.
bool ReadFerrunelBinaryFrame(model::RecordFile& file, const FerrunelBinaryHeader& header,
                             std::vector<TVector3>& positions, std::array<TVector3, 3>& cell,
                             int& cellCount, const std::string& path);

}  // namespace ferrunel

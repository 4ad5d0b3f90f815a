// The row types of the format table that the central reader and writer dispatch on, and the
// process's table. The rows themselves are filled in one place above this library (the
// registry library), so that this library knows no format it does not build.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace fileio {

// What a format can hold or do, whether or not its routines are built yet: what the suite's
// format list says of it (listedRow).
struct FormatCapabilities {
  bool read = false;
  bool write = false;
  bool severalStructures = false;  // several molecules or frames in one file
  bool engineOutput = false;       // written by an engine run, read by the engine's reader
  bool buildsBonds = false;        // holds no bonds: readFile builds them from the distances
  // Holds the molecule's cell with its atoms: it is written with the atoms where the cell as
  // stored holds them (model::moleculeInCellFrameFromStore), not as the view has moved them.
  bool writesCell = false;
  // Says each atom's chain and where each chain ends (a TER record, a change of chain, a gap in
  // the residue numbers): what it writes reads back with the same chains.
  bool holdsChains = false;
};

// The main window's keyword texts an engine input brings: the head (Text1) and, where the
// file tells them, the text written after the molecule (Text2) and the "Save As xyz" check.
struct KeywordTexts {
  std::string keywords = {};
  std::optional<std::string> tail = {};
  std::optional<bool> saveAsXyz = {};
  // The head's Link 0 lines give the next Gaussian run its processor count and checkpoint.
  bool gaussianLink0 = false;
};

// What a file sets beside its molecule, for the commit to store once the molecule has
// replaced the main molecule; a field left empty is not touched.
struct FileSettings {
  std::optional<std::string> sdfRecordHeader = {};  // the SD record's header line
  std::optional<int> partsContinuation = {};        // the parts file's continuation atom
  // A results file that brings no molecule of its own (a cube, a listing of the molecule on
  // show): the main molecule stays as it is.
  bool keepsShownMolecule = false;
  // The file names no title: the molecule keeps the one shown.
  bool keepsShownTitle = false;
  // A cube file, for the cube plot window (fileio::hooks().openCube) to read and show.
  std::optional<std::string> cubeToShow = {};
  // An engine input's keyword texts, set by the commit the window installs
  // (fileio::setKeywordTextsCommit).
  std::optional<KeywordTexts> keywordTexts = {};
  // Type labels the file gives entries of the element table (Ferrunel's species names on its
  // spare entries), as entry and label.
  std::vector<std::pair<int, std::string>> elementTypeNames = {};
};

// A molecule read completely, and what else the file sets once the molecule has replaced the
// main molecule: the settings, and an engine output's results as its reader's record.
struct FormatReadResult {
  MoleculeData molecule = {};
  // The store's writes of a reader not yet giving them as a record, run after the settings.
  std::function<void()> commit = {};
  FileSettings settings = {};
  // The results of an engine output (qm::gaussian::GaussianOutput, …), stored last by the
  // commit the window installs for the record's type (fileio/forms/main_molecule_io.h).
  // Empty for a structure file.
  std::any output = {};
  // A results file of the molecule on show that tells only with its atom count whether it
  // fits it: given that count before anything is stored, it throws to refuse the file.
  std::function<void(int shownAtomCount)> checkShown = {};
};
// One line of the Open dialog's filter: the text shown and the masks ("*.sdf*;*.mol").
struct FilterEntry {
  std::string shown;
  std::string masks;
};

struct FormatRow {
  std::string id;           // unique, lower case: "mol2"
  std::string displayName;  // shown in messages and the Save As filter: "MOL2"
  // Lower case, without the dot. "out", "log", "pun", "fch" and "cub" stand for every
  // extension that begins with them (see FormatRegistry::find).
  std::vector<std::string> extensions;
  FormatCapabilities capabilities;
  // Empty while the format is not built: the central reader and writer then say that it is
  // not available yet. `read` throws (model::ParseError, model::FileError) on bad input and
  // touches nothing of the process. `write` writes the main molecule, and the window side
  // installs it (FormatRegistry::setWrite): it reads the store, and the writers of the rows
  // without a writeMolecule need more of it (the Kekulé form, the scene's cell corners). It
  // throws model::FileError when it cannot.
  std::function<FormatReadResult(const std::string& path)> read;
  std::function<void(const std::string& path)> write;
  // The row's line in the Open dialog; an empty `shown` lists it in no line of its own.
  FilterEntry open;
  // The engine whose input the format is (the engine table's id: "mopac"); empty for the
  // structure files and the results. Its writer takes the head the engine's inputs all take.
  std::string engine = {};
  // The writer of a format that holds nothing but what a MoleculeData carries: a console
  // program or a test writes a molecule of its own with it. The window side gives a row that
  // has it and no `write` a `write` of the main molecule through it
  // (fileio/forms/main_molecule_doors.h).
  std::function<void(const MoleculeData& m, const std::string& path)> writeMolecule = {};
  // The read of a row that needs more of what its caller gave than the path (the program
  // folder, where an engine's converter is installed). The central reader calls it in place
  // of `read`, which stays for the callers that have the path alone.
  std::function<FormatReadResult(const model::ReadInput& input)> readInput = {};
};

// The row of the suite's format list `id` (molfile/format_list.h) as the main program takes it:
// its id, name, extensions, capabilities and Open dialog line, without routines. Throws
// std::out_of_range for an id the list lacks, std::logic_error for a format the main program
// neither reads nor writes.
FormatRow listedRow(std::string_view id);

// A row's read over text in memory (model::ReadInput::ofText), throwing as its `read`.
using TextRead = std::function<FormatReadResult(const model::ReadInput& input)>;

class FormatRegistry {
 public:
  FormatRegistry() = default;
  // Throws std::logic_error for a row without id or extension, a second row of one id and
  // a second row for one extension (compared as find compares them).
  explicit FormatRegistry(std::vector<FormatRow> rows);

  // The row whose extensions hold `extension`, compared lower-cased; "out", "log", "pun",
  // "fch" and "cub" by the first three characters, so that engine results named
  // "pio.log-ab" or "x.cube" find theirs. nullptr when no row does.
  const FormatRow* find(const std::string& extension) const;
  // Throws std::out_of_range for an id no row has.
  const FormatRow& row(const std::string& id) const;
  const std::vector<FormatRow>& rows() const { return m_rows; }
  // Gives the row `id` a read from memory; throws std::out_of_range for an id no row has.
  void setTextRead(const std::string& id, TextRead read);
  // Gives the row `id` the writer of the main molecule that the window side installs, for a
  // format whose writer needs the window's own steps on the store (the molecules numbered, the
  // cell's frame); throws std::out_of_range for an id no row has.
  void setWrite(const std::string& id, std::function<void(const std::string& path)> write);
  // The row's read from memory; nullptr for a format whose reader needs the file itself (it
  // looks beside it for other files, or hands its path on).
  const TextRead* textRead(const std::string& id) const;
  bool empty() const { return m_rows.empty(); }

  // "*.*|*.*|MOPAC(*.dat,*.mop)|*.dat;*.mop|…|All(*.*)|*.*": the rows' lines in row order.
  std::string openFilter() const;
  // "MOL2(*.mol2,*.xjo,*.zpq)|*.mol2;*.xjo;*.zpq|…": every row with a writer (of the main
  // molecule, or of a molecule given, which Save As hands the main molecule), in row order.
  std::string saveFilter() const;

 private:
  std::vector<FormatRow> m_rows;
  std::map<std::string, TextRead> m_textReads;
};

// The extension as FormatRegistry compares it: lower case, and the first three characters
// of the engine results' extensions.
std::string comparedExtension(const std::string& extension);

// The process's table: empty until the program's install function sets it at start-up.
FormatRegistry& Formats();

}  // namespace fileio

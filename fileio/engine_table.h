// The row types of the engine table (how each outside engine's inputs and outputs are told
// apart, which settings hold its program paths, its batch-mode words and Start menu items,
// and the remote-job dialog's program entries and kinds) and the process's table. The rows
// are filled in the registry library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "model/read_input.h"

namespace fileio {

// A command-line word that runs the engine on the opened file and ends the program.
struct BatchWord {
  std::string word;            // "-mopac1"
  std::string programPathKey;  // a name of model::ProgramPathTable, empty for none
  // Starts the run of the input file `path` with the program path; false when the run is not
  // available.
  std::function<bool(const std::string& programPath, const std::string& path)> start;
};

// A main-menu item that starts the engine: enabled (and captioned "Start " + number + the
// program's name) when the program path names an existing file.
struct StartMenuItem {
  std::string itemName;        // "Mopac6"
  std::string programPathKey;  // "MopacPath1"
  std::string number = {};     // "(1)", or empty
  // Set in the program folder when the path names no existing file; empty for none.
  std::string defaultProgram = {};
  // A batch file stands for a set-up that cannot be started from here, a program can.
  bool needsExecutable = false;
  // Items that are enabled exactly when this one is ("formChk" with "gaussRun").
  std::vector<std::string> alsoEnabled = {};
};

// A program entry of the remote-job dialog's Program box.
struct RemoteEntry {
  std::string entry;  // "g09-Linda"
  // Its line in the box, which lists the entries of every row by line; -1 for an entry the
  // box does not list but knows when it is typed ("g03l").
  int line = -1;
  std::string kind = {};    // the program kind when it is not the entry's base name: "g09"
  bool presetOnly = false;  // listed only when the preset server profiles are installed
};

// A program kind (an entry, or its name without folder and extension) that the remote side
// runs and fetches as this engine's.
struct RemoteKind {
  std::string pattern;   // "gmsrun"; a last "*" takes every text that begins with the rest: "g0*"
  std::string job = {};  // the remote side's built-in job for it; empty: the row's id
};

// Files of the engine that Jmol reads orbitals from: by the first three characters of the
// extension ("mgf", "out"), and only when the keyword text holds every one of the words
// (lower case).
struct JmolOrbitals {
  std::vector<std::string> extensions;
  std::vector<std::string> keywords = {};
};

// The first record of an engine's binary run file (Fortran sequential records): the byte
// counts it may have. Both 0: the engine's outputs are text.
struct FirstRecord {
  std::int32_t minLength = 0;
  std::int32_t maxLength = 0;
};

struct EngineRow {
  std::string id;           // DetectInputType's answer: "gaussian"
  std::string displayName;  // "Gaussian"
  std::vector<std::string> programPathKeys;
  // Whether a keyword text is an input head of this engine; it gets the text's lines
  // lower-cased and without leading blanks. The rows are asked in table order.
  std::function<bool(const std::vector<std::string>& lines)> isInput;
  // Texts of which one stands somewhere in the engine's output, ahead of any other engine's
  // marker (compared as written).
  std::vector<std::string> outputMarkers;
  // The reader of the engine's output, given the path and what else the caller gave (the
  // program folder, for an engine whose output a converter installed there reads); empty
  // while it is not built.
  std::function<FormatReadResult(const model::ReadInput& input)> readOutput;
  std::vector<BatchWord> batchWords;
  std::vector<StartMenuItem> startItems;
  std::vector<RemoteEntry> remoteEntries = {};
  std::vector<RemoteKind> remoteKinds = {};
  // Extensions (lower case, without the dot) of format rows that have several, where the
  // engine wants the one: its run's input (MOPAC a .dat, not .mop), the results that carry
  // its keyword line beside them (CONFLEX's .sdf), and the file its orbitals are plotted
  // from (GAMESS's punch file, not every engine result). Empty for none.
  std::string runExtension = {};
  std::string resultExtension = {};
  std::string orbitalExtension = {};
  JmolOrbitals jmolOrbitals = {};
  // An output that begins with such a record is this engine's run file, whatever its head
  // would say: a binary file has no lines to search for markers.
  FirstRecord outputRecord = {};
};

class EngineTable {
 public:
  EngineTable() = default;
  // Throws std::logic_error for a row without id, a second row of one id, a program-path key
  // that the settings do not have, a batch word or a Start item named twice, and for a table
  // whose last row does not take every keyword text; also for a remote entry or kind pattern
  // of two rows and for two entries on one line of the Program box.
  explicit EngineTable(std::vector<EngineRow> rows);

  const std::vector<EngineRow>& rows() const { return m_rows; }
  bool empty() const { return m_rows.empty(); }
  // Throws std::out_of_range for an id no row has.
  const EngineRow& row(const std::string& id) const;
  // The first row whose isInput takes the text.
  const EngineRow& inputEngine(const std::string& keywordText) const;
  // The engine whose marker stands first in the lines (the head of an output); nullptr for
  // an output of no known engine.
  const EngineRow* outputEngine(const std::vector<std::string>& headLines) const;
  // The row and word of a batch-mode word; nullptr when no engine has it.
  const EngineRow* batchEngine(const std::string& word, const BatchWord** batchWord) const;
  // The Program box's entries in line order; the preset-only ones only with `withPreset`.
  std::vector<const RemoteEntry*> remoteProgramEntries(bool withPreset) const;
  // The entry of that text (listed or not); nullptr for a typed entry no row knows.
  const RemoteEntry* remoteEntry(const std::string& entry) const;
  // The job of the first kind pattern (in row order) that takes the text; empty for none.
  std::string remoteJob(const std::string& text) const;

 private:
  std::vector<EngineRow> m_rows;
};

// The process's table: empty until the program's install function sets it at start-up.
EngineTable& Engines();

// Throws std::out_of_range when `key` is not a name of model::ProgramPathTable.
void checkProgramPathKey(const std::string& key);

// Whether `path` carries the engine's run, result or orbital extension (compared
// lower-cased); false when the row has none. Throws std::out_of_range for an id no row has.
bool HasRunExtension(const std::string& engineId, const std::string& path);
bool HasResultExtension(const std::string& engineId, const std::string& path);
bool HasOrbitalExtension(const std::string& engineId, const std::string& path);
// Whether a row's jmolOrbitals take a file of that extension (without the dot) written for
// the keyword text.
bool JmolReadsOrbitals(const std::string& extension, const std::string& keywordText);

// The engine that wrote the output: the first row whose outputRecord the file begins with, else
// the engine whose marker stands first in the file, wherever that is (the file is read once, in
// pieces, up to that marker or a NUL byte); nullptr for an output of no known engine. A text in
// memory is searched as the file it stands for would be. Only the table's data is asked, so
// telling a file's engine runs no engine's code.
const EngineRow* outputEngineOf(const model::ReadInput& input);
// Hands the output at `input`'s path, with what else the caller gave, to the reader of the
// engine that wrote it (outputEngineOf). Throws std::runtime_error naming the file for an
// output of no known engine and for an engine whose output reader is not available yet.
FormatReadResult readEngineOutput(const model::ReadInput& input);

}  // namespace fileio

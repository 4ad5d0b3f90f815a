// The row types of the engine table (how each outside engine's inputs and outputs are told
// apart, which settings hold its program paths, its batch-mode words and Start menu items)
// and the process's table. The rows are filled in the registry library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileio/format_registry.h"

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

struct EngineRow {
  std::string id;           // DetectInputType's answer: "gaussian"
  std::string displayName;  // "Gaussian"
  std::vector<std::string> programPathKeys;
  // Whether a keyword text is an input head of this engine; it gets the text's lines
  // lower-cased and without leading blanks. The rows are asked in table order.
  std::function<bool(const std::vector<std::string>& lines)> isInput;
  // Texts of which one stands on one of the first lines of the engine's output (compared
  // as written).
  std::vector<std::string> outputMarkers;
  // The reader of the engine's output; empty while it is not built.
  std::function<FormatReadResult(const std::string& path)> readOutput;
  std::vector<BatchWord> batchWords;
  std::vector<StartMenuItem> startItems;
};

// How many lines of an output are searched for the markers.
inline constexpr int kOutputHeadLines = 200;

class EngineTable {
 public:
  EngineTable() = default;
  // Throws std::logic_error for a row without id, a second row of one id, a program-path key
  // that the settings do not have, a batch word or a Start item named twice, and for a table
  // whose last row does not take every keyword text.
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

 private:
  std::vector<EngineRow> m_rows;
};

// The process's table: empty until the program's install function sets it at start-up.
EngineTable& Engines();

// The variable of model::ProgramPathTable named `key`; throws std::out_of_range for a name
// the table does not have.
std::string& programPathValue(const std::string& key);

// Reads the first kOutputHeadLines lines of `path` and hands the file to the reader of the
// engine that wrote it. Throws std::runtime_error naming the file for an output of no known
// engine and for an engine whose output reader is not available yet.
FormatReadResult readEngineOutput(const std::string& path);

}  // namespace fileio

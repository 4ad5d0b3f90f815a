// DastrelRun: one run of the point-group tool: reads the window's input file and the element
// and settings file, analyses the molecule and writes the result file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {

class DastrelRun {
 public:
  // Progress (element file names, trace lines, the symbol) goes to `out`; `err` hears of
  // each error the result file reports and of a result file that could not be written.
  DastrelRun(std::ostream& out, std::ostream& err);

  // Keeps the output name, reads the input and checks its atoms. False when the run must end
  // with exit code 1: the input cannot be read (output untouched), or the element file is
  // missing, the input holds neither an atom line nor a heading line, a symbol is no element of
  // the element file (the window's "Dummy" aside), a coordinate is not finite or beyond 1e6 Å,
  // or two atoms lie closer than the match tolerance (the output then holds the error lines,
  // naming the input file and line).
  [[nodiscard]] bool StartRun(const std::string& inputName, const std::string& outputName);
  [[nodiscard]] bool ReadInput(const std::string& inputName);

  // Reads the element table from the element and settings file. Of every line with six or
  // more fields it takes field 1 (number), field 2 (symbol) and field 6 (weight); other
  // lines are skipped. False, with the table unchanged, when the file cannot be read or a
  // weight is not a number from 0 to kLargestWeight (then elementRefusal() says where).
  [[nodiscard]] bool LoadElementFile(const std::string& name);

  // The result text (CR LF lines), after Analyse.
  std::string WriteResult();
  // Analyses, writes the result file and returns the exit code.
  int RunAndSave();

  PointGroupAnalysis& analysis() { return m_analysis; }
  double accuracy() const { return m_accuracy; }
  const std::string& elementRefusal() const { return m_elementRefusal; }

  // Far beyond the heaviest element's weight; only a damaged element file exceeds it.
  static constexpr double kLargestWeight = 10000.0;

 private:
  [[nodiscard]] bool writeOutput(const std::string& text);
  void writeErrorOutput(const std::string& line);
  // The error output for a fault of the input's `line`: "<input>:<line>: <what>".
  void refuseLine(int line, const std::string& what);
  [[nodiscard]] bool checkAtoms();

  std::ostream& m_out;
  std::ostream& m_err;
  PointGroupAnalysis m_analysis;
  std::string m_outputName;
  std::string m_inputName;
  std::string m_elementFileName;  // the element file the atoms' symbols are looked up in
  std::string m_elementRefusal;   // why the element file was refused; empty when it was not
  std::vector<int> m_atomLines;   // the input line of each atom, 1-based
  bool m_elementFileLoaded = false;
  bool m_headingSeen = false;  // a "# Accuracy" or "# Path" line, as the window writes them
  double m_accuracy = 0.0;     // read from the input; the analysis keeps its fixed tolerances
};

// The whole program: `args` without the program name. Returns the exit code: 0 the result
// written, 1 the input not readable or not analysable (told on `err`), 2 a wrong call.
int runDastrel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pointgroup

// Every program of the program folder, one row each: the test that runs it as installed on
// real inputs, and what one small run of it needs (its arguments, standard input and files)
// and what that run writes. The sweeps over the folder's programs take their runs from here,
// so a program added to the folder fails them until it has a row.
#pragma once

#include <string>
#include <vector>

namespace apps::testing {

// A file a run needs in its folder, by the name it has there, and where it comes from:
// "tree:PATH" a file of the source tree, "shared:PATH" one of the engine-output corpus,
// "text:BYTES" the bytes themselves, "made:LABEL/NAME" what the run of the row or step LABEL
// leaves as NAME ("made:LABEL/-" what it printed).
struct RunFile {
  std::string name;
  std::string from;
};

// A run on an input past the program's budget, for the sizing sweep: its arguments, in which
// "{pdb}" (a PDB of 2,000,000 atoms), "{smi}" and "{sdf}" (10,000 spiro rings as SMILES and
// as an SD file) and "{points}" and "{spiroPoints}" (the same atoms as the point-group
// window's input) stand for the files the sweep makes; files of the row's replaced
// ("text:BYTES" only); what the refusal says (the limit and the input's size) and the status
// the run ends with.
struct BigRun {
  std::vector<std::string> args;
  std::vector<std::string> says;
  std::vector<RunFile> files = {};
  int status = 1;
};

struct ProgramRun {
  // By its place in the program folder ("polymer/Tandrel"); a step (below) by its label.
  std::string program = {};
  // The test file that runs it as installed on real inputs, from the source tree's root;
  // empty while it has none.
  std::string test = {};
  // The real inputs it is run on there, or why it has no such run yet.
  std::string realInputs = {};

  // The small run of the sweeps, in a folder of its own holding `files`.
  std::vector<std::string> args = {};
  std::string input = {};  // standard input
  std::vector<RunFile> files = {};
  std::vector<std::string> outputs = {};  // what it writes, by name in its folder
  int namedOutput = -1;                   // the index in args of an output the user names, if any
  std::string namedIn = {};               // or the file of `files` whose text names outputs[0]
  // Outputs the run replaces at each of its steps: killed, one holds a whole earlier step's,
  // which the kill sweep cannot tell from a cut one, so it leaves their bytes unchecked.
  std::vector<std::string> stepFiles = {};
  int firstOperand = 0;  // the index in args of its first operand, past options
  // The status its --help gives for an output it could not write.
  int writeFailed = 1;
  std::string label = {};          // a step's name, for "made:" (a row's is its program)
  std::string programOfStep = {};  // the program a step runs

  // Why a sweep cannot hold for the program yet: the sweep then says so for it by name,
  // rather than pass it over. Empty: it must hold.
  std::string noRun = {};     // the program has no sweep run at all
  std::string fullDisk = {};  // full disk: old output kept, status 1, the file named
  std::string kill = {};      // killed mid-write: old or new whole, no temporary left
  std::string longName = {};  // a 255-byte output name saved
  // The runs on inputs past the program's budget (molecules, grid points), each refused
  // soon and in bounded memory; and why the program needs none (it streams, or its input's
  // fields cannot ask more), printed by the sweep.
  std::vector<BigRun> bigRuns = {};
  std::string sizing = {};
  // A copy of the run whose write is big (tens of MB) for the kill sweep: the file of
  // `files` to be made big, and how ("repeat:N" repeats its bytes N times).
  std::string bigFile = {};
  std::string bigHow = {};
};

// The rows, one a program, in no order; the steps that make the inputs of some rows.
const std::vector<ProgramRun>& programRuns();
const std::vector<ProgramRun>& runSteps();

}  // namespace apps::testing

// The files of a paired-interacting-orbital (PIO) analysis in the working folder: the three
// engine inputs of fragments A and B and their composite, the batch files that run the engine
// and the orbital tools, the fragment file dorrick.pio and the sign-reversed orbital copies.
// Every text file is written with CR LF line ends. Outside text that goes into a batch line
// passes platform::batchName, which throws UnsafeBatchNameError for a name it would change.
#pragma once

#include <string>
#include <vector>

namespace pio {

enum class Engine { Gaussian, Gamess };

// Writes the lines, each ended by CR LF, replacing the file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// The lines of a multi-line text split at CR LF (or LF); an empty remainder after the last
// line end gives no line.
std::vector<std::string> TextLines(const std::string& text);
// The lines of a file; throws model::FileError when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path);

// One atom of an input: "C " and x, y, z each as " " + "###0.000000" cut or padded to 9
// characters (Gaussian); "C ", "6.0" right-aligned in 6, and x, y, z each "####0.000000"
// right-aligned in 12 (GAMESS). Dot decimals whatever the locale.
std::string GaussianAtomLine(const std::string& symbol, double x, double y, double z);
std::string GamessAtomLine(const std::string& symbol, int element, double x, double y, double z);

// An atom of the molecule split into fragments: its symbol, element, position (Å) and
// whether it belongs to fragment B (else A).
struct PioAtom {
  std::string symbol;
  int element = 0;
  double x = 0, y = 0, z = 0;
  bool inB = false;
};

// Writes ab.*, a.* and b.* ("com" or "inp") into the folder: the header lines, the atoms of
// fragment A and then of B, each in the order given; a Gaussian input ends with an empty
// line, a GAMESS one with " $END".
void WritePIOInputs(Engine engine, const std::string& folder, const std::string& header,
                    const std::vector<PioAtom>& atoms);

// The Gaussian program of GaussianProgramPath: its folder without trailing separator and its
// file name without extension ("c:\g03w\g03.exe" gives "c:\g03w" and "g03").
struct ProgramParts {
  std::string folder, name;
};
ProgramParts SplitProgram(const std::string& path);

// pio_com.bat of the Gaussian chain: 48 lines.
std::vector<std::string> GaussianComLines(const std::string& appPath, const ProgramParts& g);
// pio_log.bat: the 17 lines that extract from the logs through hestrani, or the 20 lines that
// extract from the punch files through kalvestro (its answers files pio_a.txt, pio_b.txt and
// pio_ab.txt are written by WriteFort7Answers).
std::vector<std::string> GaussianLogLines(const std::string& appPath);
std::vector<std::string> GaussianFort7LogLines(const std::string& appPath);
void WriteFort7Answers(const std::string& folder);
// pio_log.bat of the GAMESS chain: 16 lines through elkotar.
std::vector<std::string> GamessLogLines(const std::string& appPath);
// {n}pio_inp.bat (ilvomark or garvenol) and {n}pio_exe.bat (ravik).
std::vector<std::string> InpBatchLines(Engine engine, const std::string& appPath, int n);
std::vector<std::string> ExeBatchLines(const std::string& appPath, int n);
// pio_all.bat: the chain in order, 11 calls.
std::vector<std::string> AllBatchLines();
// pio_del.bat: flag 0 one line; any other flag deletes the chain's own files, each by its
// exact name.
std::vector<std::string> DeleteBatchLines(int flag);
// pio_mo.bat: cavomir (and bresling when ab.fch exists) or dunsabel (and fosmundi when ab.pun
// exists).
std::vector<std::string> MoBatchLines(Engine engine, const std::string& appPath, bool second);

// How the GAMESS program runs, chosen by what lies beside it.
enum class GamessLayout {
  RunScript = 1,      // ddikick.exe: csh runscript.csh
  RunGms = 2,         // rungms.bat
  WorkingFolder = 3,  // a program that reads "input" in its working folder
};
GamessLayout GamessLayoutOf(const std::string& programPath);

struct GamessRun {
  std::string program;   // {E}
  int cpus = 1;          // {C}
  std::string computer;  // {H}
  std::string dateTime;  // {T}
  std::string folder;    // {W}
};
// The version {V}: the program's file name without extension, after its first ".".
std::string GamessVersion(const std::string& programPath);
// pio_com.bat of the GAMESS chain in the layout: five head lines, then 26, 22 or 32 lines for
// each job a, b and ab. On a path without a drive letter the drive-change lines are left out.
std::vector<std::string> GamessComLines(const std::string& appPath, const GamessRun& run,
                                        GamessLayout layout);
// The entries of the "gamprog" list from the two Start menu captions: the first word, or the
// second when the first is "Start". An entry beginning "(1)" selects the first program path.
std::string GamessProgramEntry(const std::string& caption);

// One fragment as dorrick.pio lists it: its atoms' symbols and positions (Å), its bonds
// (1-based atoms) and its charge as its input gave it ("" when the input gives none).
struct PioFragment {
  struct Atom {
    std::string symbol;
    double x = 0, y = 0, z = 0;
  };
  struct Bond {
    int atom1 = 0, atom2 = 0;
  };
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  std::string charge;
};
// Writes dorrick.pio into the folder: the title (fragment A's input's), fragments A and B, the
// option and the parameter lines.
void WritePIOFragmentFile(const std::string& folder, const std::string& title, const PioFragment& a,
                          const PioFragment& b);
// The atom line and connection lines of dorrick.pio: for each atom with a bonded partner of a
// higher number, the atom and those partners (at most 30, in bond order).
std::string FragmentAtomLine(const std::string& symbol, double x, double y, double z);
std::vector<std::string> FragmentConnectionLines(const PioFragment& fragment);

// The sign-reversed copy of a fragment-orbital file: lines up to the first empty one, every
// number negated and written "####0.0000000000" right-aligned in 16. Throws
// model::ConvertError (naming the file and line) for a token that is no number.
std::vector<std::string> ReversedLines(const std::vector<std::string>& source,
                                       const std::string& fileName);
void fragReverse(const std::string& source, const std::string& target);

}  // namespace pio

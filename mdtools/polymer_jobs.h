// The polymer tools' jobs as the main program writes them: the polymer input files of the
// chain builders, the cell builder and the monomer mapping, the batch files that run the
// tools through lommerin into a log, the LAMMPS command line that Travenick runs, and the
// molar mass and box arithmetic of the cell builder.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mdtools {

// One list row of a builder: a file path and the text typed beside it (a count or a ratio).
struct PolymerRow {
  std::string path;
  std::string value;
};

struct HomoPolymerInput {
  std::string monomer;  // the monomer file
  int degree = 0;
  std::string racemoRatio = "0.0";  // "0.0" isotactic, "1.0" syndiotactic, as typed for atactic
  bool headToTail = true;
  std::string polymerFile;
};
// The lines end with CR LF, as the tools' reader accepts either line end.
std::string homoPolymerInput(const HomoPolymerInput& in);

struct BlockPolymerInput {
  std::vector<PolymerRow> blocks;    // monomer file and its number of units
  std::string terminus1, terminus2;  // monomer files of the ends; empty: none
  std::string polymerFile;
};
std::string blockPolymerInput(const BlockPolymerInput& in);

struct RandomPolymerInput {
  std::vector<PolymerRow> monomers;  // monomer file and its ratio
  bool probability = true;           // else the ratios are proportions of the chain
  std::string terminus1, terminus2;
  std::string degree;  // as typed
  std::string polymerFile;
};
std::string randomPolymerInput(const RandomPolymerInput& in);

struct PolymerCellInput {
  std::array<bool, 3> periodic = {true, true, true};
  std::string x, y, z;  // the edge lengths as shown (Å)
  std::string mixFile;
  std::vector<PolymerRow> polymers;  // polymer file and its number of copies
  std::string repositionFile;
  std::string lammpsCommand;
};
std::string polymerCellInput(const PolymerCellInput& in);

struct MonomerMappingInput {
  std::string density;  // as typed (g/cm^3)
  std::string particleFile;
  std::vector<PolymerRow> monomers;  // monomer file and the bead label it replaces
  std::string mapFile, repositionFile;
  std::string lammpsCommand;
};
std::string monomerMappingInput(const MonomerMappingInput& in);

// The batch files. `appPath` is the program folder with its trailing "/": the tools lie in
// its polymer subfolder, lommerin in the folder itself. Every name enters through batchName,
// so each throws platform::UnsafeBatchNameError before anything is written when one holds a
// character a batch line acts on.
// Tandrel's one line: both streams through lommerin into the log.
std::string tandrelBatch(const std::string& appPath, const std::string& inp,
                         const std::string& log);
// In the output's folder: the LAMMPS template copied there, Pallomir, then Travenick only
// when Pallomir left the mix file, its output appended to the same log.
std::string polymerCellBatch(const std::string& appPath, const std::string& folder,
                             const std::string& inp, const std::string& log,
                             const std::string& mixFile);
// Kestrovan, then in the particle file's folder the template and Travenick, appending.
std::string monomerMappingBatch(const std::string& appPath, const std::string& folder,
                                const std::string& inp, const std::string& log);

// The command Travenick runs through /bin/sh with " < reposition.in" after it: the LAMMPS
// program single-quoted, with MPI the mpiexec program and "-np" + procs before it. Throws
// std::invalid_argument (with the message to show) when a path holds a single quote or a
// character a batch line acts on, or when procs is no positive whole number.
std::string lammpsCommandLine(const std::string& program, bool mpi, const std::string& mpiexec,
                              const std::string& procs);

// The molar mass (g/mol) of a MOL2 file: the element of each atom's Tripos type, its mass
// from the element table. Throws model::FileError when the file cannot be read and
// model::ParseError naming the file and line for a type whose element the table lacks.
double GetMol2MolarMass(const std::string& path);

// The cell builder's box: which quantity is derived and the texts of the four edits.
enum class BoxDerived { Density, X, Y, Z };
struct BoxTexts {
  std::string density, x, y, z;
};
// The derived edit (and with a cubic cell the copied lengths) for the mass M in g/mol:
// d = M / (V × 0.60221413), four decimals in the locale's format, "-" when an input is not
// above 0. Texts that are not numbers count as 0.
BoxTexts UpdateBox(const BoxTexts& in, BoxDerived derived, bool cubic, double mass);
// Which of the four edits are enabled.
std::array<bool, 4> boxEditsEnabled(BoxDerived derived, bool cubic);

}  // namespace mdtools

/*
 * Holds the suite's format table as plain data and answers questions about it. makeList writes the
 * rows out, formatList builds them once and keeps them for the rest of the run, and formatFacts
 * finds a row by its id. extensionsFor and holdsOf go through baseOf, so a row that is a variant
 * of another keeps its own id, names and program uses but borrows extensions and contents from the
 * row it points to. The references handed out point into that one list.
 */
#include "molfile/format_list.h"

#include <stdexcept>

namespace molfile {
namespace {

// Members not named in the braces keep their default of false, so this one reads and does not
// write. The rows share these constants for both window and generator.
constexpr ProgramUse kRead{.read = true};
constexpr ProgramUse kReadWrite{.read = true, .write = true};
// any() is false for this value, which makes extensionsFor return an empty list for that program
// even when the row, or the row it is a variant of, has extensions.
constexpr ProgramUse kNone{};
// Engine inputs hold coordinates only.
constexpr FormatHolds kCoordinatesOnly{.buildsBonds = true};
// buildsBonds stays false here, unlike in kEngineGeometry below. A row moved from one constant to
// the other therefore changes what holdsOf reports about bonds, not only about the engine.
constexpr FormatHolds kEngineResults{.engineOutput = true};
// For results whose reader has to make the bonds from the distances: the formatted checkpoint and
// the Quantum ESPRESSO output.
constexpr FormatHolds kEngineGeometry{.engineOutput = true, .buildsBonds = true};

// Each row names its members in the order FormatFacts declares them, as C++ demands of designated
// initializers; a member out of order does not compile. Members left out keep their defaults:
// "p2n" gives no openShown and so gets no dialog line of its own, and a row without variantOf
// stands for itself. Ids have to be unique, since formatFacts returns the first match and a second
// row of the same id could never be found.
std::vector<FormatFacts> makeList() {
  // Nothing here derives the dialog texts from the extensions, so a new extension has to be
  // entered in extensions, openShown, openMasks and openPreselect by hand. They may differ on
  // purpose: the "pdb" row shows and masks *.p2n, while the extension p2n belongs to the "p2n"
  // row. The texts are string_views of literals, which live as long as the program; a view of a
  // temporary std::string would dangle once the row was built.
  return {
      {.id = "mopac-input",
       .shown = "MOPAC input",
       .extensions = {{"dat"}, {"mop"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "MOPAC(*.dat,*.mop)",
       .openMasks = "*.dat;*.mop",
       .openPreselect = "mop|dat"},
      {.id = "gamess-input",
       .shown = "GAMESS input",
       .extensions = {{"inp"}, {"gms"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "GAMESS(*.inp,*.gms)",
       .openMasks = "*.inp;*.gms",
       .openPreselect = "gms|inp"},
      {.id = "cndos-input",
       .shown = "CNDO/S input",
       .extensions = {{"cnd"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "CNDO/S(*.cnd)",
       .openMasks = "*.cnd",
       .openPreselect = "cnd"},
      {.id = "gaussian-input",
       .shown = "Gaussian input",
       .extensions = {{"gjf"}, {"com"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "Gaussian(*.gjf,*.com)",
       .openMasks = "*.gjf;*.com",
       .openPreselect = "gjf|com"},
      {.id = "nwchem-input",
       .shown = "NWChem input",
       .extensions = {{"nw"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "NWChem(*.nw)",
       .openMasks = "*.nw",
       .openPreselect = "nw"},
      {.id = "qchem-input",
       .shown = "Q-Chem input",
       .extensions = {{"in"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "Q-Chem(*.in)",
       .openMasks = "*.in",
       .openPreselect = "in"},
      // Residues and chains; the CONECT records are optional and often written for the hetero
      // groups alone. vorlune ignores them and builds every bond from the geometry.
      {.id = "pdb",
       .shown = "PDB",
       .extensions = {{"pdb"}, {"ent"}},
       .holds = {.buildsBonds = true, .holdsChains = true},
       .window = kReadWrite,
       .generator = kRead,
       .openShown = "PDB(*.pdb,*.ent,*.p2n)",
       .openMasks = "*.pdb;*.ent;*.p2n",
       .openPreselect = "pdb|ent|p2n",
       .generatorNames = {.name = "pdb",
                          .description = "Protein Data Bank format (experimental code)",
                          .longDescription =
                              "Protein Data Bank crystallographic structure file format. Ignores "
                              "all CONECT records and detects bonding based on geometry."}},
      // Listed with the PDB files in the Open dialog, and read as one; never written.
      {.id = "p2n",
       .shown = "PDB (p2n)",
       .extensions = {{"p2n"}},
       .holds = {.buildsBonds = true, .holdsChains = true},
       .window = kRead,
       .generator = kNone},
      {.id = "mdl-mol",
       .shown = "MDL mol",
       .extensions = {{"mol"}, {"sdf"}, {"mdl"}},
       .holds = {.severalStructures = true, .generatorFlags = {true, false, true, true}},
       .window = kReadWrite,
       .generator = kReadWrite,
       .openShown = "mol(*.mol,*.sdf,*.mdl)",
       .openMasks = "*.sdf*;*.mdl;*.mol",
       .openPreselect = "mol|mdl|~sdf",
       .generatorNames = {.name = "sdf",
                          .description = "Accelrys mol/sdf format",
                          .longDescription = "Accelrys (formerly Symyx/MDL) mol/sdf format."}},
      // Residues and chains as substructures. The main program also takes the two extensions
      // it gives MOL2 files of its own.
      {.id = "mol2",
       .shown = "MOL2",
       .extensions = {{"mol2"}, {"xjo", true}, {"zpq", true}},
       .holds = {.writesCell = true,
                 .holdsChains = true,
                 .generatorFlags = {false, true, true, false}},
       .window = kReadWrite,
       .generator = kReadWrite,
       .openShown = "mol2(*.mol2,*.xjo,*.zpq)",
       .openMasks = "*.mol2;*.xjo;*.zpq",
       .openPreselect = "mol2",
       .generatorNames = {.name = "mol2",
                          .description = "Tripos Mol2 format",
                          .longDescription = "Tripos Mol2 format"}},
      {.id = "scene",
       .shown = "scene",
       .extensions = {{"mld"}, {"gld"}},
       .holds = {},
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "MOLDA(*.mld,*.gld)",
       .openMasks = "*.mld;*.gld",
       .openPreselect = "mld|gld"},
      {.id = "cif",
       .shown = "CIF",
       .extensions = {{"cif"}},
       .holds = kCoordinatesOnly,
       .window = kRead,
       .generator = kNone,
       .openShown = "CIF(*.cif)",
       .openMasks = "*.cif",
       .openPreselect = "cif"},
      {.id = "gromacs",
       .shown = "GROMACS",
       .extensions = {{"gro"}},
       .holds = {.writesCell = true},
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "gro(*.gro)",
       .openMasks = "*.gro",
       .openPreselect = "gro"},
      // vorlune perceives the bonds and the formal charges from the geometry.
      {.id = "xyz",
       .shown = "XYZ",
       .extensions = {{"xyz"}},
       .holds = {.buildsBonds = true, .generatorFlags = {false, false, true, false}},
       .window = kReadWrite,
       .generator = kReadWrite,
       .openShown = "XYZ(*.xyz)",
       .openMasks = "*.xyz",
       .openPreselect = "xyz",
       .generatorNames = {.name = "xyz",
                          .description = "XMol XYZ format (experimental code)",
                          .longDescription =
                              "XMol XYZ format. Detects bonding based and formal atomic charges "
                              "based on geometry. Assumes explicit hydrogen atoms are present."}},
      // MOSF inputs are laid out as MOPAC's, with MOSF's keywords as head.
      {.id = "mosf-input",
       .shown = "MOSF input",
       .extensions = {{"mos"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "MOSF(*.mos)",
       .openMasks = "*.mos",
       .openPreselect = "mos"},
      // An archive repeats the input with the optimised geometry.
      {.id = "mopac-archive",
       .shown = "MOPAC archive",
       .extensions = {{"arc"}},
       .holds = kCoordinatesOnly,
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "arc(*.arc)",
       .openMasks = "*.arc",
       .openPreselect = "arc"},
      {.id = "ferrunel",
       .shown = "Ferrunel",
       .extensions = {{"cfg"}, {"frg"}},
       .holds = {},
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "Ferrunel cfg(*.cfg*,*.frg*)",
       .openMasks = "*.cfg*;*.frg*",
       .openPreselect = "~cfg|~frg"},
      // "out", "log" and "pun" stand for every extension they begin: ".out2", ".log1". Of the
      // engines' outputs vorlune reads Gaussian's logs.
      {.id = "engine-output",
       .shown = "engine output",
       .extensions = {{"out", true}, {"log"}, {"pun", true}},
       .holds = kEngineResults,
       .window = kRead,
       .generator = kRead,
       .openShown = "out(*.out*)",
       .openMasks = "*.out*",
       .openPreselect = "~out",
       .generatorNames = {.name = "log",
                          .description = "Gaussian98/03 output log format (experimental)",
                          .longDescription = "Gaussian 98/03 ab initio electronic structure "
                                             "program log format (experimental)"}},
      // A formatted checkpoint names no engine in its head: it is told by its extension (".fch",
      // ".fchk"), which the Open dialog's engine-output line does not list.
      {.id = "gaussian-fchk",
       .shown = "Gaussian formatted checkpoint",
       .extensions = {{"fch"}},
       .holds = kEngineGeometry,
       .window = kRead,
       .generator = kNone},
      // A cube is a plot as much as a molecule.
      {.id = "cube",
       .shown = "cube",
       .extensions = {{"cub"}},
       .holds = kEngineResults,
       .window = kRead,
       .generator = kNone,
       .openShown = "Cube(*.cub*)",
       .openMasks = "*.cub*",
       .openPreselect = "~cub"},
      // The run's frames.
      {.id = "gamess-md",
       .shown = "GAMESS MD",
       .extensions = {{"trj"}},
       .holds = {.severalStructures = true, .engineOutput = true, .buildsBonds = true},
       .window = kRead,
       .generator = kNone,
       .openShown = "GAMESS MD(*.trj)",
       .openMasks = "*.trj",
       .openPreselect = "trj"},
      {.id = "parts",
       .shown = "parts",
       .extensions = {{"xjy"}},
       .holds = kCoordinatesOnly,
       .window = kRead,
       .generator = kNone,
       .openShown = "Parts(*.xjy)",
       .openMasks = "*.xjy",
       .openPreselect = "xjy"},
      {.id = "lammps-data",
       .shown = "LAMMPS data",
       .extensions = {{"data"}},
       .holds = kCoordinatesOnly,
       .window = kRead,
       .generator = kNone,
       .openShown = "LAMMPS data(*.data)",
       .openMasks = "*.data",
       .openPreselect = "data"},
      {.id = "qe-input",
       .shown = "Quantum ESPRESSO input",
       .extensions = {{"pwin"}},
       .holds = {.buildsBonds = true, .writesCell = true},
       .window = kReadWrite,
       .generator = kNone,
       .openShown = "QE input(*.pwin)",
       .openMasks = "*.pwin",
       .openPreselect = "pwin"},
      {.id = "qe-output",
       .shown = "Quantum ESPRESSO output",
       .extensions = {{"pwout"}},
       .holds = kEngineGeometry,
       .window = kRead,
       .generator = kNone,
       .openShown = "QE output(*.pwout)",
       .openMasks = "*.pwout",
       .openPreselect = "pwout"},
      // The three below are opened by their own commands, not listed in the Open dialog.
      {.id = "cndos-listing",
       .shown = "CNDO/S listing",
       .extensions = {{"lst"}},
       .holds = kEngineResults,
       .window = kRead,
       .generator = kNone},
      {.id = "mopac-graphics",
       .shown = "MOPAC graphics",
       .extensions = {{"mgf"}},
       .holds = kEngineResults,
       .window = kRead,
       .generator = kNone},
      {.id = "mosf-output",
       .shown = "MOSF output",
       .extensions = {{"oms"}, {"mut"}},
       .holds = kEngineResults,
       .window = kRead,
       .generator = kNone},
      // The MDL files again, written as V3000 tables with atom parities.
      {.id = "mdl-v3000",
       .shown = "MDL mol (V3000)",
       .extensions = {},
       .holds = {},
       .window = kNone,
       .generator = kReadWrite,
       .generatorNames = {.name = "sdf:v3",
                          .description = "Accelrys mol/sdf format (V3000)",
                          .longDescription =
                              "Accelrys (formerly Symyx/MDL) mol/sdf format. Writes V3000."},
       .variantOf = "mdl-mol"},
      // A SMILES string, optionally followed by the structure's name.
      {.id = "smiles",
       .shown = "SMILES",
       .extensions = {{"smi"}, {"smiles"}},
       .holds = {.severalStructures = true},
       .window = kNone,
       .generator = kReadWrite,
       .generatorNames = {.name = "smi",
                          .description = "SMILES format",
                          .longDescription = "Simplified Molecular Input Line Entry System "
                                             "(SMILES) string optionally followed by a "
                                             "whitespace separated structure name."}},
      {.id = "kbf",
       .shown = "KBF",
       .extensions = {{"kbf"}},
       .holds = {.generatorFlags = {true, true, true, true}},
       .window = kNone,
       .generator = kReadWrite,
       .generatorNames = {.name = "kbf",
                          .description = "Kestamo Binary Format (experimental)",
                          .longDescription = "Binary molecular structure file format of Kestamo "
                                             "Ltd. (https://www.example.com)"}},
  };
}

}  // namespace

// The list is const and never grows after it is built, so references and pointers to its rows, and
// the views inside them, stay good until the program shuts down.
const std::vector<FormatFacts>& formatList() {
  // Built on the first call, not at start-up, so that initializers of globals in other source
  // files can already use it whatever order they run in. The language guarantees a single
  // initialization even when several threads make the first call together.
  static const std::vector<FormatFacts> list = makeList();
  return list;
}

// The comparison is exact and case-sensitive: "mol2" finds its row, "MOL2" throws. An empty id
// throws as well, because every row has one. The result is a reference into the list, not a copy,
// and may be kept.
const FormatFacts& formatFacts(std::string_view id) {
  // A plain scan in list order, which is enough for a few dozen rows.
  for (const FormatFacts& facts : formatList())
    if (facts.id == id) return facts;
  // The id is made a std::string first because a string literal cannot be joined to a string_view
  // with +.
  throw std::out_of_range("no format has the id \"" + std::string(id) + "\"");
}

namespace {

// Follows variantOf one step only: "mdl-v3000" leads to "mdl-mol". The row named must therefore
// hold its own extensions and contents and not be a variant itself, or its empty ones would be
// returned. A variantOf that matches no id is not noticed when the list is built; it throws
// std::out_of_range here, at the first question about that row.
const FormatFacts& baseOf(const FormatFacts& facts) {
  return facts.variantOf.empty() ? facts : formatFacts(facts.variantOf);
}

}  // namespace

// Whether the program takes the format is asked of the row itself, which extensions it has of the
// base row. For "mdl-v3000" the generator gets mol, sdf and mdl, while the window, whose use is
// kNone, gets nothing. For "mol2" the window gets mol2, xjo and zpq, the generator mol2 alone.
std::vector<std::string> extensionsFor(const FormatFacts& facts, Program program) {
  // Any value other than Program::window is taken as the generator, so a third program added to
  // the enum would silently be answered with the generator's uses until this line knows it.
  const ProgramUse& use = program == Program::window ? facts.window : facts.generator;
  std::vector<std::string> taken;
  // Reading or writing alone is enough to go on: the window only reads "cif" and still gets its
  // extension.
  if (!use.any()) return taken;
  // windowOnly hides an extension from the generator and never from the window. In "engine-output"
  // out and pun carry the mark, which leaves the generator with log. The order of the row is kept,
  // so the first extension returned to the window is the row's first.
  for (const FormatExtension& x : baseOf(facts).extensions)
    if (program == Program::window || !x.windowOnly) taken.emplace_back(x.text);
  // The strings are copies owned by the caller, unlike the views in the row.
  return taken;
}

// Ask here instead of reading facts.holds, which is misleading for a variant: the "mdl-v3000" row
// leaves its own holds empty, yet this returns those of "mdl-mol", with severalStructures true.
// For a row that is no variant the reference points into `facts` itself, so a caller that passes a
// temporary copy must not keep the result.
const FormatHolds& holdsOf(const FormatFacts& facts) {
  return baseOf(facts).holds;
}

}  // namespace molfile

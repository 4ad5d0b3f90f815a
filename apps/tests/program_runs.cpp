/*
 * Tables the console runs of the programs: what each is called with, the files laid beside it, the
 * outputs it leaves, and the oversized runs it has to refuse with given words. File contents are
 * strings whose prefix tells their source: "text:" carries the bytes themselves, "tree:" a path in
 * the source tree, and "made:" an output of another run, named by its program or label.
 * programRuns() holds a row for each program and runSteps() the extra runs of the PIO chain that
 * several rows feed on. The helpers above them build the shared file lists and the generated big
 * inputs. A "made:" name, its label and the outputs listed there have to agree letter for letter,
 * since nothing but the text links them.
 */
#include "apps/tests/program_runs.h"

#include <cstdint>
#include <string>

namespace apps::testing {
namespace {

// The point-group window's input of water, with the element file of the working folder.
const char* const kWaterPoints =
    "text:# Accuracy\r\n0.1\r\n"
    "O 0 0 0.1173\r\nH 0 0.7572 -0.4692\r\nH 0 -0.7572 -0.4692\r\n";
// The plot window's frame of a two-atom view and its contour levels, as phicon and phi2 read
// them.
const char* const kFrame =
    "text:TITLE\r\nMO # 3\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n"
    " 6          2.000000  0.000000  0.000000\r\n"
    " 8         -2.000000  0.000000  0.000000\r\n"
    "99\r\n0.0000    0.0000    0.0000    1.0       \r\n01\r\n";
const char* const kLevels = "text:\r\n 1 1 0 1\r\n0.5\r\n";
// The grid is centred on the origin: 17 points 0.5 apart from -4 end at -4 + 16 × 0.5 = 4, so it
// has 17³ = 4913 points, far below the 50000000 that the big run of openCubegen passes. The names
// h2.fchk and quorva_temp.cube have to match the file and the output in that row.
const char* const kCubegenInput =
    "text:engine fchk\ncoefficients h2.fchk\nkind MO\norbital 1\nspin alpha\n"
    "occupied 1 1\norigin -4 -4 -4\nspacing 0.5 0.5 0.5\npoints 17 17 17\n"
    "output quorva_temp.cube\n";
// The slash at the end matters: file names are appended to this directly, as in kPioChain +
// "ab.out".
const char* const kPioChain = "tree:tools/orbital/tests/data/pio_chain/";

// The fragment matrices the extractors left for fragments a and b, and the composite's, as
// the PIO chain's batch files rename them; and the captured prompts the writers of pio.inp read.
std::vector<RunFile> fragmentMatrices(const std::string& chain) {
  // Gives fifteen entries, four matrices for each of three systems and then three prompt captures.
  // The chain is the extractor's name, "elkotar" or "hestrani", and with the system after it makes
  // the label of a step in runSteps(); any other name would point at a run that is not there.
  std::vector<RunFile> files;
  for (const char* matrix : {"pio.lca", "pio.egn", "pio.den", "pio.ovl"}) {
    // The fragment's letter is joined on without a separator, so pio.lca of the step "elkotar a"
    // is laid down as pio.lcaa and that of "elkotar b" as pio.lcab.
    files.push_back({std::string(matrix) + "a", "made:" + chain + " a/" + matrix});
    files.push_back({std::string(matrix) + "b", "made:" + chain + " b/" + matrix});
    // The composite keeps the plain names. All three extractions write the same four names, so the
    // renaming of the fragments' files is what lets the sets lie in one folder.
    files.push_back({matrix, "made:" + chain + " ab/" + matrix});
  }
  // The "-" in place of a file name stands for what the step printed, not for a file it wrote:
  // pio_nab.txt is the captured text of the step "elkotar ab".
  for (const char* part : {"a", "b", "ab"})
    files.push_back({std::string("pio_n") + part + ".txt", "made:" + chain + " " + part + "/-"});
  return files;
}

// Takes the first list by value, so the shared constants given to it stay as they are and calls
// can be nested. The second list goes on the end as it is; a name that is in both would be there
// twice, so callers pass lists whose names differ.
std::vector<RunFile> plus(std::vector<RunFile> files, const std::vector<RunFile>& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// What the analysis of a chain's pio.inp leaves, for the programs that write its orbitals out.
std::vector<RunFile> analysed(const std::string& chain, const std::vector<RunFile>& sources) {
  // Two steps of one chain feed this list: pio.inp comes from the writer's step, such as "elkotar
  // pio.inp", and the other three from the analysis, such as "ravik elkotar", where the chain's
  // name stands last. With the fifteen matrix and prompt entries and three engine outputs the list
  // has 22 files. The sources must be of the same chain as the matrices: GAMESS listings for
  // elkotar, Gaussian logs for hestrani.
  return plus(plus(fragmentMatrices(chain), sources),
              {{"pio.inp", "made:" + chain + " pio.inp/pio.inp"},
               {"pio.out", "made:ravik " + chain + "/pio.out"},
               {"pio.fraga", "made:ravik " + chain + "/pio.fraga"},
               {"pio.fragb", "made:ravik " + chain + "/pio.fragb"}});
}

// The three systems are the two fragments and their composite, under the names the chain's
// programs open. This set goes with the elkotar chain, and the logs below with the hestrani chain.
const std::vector<RunFile> kGamessOutputs = {{"a.out", std::string(kPioChain) + "a.out"},
                                             {"b.out", std::string(kPioChain) + "b.out"},
                                             {"ab.out", std::string(kPioChain) + "ab.out"}};
const std::vector<RunFile> kGaussianLogs = {{"a.log", std::string(kPioChain) + "a.log"},
                                            {"b.log", std::string(kPioChain) + "b.log"},
                                            {"ab.log", std::string(kPioChain) + "ab.log"}};
// What an extractor leaves, whichever engine it reads. fragmentMatrices() spells out the same four
// names to fetch them, so a change here has to be made there too.
const std::vector<std::string> kMatrices = {"pio.lca", "pio.egn", "pio.den", "pio.ovl"};

// A phi grid file, as mirtolk writes it (Fortran records: the length, the bytes, the length
// again), whose header asks for 1000 × 1000 × 1000 points of two atoms while its value record
// holds 60.
std::string billionPointGrid() {
  // Wraps the words as one Fortran record. For {8, 1} the length is 2 × 4 = 8, and the record is
  // the four words 8, 8, 1, 8, which makes 16 bytes in all.
  const auto record = [](const std::vector<std::int32_t>& words) {
    std::string bytes;
    const auto put = [&bytes](std::int32_t word) {
      // The low byte goes first whatever the machine's own order, so the file is the same
      // everywhere: 1000, or 0x3E8, becomes the bytes E8 03 00 00.
      for (int k = 0; k < 4; ++k) bytes += static_cast<char>((word >> (8 * k)) & 0xff);
    };
    // The length counts bytes, not words, and has to be the same before and after the data, as a
    // reader of such records uses it to find the next one.
    put(static_cast<std::int32_t>(4 * words.size()));
    for (const std::int32_t word : words) put(word);
    put(static_cast<std::int32_t>(4 * words.size()));
    return bytes;
  };
  // The whole file is 28 + 16 + 32 + 248 = 324 bytes, yet at four bytes a value the header asks
  // for 1000³ × 4 = 4000000000, the figure the phicon and ostrun rows look for. The bytes contain
  // zeros, so the result has to stay a std::string: passed on as a C string it would end at the
  // second byte of the first length.
  return "text:" + record({5, 1000, 1000, 1000, 2}) + record({8, 1}) +
         record(std::vector<std::int32_t>(6, 0)) + record(std::vector<std::int32_t>(60, 0));
}

// Engine outputs whose header declares the largest basis its count field holds (five columns
// in GAMESS's, six in Gaussian's) and nothing after it: the extractors' matrices of that order
// would take terabytes and their inversion years.
const char* const kGamessBasisPastBudget =
    "text: TOTAL NUMBER OF BASIS SET SHELLS             =    1\n"
    " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =99999\n"
    " NUMBER OF ELECTRONS                          =   10\n"
    " CHARGE OF MOLECULE                           =    0\n"
    " SPIN MULTIPLICITY                            =    1\n"
    " NUMBER OF OCCUPIED ORBITALS (ALPHA)          =    5\n";
// The hestrani row looks for this count in the message, so the figure here and the words "999999
// basis functions" there change together.
const char* const kGaussianBasisPastBudget =
    "text:999999 basis functions,  1999998 primitive gaussians,  999999 cartesian basis functions\n"
    "     5 alpha electrons        5 beta electrons\n";

// A MOL2 file whose header declares 10,000,000 atoms, ten times what a polymer run may hold.
const char* const kMol2PastBudget =
    "text:@<TRIPOS>MOLECULE\nbig\n10000000 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
    "1 C 0 0 0 C 1 RES 0\n";

// A particle model of 130,000 unbonded particles of type A in a box: with an ethylene
// (8 atoms) on each, 1,040,000 atoms to map.
std::string manyParticles() {
  // The count lies between two limits: 130,000 particles are well under the 1000000 atoms a run
  // may hold, so the model itself passes, while 130,000 × 8 = 1,040,000 mapped atoms do not. With
  // 125,000 the mapped atoms would come to exactly 1,000,000 and no longer be over the limit. The
  // polymer/Kestrovan row expects the figure 1040000.
  constexpr int kParticles = 130'000;
  // The header's atom count comes from the same constant as the loop below, so the two cannot
  // drift apart. The 0 after it declares no bonds, and no bond section follows.
  std::string text = "text:@<TRIPOS>MOLECULE\ncg\n" + std::to_string(kParticles) +
                     " 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n";
  // The number is split into base-100 digits to give each particle a lattice site of its own:
  // 12345 goes to x = 45, y = 23, z = 1, and the last, 130000, to 0, 0, 13. The coordinates are
  // whole numbers up to 99, 99 and 13, inside the box of 100 a side.
  for (int k = 1; k <= kParticles; ++k)
    text += std::to_string(k) + " P " + std::to_string(k % 100) + " " +
            std::to_string(k / 100 % 100) + " " + std::to_string(k / 10000) + " A 1 CG 0\n";
  return text + "@<TRIPOS>COMMENT\nXJ_BOX\np 0 100 0 0\np 0 0 100 0\nf 0 0 0 100\n";
}

// pio.inp at the most its I3 count fields hold: 999 orbitals on 999 centres in each fragment.
// The matrices beside it are the small chain's, so the run ends where they run out, having
// taken what matrices of that order need.
std::string widestPioInput() {
  // The two counts fill their three columns, and a fourth digit would not fit. The lists below
  // have to give exactly as many centres as these counts say.
  std::string text = "text:PIO Analysis with FV-PIO\r\n  0   0   0   1\r\n999 999\r\n  5   5\r\n";
  for (int fragment = 0; fragment < 2; ++fragment) {
    // Orbital k sits on centre k, which gives as many centres as orbitals. Twenty numbers go on a
    // line: 980 of them fill 49 lines, and the last 19 stand on a line that the loop leaves open.
    for (int k = 1; k <= 999; ++k) text += std::to_string(k) + (k % 20 == 0 ? "\r\n" : " ");
    // Ends that open line. It would add a blank line instead if the count were a multiple of 20.
    text += "\r\n";
  }
  return text + "\r\n";
}

// The 10,000 spiro-fused cyclobutanes of the sweep's big inputs (30,001 carbons, ring r the
// atoms 3r .. 3r + 3) as an engine input: the head's lines, then an atom a line, in MOPAC's
// layout (each coordinate with its optimisation flag) or in CNDO/S's (numbered, CR LF).
std::string spiroEngineInput(const std::string& head, bool cndos) {
  // The head has to be complete, with its own line ends and, for CNDO/S, its own atom count: the
  // quorvalen row writes 30001 there by hand. Changing the number of rings below means changing
  // that count too, as well as the 30001 atoms and 120004 orbitals (four a carbon) the row
  // expects.
  std::string text = "text:" + head;
  int atom = 0;
  // Adds one carbon line. std::to_string gives six decimals, so the first atom reads "C 0.000000 1
  // 0.000000 1 0.000000 1" for MOPAC and "1 C  0.000000 0.000000 0.000000" for CNDO/S.
  const auto put = [&](double x, double y, double z) {
    const std::string a = std::to_string(x), b = std::to_string(y), c = std::to_string(z);
    // The count goes up in the CNDO/S branch alone, before it is used, so the numbers start at 1;
    // the MOPAC layout has no numbers and leaves it at 0.
    text += cndos ? std::to_string(++atom) + " C  " + a + " " + b + " " + c + "\r\n"
                  : "C " + a + " 1 " + b + " 1 " + c + " 1\n";
  };
  // The first corner belongs to no earlier ring. After it each ring adds three atoms and takes its
  // fourth from the ring before, which gives 1 + 3 × 10,000 = 30,001.
  put(0, 0, 0);
  for (int r = 0; r < 10'000; ++r) {
    const double x = 1.5 * r;
    // Even rings lie in the xy plane and odd ones in the xz plane. In a single plane, the far
    // upper corner of one ring would fall on the near upper corner of the next: ring 0 has an atom
    // at (1.5, 1.5, 0), and ring 1 would put another there. Turned, ring 1 has its atoms at (1.5,
    // 0, 1.5) and (3, 0, 1.5).
    if (r % 2 == 0) {
      put(x, 1.5, 0);
      put(x + 1.5, 1.5, 0);
    } else {
      put(x, 0, 1.5);
      put(x + 1.5, 0, 1.5);
    }
    // The corner shared with the next ring, written last so that it is atom 3r + 3 of this ring
    // and the first atom of the next: ring 0 ends at (1.5, 0, 0), where ring 1 starts. The atoms
    // thus follow each other around the ring, each side 1.5 long.
    put(x + 1.5, 0, 0);
  }
  return text;
}

// 16,667 waters on a lattice 3.1 Å apart (50,001 atoms) as a MOPAC input for MOZYME.
std::string waterMozymeInput() {
  // The three header lines end with a blank one, and the atoms start right after it.
  std::string text = "text:PM7 MOZYME 1SCF\nwater lattice\n\n";
  int waters = 0;
  // A cube of 26 has 17,576 sites, more than are needed, while one of 25 has only 15,625. All
  // three loops test the count, so the filling stops at once when it is reached: the last water is
  // at i = 24, j = 17, k = 0. The 3 × 16,667 = 50,001 atoms are past the 46000 that the quorvalen
  // row expects MOPAC to be held to.
  for (int i = 0; i < 26 && waters < 16'667; ++i)
    for (int j = 0; j < 26 && waters < 16'667; ++j)
      for (int k = 0; k < 26 && waters < 16'667; ++k, ++waters) {
        const double x = 3.1 * i, y = 3.1 * j, z = 3.1 * k;
        text += "O " + std::to_string(x) + " 1 " + std::to_string(y) + " 1 " + std::to_string(z) +
                " 1\n";
        // Both hydrogens lie in the oxygen's xy plane, 0.9572 Å from it: the first along x, the
        // second at (-0.24, 0.9266), whose length is √(0.0576 + 0.8586) ≈ 0.957. That gives an
        // angle of about 104.5° between them.
        text += "H " + std::to_string(x + 0.9572) + " 1 " + std::to_string(y) + " 1 " +
                std::to_string(z) + " 1\n";
        text += "H " + std::to_string(x - 0.24) + " 1 " + std::to_string(y + 0.9266) + " 1 " +
                std::to_string(z) + " 1\n";
      }
  return text;
}

// Stands in a row in place of a run, so a row that uses it gives no arguments, files or outputs.
const char* const kWindowOnly =
    "a window: it writes nothing a console run could be swept on (its saves go through the "
    "window's own tests)";

}  // namespace

// The order of the rows carries no meaning for "made:" sources: polymer/Pallomir reads the chain
// of polymer/Tandrel, which comes after it. What such sources must not do is lead back to their
// own row. They may go several runs deep, as phi2 needs phicon's section, which needs mirtolk's
// grid. A program's name can hold a slash itself, so in "made:polymer/Tandrel/chain.zpq" only the
// last slash parts the run from the file.
const std::vector<ProgramRun>& programRuns() {
  // Designated initialisers have to follow the order of the struct's fields, and a field left out
  // keeps its default. namedOutput and firstOperand count from 0 in args: for vorlune 7 is "CCO"
  // and 8 is "ethanol.sdf", so an option added before them shifts both. namedIn is for an output
  // whose name stands inside an input file instead. A big run lists just the files that differ
  // from the row's: polymer/Kestrovan's replace cg.mol2 and still call map.inp. The ":3" in
  // several expected messages is the line of kMol2PastBudget that holds the atom count.
  static const std::vector<ProgramRun> rows = {
      {.program = "elkotar",
       .test = "tools/orbital/tests/real_output_program_test.cpp",
       .realInputs =
           "every GAMESS listing of the engine-output corpus that prints its eigenvectors",
       .input = "engine.out\n",
       .files = {{"engine.out", std::string(kPioChain) + "ab.out"}},
       .outputs = kMatrices,
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"engine.out", "99999 basis functions", "bytes of memory",
                             "more than the 4000000000"},
                    .files = {{"engine.out", kGamessBasisPastBudget}}}}},
      {.program = "hestrani",
       .test = "tools/orbital/tests/real_output_program_test.cpp",
       .realInputs =
           "every Gaussian log of the engine-output corpus that prints its orbital coefficients",
       .input = "engine.log\n",
       .files = {{"engine.log", std::string(kPioChain) + "ab.log"}},
       .outputs = kMatrices,
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"engine.log", "999999 basis functions", "bytes of memory",
                             "more than the 4000000000"},
                    .files = {{"engine.log", kGaussianBasisPastBudget}}}}},
      {.program = "mirtolk",
       .test = "tools/grid/tests/program_library_test.cpp",
       .realInputs = "an orbital and a density cube",
       .files = {{"quorva_temp.cube", "tree:tools/grid/fuzz/seeds/orbitals.cube"}},
       .outputs = {"for017", "for009", "for010"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"MAXPTS =  100000  > 200"},
                    .files = {{"quorva_temp.cube",
                               "text:big\nasked\n    1    0.0 0.0 0.0\n100000    0.5 0.0 0.0\n"
                               "    3    0.0 0.5 0.0\n    3    0.0 0.0 0.5\n"
                               "    8    8.0 0.0 0.0 0.0\n 1.0\n"}},
                    // Its size stop ends with status 0, as its table has it: the window tells
                    // by the grid it leaves, reading no for010, and says why.
                    .status = 0}}},
      {.program = "jorumbek",
       .test = "tools/grid/tests/program_library_test.cpp",
       .realInputs = "a MOPAC PM7 orbital file of water",
       .files = {{"quorva_new.mgf", "tree:tools/grid/tests/data/water_pm7.mgf"}},
       .outputs = {"quorva_old.mgf"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"quorva_new.mgf", "a basis of 10000000 functions", "bytes of output",
                             "more than the 4000000000"},
                    .files = {{"quorva_new.mgf",
                               "text: MOLECULAR ORBITAL FILE\n"
                               " INVERSE_MATRIX[10000000x10000000]=\n Keywords: PM7\n"}}}}},
      {.program = "welvish",
       .test = "tools/grid/tests/program_library_test.cpp",
       .realInputs = "what jorumbek made of it",
       .files = {{"for013", "made:jorumbek/quorva_old.mgf"}},
       .outputs = {"for008", "for009", "for010", "mo_preplot1.txt"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"for013", "Allocation would exceed memory limit", "10000000 orbitals",
                             "more than the 4000000000"},
                    .files = {{"for013",
                               "text:    0\n  -0.5000   5 10000000\n Keywords: PM7\n"}}}}},
      {.program = "phicon",
       .test = "analysis/cubegen/tests/contour_map_test.cpp",
       .realInputs = "mirtolk's grid of a cube",
       .files = {{"for017", "made:mirtolk/for017"}, {"for010b", kFrame}, {"for009b", kLevels}},
       .outputs = {"phicon_section.txt"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"for017", "the header asks for 4000000000"},
                    .files = {{"for017", billionPointGrid()}},
                    .status = 2}}},
      {.program = "phi2",
       .test = "analysis/cubegen/tests/contour_map_test.cpp",
       .realInputs = "phicon's section of it",
       .files = {{"phicon_section.txt", "made:phicon/phicon_section.txt"},
                 {"for010b", kFrame},
                 {"for009b", kLevels}},
       .outputs = {"calcomp.txt"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"phicon_section.txt", "a section of 100000 x 100000 points",
                             "more than the 50000000"},
                    .files = {{"phicon_section.txt", "text:100000 100000 0 0 0.1 0.1 0\n"}}}}},
      {.program = "dastrel",
       .test = "tools/pointgroup/tests/dastrel_test.cpp",
       .realInputs = "the point-group window's inputs of its table's molecules",
       .args = {"pgain.txt", "pgaout.txt"},
       .files = {{"pgain.txt", kWaterPoints},
                 {"atoms.xjx", "tree:tools/pointgroup/tests/data/atoms.xjx"}},
       .outputs = {"pgaout.txt"},
       .namedOutput = 1,
       .bigRuns = {{.args = {"{points}", "pgaout.txt"},
                    .says = {"of 2000000", "at most 100000 atoms"}},
                   {.args = {"{spiroPoints}", "pgaout.txt"},
                    .says = {"30001 atoms", "150000000 comparisons"}}}},
      {.program = "lommerin",
       .test = "tools/text/tests/lommerin_test.cpp",
       .realInputs = "text on standard input",
       .args = {"copy.log"},
       .input = "a line\nand another\n",
       .outputs = {"copy.log"},
       .namedOutput = 0,
       .fullDisk = "a tee: its log is written as the input streams, so on a full disk the old "
                   "log is cut and what came before the failure is left",
       .kill = "a tee: its log is written as the input streams, so a kill leaves the log cut "
               "where the input had come to",
       .sizing = "streams bytes: reads no molecules or grids",
       .bigFile = "-",
       .bigHow = "repeat:1000000"},
      {.program = "lunebrin",
       .test = "tools/text/tests/lunebrin_test.cpp",
       .realInputs = "CR LF byte streams",
       .args = {"in.txt", "out.txt"},
       .files = {{"in.txt", "text:a line\r\nand another\r\n"}},
       .outputs = {"out.txt"},
       .namedOutput = 1,
       .sizing = "streams bytes: reads no molecules or grids",
       .bigFile = "in.txt",
       .bigHow = "repeat:160000"},
      {.program = "vorlune",
       .test = "conformer/search/tests/vorlune_program_test.cpp",
       .realInputs = "SD files of small molecules",
       .args = {"--noGA", "--randomSeed", "7", "-i", "10", "-o", "sdf", "CCO", "ethanol.sdf"},
       // An old output is replaced only when the user says so.
       .input = "y\n",
       .outputs = {"ethanol.sdf"},
       .namedOutput = 8,
       .firstOperand = 7,
       .bigRuns = {{.args = {"--noGA", "-c", "1", "{pdb}", "big.sdf"},
                    .says = {"more than 100000 atoms", "4000 vorlune works on"}},
                   {.args = {"{smi}", "spiro.sdf"},
                    .says = {"70005 atoms", "4000 vorlune works on"}},
                   {.args = {"{sdf}", "spiro_out.sdf"},
                    .says = {"30001 atoms", "4000 vorlune works on"}}}},
      {.program = "quorvalen",
       .test = "apps/tests/command_line_peer_test.cpp",
       .realInputs = "the batch modes on engine inputs",
       .noRun = "its console runs are the batch modes, whose files MOPAC and the CNDO/S engine "
                "write themselves; its own save (\"-y\") is the window's, run on a full disk and "
                "after \"--\" by its peer test",
       // The reader's limit, then each batch mode's engine job sized before anything of it is
       // written: the conventional SCF by its orbitals against the memory budget, MOZYME by
       // MOPAC's own atom ceiling. An SD file carries no MOPAC keywords for a job to be sized by.
       .bigRuns = {{.args = {"{pdb}", "-mopac1"}, .says = {"2000000 atoms", "1500000"}},
                   {.args = {"spiro.mop", "-mopac1"},
                    .says = {"spiro.mop: 30001 atoms, 120004 orbitals", "4 GB", "at most 5951"},
                    .files = {{"spiro.mop", spiroEngineInput("PM7 1SCF\nspiro\n\n", false)}}},
                   {.args = {"spiro.mop", "-mopac2", "-y"},
                    .says = {"spiro.mop: 30001 atoms, 120004 orbitals", "4 GB"},
                    .files = {{"spiro.mop", spiroEngineInput("PM7 1SCF\nspiro\n\n", false)}}},
                   {.args = {"water.mop", "-mopac3"},
                    .says = {"water.mop: 50001 atoms", "46000 MOPAC runs"},
                    .files = {{"water.mop", waterMozymeInput()}}},
                   {.args = {"spiro.cnd", "-cndos"},
                    .says = {"spiro.cnd: 30001 atoms, 120004 orbitals", "4 GB"},
                    .files = {{"spiro.cnd",
                               spiroEngineInput(" spiro\r\nCNDO SINGLET SP\r\n    3    2   "
                                                "0.585   0.3\r\n   30001  0  60  1\r\n",
                                                true)}}},
                   {.args = {"{sdf}", "-mopac1"}, .says = {"gives no MOPAC keywords"}}},
       .sizing = "each batch mode's engine job is sized before it is written: MOPAC's "
                 "conventional SCF and CNDO/S by their orbitals against the 4 GB an engine job is "
                 "given, MOZYME by MOPAC's own 46,000 atoms"},
      {.program = "polymer/Corvenal",
       .test = "tools/polymer/tests/corvenal_test.cpp",
       .realInputs = "a water MOL2 and a packed acrylate box",
       .args = {"water.mol2", "water.data"},
       .files = {{"water.mol2", "tree:tools/polymer/tests/data/water.mol2"}},
       .outputs = {"water.data"},
       .namedOutput = 1,
       .writeFailed = 3,
       .bigRuns = {{.args = {"big.mol2", "big.data"},
                    .says = {"big.mol2:3", "10000000 atoms, more than the 1000000"},
                    .files = {{"big.mol2", kMol2PastBudget}},
                    .status = 2}}},
      {.program = "polymer/Kestrovan",
       .test = "tools/polymer/tests/kestrovan_test.cpp",
       .realInputs = "the ethylene and propylene monomer files on a two-particle model",
       .args = {"map.inp"},
       .files = {{"map.inp",
                  "text:particlefile = cg.mol2\nmapfile = map.mol2\nnmonomer = 2\n"
                  "monomer1 = ethylene.xjo\nmonomer1particle = A\nmonomer2 = propylene.xjo\n"
                  "monomer2particle = B\ndensity = 1.0\n"},
                 {"cg.mol2",
                  "text:@<TRIPOS>MOLECULE\ncg\n4 2\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
                  "1 P 0 0 0 A 1 CG 0\n2 P 3 0 0 A 1 CG 0\n3 P 6 0 0 A 1 CG 0\n"
                  "4 P 2 5 5 B 1 CG 0\n@<TRIPOS>BOND\n1 1 2 1\n2 2 3 1\n@<TRIPOS>COMMENT\n"
                  "XJ_BOX\np 0 10 0 0\np 0 0 10 0\nf 0 0 0 10\nXJ_BACKBONE 4\n1\n2\n3\n4\n"},
                 {"ethylene.xjo", "tree:tools/polymer/tests/data/ethylene.xjo"},
                 {"propylene.xjo", "tree:tools/polymer/tests/data/propylene.xjo"}},
       .outputs = {"map.mol2"},
       .namedIn = "map.inp",
       .writeFailed = 7,
       .bigRuns = {{.args = {"map.inp"},
                    .says = {"cg.mol2:3", "10000000 atoms, more than the 1000000"},
                    .files = {{"cg.mol2", kMol2PastBudget}},
                    .status = 3},
                   {.args = {"map.inp"},
                    .says = {"1040000 atoms, more than the 1000000"},
                    .files = {{"cg.mol2", manyParticles()}},
                    .status = 2}}},
      {.program = "polymer/Pallomir",
       .test = "tools/polymer/tests/travenick_peer_test.cpp",
       .realInputs = "chains Tandrel built, packed for LAMMPS",
       .args = {"cell.inp"},
       .files = {{"cell.inp",
                  "text:npallomirfile = 1\npallomirfile1 = chain.zpq\nnpallomir1 = 3\n"
                  "density = 0.5\nboundary_x = periodic\nboundary_y = periodic\n"
                  "boundary_z = periodic\nbox_x = 0 10 0 0\nbox_y = 0 0 10 0\n"
                  "box_z = 0 0 0 10\nmixfile = mix.mol2\n"},
                 {"chain.zpq", "made:polymer/Tandrel/chain.zpq"}},
       .outputs = {"mix.mol2"},
       .namedIn = "cell.inp",
       .writeFailed = 7,
       .bigRuns = {{.args = {"cell.inp"},
                    .says = {"chain.zpq:3", "10000000 atoms, more than the 1000000"},
                    .files = {{"chain.zpq", kMol2PastBudget}},
                    .status = 3},
                   {.args = {"cell.inp"},
                    .says = {"The packed box would hold", "more than the 1000000"},
                    .files = {{"cell.inp",
                               "text:npallomirfile = 1\npallomirfile1 = chain.zpq\n"
                               "npallomir1 = 10000000\ndensity = 0.5\nbox_x = 0 10 0 0\n"
                               "box_y = 0 0 10 0\nbox_z = 0 0 0 10\nmixfile = mix.mol2\n"}},
                    .status = 2}}},
      {.program = "polymer/Tandrel",
       .test = "tools/polymer/tests/travenick_peer_test.cpp",
       .realInputs = "the monomer files",
       .args = {"job.inp"},
       .files = {{"job.inp",
                  "text:nmonomer = 1\nmonomer1 = propylene.xjo\ndegree = 10\n"
                  "terminus1 = methyl_cap.xjo\nterminus2 = methyl_cap.xjo\nseed = 1\n"
                  "polymerfile = chain.zpq\n"},
                 {"propylene.xjo", "tree:tools/polymer/tests/data/propylene.xjo"},
                 {"methyl_cap.xjo", "tree:tools/polymer/tests/data/methyl_cap.xjo"}},
       .outputs = {"chain.zpq"},
       .namedIn = "job.inp",
       .writeFailed = 8,
       .bigRuns = {{.args = {"job.inp"},
                    .says = {"propylene.xjo:3", "10000000 atoms, more than the 1000000"},
                    .files = {{"propylene.xjo", kMol2PastBudget}},
                    .status = 3},
                   {.args = {"job.inp"},
                    .says = {"The chain would hold", "more than the 1000000"},
                    .files = {{"job.inp",
                               "text:nmonomer = 1\nmonomer1 = propylene.xjo\ndegree = 10000000\n"
                               "seed = 1\npolymerfile = chain.zpq\n"}},
                    .status = 2}}},
      {.program = "polymer/Travenick",
       .test = "tools/polymer/tests/travenick_peer_test.cpp",
       .realInputs = "the packed cell, relaxed by Debian's LAMMPS",
       // LAMMPS's stand-in of Travenick's loop tests writes the dump of each step.
       .args = {"cell.inp"},
       .files = {{"cell.inp",
                  "text:mixfile = acrylate_box.mol2\nrepositionfile = cell.mol2\n"
                  "lammpscmd = sh fake_lammps.sh\nnrun = 10\nndeform = 2\n"},
                 {"acrylate_box.mol2", "tree:tools/polymer/tests/data/acrylate_box.mol2"},
                 {"fake_lammps.sh", "tree:tools/polymer/tests/data/fake_lammps.sh"},
                 {"reposition_template.in", "tree:tools/polymer/data/reposition_template.in"}},
       .outputs = {"cell.mol2", "reposition.in", "reposition.data"},
       .namedIn = "cell.inp",
       .stepFiles = {"reposition.in", "reposition.data"},
       .bigRuns = {{.args = {"cell.inp"},
                    .says = {"acrylate_box.mol2:3", "10000000 atoms, more than the 1000000"},
                    .files = {{"acrylate_box.mol2", kMol2PastBudget}}}}},
      {.program = "qvbatch",
       .test = "apps/tests/batch_program_test.cpp",
       .realInputs =
           "the run batch of each real Gaussian input of the corpus that came with its log",
       .args = {"job.bat"},
       .files = {{"job.bat", "text:copy a.txt b.txt\r\n"}, {"a.txt", "text:a line\r\n"}},
       .outputs = {"b.txt"},
       .namedIn = "job.bat",
       .sizing = "streams bytes: reads no molecules or grids",
       .bigFile = "a.txt",
       .bigHow = "repeat:500000"},
      {.program = "ostrun",
       .test = "analysis/cubegen/tests/ostrun_program_test.cpp",
       .realInputs =
           "mirtolk's grids of a real checkpoint's HOMO and density, with the plot window's files",
       .files = {{"for017", "made:mirtolk/for017"},
                 {"ostrun_prm.txt", "tree:apps/tests/data/ostrun_prm.txt"},
                 {"atoms1.vrm", "tree:apps/tests/data/atoms1.vrm"}},
       .outputs = {"temp.wrl", "quorva_temp.gld"},
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"for017", "the header asks for 4000000000"},
                    .files = {{"for017", billionPointGrid()}},
                    .status = 2}}},
      {.program = "openCubegen",
       .test = "analysis/cubegen/tests/ostrun_program_test.cpp",
       .realInputs = "every formatted checkpoint of the engine-output corpus",
       .files = {{"openCubegen_input.txt", kCubegenInput},
                 {"h2.fchk", "tree:analysis/cubegen/fuzz/seeds/h2.fchk"}},
       .outputs = {"quorva_temp.cube"},
       .namedIn = "openCubegen_input.txt",
       .bigRuns = {{.args = {},
                    .says = {"at most 50000000 points", "8000000000 points"},
                    .files = {{"openCubegen_input.txt",
                               "text:engine fchk\ncoefficients h2.fchk\nkind MO\norbital 1\n"
                               "spin alpha\noccupied 1 1\norigin -4 -4 -4\nspacing 0.5 0.5 0.5\n"
                               "points 2000 2000 2000\noutput quorva_temp.cube\n"}}}}},
      // The PIO chain's programs run on the NumPy-made fragment outputs of pio_chain (the
      // corpus holds no fragment and composite runs of one system).
      {.program = "garvenol",
       .realInputs = "the PIO chain runs on NumPy-made fragment outputs (pio_chain): the corpus "
                     "holds no fragment and composite runs of one system",
       .input = "0\n",
       .files = plus(fragmentMatrices("elkotar"), kGamessOutputs),
       .outputs = {"pio.inp"},
       .writeFailed = 2,
       .sizing = "streams: it copies the captures' counts and writes the centres of the orbital "
                 "blocks line by line, one atom's line held at a time"},
      {.program = "ilvomark",
       .realInputs = "as garvenol, on the Gaussian twins of the NumPy-made outputs",
       .input = "0\n",
       .files = plus(fragmentMatrices("hestrani"), kGaussianLogs),
       .outputs = {"pio.inp"},
       .writeFailed = 2,
       .sizing = "streams: it copies the captures' counts and writes the centres of the orbital "
                 "blocks line by line, one atom's line held at a time"},
      {.program = "ravik",
       .realInputs = "as garvenol: it reads the pio.inp and matrices of fragments and composite",
       .files = plus(plus(fragmentMatrices("elkotar"), kGamessOutputs),
                     {{"pio.inp", "made:elkotar pio.inp/pio.inp"}}),
       .outputs = {"pio.out", "pio.fraga", "pio.fragb"},
       .writeFailed = 2,
       // pio.inp's counts are I3 fields: at most 999 orbitals a fragment, matrices of order
       // 1998 (32 MB each) and an eigenproblem of that order.
       .bigRuns = {{.args = {},
                    .says = {"pio.ovl"},
                    .files = {{"pio.inp", widestPioInput()}},
                    .status = 2}}},
      {.program = "kalvestro",
       .realInputs = "needs a Gaussian log with its punch file (fort.7), which the corpus lacks",
       .input = "ab.log\n",
       .files = {{"ab.log", std::string(kPioChain) + "ab.log"},
                 {"fort.7", std::string(kPioChain) + "fort.7ab"}},
       .outputs = kMatrices,
       .writeFailed = 2,
       .bigRuns = {{.args = {},
                    .says = {"ab.log", "999999 basis functions", "bytes of memory",
                             "more than the 4000000000"},
                    .files = {{"ab.log",
                               "text: Raffenetti 2 integral format.\n\n999999\n     5\n"}}}}},
      {.program = "bresling",
       .realInputs = "writes a composite's checkpoint with the PIO orbitals: runs on pio_chain's",
       .input = "ab.fch\r\n0\r\n",
       .files = analysed("hestrani",
                         plus(kGaussianLogs, {{"ab.fch", std::string(kPioChain) + "ab.fch"}})),
       .outputs = {"pio-a.fch", "pio-b.fch", "pio-ab.fch"},
       .writeFailed = 2,
       // pio.inp's counts are I3 fields: at most 1998 orbitals, three matrices of that order
       // (32 MB each).
       .bigRuns = {{.args = {},
                    .says = {"pio.fraga"},
                    .files = {{"pio.inp", widestPioInput()}},
                    .status = 2}}},
      {.program = "cavomir",
       .realInputs = "writes a composite's log with the PIO orbitals: runs on pio_chain's",
       .input = "ab.log\r\n0\r\n",
       .files = analysed("hestrani", kGaussianLogs),
       .outputs = {"pio.log-a", "pio.log-b", "pio.log-ab"},
       .writeFailed = 2,
       // pio.inp's counts are I3 fields: at most 1998 orbitals, three matrices of that order
       // (32 MB each).
       .bigRuns = {{.args = {},
                    .says = {"pio.fraga"},
                    .files = {{"pio.inp", widestPioInput()}},
                    .status = 2}}},
      {.program = "dunsabel",
       .realInputs = "writes a composite's listing with the PIO orbitals: runs on pio_chain's",
       .input = "ab.out\r\n0\r\n",
       .files = analysed("elkotar", kGamessOutputs),
       .outputs = {"pio.out-a", "pio.out-b", "pio.out-ab"},
       .writeFailed = 2,
       // pio.inp's counts are I3 fields: at most 1998 orbitals, three matrices of that order
       // (32 MB each).
       .bigRuns = {{.args = {},
                    .says = {"pio.fraga"},
                    .files = {{"pio.inp", widestPioInput()}},
                    .status = 2}}},
      {.program = "fosmundi",
       .realInputs = "writes a composite's punch file with the PIO orbitals: runs on pio_chain's",
       .input = "ab.pun\r\n0\r\n",
       .files =
           analysed("elkotar", plus(kGamessOutputs, {{"ab.pun", "tree:apps/tests/data/ab.pun"}})),
       .outputs = {"pio-a.pun", "pio-b.pun", "pio-ab.pun"},
       .writeFailed = 2,
       // pio.inp's counts are I3 fields: at most 1998 orbitals, three matrices of that order
       // (32 MB each).
       .bigRuns = {{.args = {},
                    .says = {"pio.fraga"},
                    .files = {{"pio.inp", widestPioInput()}},
                    .status = 2}}},
      {.program = "dowmark",
       .realInputs = "its runs start a writable copy and wait by polling (jobmanager/tests)",
       .noRun = kWindowOnly},
      {.program = "sentrel",
       .realInputs = "the viewer is run only for --help, --version and wrong calls",
       .noRun = kWindowOnly},
  };
  // The table is built on the first call and lives until the program ends, so references to its
  // rows stay good. It copies kMatrices and the other lists of this file, which are filled when
  // the program starts; a first call from another file's static initialiser could come before that
  // and find them empty.
  return rows;
}

// Gives ten steps, five for each of the two chains: three extractions, the writing of pio.inp and
// the analysis. Their labels are what fragmentMatrices(), analysed() and the ravik row name after
// "made:", so a label changed here breaks those sources. As with the table above, the first call
// has to come after this file's constants are filled.
const std::vector<ProgramRun>& runSteps() {
  // The extractions of the PIO chain's fragments and composite, the pio.inp the chain's
  // writers make of them, and its analysis, for the rows that read what they leave.
  static const std::vector<ProgramRun> steps = [] {
    // The steps are gathered in a local list inside a lambda so that the static one can be const
    // although a loop fills it.
    std::vector<ProgramRun> made;
    // Each line keeps together what belongs to one engine: the extractor, the ending of the
    // outputs it reads and the writer that makes pio.inp of its matrices. A mixed line would ask
    // for files the chain does not have.
    const struct {
      const char* extractor;
      const char* extension;
      const char* writer;
    } chains[] = {{"elkotar", ".out", "garvenol"}, {"hestrani", ".log", "ilvomark"}};
    for (const auto& chain : chains) {
      // A std::string is needed here: the labels are joined with +, and the comparison with
      // "elkotar" further down has to compare the text, where two char pointers would compare
      // addresses.
      const std::string extractor = chain.extractor;
      // Each literal becomes a std::string, so that part + chain.extension joins text; two char
      // pointers cannot be added.
      for (const std::string part : {"a", "b", "ab"}) {
        const std::string name = part + chain.extension;
        // The extractor reads the file's name from standard input, so the name typed and the name
        // the file is laid down under are one variable, for instance "a.out". All three
        // extractions leave the same four output names, and the label, such as "elkotar a", is the
        // only thing that tells their results apart.
        made.push_back({.program = "",
                        .input = name + "\n",
                        .files = {{name, std::string(kPioChain) + name}},
                        .outputs = kMatrices,
                        .label = extractor + " " + part,
                        .programOfStep = extractor});
      }
      // Every extractor but elkotar gets the Gaussian logs, so a chain for a further engine needs
      // a case of its own here.
      const std::vector<RunFile> sources = extractor == "elkotar" ? kGamessOutputs : kGaussianLogs;
      // Runs the writer on the same input and files as its own row in programRuns(). The label
      // carries the extractor's name, not the writer's, so that analysed() can build it from the
      // chain alone: "elkotar pio.inp" is garvenol's work and "hestrani pio.inp" is ilvomark's.
      made.push_back({.program = "",
                      .input = "0\n",
                      .files = plus(fragmentMatrices(extractor), sources),
                      .outputs = {"pio.inp"},
                      .label = extractor + " pio.inp",
                      .programOfStep = chain.writer});
      // Takes pio.inp from the step just above, along with the matrices and engine outputs that
      // step was given. The ravik row runs on the elkotar chain alone, so the hestrani analysis
      // that bresling and cavomir need is made only here. Its three outputs are the ones
      // analysed() fetches.
      made.push_back({.program = "",
                      .files = plus(plus(fragmentMatrices(extractor), sources),
                                    {{"pio.inp", "made:" + extractor + " pio.inp/pio.inp"}}),
                      .outputs = {"pio.out", "pio.fraga", "pio.fragb"},
                      .label = "ravik " + extractor,
                      .programOfStep = "ravik"});
    }
    return made;
  }();
  return steps;
}

}  // namespace apps::testing

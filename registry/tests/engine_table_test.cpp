/*
 * Checks how engines are known to the program: by marks in their output, by the words and remote
 * entries that name them, and by the extensions their rows give. Tests of the table alone build
 * one with engineTable(). Those that go through fileio's shared lookups (Formats(), Engines(),
 * outputEngineOf() and the extension helpers) call installRegistry() first, since these take no
 * table as an argument. The heads in kHeads feed the recognition test and are written to temporary
 * files by later tests, which read them through a format row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "fileio/animation_source.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/read_input.h"
#include "model/tests/temp_dir.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace registry {
namespace {

// Splits as getline does: a final newline adds no empty last line, and empty text gives an empty
// vector. The "empty file" case therefore hands outputEngine a list without lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first lines of each engine's listing.
const struct {
  // Later tests pick these rows by index: 1 is the GAMESS log, 2 NWChem, 3 MOPAC and 4 the unknown
  // output. A row put in before them shifts those tests to another head, so add new ones at the
  // end.
  const char* label;
  const char* head;
  const char* engine;  // empty: no known engine
} kHeads[] = {
    {"Gaussian log", R"( Entering Gaussian System, Link 0=g16
 Input=water.gjf
 Output=water.log
 ******************************************
 Gaussian 16:  ES64L-G16RevC.01  3-Jul-2019
)",
     "gaussian"},
    // rungms's own lines come before the banner.
    {"GAMESS log", R"(----- GAMESS execution script 'rungms' -----
This job is running on host node1
under operating system Linux at Thu Dec 17 04:33:33 UTC 2026

          ******************************************************
          *         GAMESS VERSION = 30 JUN 2020 (R2)          *
          *             FROM IOWA STATE UNIVERSITY             *
)",
     "gamess"},
    // NWChem 7.0.2 on water.
    {"NWChem output", R"( argument  1 = h2o.nw



             Northwest Computational Chemistry Package (NWChem) 7.0.2
             --------------------------------------------------------
)",
     "nwchem"},
    // MOPAC v22.0.6 on water, PM7 1SCF.
    {"MOPAC listing",
     R"( *******************************************************************************
 **                                                                           **
 **                              MOPAC v22.0.6                                **
 **                                                                           **
)",
     "mopac"},
    {"unknown output", "Results of the run\n energy = -76.0\n", ""},
    {"empty file", "", ""},
    // NWChem's molecular dynamics module writes an output file of its own, without the banner.
    {"NWChem MD module output",
     "\n MOLECULAR DYNAMICS                              04/07/04  10:30:38\n\n"
     " Title   NWChem:MD input                         04/07/04  10:30:38\n",
     "nwchem"},
    {"nwARGOS output",
     " MOLECULAR DYNAMICS SIMULATION\n\n"
     " Title input       NWChem:nwARGOS input          Creation date 97/06/25\n",
     "nwchem"},
    // An output whose head was cut off: the input module's heading after a task.
    {"NWChem output without its banner",
     " Task  times  cpu:       72.0s     wall:       76.3s\n\n"
     "                                NWChem Input Module\n",
     "nwchem"},
};

TEST(EngineTableTest, TellsTheEngineFromTheHeadOfItsOutput) {
  const fileio::EngineTable table = engineTable();
  for (const auto& c : kHeads) {
    SCOPED_TRACE(c.label);
    const fileio::EngineRow* engine = table.outputEngine(linesOf(c.head));
    // An empty name asks for a null row. In the other branch the ASSERT ends the test before a
    // null row would be dereferenced.
    if (*c.engine) {
      ASSERT_NE(engine, nullptr);
      EXPECT_EQ(engine->id, c.engine);
    } else {
      EXPECT_EQ(engine, nullptr);
    }
  }
}

// An output is told by its engine's marks wherever they stand: an echoed deck of any length
// ahead of the banner, a banner across the pieces the file is read in, and a binary file after a
// NUL byte is no listing, whatever text follows.
TEST(EngineTableTest, TellsTheEngineWhereverItsMarkerStands) {
  installRegistry();
  model::testing::TempDir dir;
  const std::string banner =
      "           Northwest Computational Chemistry Package (NWChem) 7.0.2\n";
  std::string echo;
  // The 5000 lines come to 88890 bytes: 14 fixed characters each, plus 18890 digits for the
  // numbers 0 to 4999. That is more than the 65536 bytes the padded case is built around, so the
  // banner after the echo does not lie in the first such piece.
  for (int i = 0; i < 5000; ++i) echo += " H " + std::to_string(i) + ".0 0.0 0.0\n";
  // Used with 65536 - 20 spaces, so the banner's first 20 characters lie before offset 65536 and
  // the rest after it. A search that looked at each piece by itself would miss the mark. If the
  // reading size changes, this number has to follow.
  const auto padded = [](std::size_t size) { return std::string(size, ' '); };
  const struct {
    const char* label;
    // A std::string and not a char pointer, because the binary case holds a NUL. It is built with
    // an explicit length of 7; without that the text would end at "abc" and the case would test
    // nothing binary.
    std::string text;
    const char* engine;  // empty: no known engine
  } cases[] = {
      {"banner past line 200", "echo of input deck\n" + echo + banner, "nwchem"},
      {"banner across two pieces", padded((1 << 16) - 20) + banner, "nwchem"},
      {"earliest marker wins", echo + banner + " Entering Gaussian System\n", "nwchem"},
      {"no marker in a long file", echo, ""},
      {"binary before the marker", std::string("abc\0def", 7) + banner, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The file, and the same text in memory under its name.
    for (const model::ReadInput& input : {model::ReadInput(dir.write("run.out", c.text)),
                                          model::ReadInput::ofText("run.out", c.text)}) {
      // Both forms must give the same answer. The failure text prints inMemory() to show which of
      // the two went wrong.
      const fileio::EngineRow* engine = fileio::outputEngineOf(input);
      if (*c.engine) {
        ASSERT_NE(engine, nullptr) << input.inMemory();
        EXPECT_EQ(engine->id, c.engine);
      } else {
        EXPECT_EQ(engine, nullptr) << input.inMemory();
      }
    }
  }
}

TEST(EngineTableTest, EngineOutputRowNamesTheEngineWhoseReaderIsMissing) {
  installRegistry();
  model::testing::TempDir dir;
  const struct {
    const char* label;
    const char* head;
    // The start of the message after the file's path. The 6 in the NWChem case is the number of
    // lines in kHeads[2], where the search for coordinates ran out, so a line added to that head
    // changes the expected text.
    const char* message;
  } cases[] = {
      {"MOPAC", kHeads[3].head, ": MOPAC output files cannot be opened yet"},
      {"NWChem without coordinates", kHeads[2].head,
       ":6: expected an \"Output coordinates\" block of the molecule, found none up to the end "
       "of the file"},
      {"unknown", kHeads[4].head, ": the output of no known engine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.write("run.log-ab", c.head);
    // The name is asked for with its suffix: "log-ab" resolves to the same row as "log".
    const fileio::FormatRow* row = fileio::Formats().find("log-ab");
    ASSERT_NE(row, nullptr);
    try {
      (void)row->read(path);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // rfind with position 0 is a test for "starts with": the path and message must open the
      // text, while anything after them is left free.
      EXPECT_EQ(std::string(e.what()).rfind(path + c.message, 0), 0u) << e.what();
    }
  }
}

// An output file goes from its format row straight to fileio's dispatcher, which tells the
// engine from the table's data alone; so no other engine's code (the MD modules' above all) is
// on the way of a listing. Every file of the corpus of real outputs is told as a listing,
// never as a binary run file.
TEST(EngineTableTest, OutputsAreToldByTheTableAndReachOnlyTheirEngine) {
  installRegistry();
  using Reader = fileio::FormatReadResult (*)(const model::ReadInput&);
  for (const char* ext : {"out", "log", "pun", "out2", "log-ab"}) {
    SCOPED_TRACE(ext);
    const fileio::FormatRow* row = fileio::Formats().find(ext);
    ASSERT_NE(row, nullptr);
    // Given the path alone or the caller's whole input, it is the one dispatcher.
    for (const Reader* reader : {row->read.target<Reader>(), row->readInput.target<Reader>()}) {
      // std::function::target gives null unless the stored callable has exactly the type Reader. A
      // lambda that merely forwards to the dispatcher therefore fails here as well.
      ASSERT_NE(reader, nullptr) << "the row reads through a function of its own";
      EXPECT_EQ(*reader, &fileio::readEngineOutput);
    }
  }
  // A folder named by the environment variable is taken as it is. The fallback to the deeper path
  // applies only without the variable, so a mistyped folder leads to a skip and not to another
  // corpus.
  const char* env = std::getenv("QV_ENGINE_OUTPUTS");
  std::filesystem::path corpus = env ? env : qvSourcePath("../shared/engine-outputs");
  // A worktree lies a folder deeper than the main checkout.
  if (!env && !std::filesystem::is_directory(corpus))
    corpus = qvSourcePath("../../shared/engine-outputs");
  // The skip stands after the checks of the rows, so those still run on a machine without the
  // corpus.
  if (!std::filesystem::is_directory(corpus))
    GTEST_SKIP() << corpus << " is missing: the corpus of real outputs sits beside the source tree";
  int listings = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const fileio::EngineRow* engine = fileio::outputEngineOf(entry.path().string());
    // Files of no known engine are passed over, not failed; the count below keeps the test from
    // passing when nothing at all was recognised.
    if (engine == nullptr) continue;
    ++listings;
    EXPECT_EQ(engine->outputRecord.maxLength, 0) << entry.path() << " taken as " << engine->id;
  }
  EXPECT_GT(listings, 0) << corpus << " holds no output of a known engine";
}

TEST(EngineTableTest, RowsNameSettingsAndMenuItemsOnce) {
  const fileio::EngineTable table = engineTable();
  for (const char* id : {"gaussian", "gamess", "nwchem", "mopac", "q-chem", "cndos", "mosf"})
    EXPECT_EQ(table.row(id).id, id);
  // An unknown id throws, while an unknown batch word gives null, as "-gaussian" does below
  // although Gaussian has a row.
  EXPECT_THROW((void)table.row("no-such-engine"), std::out_of_range);
  const fileio::BatchWord* word = nullptr;
  // The second argument receives the matched word's own record, which tells the program paths of
  // one engine apart: "-mopac2" leads to MopacPath2. Null may be passed when only the engine is
  // wanted.
  ASSERT_NE(table.batchEngine("-mopac2", &word), nullptr);
  EXPECT_EQ(word->programPathKey, "MopacPath2");
  EXPECT_EQ(table.batchEngine("-cndos", nullptr)->displayName, "CNDO/S");
  EXPECT_EQ(table.batchEngine("-gaussian", nullptr), nullptr);

  const auto engine = [](const char* id, std::vector<std::string> keys) {
    fileio::EngineRow r;
    r.id = id;
    r.programPathKeys = std::move(keys);
    r.isInput = [](const std::vector<std::string>&) { return true; };
    return r;
  };
  const auto remote = [&](const char* id, std::vector<fileio::RemoteEntry> entries,
                          std::vector<fileio::RemoteKind> kinds) {
    fileio::EngineRow r = engine(id, {});
    r.remoteEntries = std::move(entries);
    r.remoteKinds = std::move(kinds);
    return r;
  };
  // The two rows have different ids, so the shared word "-run" is their only clash.
  fileio::EngineRow batch = engine("b", {}), other = engine("c", {});
  batch.batchWords.push_back({"-run", "", {}});
  other.batchWords = batch.batchWords;
  const struct {
    const char* label;
    std::vector<fileio::EngineRow> rows;
  } bad[] = {
      {"unknown program path", {engine("a", {"NoSuchPath"})}},
      {"doubled id", {engine("a", {}), engine("a", {})}},
      {"doubled batch word", {batch, other}},
      {"doubled remote entry", {remote("a", {{"g09", 0}}, {}), remote("b", {{"g09", 1}}, {})}},
      {"two remote entries on one line",
       {remote("a", {{"g09", 0}}, {}), remote("b", {{"g03", 0}}, {})}},
      {"doubled remote kind", {remote("a", {}, {{"g0*"}}), remote("b", {}, {{"g0*"}})}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(fileio::EngineTable{c.rows}, std::logic_error);
  }
}

TEST(EngineTableTest, RemoteProgramBoxAndKinds) {
  const fileio::EngineTable table = engineTable();
  // The texts are kept in the order the table returns them, so the comparisons below check the
  // order of the box as well as its contents.
  const auto entries = [&](bool withPreset) {
    std::vector<std::string> texts;
    for (const fileio::RemoteEntry* e : table.remoteProgramEntries(withPreset))
      texts.push_back(e->entry);
    return texts;
  };
  // clang-format off
  const std::vector<std::string> box = {
      "g09", "g09-Linda", "g09x", "g09.txt", "g09.txtfoc2",
      "gamess.txt", "gamess.txtfoc2", "gamess.txtt2s",
      "~/g09.sh", "~/g03.sh", "g03", "g98", "~/gamess.sh", "gmsrun",
      "gromacs", "gromacs_bar", "lammps", "lammps.txt", "nwchem", "nwchem.txt",
      "conflex.txt", "ermod", "quantumespresso"};
  // clang-format on
  EXPECT_EQ(entries(false), box);
  // The preset list is the plain one with three Turbomole entries at its end: 23 entries become
  // 26, and the first 23 keep their places.
  std::vector<std::string> preset = box;
  preset.insert(preset.end(), {"turbomole", "turbomole.txt1", "turbomole.txt2"});
  EXPECT_EQ(entries(true), preset);

  // The kind the Program box derives, where it is not the entry's base name.
  for (const auto& [entry, kind] : {std::pair{"g09-Linda", "g09"},
                                    {"g09x", "g09"},
                                    {"g03l", "g03"},
                                    {"g09", ""},
                                    {"gmsrun", ""}}) {
    SCOPED_TRACE(entry);
    // An entry can be found without being offered: "g03l" is in neither list above, yet it must
    // resolve here.
    ASSERT_NE(table.remoteEntry(entry), nullptr);
    // An empty kind means that the entry's base name serves, as for "g09" and "gmsrun".
    EXPECT_EQ(table.remoteEntry(entry)->kind, kind);
  }
  EXPECT_EQ(table.remoteEntry("vasp"), nullptr);

  // The lookup takes a kind, not the text of an entry: "lammps" gives a job, but "lammps.txt" and
  // "~/g09.sh" give an empty one. Several Gaussian kinds share one job, while "gmsrun" keeps a job
  // apart from "gamess".
  const struct {
    const char* text;
    const char* job;
  } jobs[] = {
      // clang-format off
      {"g09", "gaussian"}, {"g16", "gaussian"}, {"g03l", "gaussian"}, {"g98", "gaussian"},
      {"g99", ""}, {"~/g09.sh", ""}, {"lammps.txt", ""}, {"", ""},
      {"gamess", "gamess"}, {"gmsrun", "gmsrun"},
      {"gromacs", "gromacs"}, {"gromacs_bar", "gromacs_bar"},
      {"lammps", "lammps"}, {"conflex", "conflex"}, {"turbomole", "turbomole"},
      {"quantumespresso", "quantumespresso"}, {"ermod", "ermod"}, {"nwchem", "nwchem"},
      // clang-format on
  };
  for (const auto& c : jobs) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(table.remoteJob(c.text), c.job);
  }
  // A table without rows throws here, whereas a filled one answers an unknown kind with an empty
  // string.
  EXPECT_THROW((void)fileio::EngineTable().remoteJob("g09"), std::logic_error);
}

TEST(EngineTableTest, GamessOutputGoesToTheAnimationWindow) {
  installRegistry();
  installOutputCommits();
  model::testing::TempDir dir;
  const std::string path = dir.write(
      "run.log", std::string(kHeads[1].head) +
                     "          FINAL RHF ENERGY IS      -74.9620 AFTER  10 ITERATIONS\n");
  // The animation source is shared by the whole process. It is emptied first so that the single
  // List1 entry can only come from this read, and again at the end so that later tests do not find
  // it.
  fileio::animationSource() = fileio::AnimationSource{};
  fileio::storeReadResult(fileio::Formats().find("log")->read(path));
  EXPECT_EQ(fileio::animationSource().LabelProg, "XYZ");
  EXPECT_EQ(fileio::animationSource().List1.size(), 1u);
  fileio::animationSource() = fileio::AnimationSource{};
}

// Each names one extension of a format row that has several, so that the one the engine
// wants is told from the row's others, in any case.
TEST(EngineTableTest, EngineExtensionsPickOneOfTheirFormatRow) {
  installRegistry();
  int named = 0;
  for (const fileio::EngineRow& row : fileio::Engines().rows())
    for (const std::string& ext : {row.runExtension, row.resultExtension, row.orbitalExtension}) {
      // An empty column means that the engine names no extension for that use.
      if (ext.empty()) continue;
      ++named;
      SCOPED_TRACE(row.id + ": " + ext);
      const fileio::FormatRow* format = fileio::Formats().find(ext);
      ASSERT_NE(format, nullptr);
      EXPECT_GT(format->extensions.size(), 1u);
    }
  EXPECT_GT(named, 0);
  const struct {
    const char* path;
    // Each path is put to three fixed engines. "a.mop" is refused although it shares a format row
    // with "a.dat", so the extension itself decides; "/w/dat" has no extension and is refused by
    // all three.
    bool run, result, orbitals;  // as MOPAC's run, CONFLEX's results, GAMESS's orbitals
  } cases[] = {
      // clang-format off
      {"/w/a.dat", true, false, false},  {"/w/a.DAT", true, false, false},
      {"/w/a.mop", false, false, false}, {"/w/a.sdf", false, true, false},
      {"/w/a.Sdf", false, true, false},  {"/w/a.mol", false, false, false},
      {"/w/a.pun", false, false, true},  {"/w/a.PUN", false, false, true},
      {"/w/a.log", false, false, false}, {"/w/dat", false, false, false},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fileio::HasRunExtension("mopac", c.path), c.run);
    EXPECT_EQ(fileio::HasResultExtension("conflex", c.path), c.result);
    EXPECT_EQ(fileio::HasOrbitalExtension("gamess", c.path), c.orbitals);
  }
  EXPECT_TRUE(fileio::HasRunExtension("gamess", "/w/a.inp"));
  EXPECT_FALSE(fileio::HasRunExtension("gamess", "/w/a.gms"));
  EXPECT_TRUE(fileio::HasRunExtension("conflex", "/w/a.mol"));
  EXPECT_TRUE(fileio::HasRunExtension("vorlune", "/w/a.MOL"));
  EXPECT_FALSE(fileio::HasRunExtension("vorlune", "/w/a.sdf"));
  // A row without the column takes no file.
  EXPECT_FALSE(fileio::HasRunExtension("gaussian", "/w/a.gjf"));
  // An unknown engine is an error, unlike a known one with an empty column, which simply answers
  // false.
  EXPECT_THROW((void)fileio::HasRunExtension("no-such-engine", "/w/a.dat"), std::out_of_range);
}

TEST(EngineTableTest, JmolReadsOnlyFilesWithOrbitals) {
  installRegistry();
  // The keywords matter only for some extensions. "OUT" and "out-ab" are read without any, "log"
  // needs more than pop=full, and "fchk" is refused even with the full set.
  const struct {
    const char* ext;
    const char* keywords;
    bool reads;
  } cases[] = {
      {"mgf", "", true},
      {"OUT", "", true},
      {"out-ab", "", true},
      {"log", "#p B3LYP Pop=Full NoSymm GFPrint", true},
      {"log", "#p B3LYP pop=full", false},
      {"fchk", "pop=full nosymm gfprint", false},
      {"pun", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + " " + c.keywords);
    EXPECT_EQ(fileio::JmolReadsOrbitals(c.ext, c.keywords), c.reads);
  }
}

}  // namespace
}  // namespace registry

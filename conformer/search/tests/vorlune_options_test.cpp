/*
 * Checks the command-line layer of the conformer search, from raw words to corrected settings,
 * without starting a search. The table-driven cases build a fresh Parsed for each row; its
 * constructor registers the options of VorluneOptions and ConfGA, parses the words, copies the
 * values into the bound fields and runs validate, after which the test compares fields and exact
 * message text. The genetic search's own check, readOptions, is not part of that path, so the last
 * test calls it on the stored variables map. Help text, the settings archive and reset are tested
 * directly on the objects.
 */
#include "conformer/search/vorlune_options.h"

#include <gtest/gtest.h>

#include <boost/program_options.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/search/conf_ga.h"

namespace po = boost::program_options;

namespace conformer::search {
namespace {

// The program's description, parsed from a command line the way the program parses it.
struct Parsed {
  VorluneOptions options;
  ConfGA ga;
  po::variables_map vm;
  // Both streams go to validate: info receives echoes and corrections, err the reasons for a
  // refusal. They stay empty when parsing fails, because validate is then not reached.
  std::ostringstream info, err;
  // False both when the parser throws and when validate refuses. The tests look at parseError as
  // well to tell the two apart.
  bool valid = false;
  std::string parseError;

  explicit Parsed(const std::vector<std::string>& words) {
    // These values have to be set before addOptions, which works them into the option
    // descriptions: after the same two assignments the help test expects "Default = 20" and the
    // digits of 0.05.
    ga.gradientTolerance = 0.05;
    ga.nGenerations = 20;
    po::options_description description("General options", 80, 40);
    options.addOptions(description);
    ga.addOptions(description);
    po::positional_options_description positional;
    // A count of -1 lets input-file take positional words without limit, so "a.sdf b.sdf" gives
    // two entries in the order written.
    positional.add("input-file", -1);
    // The parser skips the first entry as the program's name; without it the first real word would
    // be lost. The other pointers refer into the strings of words, which outlive the parse.
    std::vector<const char*> argv = {"vorlune"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    try {
      po::store(po::command_line_parser(static_cast<int>(argv.size()), argv.data())
                    .options(description)
                    .positional(positional)
                    .run(),
                vm);
      // store only fills the map, while notify writes the values to the bound variables and can
      // throw too. It must run before validate: run afterwards, it would overwrite corrected
      // fields with the values as typed.
      po::notify(vm);
    } catch (const std::exception& e) {
      parseError = e.what();
      return;
    }
    valid = options.validate(vm, info, err);
  }
};

// Each check is a lambda without captures, so it converts to the plain function pointer in Case.
// Abbreviated names are covered too: "--full" is stored under the complete key "fullforce", and
// "-bk" sets two switches at once.
TEST(VorluneOptionsTest, CommandLineFormsSelectTheirOptions) {
  struct Case {
    const char* label;
    std::vector<std::string> words;
    bool (*check)(const Parsed&);
  };
  const Case cases[] = {
      {"fresh record keeps 10 until parsed",
       {},
       [](const Parsed& p) { return VorluneOptions().nconfs == 10 && p.options.nconfs == 1; }},
      {"-c0", {"-c0"}, [](const Parsed& p) { return p.options.nconfs == 0; }},
      {"-bk",
       {"-bk"},
       [](const Parsed& p) { return p.options.nobadmodels && p.options.keepInitial; }},
      {"--nGene 25", {"--nGene", "25"}, [](const Parsed& p) { return p.ga.nGenerations == 25; }},
      {"--random 51277",
       {"--random", "51277"},
       [](const Parsed& p) { return p.options.randomSeed == 51277; }},
      {"--full", {"--full"}, [](const Parsed& p) { return p.vm.count("fullforce") == 1; }},
      {"-t 0.2", {"-t", "0.2"}, [](const Parsed& p) { return p.ga.gradientTolerance == 0.2; }},
      {"positional inputs",
       {"a.sdf", "b.sdf"},
       [](const Parsed& p) {
         return p.options.inputFiles == std::vector<std::string>{"a.sdf", "b.sdf"};
       }},
      {"--noGA", {"--noGA"}, [](const Parsed& p) { return !p.options.useGA; }},
      {"--testrun rebuilds",
       {"--testrun"},
       [](const Parsed& p) { return p.options.rebuildGeometry; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Parsed p(c.words);
    EXPECT_EQ(p.parseError, "");
    EXPECT_TRUE(p.valid) << p.err.str();
    EXPECT_TRUE(c.check(p));
  }
}

// The parser accepts a prefix only if it fits a single option. "--no" begins both --noGA and
// --noVdWcutoff, so parsing throws and validation never starts.
TEST(VorluneOptionsTest, AmbiguousPrefixIsRefusedByTheParser) {
  const Parsed p({"--no"});
  EXPECT_NE(p.parseError.find("ambiguous"), std::string::npos) << p.parseError;
}

TEST(VorluneOptionsTest, ValidationRefusesWithItsMessages) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  // The dielectric limit is inclusive: 0.0000005 is refused here, while 0.000001 passes in the
  // correction test below. The simplex rows need --useSimplex, since without it a step length of 0
  // is only reported as ignored.
  const Case cases[] = {
      {{"--noGA", "--testrun"}, "'noGA' conflicts with 'testrun'. Aborting.\n"},
      {{"--dielectric", "0.0000005"}, "ERROR: Dielectric constant must be >= 1e-6.\n"},
      {{"--useSimplex", "--simplexStepLength", "0"},
       "The simplex edge length for downhill simplex geometry optimization must be >= 0.\n"},
      {{"--useSimplex", "--simplexFunctionTolerance", "-1"},
       "'simplexFunctionTolerance' must be >= 0.\n"},
      {{"-i", "-1"},
       "The number of maximum allowed iterations for the initial geometry optimization must be "
       ">= 0.\n"},
      // Unsigned counts given as "-1" would otherwise wrap to 4294967295.
      {{"-c", "-1"}, "'nconfs' must be within [0, 100000], not -1. Aborting.\n"},
      {{"-c", "4294967295"}, "'nconfs' must be within [0, 100000], not 4294967295. Aborting.\n"},
      {{"-v", "-1"}, "'verbose' must be within [0, 100], not -1. Aborting.\n"},
      {{"--nInitialDimensions", "-1"},
       "'nInitialDimensions' must be within [0, 1000], not -1. Aborting.\n"},
      {{"--randomSeed", "-1"}, "'randomSeed' must be within [0, 4294967295], not -1. Aborting.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Parsed p(c.words);
    // An empty parseError shows that the words were parsed and that the refusal came from
    // validate. The whole error text is compared below, so a second message would fail the case.
    EXPECT_EQ(p.parseError, "");
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.err.str(), c.message);
  }
}

TEST(VorluneOptionsTest, ValidationCorrectsAndEchoes) {
  struct Case {
    std::vector<std::string> words;
    bool (*check)(const VorluneOptions&);
    const char* info;  // exact standard-output text
  };
  // Out-of-range values here are adjusted rather than refused. A van der Waals cutoff start of 15
  // leaves the end at 12, an end of 5 becomes 10, and a start of -3 becomes 0, all without a
  // message; with --noVdWcutoff the -3 is left alone. The notes on nInitialDimensions and a zero
  // seed appear even without -v.
  const Case cases[] = {
      {{"--nInitialDimensions", "2"},
       [](const VorluneOptions& o) { return o.nInitialDimensions == 3; },
       "'nInitialDimensions' must be greater than 2.\n"},
      {{"--vdWCutoffOn", "15"}, [](const VorluneOptions& o) { return o.vdWCutoffOff == 12.0; }, ""},
      {{"--vdWCutoffOff", "5"}, [](const VorluneOptions& o) { return o.vdWCutoffOff == 10.0; }, ""},
      {{"--vdWCutoffOn", "-3"}, [](const VorluneOptions& o) { return o.vdWCutoffOn == 0.0; }, ""},
      {{"--noVdWcutoff", "--vdWCutoffOn", "-3", "-v", "1"},
       [](const VorluneOptions& o) { return o.vdWCutoffOn == -3.0; },
       "Being verbose.\nNumber of conformers set to 1.\nNo cutoff for van der Waals energy.\n"},
      {{"--dielectric", "0.000001"},
       [](const VorluneOptions& o) { return o.dielectric == 1e-6; },
       ""},
      {{"--simplexStepLength", "0", "-v", "1"},
       [](const VorluneOptions&) { return true; },
       "Not using downhill simplex; The value of 'simplexStepLength' is ignored.\nBeing "
       "verbose.\nNumber of conformers set to 1.\n"},
      {{"--randomSeed", "0"},
       [](const VorluneOptions& o) { return o.randomSeed == 0; },
       "Zero is not a valid random seed value. Taking value from clock.\n"},
      {{"--rebuildGeometry"}, [](const VorluneOptions& o) { return o.rebuildGeometry; }, ""},
      {{"--rebuildGeometry", "--noGA", "-v", "1"},
       [](const VorluneOptions&) { return true; },
       "Using distance geometry to generate conformers.\nBeing verbose.\nNumber of conformers set "
       "to 1.\n'rebuildGeometry' has effect only when using the GA. The option is ignored.\n"},
      {{"-v", "2"},
       [](const VorluneOptions&) { return true; },
       "Being very verbose.\nNumber of conformers set to 1.\n"},
      {{"--maxRingSize", "-1", "--maxFlipDistance", "-1", "-v", "1"},
       [](const VorluneOptions& o) { return o.maxRingSize == -1; },
       "Being verbose.\nNumber of conformers set to 1.\nNo size limit for ring flexibility. Note: "
       "may consume a lot of memory if 'maxFlipDistance' is large.\nAll rings flexible. Note: may "
       "consume a lot of memory.\n"},
      // "No ring flexibility allowed." means the same whether or not it is said.
      {{"--maxFlipDistance", "0"}, [](const VorluneOptions& o) { return o.maxRingSize == 0; }, ""},
      {{"--maxRingSize", "8", "--maxFlipDistance", "0", "-v", "1"},
       [](const VorluneOptions& o) { return o.maxRingSize == 0; },
       "Being verbose.\nNumber of conformers set to 1.\nRing flexibility handled up to rings of "
       "size 8.\nNo ring flexibility allowed.\n"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    SCOPED_TRACE(label);
    const Parsed p(c.words);
    ASSERT_TRUE(p.valid) << p.err.str();
    EXPECT_TRUE(c.check(p.options));
    // The text is compared as a whole, so the order of the echoed lines counts as well as their
    // wording.
    EXPECT_EQ(p.info.str(), c.info);
  }
}

TEST(VorluneOptionsTest, HelpShowsTheDefaultsAsTheProgramSetsThem) {
  VorluneOptions options;
  ConfGA ga;
  ga.gradientTolerance = 0.05;
  ga.nGenerations = 20;
  po::options_description description("General options", 80, 40);
  options.addOptions(description);
  ga.addOptions(description);
  std::ostringstream help;
  help << description;
  // Every run of blanks, tabs and line ends as one blank, so wrapped phrases are found whole.
  std::string text;
  for (const char c : help.str()) {
    // A blank is added only if the text does not already end in one, so "options:\n  -c" becomes
    // "options: -c". The empty() test comes before back(), which must not be called on an empty
    // string.
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank || text.empty() || text.back() != ' ') text += blank ? ' ' : c;
  }
  // The long decimals are 0.05 and 0.1 printed with 17 significant digits, which shows the nearest
  // double rather than the number as typed.
  for (const char* phrase :
       {"General options:", "Initial geometry:", "Force field:", "Genetic algorithm:",
        "-c [ --nconfs ] arg (=1)", "The maximum number of generations. Default = 20",
        "Default = 0.050000000000000003", "Default = 0.10000000000000001",
        "Range [1, 4294967295). Default value taken from clock.", "sdf:v3", "MMFF94: Halgren"}) {
    SCOPED_TRACE(phrase);
    EXPECT_NE(text.find(phrase), std::string::npos);
  }
  // evolveOverlap must be listed in the first group. If it were missing, find would return npos,
  // the largest value, and the comparison would fail.
  EXPECT_LT(text.find("evolveOverlap"), text.find("Initial geometry:"));
}

// One string stream is written and then read back, so saving and loading must agree on the format.
// Text, a list, a switch and a number are changed from their defaults to make a dropped field
// visible.
TEST(VorluneOptionsTest, SettingsRoundTripThroughTheArchive) {
  VorluneOptions saved;
  saved.outputFile = "out.sdf";
  saved.inputFiles = {"a.sdf", "CCO"};
  saved.listSymmetryClasses = true;
  saved.dielectric = 80.0;
  std::stringstream archive;
  ASSERT_TRUE(saved.saveSettings(archive));
  VorluneOptions loaded;
  ASSERT_TRUE(loaded.loadSettings(archive));
  EXPECT_TRUE(loaded == saved);
  // Guards against an equality operator that would accept any two records, which would make the
  // check above meaningless.
  EXPECT_FALSE(loaded == VorluneOptions());

  std::ostringstream failed;
  // A stream already in the failed state takes no output, and saveSettings has to report that
  // through its result.
  failed.setstate(std::ios::failbit);
  EXPECT_FALSE(saved.saveSettings(failed));
}

// Only the output file and the input files survive a reset. The other fields are first moved off
// their defaults, so that a value left behind would show.
TEST(VorluneOptionsTest, ResetKeepsTheFilesAndRestoresTheRest) {
  VorluneOptions o;
  o.outputFile = "out.sdf";
  o.inputFiles = {"a", "b"};
  o.verbose = 2;
  o.useGA = false;
  o.outputFormat = "mol2";
  o.reset();
  EXPECT_EQ(o.outputFile, "out.sdf");
  EXPECT_EQ(o.inputFiles.size(), 2u);
  EXPECT_EQ(o.verbose, 0u);
  EXPECT_TRUE(o.useGA);
  EXPECT_EQ(o.outputFormat, "");
}

TEST(ConfGATest, ReadOptionsChecksAndEchoes) {
  struct Case {
    std::vector<std::string> words;
    bool valid;
    const char* echo;
    const char* err;
  };
  // A negative niche radius is accepted by its size, -2 becoming 2, whereas a negative energy
  // slope is refused. The parallelity range is half open: 0 passes and 180 does not. The
  // maxShapeIterations row shows that a note on the error stream does not by itself mean failure.
  const Case cases[] = {
      {{"--nicheRadius", "-2"}, true, "GA: Niche radius set to 2 A.\n", ""},
      {{"--tournamentSize", "0"},
       false,
       "",
       "Tournament size must be greater than zero. Aborting.\n"},
      {{"--pTorsionMutation", "0"}, true, "GA: Torsion mutation probability set to 0\n", ""},
      {{"--parallelityThreshold", "180"},
       false,
       "",
       "Parallelity threshold must be within the range [0,180). Aborting.\n"},
      {{"--parallelityThreshold", "0"}, true, "GA: Parallelity threshold set to 0\n", ""},
      {{"--energySlope", "-1"},
       false,
       "",
       "Slope of the energy window scaling function must have a positive value. Aborting.\n"},
      {{"--maxShapeIterations", "5"},
       true,
       "GA: Number of maximum allowed shape-matching optimization iterations set to 5\n",
       "Note: 'maxShapeIterations' is only effective when performing shape-matching.\n"},
      {{"--allowcrowded", "--singleconf"},
       true,
       "Will output only the lowest-energy conformer.\nGA: Will not remove crowded solutions from "
       "the population.\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    Parsed p(c.words);
    // validate accepts even the rows with bad genetic-search values; it is readOptions that
    // refuses them.
    ASSERT_TRUE(p.valid);
    std::ostringstream echo, err;
    EXPECT_EQ(p.ga.readOptions(&p.vm, &echo, err), c.valid);
    EXPECT_EQ(echo.str(), c.echo);
    EXPECT_EQ(err.str(), c.err);
  }
  // The echo stream may be null: the options are still applied, only silently. A null variables
  // map makes readOptions return false.
  Parsed crowded({"--allowcrowded"});
  std::ostringstream err;
  EXPECT_TRUE(crowded.ga.readOptions(&crowded.vm, nullptr, err));
  EXPECT_FALSE(crowded.ga.removeCrowded);
  EXPECT_FALSE(crowded.ga.readOptions(nullptr, nullptr, err));
}

}  // namespace
}  // namespace conformer::search

#include "conformer/search/vorlune_options.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/program_options.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <limits>
#include <ostream>
#include <sstream>

#include "conformer/formats/file_format.h"
#include "conformer/model/charger.h"

namespace po = boost::program_options;

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

// Doubles in help texts show all 17 digits, the way boost's lexical conversion writes them.
std::string helpNumber(double value) {
  return boost::lexical_cast<std::string>(value);
}

// Names alone for the extension list under 'output-file'; the full rows where a format is named.
std::string formatList(bool (*take)(const FileFormat&), bool namesOnly) {
  std::ostringstream list;
  for (const FileFormat* format : FileFormat::getRegistry()) {
    if (!take(*format)) continue;
    if (namesOnly)
      list << format->name;
    else
      list << *format;
    list << "\n";
  }
  return list.str();
}

bool readable(const FileFormat& f) {
  return f.canRead;
}
bool writable(const FileFormat& f) {
  return f.canWrite;
}

void line(std::ostream& out, const std::string& text) {
  out << text << std::endl;
}

// The unsigned counts are parsed as signed 64-bit values, so "-1" is seen as the negative
// number it is instead of wrapping to 4294967295.
po::typed_value<std::int64_t>* countValue(std::uint32_t& field) {
  return po::value<std::int64_t>()->notifier(
      [&field](std::int64_t v) { field = static_cast<std::uint32_t>(v); });
}

}  // namespace

void VorluneOptions::reset() {
  const VorluneOptions defaults;
  // The run's files and names, force field and charge model survive a reset; every tuning
  // option goes back to its default.
  VorluneOptions kept = *this;
  *this = defaults;
  outputFile = kept.outputFile;
  forcefield = kept.forcefield;
  config = kept.config;
  query = kept.query;
  sdfnamefieldheader = kept.sdfnamefieldheader;
  chargemodel = kept.chargemodel;
  inputFiles = kept.inputFiles;
}

void VorluneOptions::addOptions(po::options_description& general) {
  // 80 columns with the descriptions from column 40, the help screen's layout.
  po::options_description initial("Initial geometry", 80, 40);
  po::options_description field("Force field", 80, 40);
  po::options_description ga("Genetic algorithm", 80, 40);
  const std::string largest = std::to_string(std::numeric_limits<std::uint32_t>::max());

  // The descriptions built with c_str() below outlive the temporary: boost copies each into its
  // own string when the option is added.
  general.add_options()("help,h", "Print a help message.")(
      "verbose,v", countValue(verbose),
      "Verbosity level: 0 = normal (default), 1 = verbose, 2 >= very verbose.")(
      "config", po::value<std::string>(&config),
      "Name of a configuration file to read. Command-line options override the ones in the "
      "config file. A config file may contain lines that look like\n'long_option_name = "
      "value'\nand comment lines that begin with '#'.")(
      "writeMOL2", po::bool_switch(&writeMOL2),
      "Force output of structures in MOL2 format (can store partial atomic charges). See also "
      // Stored nowhere: the program asks the variables map whether it was given.
      "'output-format'.")("onlycharge",
                          "Only assign partial atomic charges to the input structures and output "
                          "in MOL2 format. A shortcut option for -c0 -k --writeMOL2. See also "
                          "'chargemodel'.")(
      "nobadmodels,b", po::bool_switch(&nobadmodels),
      "Do not write bad models to '<output-file>_bad<.suffix>'.")(
      "strict", po::bool_switch(&strict),
      "Skip structures that cannot be handled by the used force field.")(
      "nconfs,c", countValue(nconfs)->default_value(1),
      "Number of conformers to generate or the initial population size if using GA. Zero will "
      "cause the input structure to be written out with partial atomic charges and energy as "
      "calculated by the MMFF94-like force field.")(
      "randomSeed", countValue(randomSeed),
      ("Seed the pseudo-random number generator. Range [1, " + largest +
       "). Default value taken from clock.")
          .c_str())("sdfnamefieldheader", po::value<std::string>(&sdfnamefieldheader),
                    "When input is in MDL SD file format, use the contents of the data field "
                    "with the given header as the molecule name. Only the first line of the "
                    "data is considered.")(
      "output-file", po::value<std::string>(&outputFile),
      ("Name for the output file. If not given, the last filename in the input list is taken "
       "as the output file name. The file format is deduced from the file extension if not "
       "explicitly forced using 'output-format'. Recognized extensions are\n" +
       formatList(writable, true))
          .c_str())(
      "output-format,o", po::value<std::string>(&outputFormat),
      ("Force output in the given format. Format is one of\n" + formatList(writable, false))
          .c_str())(
      "input-file", po::value<std::vector<std::string>>(&inputFiles),
      ("Input file name.\nFile lists from multiple occurrences of the option are concatenated. "
       "If no output file is provided, the last name in the input file list is used as the "
       "output file name.\nInput file format is recognized automatically from the file "
       "contents. Recognized formats are\n" +
       formatList(readable, false))
          .c_str())("testrun", po::bool_switch(&testrun),
                    "GA: Test the generated conformer ensemble against the input structure(s). "
                    "The input geometries are used as reference for RMSD calculation, and "
                    "ensemble statistics are calculated. Confomers are generated as if the input "
                    "was 2D (connectivity only; see option 'rebuildGeometry'). Typically, "
                    "ligands from X-ray crystal structures are used as input for a testrun. The "
                    "statistics go to <output name>_statistics.txt beside the output file.")(
      // Like 'onlycharge', a flag the variables map answers; validate() turns it into useGA.
      "noGA",
      "Do not use a genetic algorithm (GA) to generate conformations. Conformations will be "
      "generated via distance geometry.")(
      "addConformerNumberToName", po::bool_switch(&addConformerNumberToName),
      "Add the number of a conformer as a suffix to its name. The suffix is '_X', where X is "
      "the number. The name of the first conformer is not altered.")(
      "listSymmetryClasses", po::bool_switch(&listSymmetryClasses),
      "List the symmetry class identifiers for each atom of each input structure.");

  initial.add_options()("adjusthydrogens,H", po::bool_switch(&adjusthydrogens),
                        "Add hydrogens to the structures according to the octet rule. Hydrogens "
                        "are always added to structures parsed from SMILES.")(
      "neutralize,n", po::bool_switch(&neutralize),
      "Try to add or remove hydrogen atoms in order to make the input molecule neutral.")(
      "stripSalts", po::bool_switch(&stripSalts),
      "Remove all but the largest (highest number of atoms) connected component of the input "
      "structure.")("expand,E", po::bool_switch(&expand),
                    "Distance geometry: Create expanded conformers. On each iteration, update "
                    "the lower bounds of nonbonded atoms from the previously generated "
                    "conformer.")(
      "contract,C", po::bool_switch(&contract),
      "Distance geometry: Create contracted conformers. On each iteration, update the upper "
      "bounds of nonbonded atoms.")("stereo,s", po::bool_switch(&stereo),
                                    "Always sample stereoconfigurations. Ignores any "
                                    "stereochemistry specifications in the input.")(
      "keepInitial,k", po::bool_switch(&keepInitial),
      "Output the initial geometry into the generated set of conformers.")(
      "maxiter,i", po::value<std::int32_t>(&maxiter),
      ("Maximum allowed number of iterations for conjugate gradient structure optimization in "
       "the template geometry generation. Default = " +
       std::to_string(maxiter))
          .c_str())("useSimplex", po::bool_switch(&useSimplex),
                    "Use simplex downhill structure optimization prior to conjugate gradient.")(
      "maxSimplexIterations", po::value<std::int32_t>(&maxSimplexIterations),
      ("Maximum allowed number of iterations for downhill simplex structure optimization. "
       "Default = " +
       std::to_string(maxSimplexIterations))
          .c_str())("simplexStepLength", po::value<double>(&simplexStepLength),
                    ("The simplex edge length for downhill simplex structure optimization. "
                     "Default = " +
                     helpNumber(simplexStepLength))
                        .c_str())(
      "simplexFunctionTolerance", po::value<double>(&simplexFunctionTolerance),
      ("Tolerance for the relatice change in the objective function value for terminating "
       "downhill simplex structure optimization. Default = " +
       helpNumber(simplexFunctionTolerance))
          .c_str())("nInitialDimensions", countValue(nInitialDimensions),
                    ("The number of dimension in which to perform the initial geometry "
                     "optimization after distance geometry. Increase if you encounter incorrect "
                     "stereochemistry. Default = " +
                     std::to_string(nInitialDimensions))
                        .c_str());

  field.add_options()("forcefield,f", po::value<std::string>(&forcefield),
                      "A filename to read for MMFF94 force field parameters. Alternatively, you "
                      "can set environment variable named VORLUNE_FORCEFIELD to point to the "
                      "parameters file. The command line option overrides the environment "
                      "variable.")(
      "noVdWcutoff", po::bool_switch(&noVdWcutoff),
      "Do not use a cutoff distance for van der Waals (steric) energy evaluation.")(
      "vdWCutoffOn", po::value<double>(&vdWCutoffOn),
      "Distance at which the smoothing function for van der Waals energy cutoff is turned on.")(
      "vdWCutoffOff", po::value<double>(&vdWCutoffOff),
      "Distance at which the smoothing function for van der Waals energy cutoff is turned off.")(
      "noEcutoff", po::bool_switch(&noEcutoff),
      "Do not use a cutoff distance for electrostatic energy evaluation.")(
      "ECutoffOn", po::value<double>(&ECutoffOn),
      "Distance at which the smoothing function for electrostatic energy cutoff is turned on.")(
      "ECutoffOff", po::value<double>(&ECutoffOff),
      "Distance at which the smoothing function for electrostatic energy cutoff is turned off.")(
      "chargemodel", po::value<std::string>(&chargemodel),
      ("Specify the partial atomic charge model to be used.\nAlternatives are:\n" +
       Charger::getChargeModelList())
          .c_str())("distanceDependent,d", po::bool_switch(&distanceDependent),
                    "Use a distance dependent dielectric model in optimizing the initial "
                    "geometry.")(
      "dielectric", po::value<double>(&dielectric),
      "Value of the dielectric constant aka relative static permittivity used in the "
      "calculation of electrostatic energy according to Coulomb's equation. Value must be > "
      "1e-6 in order to avoid division by zero. For water, the value is 80 at room temperature. "
      "Defaults to one for vacuum.")("listAtomTypes", po::bool_switch(&listAtomTypes),
                                     "Output a list of assigned forcefield atom types per each "
                                     "atom.");

  ga.add_options()("maxRingSize", po::value<std::int32_t>(&maxRingSize),
                   "Maximum size for rings (#atoms) whose flexibility is to be handled. Negative "
                   "values impose no limit (default).")(
      "maxFlipDistance", po::value<std::int32_t>(&maxFlipDistance),
      ("A maximum allowed number of bonds between the pairs of ring atoms that define a "
       "flip-of-fragment operation. Negative values impose no limit. Default = " +
       std::to_string(maxFlipDistance))
          .c_str())("query,q", po::value<std::string>(&query),
                    "GA: File name for a query structure upon which the compounds are overlaid "
                    "based on shape-density overlap. Each conformer carries its shape similarity "
                    "to the query, and the best similarities of every compound go to <output "
                    "name>_query.txt beside the output file.");

  // The groups follow the general options on the help screen in this order.
  general.add(initial).add(field).add(ga);
}

bool VorluneOptions::validate(const po::variables_map& vm, std::ostream& info, std::ostream& err) {
  const auto given = [&vm](const char* name) { return vm.count(name) != 0; };
  const auto echo = [this, &info](const std::string& text) {
    if (verbose >= 1) line(info, text);
  };
  // Echoed values take the stream's six significant digits, not the help texts' seventeen.
  const auto number = [](double v) {
    std::ostringstream text;
    text << v;
    return text.str();
  };

  // The counts arrive as signed values; the unsigned fields hold only what passes here.
  struct Count {
    const char* name;
    std::int64_t upper;
  };
  for (const Count& c : {Count{"nconfs", kMaxConformers}, Count{"verbose", kMaxVerbosity},
                         Count{"nInitialDimensions", kMaxInitialDimensions},
                         Count{"randomSeed", std::numeric_limits<std::uint32_t>::max()}}) {
    if (!given(c.name)) continue;
    const std::int64_t v = vm[c.name].as<std::int64_t>();
    if (v < 0 || v > c.upper) {
      line(err, "'" + std::string(c.name) + "' must be within [0, " + std::to_string(c.upper) +
                    "], not " + std::to_string(v) + ". Aborting.");
      return false;
    }
  }

  if (given("simplexFunctionTolerance")) {
    // Simplex settings only matter when the simplex runs; otherwise they are noted and left.
    if (!useSimplex) {
      echo("Not using downhill simplex; The value of 'simplexFunctionTolerance' is ignored.");
    } else if (simplexFunctionTolerance < 0) {
      line(err, "'simplexFunctionTolerance' must be >= 0.");
      return false;
    } else {
      echo(
          "Tolerance for the relative change in the objective function value for terminating "
          "downhill simplex geometry optimization set to " +
          number(simplexFunctionTolerance));
    }
  }
  if (given("maxiter")) {
    if (maxiter < 0) {
      line(err,
           "The number of maximum allowed iterations for the initial geometry optimization must "
           "be >= 0.");
      return false;
    }
    echo("Number of maximum allowed initial geometry optimization iterations set to " +
         std::to_string(maxiter));
  }
  if (testrun) {
    // A test run builds from connectivity alone, so the input geometry can be the reference.
    rebuildGeometry = true;
    echo("Performing a test against the input structures.");
  }
  if (given("noGA")) {
    if (testrun) {
      line(err, "'noGA' conflicts with 'testrun'. Aborting.");
      return false;
    }
    useGA = false;
    echo("Using distance geometry to generate conformers.");
  }
  if (given("simplexStepLength")) {
    if (!useSimplex) {
      echo("Not using downhill simplex; The value of 'simplexStepLength' is ignored.");
    } else if (simplexStepLength <= 0) {
      line(err, "The simplex edge length for downhill simplex geometry optimization must be >= 0.");
      return false;
    } else {
      echo("The simplex edge length for downhill simplex geometry optimization set to " +
           number(simplexStepLength));
    }
  }
  if (given("dielectric")) {
    // The Coulomb term divides by it.
    if (dielectric < 1e-6) {
      line(err, "ERROR: Dielectric constant must be >= 1e-6.");
      return false;
    }
    echo("Dielectric constant for evaluating electrostatic potential set to " + number(dielectric) +
         ".");
  }
  struct Cutoff {
    bool off;
    const char *onName, *offName;
    double &on, &offDistance;
    const char *onText, *noSmoothing, *horizon;
  };
  for (const Cutoff& c :
       {Cutoff{noVdWcutoff, "vdWCutoffOn", "vdWCutoffOff", vdWCutoffOn, vdWCutoffOff,
               "Smoothing for van der Waals energy cutoff turned on at ",
               "No smoothing for van der Waals energy cutoff.",
               "Zero horizon for van der Waals interactions set to "},
        Cutoff{noEcutoff, "ECutoffOn", "ECutoffOff", ECutoffOn, ECutoffOff,
               "Smoothing for electrostatic energy cutoff turned on at ",
               "No smoothing for electrostatic energy cutoff.",
               "Zero horizon for electrostatic interactions set to "}}) {
    if (c.off) continue;
    if (given(c.onName)) {
      // A negative distance means 0.
      if (c.on < 0) c.on = 0;
      // Distances are in Å, written as a plain "A" so the line stays ASCII.
      echo(c.onText + number(c.on) + " A.");
    }
    if (given(c.offName)) {
      if (c.offDistance < 0) c.offDistance = 0;
      // An off distance below the on one ends smoothing: the two are made equal.
      if (c.offDistance < c.on) {
        c.offDistance = c.on;
        echo(c.noSmoothing);
      } else {
        echo(c.horizon + number(c.offDistance) + " A.");
      }
    }
  }
  if (given("nInitialDimensions")) {
    // Fewer than three dimensions cannot hold the structure the embedding must end in.
    if (nInitialDimensions <= 2) {
      nInitialDimensions = 3;
      line(info, "'nInitialDimensions' must be greater than 2.");
    }
    echo("Distance Geometry: Initial dimensions set to " + std::to_string(nInitialDimensions) +
         ".");
  }
  // Zero stays in the field: the program takes the seed from the clock when it sees it.
  if (given("randomSeed") && randomSeed == 0)
    line(info, "Zero is not a valid random seed value. Taking value from clock.");
  // Declared among the GA's options; the one variables map holds both sets.
  if (given("rebuildGeometry")) rebuildGeometry = true;

  // The ring-flexibility limits must mean the same at every verbosity, so the reset that the
  // "No ring flexibility allowed." note stands for happens before the echo.
  // A flip distance of 0 means no ring flexibility; a negative one means no limit only while
  // the ring size is unlimited too, and no ring flexibility otherwise.
  const bool noRingFlexibility =
      given("maxFlipDistance") && maxFlipDistance < 1 && !(maxRingSize < 0 && maxFlipDistance != 0);
  // The note below reports the size as the user gave it, before that reset.
  const std::int32_t givenRingSize = maxRingSize;
  if (noRingFlexibility) maxRingSize = 0;
  // From here on every line only reports what was set; a quiet run has nothing more to do.
  if (verbose == 0) return true;

  line(info, std::string("Being ") + (verbose >= 2 ? "very " : "") + "verbose.");
  if (addConformerNumberToName) line(info, "Adding a conformer number suffix to conformer's name.");
  if (nobadmodels) line(info, "No output of bad geometries into a separate file.");
  if (strict) line(info, "Structures that cannot be handled by the force field will be skipped.");
  if (given("nconfs")) line(info, "Number of conformers set to " + std::to_string(nconfs) + ".");
  if (adjusthydrogens)
    line(info,
         "Adjusting the number of hydrogens attached to heavy atoms to conform to formal charge.");
  if (neutralize)
    line(info,
         "Adjusting the number of hydrogens attached to heavy atoms to neutralize formal charge.");
  if (stripSalts) line(info, "Stripping salts.");
  if (stereo)
    line(info, "Sampling stereoconfigurations. Ignoring stereochemistry defined in the input.");
  if (expand) line(info, "Distance Geometry: Creating expanded conformers.");
  if (contract) line(info, "Distance Geometry: Creating packed conformers.");
  if (useSimplex)
    line(info, "Using simplex downhill geometry optimization prior to conjugate gradient.");
  if (given("maxSimplexIterations")) {
    if (useSimplex)
      line(info,
           "Number of maximum allowed downhill simplex geometry optimization iterations set to " +
               std::to_string(maxSimplexIterations));
    else
      line(info, "Not using downhill simplex; The value of 'maxSimplexIterations' is ignored.");
  }
  if (noVdWcutoff) line(info, "No cutoff for van der Waals energy.");
  if (noEcutoff) line(info, "No cutoff for electrostatic energy.");
  if (distanceDependent)
    line(info, "Using distance dependent dielectric model for evaluating electrostatic potential.");
  if (listAtomTypes) line(info, "Listing assigned atom types.");
  if (given("sdfnamefieldheader"))
    line(info, "Data from '" + sdfnamefieldheader + "' used to name molecules from a SD file.");
  if (keepInitial) line(info, "The input geometry will be included in the conformer ensemble.");
  if (given("rebuildGeometry")) {
    if (useGA)
      line(info,
           "GA: Input geometry discarded and the template geometry will be rebuild from scratch.");
    else
      line(info, "'rebuildGeometry' has effect only when using the GA. The option is ignored.");
  }
  if (given("maxRingSize")) {
    if (givenRingSize > 0)
      line(info,
           "Ring flexibility handled up to rings of size " + std::to_string(givenRingSize) + ".");
    else if (givenRingSize == 0)
      line(info, "No ring flexibility allowed.");
    else
      line(info,
           "No size limit for ring flexibility. Note: may consume a lot of memory if "
           "'maxFlipDistance' is large.");
  }
  if (given("maxFlipDistance")) {
    if (maxFlipDistance >= 1)
      line(info, "Ring flips defined for pairs of ring atoms separated by a maximum of " +
                     std::to_string(maxFlipDistance) + " bonds.");
    else if (!noRingFlexibility)
      line(info, "All rings flexible. Note: may consume a lot of memory.");
    else
      line(info, "No ring flexibility allowed.");
  }
  return true;
}

template <class Archive>
void VorluneOptions::serialize(Archive& archive, unsigned int) {
  // The archive's own format number: fields added later are read only from archives that have
  // them, so settings saved by an older build still load.
  // Saving writes 5; loading replaces it with the number the archive was written with.
  std::uint32_t format = 5;
  archive& format;
  // The order is the archive's layout: a new field goes at the end, behind a new format number.
  archive& outputFile& forcefield& config& query& sdfnamefieldheader& chargemodel;
  archive& inputFiles;
  archive& nInitialDimensions& randomSeed& maxiter& nconfs& maxRingSize& maxFlipDistance&
      maxSimplexIterations;
  archive& simplexStepLength& simplexFunctionTolerance;
  archive& maxStereoCorrectionCycles& maxTemplateAttempts& maxEmbeddingAttempts& verbose;
  archive& adjusthydrogens& expand& contract& writeMOL2;
  archive& useGA& distanceDependent& testrun& keepInitial& rebuildGeometry& nobadmodels& useSimplex&
      stereo& noVdWcutoff& noEcutoff& strict& stripSalts;
  archive& vdWCutoffOn& vdWCutoffOff& ECutoffOn& ECutoffOff& dielectric;
  archive& outputFormat;
  if (format < 2) return;
  archive& listAtomTypes;
  if (format < 3) return;
  archive& addConformerNumberToName;
  if (format < 4) return;
  archive& neutralize;
  if (format < 5) return;
  archive& listSymmetryClasses;
}

bool VorluneOptions::saveSettings(std::ostream& out) const {
  // A stream that has already failed gets nothing written, and the caller hears so.
  if (!out) return false;
  try {
    boost::archive::binary_oarchive archive(out);
    archive << *this;
    return true;
  } catch (const std::exception&) {
    // Boost throws on a stream error; the caller learns of it through the return value.
    return false;
  }
}

bool VorluneOptions::loadSettings(std::istream& in) {
  if (!in) return false;
  try {
    boost::archive::binary_iarchive archive(in);
    archive >> *this;
    return true;
  } catch (const std::exception&) {
    // Boost throws on a short or foreign archive; the fields read before the throw stay changed.
    return false;
  }
}

void VorluneOptions::copySettingsFrom(const VorluneOptions& other) {
  *this = other;
}

bool operator==(const VorluneOptions& a, const VorluneOptions& b) {
  // Equal when their archives are, so every archived field counts and nothing else.
  std::ostringstream sa, sb;
  (void)a.saveSettings(sa);
  (void)b.saveSettings(sb);
  return sa.str() == sb.str();
}

}  // namespace conformer::search

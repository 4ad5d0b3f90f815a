#include "conformer/search/conf_ga.h"

#include <boost/lexical_cast.hpp>
#include <boost/program_options.hpp>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "conformer/search/ga_operators.h"

namespace po = boost::program_options;

namespace conformer::search {

namespace {

// Defaults in help texts carry all 17 digits, as boost's lexical conversion writes them.
std::string helpNumber(double value) {
  return boost::lexical_cast<std::string>(value);
}

}  // namespace

ConfGA::ConfGA() {
  setDefaults();
}

void ConfGA::setDefaults() {
  // Units as the help texts give them: niche radius and RMSD tolerance in Å, energies in
  // kcal/mol, maxtime in seconds, the parallelity threshold in degrees.
  keepTemplate = false;
  fullforce = false;
  nosymmetry = false;
  singleconf = false;
  nGenerations = 150;
  maxShapeIterations = 300;
  evolveOverlap = false;
  populationSize = 10;
  offspringCount = 10;
  nicheRadius = 1.5;
  tournamentSize = 2;
  pTorsionMutation = 0.05;
  pStereoMutation = 0.05;
  pPyramidMutation = 0.05;
  pRingFlipMutation = 0.05;
  // The presence, translation and rotation rates have no option and keep these values.
  pPresenceMutation = 0.05;
  pTranslationMutation = 0.2;
  pRotationMutation = 0.2;
  maxTranslation = 3.0;
  pUniXO = 0.2;
  // Only a placeholder: each molecule's window is set from constant and slope at the start.
  energyThreshold = 15.0;
  energyConstant = 10.0;
  energySlope = 0.5;
  // Negative: no energy-change test, so the gradient test alone ends a minimisation.
  ftol = -1.0;
  gradientTolerance = 0.1;
  maxPostprocessIter = 100;
  RMSDtol = 0.5;
  maxtime = 120.0;
  parallelityThreshold = 30.0;
  allowPopulationGrowth = true;
  removeCrowded = true;
  verbosity = 0;
  chargeSimilarityExponent = 10.0;
  useRingAtomsForRMSD = false;
}

void ConfGA::addOptions(po::options_description& d) {
  // Help texts quote the fields' values at this call, so a program's own defaults, set
  // before it, are the ones shown.
  // boost copies a description at once, so the c_str() of a temporary text is safe below.
  const auto text = [](const std::string& s) { return s; };
  // Flags store nothing: readOptions() sets their fields from their presence in the map.
  d.add_options()("singleconf",
                  "Output only the lowest-energy conformation, regardless of the population size.")(
      "fullforce",
      "GA: Use the full force field in the post-GA structure optimization. The default is to "
      "ignore torsion _gradient_ and all of electrostatics. The 'energy' written for GA "
      "conformers is that of the force field used here: without electrostatics unless this "
      "option is given (--noGA writes full MMFF94 energies).")(
      "nosymmetry",
      "GA: Disable the use of symmetry in calculation of RMSD. Symmetry perception can be very "
      "costly for large structures, e.g., proteins.")(
      "useRingAtomsForRMSD",
      "Consider ring atoms for RMSD calculation instead of non-hydrogen atoms. Note that acyclic "
      "structures will not be processed at all.")(
      // Declared with the GA's options, but VorluneOptions::validate() reads it from the same
      // variables map.
      "rebuildGeometry",
      "GA: Do not use the input geometry as template for conformer generation, but always "
      "rebuild the geometry. See also the 'testrun' option.");
  d.add_options()("maxPostprocessIter", po::value<int>(&maxPostprocessIter),
                  text("GA: Maximum allowed number of iterations for conjugate gradient structure "
                       "optimization in the post-processing phase. Default = " +
                       std::to_string(maxPostprocessIter))
                      .c_str());
  d.add_options()(
      "maxShapeIterations", po::value<int>(&maxShapeIterations),
      text("GA: Maximum allowed number of iterations for overlap optimization in shape-matching. "
           "Default = " +
           std::to_string(maxShapeIterations) +
           "\nThe truncated Newton optimizer is adapted from the TNPACK code: Schlick, T.; "
           "Fogelson, A. ACM Trans. Math. Softw. 1992, 18, 46-70; Schlick, T.; Fogelson, A. "
           "ACM Trans. Math. Softw. 1992, 18, 71-111; Xie, D.; Schlick, T. ACM Trans. Math. "
           "Softw. 1999, 25, 108-122.")
          .c_str());
  d.add_options()("maxtime", po::value<double>(&maxtime),
                  text("GA: Maximum time [s] used per compound to evolve the GA. Default = " +
                       helpNumber(maxtime))
                      .c_str());
  d.add_options()("ftol", po::value<double>(&ftol),
                  "Tolerance for the change in the objective function value for terminating "
                  "conjugate gradient structure optimization. Pass a negative value to omit this "
                  "convergence criterion. Default is to omit.");
  d.add_options()("gradientTolerance,t", po::value<double>(&gradientTolerance),
                  text("Tolerance for the gradient root-mean-square (RMS) value for terminating "
                       "conjugate gradient structure optimization. Pass a negative value to omit "
                       "this convergence criterion. Default = " +
                       helpNumber(gradientTolerance))
                      .c_str());
  d.add_options()("nicheRadius", po::value<double>(&nicheRadius),
                  text("GA: Interconformer distance limit (RMSD) for the calculation of niche "
                       "count. Default = " +
                       helpNumber(nicheRadius))
                      .c_str());
  d.add_options()("RMSDtol,R", po::value<double>(&RMSDtol),
                  text("GA: Interconformer distance limit (RMSD) for the final pruning of "
                       "conformers. If two conformers are closer than RMSDtol, the higher-energy "
                       "conformer will be discarded. Default = " +
                       helpNumber(RMSDtol))
                      .c_str());
  d.add_options()("energyConstant", po::value<double>(&energyConstant),
                  text("GA: Constant term [kcal/mol] for the linear function of rotatable bonds "
                       "used to calculate the potential energy window within which the final "
                       "conformers must reside. Must be >= 0. Default = " +
                       helpNumber(energyConstant))
                      .c_str());
  d.add_options()("energySlope", po::value<double>(&energySlope),
                  text("GA: Slope [kcal/mol/rotatable bond] for the linear function of rotatable "
                       "bonds used to calculate the potential energy window within which the "
                       "final conformers must reside. Must be >= 0. Default = " +
                       helpNumber(energySlope))
                      .c_str());
  d.add_options()(
      "nGenerations", po::value<int>(&nGenerations),
      text("GA: The maximum number of generations. Default = " + std::to_string(nGenerations))
          .c_str());
  d.add_options()("tournamentSize", po::value<int>(&tournamentSize),
                  text("GA: The number of individuals to involve in the tournament selection. "
                       "The higher the number, the stronger the evolutionary pressure towards "
                       "geometrically dissimilar results. Default = " +
                       std::to_string(tournamentSize))
                      .c_str());
  struct Probability {
    const char* name;
    double* field;
    const char* help;
  };
  const Probability probabilities[] = {
      {"pTorsionMutation", &pTorsionMutation,
       "GA: Mutation probability for changing a torsion angle value. Default = "},
      {"pStereoMutation", &pStereoMutation,
       "GA: Mutation probability for inverting a stereochemical center. Default = "},
      {"pPyramidMutation", &pPyramidMutation,
       "GA: Mutation probability for inverting a pyramidal center. Default = "},
      {"pRingFlipMutation", &pRingFlipMutation,
       "GA: Mutation probability for a ring flip. Default = "},
      {"parallelityThreshold", &parallelityThreshold,
       "GA: Parallelity threshold [deg] for a ring flip to take effect. Valid values within the "
       "half-open interval [0,180). Default = "},
      {"pUniXO", &pUniXO,
       "GA: Uniform cross-over: probability for crossing. Tested at each locus. Default = "}};
  // The degree threshold sits among the probabilities only because it shares their form.
  // Each help text quotes the field's value as it stands now, like the options above.
  for (const Probability& p : probabilities)
    d.add_options()(p.name, po::value<double>(p.field),
                    text(p.help + helpNumber(*p.field)).c_str());
  d.add_options()("allowcrowded",
                  "GA: Do not remove crowded solutions from the population during the "
                  "evolutionary cycle.")(
      "noPopulationGrowth",
      "GA: Do not allow the population to grow in order to accommodate the Pareto front.")(
      "evolveOverlap",
      "GA: Evolve the shape-density overlap with a template structure together with the "
      "conformational energy. Requires a template structure to be specified.");
}

bool ConfGA::readOptions(const po::variables_map* vm, std::ostream* echo, std::ostream& err) {
  if (!vm) return false;
  const auto given = [vm](const char* name) { return vm->count(name) != 0; };
  const auto say = [echo](const std::string& text) {
    if (echo) *echo << text << std::endl;
  };
  // Echoed values take the stream's six significant digits, not the help texts' seventeen.
  const auto number = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  // Returns false so that `return fail(...)` both reports and ends the reading.
  const auto fail = [&err](const char* text) {
    err << text << std::endl;
    return false;
  };

  struct Switch {
    const char* name;
    bool* field;
    bool value;
    const char* note;
  };
  const auto applySwitch = [&](const Switch& s) {
    if (!given(s.name)) return;
    *s.field = s.value;
    say(s.note);
  };
  for (const Switch& s :
       {Switch{"singleconf", &singleconf, true, "Will output only the lowest-energy conformer."},
        Switch{"fullforce", &fullforce, true,
               "Using the full force field in post-GA optimization of the conformers."},
        Switch{"nosymmetry", &nosymmetry, true,
               "Not using symmetry in the calculation of RMSD values."},
        Switch{"useRingAtomsForRMSD", &useRingAtomsForRMSD, true,
               "Using only ring atom coordinates in the calculation of RMSD values."}})
    applySwitch(s);
  if (given("ftol"))
    say("Tolerance for the change in the objective function value for terminating conjugate "
        "gradient geometry optimization set to " +
        number(ftol));
  if (given("gradientTolerance"))
    say("Tolerance for the root-mean-square of the gradient of the objective function value for "
        "terminating conjugate gradient geometry optimization set to " +
        number(gradientTolerance));
  if (given("maxPostprocessIter")) {
    // A negative count lifts the limit.
    if (maxPostprocessIter < 0)
      say("GA: Unlimited number of iterations for the post-processing geometry optimization.");
    else
      say("GA: Number of maximum allowed post-processing geometry optimization iterations set "
          "to " +
          std::to_string(maxPostprocessIter));
  }
  if (given("maxShapeIterations")) {
    // No Newton step at all would leave every overlay without a value.
    if (maxShapeIterations == 0)
      return fail("Number of shape-matching optimization iterations must not be zero. Aborting.");
    if (maxShapeIterations < 0)
      say("Unlimited number of iterations for shape-matching optimization.");
    else
      say("GA: Number of maximum allowed shape-matching optimization iterations set to " +
          std::to_string(maxShapeIterations));
    // The query belongs to the program's options, which share this one variables map.
    if (!given("query"))
      err << "Note: 'maxShapeIterations' is only effective when performing shape-matching."
          << std::endl;
  }
  if (given("energyConstant")) {
    if (energyConstant < 0)
      return fail(
          "Constant of the energy window scaling function must have a positive value. Aborting.");
    say("GA: Constant of the energy window scaling function set to " + number(energyConstant) +
        " kcal/mol.");
  }
  if (given("energySlope")) {
    if (energySlope < 0)
      return fail(
          "Slope of the energy window scaling function must have a positive value. Aborting.");
    say("GA: Slope of the energy window scaling function set to " + number(energySlope) +
        " kcal/mol/rotatable bond.");
  }
  if (given("nicheRadius")) {
    // A niche radius has no sign that means anything, so it is dropped.
    nicheRadius = std::fabs(nicheRadius);
    // In Å, written as a plain "A" so the line stays ASCII.
    say("GA: Niche radius set to " + number(nicheRadius) + " A.");
  }
  if (given("RMSDtol")) {
    if (RMSDtol < 0) return fail("RMSD tolerance must have a positive value. Aborting.");
    say("GA: Interconformer RMSD limit for the final pruning of conformers set to " +
        number(RMSDtol) + " A.");
  }
  if (given("nGenerations")) {
    if (nGenerations < 0)
      return fail("Number of generations must have a positive value. Aborting.");
    say("GA: Number of generations set to " + std::to_string(nGenerations));
  }
  if (given("tournamentSize")) {
    if (tournamentSize < 1) return fail("Tournament size must be greater than zero. Aborting.");
    say("GA: Tournament size set to " + std::to_string(tournamentSize));
  }
  struct Check {
    const char* name;
    double value;
    const char* failure;
    const char* note;
  };
  for (const Check& c : {Check{"pTorsionMutation", pTorsionMutation,
                               "Torsion mutation probability must be greater than zero. Aborting.",
                               "GA: Torsion mutation probability set to "},
                         Check{"pStereoMutation", pStereoMutation,
                               "Stereocenter mutation probability must be >= 0. Aborting.",
                               "GA: Stereocenter mutation probability set to "},
                         Check{"pPyramidMutation", pPyramidMutation,
                               "Pyramidal center mutation probability must be >= 0. Aborting.",
                               "GA: Pyramidal center mutation probability set to "},
                         Check{"pRingFlipMutation", pRingFlipMutation,
                               "Ring flip mutation probability must be >= 0. Aborting.",
                               "GA: Ring flip mutation probability set to "}}) {
    if (!given(c.name)) continue;
    if (c.value < 0) return fail(c.failure);
    say(c.note + number(c.value));
  }
  // Kept in degrees here; the poser is given it in radians at set-up.
  if (given("parallelityThreshold")) {
    if (parallelityThreshold < 0 || parallelityThreshold >= 180)
      return fail("Parallelity threshold must be within the range [0,180). Aborting.");
    say("GA: Parallelity threshold set to " + number(parallelityThreshold));
  }
  // Both switches turn a behaviour that is on by default off.
  applySwitch({"allowcrowded", &removeCrowded, false,
               "GA: Will not remove crowded solutions from the population."});
  applySwitch({"noPopulationGrowth", &allowPopulationGrowth, false,
               "GA: Will not allow the population to grow."});
  if (given("pUniXO")) {
    if (pUniXO < 0) return fail("Locus cross-over probability must be >= 0. Aborting.");
    say("GA: Locus cross-over probability set to " + number(pUniXO));
  }
  applySwitch({"evolveOverlap", &evolveOverlap, true, "GA: Evolving shape-density overlap."});
  return true;
}

// The uniform crossover lives with the other GA operators, where it is tested on its own.
void ConfGA::crossover(const ConfGenome::Pointer& parent1, const ConfGenome::Pointer& parent2,
                       ConfGenome::Pointer& child1, ConfGenome::Pointer& child2) {
  crossoverGenomes(parent1, parent2, child1, child2, pUniXO, rng);
}

}  // namespace conformer::search

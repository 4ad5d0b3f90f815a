// The settings of one conformer-generator run, the command-line options that fill them and
// their check after parsing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace boost::program_options {
class options_description;
class variables_map;
}  // namespace boost::program_options

namespace conformer::search {

// Distances in Å. Built and checked on the main thread before any work, read only afterwards.
class VorluneOptions {
 public:
  VorluneOptions() = default;

  // Every field from nInitialDimensions on takes its default again and outputFormat is
  // emptied; the six leading strings and inputFiles stay.
  void reset();
  // Adds the general options to `general` and the groups "Initial geometry", "Force field"
  // and "Genetic algorithm" after them. The bound options point into this record, which
  // must outlive every parse that uses the description.
  void addOptions(boost::program_options::options_description& general);
  // Checks, corrects and echoes the parsed settings: notes on `info`, the first error on
  // `err`; false on that error (fields changed before it stay changed).
  bool validate(const boost::program_options::variables_map& vm, std::ostream& info,
                std::ostream& err);

  // A boost binary archive of the record (format number 5); false for a failed stream or
  // when the archive throws. Trusted input only: the archive is not checked for hostile data.
  bool saveSettings(std::ostream& out) const;
  bool loadSettings(std::istream& in);
  void copySettingsFrom(const VorluneOptions& other);
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::string outputFile;
  std::string forcefield;
  std::string config;
  std::string query;
  std::string sdfnamefieldheader;
  std::string chargemodel;
  std::vector<std::string> inputFiles;
  std::uint32_t nInitialDimensions = 4;
  // 0: the seed comes from the clock.
  std::uint32_t randomSeed = 0;
  std::int32_t maxiter = 100;
  // The option's registered default is 1; 10 holds only in a record never parsed into.
  std::uint32_t nconfs = 10;
  // Ring systems with fewer atoms get ring flips; negative: no limit.
  std::int32_t maxRingSize = -1;
  std::int32_t maxFlipDistance = 20;
  std::int32_t maxSimplexIterations = 500;
  double simplexStepLength = 1.0;
  double simplexFunctionTolerance = 0.1;
  std::int32_t maxStereoCorrectionCycles = 15;
  std::int32_t maxTemplateAttempts = 3;
  std::int32_t maxEmbeddingAttempts = 10;
  // 0 normal, 1 verbose, 2 very verbose, 3 and more also the stereo configuration.
  std::uint32_t verbose = 0;
  bool adjusthydrogens = false;
  bool neutralize = false;
  bool expand = false;
  bool contract = false;
  bool writeMOL2 = false;
  std::string outputFormat;
  bool useGA = true;
  bool distanceDependent = false;
  bool testrun = false;
  bool keepInitial = false;
  bool rebuildGeometry = false;
  bool nobadmodels = false;
  bool useSimplex = false;
  bool stereo = false;
  bool noVdWcutoff = false;
  bool noEcutoff = false;
  bool strict = false;
  bool stripSalts = false;
  double vdWCutoffOn = 10.0;
  double vdWCutoffOff = 12.0;
  double ECutoffOn = 12.0;
  double ECutoffOff = 14.0;
  double dielectric = 1.0;
  bool listAtomTypes = false;
  bool addConformerNumberToName = false;
  bool listSymmetryClasses = false;
};

bool operator==(const VorluneOptions& a, const VorluneOptions& b);

// The upper limits validation puts on the unsigned counts: beyond them a value is a typing
// error (or "-1" read as 4294967295), not a request.
inline constexpr std::uint32_t kMaxConformers = 100000;
inline constexpr std::uint32_t kMaxVerbosity = 100;
inline constexpr std::uint32_t kMaxInitialDimensions = 1000;

}  // namespace conformer::search

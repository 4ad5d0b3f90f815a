// The GA's settings file: a boost binary archive holding a format number and the settings as
// raw values. Trusted input only: binary archives are not safe to read from hostile bytes, and
// nothing in the program connects these operations to user files.
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>

#include "conformer/search/conf_ga.h"

namespace conformer::search {

namespace {

constexpr std::int32_t kSettingsFormat = 2;

}  // namespace

// `version` is the format number read (or kSettingsFormat when saving): a file of format 1
// ends before useRingAtomsForRMSD, which then keeps its value.
template <class Archive>
void ConfGA::serialize(Archive& archive, unsigned int version) {
  archive& keepTemplate& fullforce& nosymmetry& singleconf& nGenerations& maxShapeIterations&
      evolveOverlap& populationSize& offspringCount& nicheRadius& tournamentSize& pTorsionMutation&
          pStereoMutation& pPyramidMutation& pRingFlipMutation& pPresenceMutation&
              pTranslationMutation& pRotationMutation& maxTranslation& pUniXO& energyThreshold&
                  energyConstant& energySlope& ftol& gradientTolerance& maxPostprocessIter& RMSDtol&
                      maxtime& parallelityThreshold& allowPopulationGrowth& removeCrowded&
                          verbosity& chargeSimilarityExponent;
  if (version != 1) archive& useRingAtomsForRMSD;
}

bool ConfGA::saveSettings(std::ostream& out) {
  if (!out) return false;
  try {
    boost::archive::binary_oarchive archive(*out.rdbuf());
    std::int32_t format = kSettingsFormat;
    archive << format;
    serialize(archive, kSettingsFormat);
    return true;
  } catch (const std::exception& e) {
    if (output) *output << "Error saving settings: " << e.what() << std::endl;
    return false;
  }
}

bool ConfGA::loadSettings(std::istream& in) {
  if (!in) return false;
  try {
    boost::archive::binary_iarchive archive(*in.rdbuf());
    std::int32_t format = 0;
    archive >> format;
    serialize(archive, static_cast<unsigned int>(format));
    return true;
  } catch (const std::exception& e) {
    if (output) *output << "Error reading settings: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace conformer::search

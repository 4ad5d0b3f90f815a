// MOPAC's verdict on a run, from listings cut from MOPAC 22's own.
#include "model/mopac_listing_verdict.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace model {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr const char* kBanner =
    " *******************************************************************************\n"
    " **                              MOPAC v22.0.6                                **\n"
    " *******************************************************************************\n";
constexpr const char* kSmallBox =
    " **********************\n"
    " *                    *\n"
    " * JOB ENDED NORMALLY *\n"
    " *                    *\n"
    " **********************\n"
    "\n == MOPAC DONE ==\n";

TEST(MopacListingVerdictTest, RefusedAndStoppedRunsGiveMopacsReasonEndedOnesNone) {
  const struct {
    const char* label;
    std::string listing;
    std::string reason;  // empty: the run ended
  } cases[] = {
      {"a keyword MOPAC does not know",
       std::string(kBanner) +
           "          UNRECOGNIZED KEY-WORDS: (NOSUCHKW)\n"
           " ******************************************************************************\n"
           " *                                                                            *\n"
           " *     Error and normal termination messages reported in this calculation     *\n"
           " *                                                                            *\n"
           " * UNRECOGNIZED KEY-WORDS: (NOSUCHKW)                                         *\n"
           " * JOB ENDED NORMALLY                                                         *\n"
           " *                                                                            *\n"
           " ******************************************************************************\n"
           "\n == MOPAC DONE ==\n",
       "UNRECOGNIZED KEY-WORDS: (NOSUCHKW)"},
      {"a geometry it cannot read, where the listing just stops",
       "  UNRECOGNIZED ELEMENT NAME: (QQ)\n\n  Faulty line: \"QQ 0 1 0 1 0 1\"\n",
       "UNRECOGNIZED ELEMENT NAME: (QQ)"},
      {"a geometry it cannot build, named by no fault word",
       "\n           ATOM NUMBER  3 IS ILL-DEFINED\n\n  GEOMETRY READ IN\n",
       "ATOM NUMBER  3 IS ILL-DEFINED"},
      {"a listing cut off after the banner", kBanner, "the listing is empty"},
      {"a FORCE run, which writes no archive",
       std::string(kBanner) + "           FORCE CONSTANT IN CARTESIAN COORDINATES\n" + kSmallBox,
       ""},
      {"an IRC run whose last line names an error",
       std::string(kBanner) + "  REFERENCE ERROR FUNCTION 0.1\n IRC CALCULATION COMPLETE\n" +
           kSmallBox,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(mopacListingFailure(linesOf(c.listing)), c.reason);
  }
}

}  // namespace
}  // namespace model

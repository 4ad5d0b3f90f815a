// What ravik's exit status means, for its usage text and for whatever runs the PIO batches
// and reads pio.out back. A process status keeps 8 bits, so the analysis's stop 300 cannot
// be returned as such and has a number of its own here.
#pragma once

#include <string_view>

namespace orbital {

enum class RavikExit : int {
  JobOver = 0,         // pio.out ends with "JOB OVER"; pio.fraga and pio.fragb are written
  BadCall = 1,         // arguments were given (ravik takes none), or memory ran out
  RunTimeError = 2,    // an input missing or short, a value no number, counts that do not
                       // fit, ISPC outside 0 to 3: pio.out ends where the error struck
  PairingStopped = 3,  // "STOP 300": no pairing could be made (both selected spaces empty, or
                       // the eigen solver failed); pio.out ends after "PIO ANALYSIS"
};

// The line of the usage text for each status, and the meaning a reader shows for it.
constexpr std::string_view ravikExitMeaning(int status) {
  switch (status) {
    case static_cast<int>(RavikExit::JobOver):
      return "the analysis ran to \"JOB OVER\"";
    case static_cast<int>(RavikExit::BadCall):
      return "arguments were given, or memory ran out";
    case static_cast<int>(RavikExit::RunTimeError):
      return "an input file is missing, short or holds no number where one belongs";
    case static_cast<int>(RavikExit::PairingStopped):
      return "STOP 300: the orbital spaces could not be paired";
    default:
      return "ravik was ended from outside";
  }
}

// Whether a run's pio.out and PIO files hold a whole analysis.
constexpr bool ravikSucceeded(int status) {
  return status == static_cast<int>(RavikExit::JobOver);
}

}  // namespace orbital

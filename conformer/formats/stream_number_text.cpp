/*
 * Maps a stream's precision and float-field flags to one of three printf-style conversions,
 * writing nothing to the stream.
 */
#include "conformer/formats/stream_number_text.h"

#include <ostream>

#include "model/number_text.h"
#include "model/stream_numbers.h"

namespace conformer::formats {

std::string streamNumberText(const std::ostream& out, double value) {
  const int precision = static_cast<int>(out.precision());
  // The mask keeps both bits, so neither set (the default) or both set (hexfloat) falls through to
  // the general form.
  const std::ios_base::fmtflags kind = out.flags() & std::ios_base::floatfield;
  if (kind == std::ios_base::fixed) return ::model::printfFixed(value, precision);
  if (kind == std::ios_base::scientific) return ::model::printfReal(value, 'e', precision);
  // %g takes precision 0 as 1.
  return ::model::printfGeneral(value, precision == 0 ? 1 : precision);
}

}  // namespace conformer::formats

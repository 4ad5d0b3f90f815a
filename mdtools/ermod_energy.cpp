/*
 * Picks the solvation free energy and the solvation energy, each with its error and precision, out
 * of slvfe's text output, and formats a value with its error for display. The file reader loads
 * the bytes and hands them to the text parser, which walks the lines once, tracking the current
 * block and a row count. The formatting shares no state with the parser and takes plain numbers
 * and a unit factor.
 */
#include "mdtools/ermod_energy.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "engines/md/cell/run_utilities.h"
#include "mdtools/text_lines.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace mdtools {

namespace {

enum class Block { None, FreeEnergy, Energy };

bool blank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

SlvfeResult readSlvfeText(const std::string& text, const std::string& path) {
  static const std::regex freeHeading("^ cumulative average .* for solvation free energy");
  static const std::regex energyHeading("^ cumulative average .* for solvation energy$");
  // An optional row index, then the value and its error.
  static const std::regex data("^ *[0-9]* *([^ ]*) *([^ ]*) *.*$");
  SlvfeResult result;
  Block block = Block::None;
  // Counts the rows since the last blank line, headings left out. A heading does not restart it,
  // so the heading must directly follow a blank line for the tenth row under it to be taken.
  int count = 0;
  int lineNumber = 0;
  for (const std::string& line : splitTextLines(text)) {
    ++lineNumber;
    if (blank(line)) {
      block = Block::None;
      count = 0;
    } else if (std::regex_search(line, freeHeading)) {
      block = Block::FreeEnergy;
    } else if (std::regex_search(line, energyHeading)) {
      block = Block::Energy;
    } else if (++count == 10 && block != Block::None) {
      // A row " 10  -5.12  0.03" gives -5.12 and 0.03, the leading 10 being consumed as the index.
      // Further rows push the count past 10 and are ignored until a blank line resets it.
      std::smatch m;
      if (!std::regex_match(line, m, data))
        throw model::ParseError::expected(path, lineNumber, "a value and its error", line);
      const std::string value = m[1], error = m[2];
      if (!model::IsRealNumber(value))
        throw model::ParseError::expected(path, lineNumber, "a number", "'" + value + "'");
      if (!model::IsRealNumber(error))
        throw model::ParseError::expected(path, lineNumber, "an error", "'" + error + "'");
      const double v = model::StrToFloatDot(value), e = model::StrToFloatDot(error);
      // The value carries the precision of the finer of the two numbers as written.
      const double precision =
          std::min(md::GetNumberResolution(value), md::GetNumberResolution(error));
      TERmodEnergy& r = result.energy;
      if (block == Block::FreeEnergy) {
        r.SolvFreeEnergy = v;
        r.ErrSolvFreeEnergy = e;
        r.PrecSolvFreeEnergy = precision;
        result.hasSolvFreeEnergy = true;
      } else {
        r.SolvEnergy = v;
        r.ErrSolvEnergy = e;
        r.PrecSolvEnergy = precision;
        result.hasSolvEnergy = true;
      }
    }
  }
  // A block with fewer than ten rows raises no error and its flag is not set here; a repeated
  // block overwrites the earlier one.
  return result;
}

SlvfeResult readSlvfeFile(const std::string& path) {
  return readSlvfeText(model::ReadFileBytes(path), path);
}

std::string GetSlvfeOutputPath(const std::string& folder) {
  return (std::filesystem::path(folder) / "stdout.slvfe").string();
}

ShownValue shownFreeEnergy(double value, double error, double factor) {
  // Zero or a non-finite value has no significant digits to round to.
  if (value == 0 || !std::isfinite(value))
    return {model::FloatToStrDot(value * factor), model::FloatToStrDot(error * factor)};
  // Digits are counted before scaling, so the factor adds none: with three digits and factor 2,
  // -5.12 shows as -10.2, and an error of 0.03 becomes 0.06, then 0.1.
  const int digits = md::CountSignificantDigits(value);
  const std::string shown =
      model::FloatToStrDot(md::RoundToSignificantDigits(digits, value * factor));
  // The error is rounded to the last digit the shown value keeps.
  const double step = md::GetNumberResolution(shown);
  const double err = step > 0 ? md::RoundToMultiple(error * factor, step) : error * factor;
  return {shown, model::FloatToStrDot(err)};
}

}  // namespace mdtools

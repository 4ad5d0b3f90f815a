// MOSF result tables made to the reader's columns, for the spectrum tests.
#pragma once

#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/text_routines.h"

namespace spectra::testing {

struct Row {
  double lambda, strength;
};

// One table row: the state number in columns 1-6, its label, the wavelength in 30-38 and the
// strength in 40-50.
inline std::string mosfRow(int k, double lambda, double strength) {
  std::string line = model::AlignRight(std::to_string(k), 6) + "   S" + std::to_string(k);
  line.resize(29, ' ');
  return line + model::AlignRight(model::FormatFloatDot("0.00", lambda), 9) + " " +
         model::AlignRight(model::FormatFloatDot("0.00000", strength), 11) + "   x";
}

// A result file: a heading, "Transition energy", two heading lines and a rule, the rows
// (after a continuation line of six blanks when asked), the closing rule and a trailer.
inline std::string mosfTable(const std::vector<Row>& rows, bool blankFirst = false) {
  std::string text =
      " MOSF  electronic spectrum\r\n\r\n  Transition energy and oscillator strength\r\n"
      "  No.  State                lambda(nm)    f\r\n"
      " ---------------------------------------------\r\n";
  if (blankFirst) text += "        continued  999.99    9.99999\r\n";
  int k = 0;
  for (const Row& r : rows) text += mosfRow(++k, r.lambda, r.strength) + "\r\n";
  text += " ---------------------------------------------\r\n  1   S9  100.00  0.5\r\n";
  return text;
}

}  // namespace spectra::testing

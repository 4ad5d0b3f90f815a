#include "mdtools/bar_result.h"

#include <algorithm>
#include <filesystem>

#include "engines/md/cell/run_utilities.h"
#include "model/number_text.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The token after the last "DG" and its blanks (the original's greedy pattern).
std::string afterLastDG(const std::string& line) {
  const std::size_t dg = line.rfind("DG");
  if (dg == std::string::npos) return {};
  std::size_t start = dg + 2;
  while (start < line.size() && line[start] == ' ') ++start;
  return line.substr(start, line.find(' ', start) - start);
}

// "total", blanks, digits, then "DG" somewhere and a digit last.
bool isTotalLine(const std::string& line) {
  if (line.rfind("total", 0) != 0) return false;
  std::size_t i = 5;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || !isDigit(line[i])) return false;
  return line.find("DG", i + 1) != std::string::npos && isDigit(line.back());
}

}  // namespace

std::vector<std::string> gmxBarScriptLines(const std::string& folderBash,
                                           const std::string& exeSuffix) {
  return {"#!/bin/sh", "cd " + folderBash, "gmx" + exeSuffix + " bar -h",
          // tee keeps the output in gmxbar.out, which is read back, while the terminal shows it.
          "gmx" + exeSuffix + " bar -f dhdl_*.xvg -o -oi -oh 2>&1 | tee gmxbar.out"};
}

TFiniteVal readGmxBarTotal(const std::vector<std::string>& lines) {
  TFiniteVal result;
  result.Prec = 1;
  for (const std::string& line : lines) {
    // gmx bar's line reads "total 0 - 10, DG -1.23 +/- 0.05": the value follows the last DG and the
    // error is the last word. A later total line overrides an earlier one.
    if (!isTotalLine(line)) continue;
    const std::string ave = afterLastDG(line);
    const std::string err =
        line.find(' ') == std::string::npos ? std::string() : line.substr(line.rfind(' ') + 1);
    result.Ave = model::StrToFloatDotDef(ave, 0.0);
    result.Err = model::StrToFloatDotDef(err, 0.0);
    result.Prec = std::min(md::GetNumberResolution(ave), md::GetNumberResolution(err));
    result.Digit = 0;
  }
  return result;
}

std::vector<double> cumulativeFreeEnergy(const std::vector<std::string>& lines) {
  // Value i is the free energy from state 0 to state i: each "point" line adds the DG of one step.
  std::vector<double> values = {0.0};
  for (const std::string& line : lines)
    if (line.rfind("point ", 0) == 0)
      values.push_back(values.back() + model::StrToFloatDotDef(afterLastDG(line), 0.0));
  return values;
}

std::vector<std::string> cumulativeGraphLines(const std::vector<double>& values) {
  // Grace escapes: \+ enlarges the text, \x switches to the Symbol font (D is a Delta) and \f{}
  // back; the empty lines hold the labels off the axes.
  std::vector<std::string> lines = {"#generated from Quorvalen",
                                    "#@ title \"\"",
                                    R"(@ xaxis label "  \n\+\+\+\n i")",
                                    R"(@ yaxis label "\+\+\+\x D\f{} G / kJ/mol\n\n  ")",
                                    "@TYPE xy",
                                    "@ view 0.15 0.15 0.75 0.85",
                                    "@ legend off",
                                    "@ s0"};
  for (std::size_t i = 0; i < values.size(); ++i)
    lines.push_back(std::to_string(i) + " " + model::FloatToStrDot(values[i]));
  return lines;
}

ShownValue shownValue(double significantOf, double ave, double err, double factor) {
  ShownValue shown;
  shown.value = model::FloatToStrDot(
      md::RoundToSignificantDigits(md::CountSignificantDigits(significantOf), ave * factor));
  const double step = md::GetNumberResolution(shown.value);
  // A shown value of 0 has no last digit; its error is shown as it is.
  shown.error =
      model::FloatToStrDot(step > 0 ? md::RoundToMultiple(err * factor, step) : err * factor);
  return shown;
}

bool gmxBarOutputCurrent(const std::string& folder, int states) {
  std::error_code ec;
  const fs::path out = fs::path(folder) / "gmxbar.out";
  const auto written = fs::last_write_time(out, ec);
  if (ec) return false;
  // The output is current only when written after every dhdl file; a missing dhdl file does not
  // count against it.
  for (int k = 0; k < states; ++k) {
    const auto dhdl =
        fs::last_write_time(fs::path(folder) / ("dhdl_" + std::to_string(k) + ".xvg"), ec);
    if (!ec && dhdl > written) return false;
  }
  return true;
}

}  // namespace mdtools

/*
 * Writes and reads the keyword file that describes one cube job. The writer puts out one line per
 * entry, and the reader splits each line at its first blank, checks the value and stores it in a
 * CubegenInput that starts from the defaults, so an entry that is absent keeps its default. Limits
 * that need nothing but the file are checked while its line is at hand; what depends on the
 * orbitals is left for later, with the line numbers kept for the messages.
 */
#include "analysis/cubegen/cubegen_input.h"

#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace cubegen {

namespace {

// Far beyond the basis of any run an engine makes; keeps a count's products within range.
constexpr int kMaxFunctions = 1000000;

std::string real(double v) {
  return model::FloatToStrRoundTrip(v);
}

std::string triple(const double (&v)[3]) {
  return real(v[0]) + " " + real(v[1]) + " " + real(v[2]);
}

}  // namespace

// Beta, density and errors lines are left out when empty, because readCubegenInput refuses those
// keywords with nothing after them, and an absent line gives the same empty field back.
std::string cubegenInputText(const CubegenInput& in) {
  std::string t = "# openCubegen input\n";
  t += "engine " + in.engine + "\n";
  t += "coefficients " + in.coefficients + "\n";
  if (!in.betaCoefficients.empty()) t += "beta " + in.betaCoefficients + "\n";
  t += "functions " + std::to_string(in.functions) + "\n";
  t += "kind " + in.kind + "\n";
  if (!in.densityType.empty()) t += "density " + in.densityType + "\n";
  t += "orbital " + std::to_string(in.orbital) + "\n";
  t += std::string("spin ") + (in.beta ? "beta" : "alpha") + "\n";
  t +=
      "occupied " + std::to_string(in.alphaOccupied) + " " + std::to_string(in.betaOccupied) + "\n";
  t += "origin " + triple(in.grid.origin) + "\n";
  t += "spacing " + triple(in.grid.spacing) + "\n";
  t += "points " + std::to_string(in.grid.count[0]) + " " + std::to_string(in.grid.count[1]) + " " +
       std::to_string(in.grid.count[2]) + "\n";
  t += "output " + in.output + "\n";
  if (!in.errors.empty()) t += "errors " + in.errors + "\n";
  return t;
}

CubegenInput readCubegenInput(const std::string& path) {
  fileio::LineSource in(path);
  CubegenInput c;
  c.path = path;
  int pointsLine = 0;
  // Entries may come in any order, and a repeated keyword overwrites the earlier value.
  for (std::string line; in.next(line);) {
    const std::string text = model::Trim(line);
    if (text.empty() || text[0] == '#') continue;
    // The line is already trimmed, so the first blank ends the keyword. "coefficients my run.fchk"
    // gives the key "coefficients" and the value "my run.fchk", which f also holds as two fields
    // for the entries that count them.
    const std::size_t blank = text.find_first_of(" \t");
    const std::string key = text.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : model::Trim(text.substr(blank));
    const std::vector<std::string> f = fileio::splitFields(value);
    // The failure throws, so the branches below may index f as soon as need has returned.
    const auto need = [&](std::size_t n, const char* what) {
      if (f.size() != n) in.fail(what, fileio::quotedText(value));
    };
    if (key == "engine") {
      need(1, "an engine name");
      c.engine = value;
    } else if (key == "coefficients" || key == "beta" || key == "output" || key == "errors") {
      // File names may hold blanks: the rest of the line.
      if (value.empty()) in.fail("a file name", "nothing");
      (key == "coefficients" ? c.coefficients
       : key == "beta"       ? c.betaCoefficients
       : key == "output"     ? c.output
                             : c.errors) = value;
    } else if (key == "functions") {
      need(1, "a function count");
      c.functions = in.integerIn(f[0], 0, kMaxFunctions, "a function count");
      c.functionsLine = in.line();
    } else if (key == "kind") {
      need(1, "a plot kind");
      c.kind = value;
    } else if (key == "density") {
      need(1, "a density type");
      c.densityType = value;
    } else if (key == "orbital") {
      need(1, "an orbital number");
      // 0 where the kind is not an orbital: the plot window writes what its orbital box holds.
      c.orbital = in.integerIn(f[0], 0, kMaxFunctions, "an orbital number");
      c.orbitalLine = in.line();
    } else if (key == "spin") {
      if (value != "alpha" && value != "beta") in.fail("alpha or beta", fileio::quotedText(value));
      c.beta = value == "beta";
    } else if (key == "occupied") {
      need(2, "two occupied-orbital counts");
      c.alphaOccupied = in.integerIn(f[0], 0, kMaxFunctions, "an occupied-orbital count");
      c.betaOccupied = in.integerIn(f[1], 0, kMaxFunctions, "an occupied-orbital count");
      c.occupiedLine = in.line();
    } else if (key == "origin" || key == "spacing") {
      need(3, "three numbers");
      // Origin and spacing share this branch, but an origin may be zero or negative; the sign test
      // below is for the spacing alone. Written as a negation, that test would also refuse a NaN,
      // for which every comparison is false.
      double* v = key == "origin" ? c.grid.origin : c.grid.spacing;
      for (int i = 0; i < 3; ++i) {
        v[i] = in.real(f[static_cast<std::size_t>(i)], "a number");
        // A step of 0 or against the axis lays every point on one or turns the cube inside out.
        if (key == "spacing" && !(v[i] > 0))
          in.fail("a spacing above 0 bohr", f[static_cast<std::size_t>(i)]);
      }
    } else if (key == "points") {
      need(3, "three point counts");
      for (int i = 0; i < 3; ++i) {
        c.grid.count[i] = in.integer(f[static_cast<std::size_t>(i)], "a point count");
        // Past 2000 a side the grid no longer fits any memory a plot is worth.
        if (c.grid.count[i] < 1 || c.grid.count[i] > 2000)
          in.fail("a point count from 1 to 2000", f[static_cast<std::size_t>(i)]);
      }
      // Sides within their own limit can still multiply to 8,000,000,000 points, so the product is
      // checked as well, once all three counts are known to be in range.
      if (c.grid.size() > kMaxGridPoints)
        in.fail("a grid of at most " + std::to_string(kMaxGridPoints) + " points",
                std::to_string(c.grid.size()) + " points (" + value + ")");
      pointsLine = in.line();
    } else {
      in.fail("a keyword of openCubegen's input", fileio::quotedText(key));
    }
  }
  // The points line is the one entry that must be present. Its line number doubles as the mark
  // that it was seen, with 0 meaning it was not.
  if (pointsLine == 0) in.fail("a \"points\" line", "the end of the file");
  c.lines = in.line();
  return c;
}

}  // namespace cubegen

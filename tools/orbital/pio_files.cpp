#include "tools/orbital/pio_files.h"

#include <algorithm>
#include <string>

namespace orbital {

using grid::Layout;
using grid::Value;

void writeMatrixFile(grid::OutputUnit& unit, const std::vector<double>& values) {
  // Five values a record, as the Fortran tools that read these files expect.
  static const Layout layout("(5F16.10)");
  unit.writeStream(layout, values, 5);
}

std::vector<double> readMatrixFile(grid::InputUnit& unit, std::size_t count) {
  // Every matrix of the chain is read here: the values it asks for are weighed, with the
  // items they are read through, before either is allocated.
  grid::checkBudget(unit,
                    {.counts = std::to_string(count) + " matrix values",
                     .memoryBytes = static_cast<double>(count) *
                                    (sizeof(double) + sizeof(Value) + sizeof(grid::FreeKind))});
  // List-directed, so any line breaking the tools wrote reads back.
  const std::vector<Value> items =
      unit.readFree(std::vector<grid::FreeKind>(count, grid::FreeKind::Real));
  std::vector<double> values;
  values.reserve(count);
  for (const Value& v : items) values.push_back(v.real());
  return values;
}

std::vector<double> lowerTriangleByRows(const std::vector<double>& m, int n) {
  std::vector<double> t;
  t.reserve(static_cast<std::size_t>(n) * (n + 1) / 2);
  // The matrix is stored column-major (Fortran order); the triangle goes out row by row.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      t.push_back(m[static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * j]);
  return t;
}

std::string captureLine(const Capture& c, CaptureStyle style) {
  // Compact: the counts unpadded; the other style pads them to 11-wide Fortran fields.
  if (style == CaptureStyle::Compact)
    return " NDET = " + std::to_string(c.ndet) + ";   NOCC = " + std::to_string(c.nocc);
  static const Layout layout("(a,1x,i11,a,1x,i11)");
  return layout.write({" NDET =", c.ndet, " ;   NOCC =", c.nocc})[0];
}

Capture parseCaptureLine(const std::string& line) {
  auto numberIn = [&](const std::string& text) {
    std::size_t pos = 0;
    grid::FreeToken token;
    if (!grid::nextFreeToken(text, pos, token))
      throw grid::FormatError("no count in \"" + line + "\"");
    return grid::convertFreeToken(token, grid::FreeKind::Integer).integer();
  };
  const std::size_t ndet = line.find("NDET =");
  const std::size_t nocc = line.find("NOCC =");
  if (ndet == std::string::npos || nocc == std::string::npos)
    throw grid::FormatError("no NDET or NOCC in \"" + line + "\"");
  const std::size_t semicolon = line.find(';', ndet);
  Capture c;
  // Only the text between "NDET =" and the semicolon holds its count.
  // 6 is the length of "NDET =" (and of "NOCC =" below).
  c.ndet = numberIn(line.substr(
      ndet + 6, semicolon == std::string::npos ? std::string::npos : semicolon - ndet - 6));
  c.nocc = numberIn(line.substr(nocc + 6));
  return c;
}

PioInput readPioInput(grid::InputUnit& unit) {
  static const Layout title("(A72)");
  static const Layout switches("(I3,1X,I3,1X,I3,1X,I3)");
  static const Layout pair("(I3,1X,I3)");
  PioInput p;
  p.title = unit.read(title, 1)[0].text();
  const std::vector<Value> s = unit.read(switches, 4);
  p.canonicalSwitch = s[0].integer();
  p.headingSwitch = s[1].integer();
  p.ispc = s[2].integer();
  p.printSwitch = s[3].integer();
  const std::vector<Value> counts = unit.read(pair, 2);
  p.na = counts[0].integer();
  p.nb = counts[1].integer();
  const std::vector<Value> occupied = unit.read(pair, 2);
  p.nocca = occupied[0].integer();
  p.noccb = occupied[1].integer();
  // More occupied orbitals than orbitals in a fragment would index past the matrices later.
  if (p.na < 0 || p.nb < 0 || p.nocca < 0 || p.noccb < 0 || p.nocca > p.na || p.noccb > p.nb)
    unit.fail("inconsistent orbital counts");
  auto centres = [&](long long n) {
    std::vector<long long> list;
    for (const Value& v : unit.readFree(
             std::vector<grid::FreeKind>(static_cast<std::size_t>(n), grid::FreeKind::Integer)))
      list.push_back(v.integer());
    return list;
  };
  // One centre number per orbital of each fragment.
  p.centresA = centres(p.na);
  p.centresB = centres(p.nb);
  return p;
}

namespace {

void printBlocks(grid::OutputUnit& out, int rows, int columns, const MatrixValue& value,
                 const std::string* label, const std::vector<double>* labelValues, bool triangle) {
  // 1H  is the blank carriage-control character that Fortran printers expect at column 1.
  static const Layout header("(1H ,10X,10I11)");
  static const Layout rowLine("(1H ,10X,I3,1X,10F11.6)");
  static const Layout labelLine("(1H ,A14,10F11.6)");
  // Ten columns a block keep a line within the 132 columns of a printer listing.
  for (int first = 1; first <= columns; first += 10) {
    const int last = std::min(columns, first + 9);
    std::vector<Value> numbers;
    // Columns and rows are numbered from 1, as the listing shows them.
    for (int c = first; c <= last; ++c) numbers.emplace_back(c);
    out.write(header, numbers);
    if (label) {
      std::vector<Value> items = {*label};
      for (int c = first; c <= last; ++c)
        items.emplace_back((*labelValues)[static_cast<std::size_t>(c - 1)]);
      out.write(labelLine, items);
    }
    // A triangle starts each block at its first column's row: the part above the diagonal is left
    // out.
    for (int r = triangle ? first : 1; r <= rows; ++r) {
      std::vector<Value> items = {r};
      for (int c = first; c <= (triangle ? std::min(r, last) : last); ++c)
        items.emplace_back(value(r, c));
      out.write(rowLine, items);
    }
  }
}

}  // namespace

void printPlain(grid::OutputUnit& out, int rows, int columns, const MatrixValue& value) {
  printBlocks(out, rows, columns, value, nullptr, nullptr, false);
}

void printLabelled(grid::OutputUnit& out, int rows, int columns, const MatrixValue& value,
                   const std::string& label, const std::vector<double>& labelValues) {
  printBlocks(out, rows, columns, value, &label, &labelValues, false);
}

void printTriangle(grid::OutputUnit& out, int n, const MatrixValue& value) {
  printBlocks(out, n, n, value, nullptr, nullptr, true);
}

}  // namespace orbital

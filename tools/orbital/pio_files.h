// The PIO interchange files: the "(5F16.10)" matrix files of the extractors and of ravik,
// the extractors' count captures, pio.inp, and the matrix blocks of the pio.out report.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/grid/fortran_unit.h"

namespace orbital {

// Writes `values` as one stream, five to a line in 16 columns with 10 decimals.
void writeMatrixFile(grid::OutputUnit& unit, const std::vector<double>& values);
// Reads `count` values in free format; a missing value is a run-time error, and a count whose
// values would take more memory than a run may is refused (grid::TooLarge) before any is read.
std::vector<double> readMatrixFile(grid::InputUnit& unit, std::size_t count);

// The lower triangle of a symmetric n x n column-stored matrix by rows:
// m(1,1); m(2,1), m(2,2); ...
std::vector<double> lowerTriangleByRows(const std::vector<double>& m, int n);

// The counts an extractor reports on standard output.
struct Capture {
  long long ndet = 0;
  long long nocc = 0;
};
enum class CaptureStyle { Columns, Compact };  // elkotar and hestrani; kalvestro
// " NDET =" + count + ";   NOCC =" + count, the counts in 11 columns after a blank
// (Columns, with a blank before the semicolon) or as a blank and their digits (Compact).
std::string captureLine(const Capture& capture, CaptureStyle style);
// The counts of a capture's second line: the number between "NDET =" and the next ";"
// and the number after "NOCC =". Throws grid::FormatError when either is missing.
Capture parseCaptureLine(const std::string& line);

// pio.inp as ravik and the orbital writers read it.
struct PioInput {
  std::string title;  // 72 characters
  long long canonicalSwitch = 0, headingSwitch = 0, ispc = 0, printSwitch = 1;
  long long na = 0, nb = 0, nocca = 0, noccb = 0;
  std::vector<long long> centresA, centresB;  // atom of each AO, numbered within the fragment
};
// Throws grid::UnitError on a short file or a field that is not a number.
PioInput readPioInput(grid::InputUnit& unit);

// Matrix blocks of pio.out, at most ten columns each. `value(i, j)` is 1-based.
using MatrixValue = std::function<double(int row, int column)>;
void printPlain(grid::OutputUnit& out, int rows, int columns, const MatrixValue& value);
void printLabelled(grid::OutputUnit& out, int rows, int columns, const MatrixValue& value,
                   const std::string& label, const std::vector<double>& labelValues);
// A symmetric matrix of order n: per block of columns m..m+9, rows m..n.
void printTriangle(grid::OutputUnit& out, int n, const MatrixValue& value);

}  // namespace orbital

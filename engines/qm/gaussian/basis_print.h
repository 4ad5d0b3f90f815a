// The basis print of Gaussian 98 outputs converted into the " AO basis set:" section later
// versions print, which the cube generator reads.
#pragma once

#include <string>
#include <vector>

namespace qm::gaussian {

// Copies `input` into `output` with LF line ends, inserting once, after the first trigger
// line that follows the general basis input, an " AO basis set:" section built from the
// older table and the symbols of the molecule's atoms (atomSymbols[0] is atom 1's). An output
// that already has the later print, or no
// older table, is copied unchanged. Throws model::FileError, or model::ParseError naming the
// input and line for a shell range that is not numbers, more than 1000 ranges, a shell
// without a range or an atom number outside the molecule; the output is then not written.
void ConvertGaussianBasisPrint(const std::string& input, const std::string& output,
                               const std::vector<std::string>& atomSymbols);

}  // namespace qm::gaussian

// The data of the FMO window: fragments, the pair-interaction tables of a GAMESS FMO listing
// with their ranges, and the window's caption and check-box states; and their reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace molfile {
class LineSource;
}
namespace fileio {
using molfile::LineSource;
}

namespace qm::gamess {

// The tables in the order of the window's choices.
enum class FmoTable { Etot, Ees, Eex, Ectmix, Qij, R, EijEiEj, dDijVij, deltaQ };
inline constexpr int kFmoTableCount = 9;
// The window's caption of each table.
extern const std::array<const char*, kFmoTableCount> kFmoTableCaptions;

struct FmoData {
  int fragmentCount = 0;
  std::vector<std::string> fragmentNames;  // 1 .. fragmentCount; entry 0 unused
  // [table][i][j], fragments from 1; row and column 0 unused. Energies in kcal/mol as the
  // listing gives them, R in Å, charges in e.
  std::array<std::vector<std::vector<float>>, kFmoTableCount> tables;
  std::vector<std::vector<std::uint8_t>> connectedDimer;  // 1: Etot below -9000
  std::array<float, kFmoTableCount> minimum{}, maximum{};
  int state = 0;  // 0 no pair table read, 1 the decomposed (PIEDA) table, 2 the older one
  std::string caption;
  // The window's CheckEes, CheckEex and CheckEctmix: enabled for the decomposed table only.
  bool CheckEesEnabled = false, CheckEexEnabled = false, CheckEctmixEnabled = false;

  // Room for `count` fragments, every value 0 and every flag clear.
  void resize(int count);
  float& at(FmoTable table, int i, int j);
  float at(FmoTable table, int i, int j) const;
};

// The FMO window's data of this process.
FmoData& FormFMOData();

// After "          E           DX       ": one line per fragment, its name between the first
// "(" and the next ",". The names are read first, then the tables sized for the count (they
// grow with its square); a listing too short to hold the pair tables of that many fragments
// leaves the data empty. Throws model::ParseError at the end of the file.
void readFmoFragments(fileio::LineSource& in, int count, FmoData& data);

// From the line after "Two-body FMO properties." to the end of the file: the pair tables and
// the deltaQ table; `fileName` goes into the caption. A table cut short keeps what it read.
// Throws model::ParseError (file and line) on a malformed number.
void readFmoPairTables(fileio::LineSource& in, const std::string& fileName, FmoData& data);

}  // namespace qm::gamess

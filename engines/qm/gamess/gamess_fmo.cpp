#include "engines/qm/gamess/gamess_fmo.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <filesystem>

#include "engines/qm/gamess/listing_text.h"
#include "fileio/text_fields.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gamess {

const std::array<const char*, kFmoTableCount> kFmoTableCaptions = {
    "Etot", "Ees", "Eex", "Ect+mix", "Q(i->j)", "R", "Eij-Ei-Ej", "dDij*Vij", "deltaQ"};

namespace {

// Pairs joined by a bond across the fragment cut show huge pair energies; below this a pair
// is taken as connected and left out of the tables' ranges.
constexpr float kConnectedDimerEnergy = -9000.0f;
// The pair tables' lines run to column 83 at least.
constexpr std::uintmax_t kShortestPairLine = 80;

std::size_t index(int i) {
  return static_cast<std::size_t>(i);
}

float number(const fileio::LineSource& in, const std::string& text, const char* what) {
  return static_cast<float>(in.real(model::Trim(text), what));
}

// The next field of the decomposed table's energy part: a blank-separated word when the text
// begins with a blank (the listing's wide numbers run into their neighbours otherwise), else
// the next nine columns.
std::string energyField(std::string& rest, bool wordWhenBlank) {
  std::string field;
  if (wordWhenBlank && !rest.empty() && rest[0] == ' ') {
    model::CutToken(rest, field);
    return field;
  }
  field = rest.substr(0, std::min<std::size_t>(9, rest.size()));
  rest.erase(0, field.size());
  return field;
}

void setPair(FmoData& d, FmoTable t, int i, int j, float value) {
  d.at(t, i, j) = value;
  d.at(t, j, i) = value;
}

// Zero diagonals and the ranges over the pairs that are no connected dimers, from 0.
void finishPairTables(FmoData& d, const std::string& fileName) {
  const int n = d.fragmentCount;
  for (int t = 0; t < kFmoTableCount - 1; ++t) {
    const auto table = static_cast<FmoTable>(t);
    float low = 0, high = 0;
    for (int i = 1; i <= n; ++i) {
      d.at(table, i, i) = 0;
      for (int j = i + 1; j <= n; ++j) {
        if (d.connectedDimer[index(i)][index(j)] != 0) continue;
        low = std::min(low, d.at(table, i, j));
        high = std::max(high, d.at(table, i, j));
      }
    }
    d.minimum[index(t)] = low;
    d.maximum[index(t)] = high;
  }
  d.caption = "PIEDA " + fileName;
  const bool decomposed = d.state == 1;
  d.CheckEesEnabled = d.CheckEexEnabled = d.CheckEctmixEnabled = decomposed;
}

// The line of fragments J > I.
void readPairLine(fileio::LineSource& in, const std::string& line, int J, int I, bool decomposed,
                  FmoData& d) {
  const int i = J, j = I;
  const float r = number(in, model::Copy(line, 17, 7), "a distance R in columns 17-23");
  const float q = number(in, model::Copy(line, 24, 8), "a charge transfer in columns 24-31");
  setPair(d, FmoTable::R, i, j, r);
  // Charge moved from I to J is the negative of that moved from J to I.
  d.at(FmoTable::Qij, J, I) = q;
  d.at(FmoTable::Qij, I, J) = -q;
  if (decomposed) {
    std::string rest = model::Copy(line, 32, 60);
    const FmoTable order[] = {FmoTable::EijEiEj, FmoTable::dDijVij, FmoTable::Etot,
                              FmoTable::Ees,     FmoTable::Eex,     FmoTable::Ectmix};
    for (const FmoTable t : order) {
      const bool word = t == FmoTable::EijEiEj || t == FmoTable::Etot || t == FmoTable::Ees;
      setPair(d, t, i, j, number(in, energyField(rest, word), "a pair energy"));
    }
    if (d.at(FmoTable::Etot, i, j) < kConnectedDimerEnergy)
      d.connectedDimer[index(i)][index(j)] = d.connectedDimer[index(j)][index(i)] = 1;
  } else {
    setPair(d, FmoTable::EijEiEj, i, j, number(in, model::Copy(line, 49, 13), "Eij-Ei-Ej"));
    setPair(d, FmoTable::dDijVij, i, j, number(in, model::Copy(line, 62, 12), "dDij*Vij"));
    setPair(d, FmoTable::Etot, i, j, number(in, model::Copy(line, 74, 9), "a total energy"));
    for (const FmoTable t : {FmoTable::Ees, FmoTable::Eex, FmoTable::Ectmix})
      setPair(d, t, i, j, 0);
  }
}

}  // namespace

void FmoData::resize(int count) {
  fragmentCount = count;
  const auto size = index(count + 1);
  fragmentNames.assign(size, std::string());
  for (auto& table : tables) table.assign(size, std::vector<float>(size, 0.0f));
  connectedDimer.assign(size, std::vector<std::uint8_t>(size, 0));
  minimum.fill(0);
  maximum.fill(0);
  state = 0;
}

float& FmoData::at(FmoTable table, int i, int j) {
  assert(i >= 0 && i <= fragmentCount && j >= 0 && j <= fragmentCount);
  return tables[index(static_cast<int>(table))][index(i)][index(j)];
}

float FmoData::at(FmoTable table, int i, int j) const {
  assert(i >= 0 && i <= fragmentCount && j >= 0 && j <= fragmentCount);
  return tables[index(static_cast<int>(table))][index(i)][index(j)];
}

FmoData& FormFMOData() {
  static FmoData data;
  return data;
}

void readFmoFragments(fileio::LineSource& in, int count, FmoData& data) {
  if (count < 0) in.fail("a fragment count of 0 or more", std::to_string(count));
  // The names first: a count beyond the lines that follow stops at the file's end before any
  // table takes memory.
  std::vector<std::string> names(1);
  for (int k = 1; k <= count; ++k) {
    const std::string line = in.require("the line of fragment " + std::to_string(k));
    const std::size_t open = line.find('(');
    std::string name;
    if (open != std::string::npos) {
      const std::size_t comma = line.find(',', open + 1);
      name =
          line.substr(open + 1, comma == std::string::npos ? std::string::npos : comma - open - 1);
    }
    names.push_back(model::Trim(name));
  }
  // The tables hold every pair, as the pair tables list them, one line each: a listing too
  // short for those lines (one cut off before them) has no pairs to show and gets no tables.
  const auto pairs = static_cast<std::uintmax_t>(count) * static_cast<std::uintmax_t>(count) / 2;
  if (pairs > std::filesystem::file_size(in.path()) / kShortestPairLine) {
    data.resize(0);
    return;
  }
  data.resize(count);
  data.fragmentNames = std::move(names);
}

void readFmoPairTables(fileio::LineSource& in, const std::string& fileName, FmoData& d) {
  std::string line;
  const int n = d.fragmentCount;
  while (in.next(line)) {
    // PIEDA listings split each pair energy into its terms; older ones give the total only.
    const bool decomposed = has(line, "total") && has(line, "Ees") && has(line, "Eex");
    const bool older =
        !decomposed && has(line, " tot") && has(line, "Q(I->J)") && has(line, "EIJ-EI-EJ");
    if (decomposed || older) {
      d.state = decomposed ? 1 : 2;
      if (!in.next(line)) break;  // the rule under the heading
      bool whole = true;
      for (int j = 2; j <= n && whole; ++j)
        for (int i = 1; i < j && whole; ++i) {
          whole = in.next(line);
          if (whole) readPairLine(in, line, j, i, decomposed, d);
        }
      finishPairTables(d, fileName);
      if (!whole) break;
      continue;
    }
    if (has(line, "IFG") && has(line, "QFG") && has(line, "DeltaQ") && has(line, "and")) {
      if (!in.next(line)) break;
      float low = 0, high = 0;
      for (int j = 1; j <= n && in.next(line); ++j) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 3)
          in.fail("a fragment line with its deltaQ third", fileio::quotedText(line));
        const float q = number(in, f[2], "a deltaQ");
        // deltaQ belongs to a fragment, not a pair: its whole column holds it.
        for (int i = 1; i <= n; ++i) d.at(FmoTable::deltaQ, i, j) = q;
        low = std::min(low, q);
        high = std::max(high, q);
      }
      d.minimum[index(static_cast<int>(FmoTable::deltaQ))] = low;
      d.maximum[index(static_cast<int>(FmoTable::deltaQ))] = high;
    }
  }
}

}  // namespace qm::gamess

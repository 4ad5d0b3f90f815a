#include "engines/qm/job_size.h"

#include <cmath>

#include "engines/qm/engine_inputs.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/work_budget.h"

namespace qm {

namespace {

// The conventional SCF's N × N matrices of doubles, and what a job holds besides them: MOPAC 22
// took 352 MB for 1,800 orbitals and 1.28 GB for 3,600 (about 12.6 doubles per N × N), so the
// estimate errs a little high.
constexpr double kSquareMatrices = 14;
constexpr double kFixedBytes = 32.0 * 1024 * 1024;
// MOZYME's memory per atom: its localised orbitals and the integrals of an atom's neighbours
// within the cut-off; MOPAC 22 took 164 MB on a 3,000-atom water cluster (about 50 kB an atom
// past its fixed part), and a dense cluster is the costly case.
constexpr double kLinearBytesPerAtom = 56.0 * 1024;

bool realAtom(int element) {
  return element >= 1 && element <= 103;
}

// MOPAC's basis: s for H and He, s and p for the second row and the alkali and alkaline-earth
// metals, s, p and d past Ne otherwise (the d shells of PM6 and PM7; the estimate errs high for
// the few heavier main-group elements without them).
int mopacOrbitals(int element) {
  if (element <= 2) return 1;
  if (element <= 10) return 4;
  switch (element) {
    case 11:
    case 12:
    case 19:
    case 20:
    case 37:
    case 38:
    case 55:
    case 56:
      return 4;
    default:
      return 9;
  }
}

// The words of the keyword lines, upper-cased; MOPAC reads on over lines 2 and 3 when the
// line before ends with "+" or "&", so all three head lines are searched: a word found in a
// title only makes the estimate err low, never refuse a job that runs.
bool headHasWord(const std::string& keywords, const std::string& word) {
  const std::vector<std::string> lines = keywordTextLines(keywords);
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
    const std::string line = model::UpperCase(lines[i]);
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
      const bool startsWord = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
      const std::size_t end = at + word.size();
      const bool endsWord = end == line.size() || line[end] == ' ' || line[end] == '\t' ||
                            line[end] == '=' || line[end] == '(';
      if (startsWord && endsWord) return true;
    }
  }
  return false;
}

double squareSCFBytes(long orbitals) {
  const double n = static_cast<double>(orbitals);
  return kFixedBytes + kSquareMatrices * 8.0 * n * n;
}

// The orbitals whose matrices fit the budget.
long mostOrbitals() {
  return static_cast<long>(
      std::sqrt((model::kMostMemoryBytes - kFixedBytes) / (kSquareMatrices * 8.0)));
}

// In the decimal units the budget is stated in.
std::string bytesText(double bytes) {
  const double gb = bytes / 1e9;
  if (gb >= 1000) return model::printfFixed(gb / 1000, 1) + " TB";
  if (gb >= 1) return model::printfFixed(gb, 1) + " GB";
  return model::printfFixed(bytes / 1e6, 0) + " MB";
}

}  // namespace

EngineJobSize mopacJobSize(std::span<const int> elements, const std::string& keywords) {
  EngineJobSize size;
  for (const int element : elements)
    if (realAtom(element)) {
      ++size.atoms;
      size.orbitals += mopacOrbitals(element);
    }
  size.linear = headHasWord(keywords, "MOZYME");
  size.bytes = size.linear ? kFixedBytes + kLinearBytesPerAtom * static_cast<double>(size.atoms)
                           : squareSCFBytes(size.orbitals);
  return size;
}

EngineJobSize cndosJobSize(std::span<const int> elements, const std::string& keywords) {
  EngineJobSize size;
  const bool withD = headHasWord(keywords, "SPD");
  for (const int element : elements)
    if (realAtom(element)) {
      ++size.atoms;
      size.orbitals += element <= 2 ? 1 : (withD && element > 10 ? 9 : 4);
    }
  size.bytes = squareSCFBytes(size.orbitals);
  return size;
}

std::string engineJobSizeRefusal(const std::string& engine, const std::string& input,
                                 std::span<const int> elements, const std::string& keywords) {
  const bool mopac = engine == "mopac";
  if (!mopac && engine != "cndos") return {};
  const EngineJobSize size =
      mopac ? mopacJobSize(elements, keywords) : cndosJobSize(elements, keywords);
  const std::string name = mopac ? "MOPAC" : "CNDO/S";
  const std::string atoms = std::to_string(size.atoms) + " atoms";
  if (mopac && size.atoms > kMopacMostAtoms)
    return "ERROR: " + input + ": " + atoms + ", more than the " + std::to_string(kMopacMostAtoms) +
           " MOPAC runs at most. Nothing was started.";
  if (size.bytes <= model::kMostMemoryBytes) return {};
  const std::string budget = model::printfFixed(model::kMostMemoryBytes / 1e9, 0) + " GB";
  if (size.linear)
    return "ERROR: " + input + ": " + atoms + ": MOZYME would need about " + bytesText(size.bytes) +
           ", more than the " + budget + " an engine job is given. Nothing was started.";
  return "ERROR: " + input + ": " + atoms + ", " + std::to_string(size.orbitals) +
         " orbitals: " + name + "'s SCF would need about " + bytesText(size.bytes) +
         ", more than the " + budget + " an engine job is given (at most " +
         std::to_string(mostOrbitals()) + " orbitals" +
         (mopac ? "; MOZYME grows with the atoms instead" : "") + "). Nothing was started.";
}

}  // namespace qm

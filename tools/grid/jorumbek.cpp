#include "tools/grid/jorumbek.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/grid/fortran_unit.h"

namespace grid {

namespace {

constexpr std::size_t kLineColumns = 81;
constexpr std::size_t kHeaderColumns = 30;
const char* const kNoLabel = " XXX   ";

std::string columns(const std::string& line, std::size_t first, std::size_t count) {
  std::string s = first < line.size() ? line.substr(first, count) : std::string();
  s.resize(count, ' ');
  return s;
}

class OldLayoutWriter {
 public:
  explicit OldLayoutWriter(OutputUnit& unit) : m_unit(unit) {}

  void paddingBlocks(long long missing, long long n) {
    // Zero coefficients, one block of n, for each orbital the file leaves out.
    static const Layout zeros("(5d15.8)");
    const std::vector<Value> block(static_cast<std::size_t>(n), Value(0.0));
    for (long long b = 0; b < missing; ++b) m_unit.write(zeros, block);
  }

  // One line per orbital up to the basis size: energy columns, occupancy, number. The
  // `below` orbitals the file leaves out under its first one are occupied as that one is,
  // so that the electrons counted from the list are the molecule's.
  void orbitalList(const std::vector<std::string>& headers, long long n, long long below) {
    // A header holds the occupancy in columns 9 and 10, the symmetry label in 11 to 17 and the
    // energy in 19 to 27.
    static const Layout listLine("(a,a,i4)");
    const long long count = static_cast<long long>(headers.size());
    // Those left out below repeat the set's first orbital. A damaged file can reach its list
    // (a second Keywords line) before that orbital: then they stay blank.
    const std::string first = count ? headers.front() : std::string();
    for (long long i = 0; i < below; ++i)
      m_unit.write(listLine, {columns(first, 18, 9), columns(first, 8, 2), i + 1});
    for (long long i = 0; i < count; ++i) {
      const std::string& h = headers[static_cast<std::size_t>(i)];
      m_unit.write(listLine, {columns(h, 18, 9), columns(h, 8, 2), below + i + 1});
    }
    // Padding orbitals repeat the last real orbital's energy; with none there is no energy.
    const std::string energy = count ? columns(headers.back(), 18, 9) : std::string(9, ' ');
    for (long long i = below + count; i < n; ++i) m_unit.write(listLine, {energy, " 0", i + 1});
  }

  void labels(const char* title, const std::vector<std::string>& headers, long long count,
              long long n, long long below) {
    static const Layout labelHeader("(a,i4.4,a)");
    static const Layout labelLines("(10(a7,1x))");
    m_unit.write(labelHeader, {title, n, "]="});
    std::vector<Value> items;
    for (long long i = 0; i < n; ++i) {
      const long long k = i - below;
      if (k >= 0 && k < count && k < static_cast<long long>(headers.size()))
        items.emplace_back(columns(headers[static_cast<std::size_t>(k)], 10, 7));
      else
        items.emplace_back(kNoLabel);
    }
    m_unit.write(labelLines, items);
  }

 private:
  OutputUnit& m_unit;
};

// How many orbitals lie below the first one of a file that holds only some of its `n`
// (MOPAC writes those around the frontier of a large molecule): each label ("23a'") numbers
// the orbital within its symmetry, so the lowest number of each symmetry tells how many of it
// are left out. 0 when the file holds all of them or a label has no number.
long long orbitalsBelow(const std::vector<std::string>& headers, long long n) {
  const auto count = static_cast<long long>(headers.size());
  if (count == 0 || count >= n) return 0;
  std::vector<std::pair<std::string, long long>> lowest;  // symmetry, its lowest number
  for (const std::string& h : headers) {
    const std::string label = columns(h, 10, 7);
    std::size_t at = label.find_first_not_of(' ');
    long long number = 0;
    std::size_t digits = 0;
    for (; at + digits < label.size() && label[at + digits] >= '0' && label[at + digits] <= '9';
         ++digits)
      number = number * 10 + (label[at + digits] - '0');
    if (digits == 0 || digits > 6) return 0;
    const std::string symmetry =
        label.substr(at + digits, label.find(' ', at + digits) - at - digits);
    bool known = false;
    for (auto& [name, low] : lowest)
      if (name == symmetry) {
        low = std::min(low, number);
        known = true;
      }
    if (!known) lowest.emplace_back(symmetry, number);
  }
  long long below = 0;
  for (const auto& entry : lowest) below += entry.second - 1;
  return below + count <= n ? below : 0;
}

long long basisSize(InputUnit& in, const std::string& line) {
  const std::size_t open = line.find('[');
  const std::size_t x = line.find('x');
  if (open == std::string::npos || x == std::string::npos || x < open)
    in.fail("no basis size between '[' and 'x' in the inverse header");
  const std::string inner = line.substr(open + 1, x - open - 1);
  std::size_t pos = 0;
  FreeToken token;
  if (!nextFreeToken(inner, pos, token)) in.fail("no basis size in the inverse header");
  try {
    const long long n = convertFreeToken(token, FreeKind::Integer).integer();
    if (n < 0) in.fail("negative basis size in the inverse header");
    // The orbitals the file leaves out are written as blocks of n zeros, up to n of them in each
    // of the alpha and beta sets: 2n² coefficients of 15 columns, five a record.
    const double order = static_cast<double>(n);
    checkBudget(in, {.counts = "a basis of " + std::to_string(n) + " functions",
                     .outputBytes = 2.0 * order * order * 77.0 / 5.0});
    return n;
  } catch (const FormatError& e) {
    in.fail(e.what());
  }
}

}  // namespace

int runJorumbek(const std::filesystem::path& folder, std::FILE* out) {
  // Without its input the run ends before quorva_old.mgf is opened: a file of that name is
  // the user's and stays; the suite's caller removes its own before the run.
  InputUnit in(10, folder / "quorva_new.mgf", true);
  OutputUnit old(11, folder / "quorva_old.mgf");
  OldLayoutWriter writer(old);

  // A first pass for the headers and the basis size: the orbitals a file leaves out below
  // its first one go before that one, so that each orbital keeps its own number.
  long long below[2] = {0, 0};
  long long basis = 0;
  {
    std::vector<std::string> first[2];
    bool passed = false;
    while (std::optional<std::string> record = in.nextRecord()) {
      // The record's kind stands in columns 2 to 8.
      const std::string marker = columns(*record, 1, 7);
      if (marker == "ORBITAL") first[passed ? 1 : 0].push_back(columns(*record, 0, kHeaderColumns));
      if (marker == "INVERSE") basis = basisSize(in, *record);
      if (marker == "Keyword") passed = true;
    }
    for (int set = 0; set < 2; ++set) below[set] = orbitalsBelow(first[set], basis);
    in.rewind();
  }

  std::vector<std::string> headers[2];  // alpha, beta: the first 30 columns of each header
  long long n = 0;
  long long alphaCount = 0;
  bool orbitalSeen = false;
  bool keywordPassed = false;
  bool beta = false;
  while (std::optional<std::string> record = in.nextRecord()) {
    std::string line = std::move(*record);
    if (line.size() > kLineColumns) line.resize(kLineColumns);
    const std::string marker = columns(line, 1, 7);
    if (marker == "ORBITAL") {
      orbitalSeen = true;
      if (keywordPassed) beta = true;
      std::vector<std::string>& set = headers[keywordPassed ? 1 : 0];
      // Before a set's first orbital go the blocks of those left out below it.
      if (set.empty()) writer.paddingBlocks(below[keywordPassed ? 1 : 0], basis);
      set.push_back(columns(line, 0, kHeaderColumns));
    } else if (marker == "INVERSE") {
      n = basisSize(in, line);
      const long long count = static_cast<long long>(headers[keywordPassed ? 1 : 0].size());
      // The inverse header follows the set's last orbital: blocks for those left out above it, up
      // to the basis size.
      writer.paddingBlocks(n - count - below[keywordPassed ? 1 : 0], n);
    } else if (marker == "Keyword") {
      say(out, freeLine({withoutTrailingBlanks(line)}));
      writer.orbitalList(headers[keywordPassed ? 1 : 0], n, below[keywordPassed ? 1 : 0]);
      old.writeLine(withoutTrailingBlanks(line));
      if (!keywordPassed) alphaCount = static_cast<long long>(headers[0].size());
      keywordPassed = true;
    } else {
      old.writeLine(withoutTrailingBlanks(line));
    }
  }
  if (!orbitalSeen) {
    old.close();
    return 0;
  }
  if (!beta) {
    writer.labels(" M.O.SYMMETRY_LABELS[", headers[0], alphaCount, n, below[0]);
  } else {
    const long long betaCount = static_cast<long long>(headers[1].size());
    writer.paddingBlocks(n - betaCount - below[1], n);
    writer.orbitalList(headers[1], n, below[1]);
    writer.labels(" BETA_M.O.SYMMETRY_LABELS[", headers[1], betaCount, n, below[1]);
    writer.labels(" ALPHA_M.O.SYMMETRY_LABELS[", headers[0], alphaCount, n, below[0]);
  }
  old.close();
  return 0;
}

}  // namespace grid

#include "tools/grid/jorumbek.h"

#include <string>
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
    static const Layout zeros("(5d15.8)");
    const std::vector<Value> block(static_cast<std::size_t>(n), Value(0.0));
    for (long long b = 0; b < missing; ++b) m_unit.write(zeros, block);
  }

  // One line per orbital up to the basis size: energy columns, occupancy, number.
  void orbitalList(const std::vector<std::string>& headers, long long n) {
    static const Layout listLine("(a,a,i4)");
    const long long count = static_cast<long long>(headers.size());
    for (long long i = 0; i < count; ++i) {
      const std::string& h = headers[static_cast<std::size_t>(i)];
      m_unit.write(listLine, {columns(h, 18, 9), columns(h, 8, 2), i + 1});
    }
    // Padding orbitals repeat the last real orbital's energy; with none there is no energy.
    const std::string energy = count ? columns(headers.back(), 18, 9) : std::string(9, ' ');
    for (long long i = count; i < n; ++i) m_unit.write(listLine, {energy, " 0", i + 1});
  }

  void labels(const char* title, const std::vector<std::string>& headers, long long count,
              long long n) {
    static const Layout labelHeader("(a,i4.4,a)");
    static const Layout labelLines("(10(a7,1x))");
    m_unit.write(labelHeader, {title, n, "]="});
    std::vector<Value> items;
    for (long long i = 0; i < n; ++i) {
      if (i < count && i < static_cast<long long>(headers.size()))
        items.emplace_back(columns(headers[static_cast<std::size_t>(i)], 10, 7));
      else
        items.emplace_back(kNoLabel);
    }
    m_unit.write(labelLines, items);
  }

 private:
  OutputUnit& m_unit;
};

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
    return n;
  } catch (const FormatError& e) {
    in.fail(e.what());
  }
}

// The caller reads quorva_old.mgf after every run, so one left by an earlier run would pass
// for the conversion of an input that is not there: without the input it goes too.
InputUnit openInput(const std::filesystem::path& input, const std::filesystem::path& output) {
  try {
    return InputUnit(10, input, true);
  } catch (const UnitError& e) {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    throw UnitError(e.unit(), input.filename().string(), e.record(),
                    e.kind() + "; " + output.filename().string() + " removed");
  }
}

}  // namespace

int runJorumbek(const std::filesystem::path& folder, std::FILE* out) {
  InputUnit in = openInput(folder / "quorva_new.mgf", folder / "quorva_old.mgf");
  OutputUnit old(11, folder / "quorva_old.mgf");
  OldLayoutWriter writer(old);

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
      headers[keywordPassed ? 1 : 0].push_back(columns(line, 0, kHeaderColumns));
    } else if (marker == "INVERSE") {
      n = basisSize(in, line);
      const long long count = static_cast<long long>(headers[keywordPassed ? 1 : 0].size());
      writer.paddingBlocks(n - count, n);
    } else if (marker == "Keyword") {
      say(out, freeLine({withoutTrailingBlanks(line)}));
      writer.orbitalList(headers[keywordPassed ? 1 : 0], n);
      old.writeLine(withoutTrailingBlanks(line));
      if (!keywordPassed) alphaCount = static_cast<long long>(headers[0].size());
      keywordPassed = true;
    } else {
      old.writeLine(withoutTrailingBlanks(line));
    }
  }
  if (!orbitalSeen) {
    old.flush();
    return 0;
  }
  if (!beta) {
    writer.labels(" M.O.SYMMETRY_LABELS[", headers[0], alphaCount, n);
  } else {
    const long long betaCount = static_cast<long long>(headers[1].size());
    writer.paddingBlocks(n - betaCount, n);
    writer.orbitalList(headers[1], n);
    writer.labels(" BETA_M.O.SYMMETRY_LABELS[", headers[1], betaCount, n);
    writer.labels(" ALPHA_M.O.SYMMETRY_LABELS[", headers[0], alphaCount, n);
  }
  old.flush();
  return 0;
}

}  // namespace grid

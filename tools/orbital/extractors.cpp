#include "tools/orbital/extractors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/pio_files.h"

namespace orbital {

namespace {

using grid::Layout;

constexpr std::size_t kLineColumns = 80;

std::string firstColumns(std::string line) {
  // Only the first 80 columns count, as the Fortran reads card images.
  if (line.size() > kLineColumns) line.resize(kLineColumns);
  return line;
}

// Reads lines up to the first that holds every one of `markers`; the end of the file first
// is a run-time error.
std::string skipTo(grid::InputUnit& in, std::initializer_list<const char*> markers) {
  for (;;) {
    std::string line = firstColumns(in.record());
    bool all = true;
    for (const char* m : markers)
      if (line.find(m) == std::string::npos) all = false;
    if (all) return line;
  }
}

long long countAfterEquals(grid::InputUnit& in, const std::string& line) {
  static const Layout field("(i5)");
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) in.fail("no '=' before the count");
  grid::InputUnit internal = grid::InputUnit::fromText(line.substr(eq + 1, 5));
  try {
    return internal.read(field, 1)[0].integer();
  } catch (const grid::UnitError& e) {
    in.fail(e.kind());
  }
}

long long countInFirstColumns(grid::InputUnit& in, const std::string& line) {
  try {
    return grid::parseIntegerField(line.substr(0, std::min<std::size_t>(6, line.size())));
  } catch (const grid::FormatError& e) {
    in.fail(e.what());
  }
}

struct Orbitals {
  long long ndet = 0, nocc = 0;
  std::vector<double> c;  // ndet x ndet, AO by orbital
  std::vector<double> e;
};

// Blocks of five orbitals: energies, then one line per AO.
void readBlocks(grid::InputUnit& in, Orbitals& o, bool gamess) {
  static const Layout gamessRow("(15x,5e11.6)");
  static const Layout gaussianRow("(21x,5e10.5)");
  const auto n = static_cast<std::size_t>(o.ndet);
  for (std::size_t first = 0; first < n; first += 5) {
    const std::size_t count = std::min<std::size_t>(5, n - first);
    // Each block opens with two lines before the energies: Gaussian's orbital numbers and symmetry
    // labels, GAMESS's blank line and orbital numbers.
    in.record();
    in.record();
    const std::vector<grid::Value> energies =
        gamess ? in.readFree(std::vector<grid::FreeKind>(count, grid::FreeKind::Real))
               : in.read(gaussianRow, count);
    for (std::size_t k = 0; k < count; ++k) o.e[first + k] = energies[k].real();
    // GAMESS puts a symmetry-label line between the energies and the coefficients; older
    // versions leave it out, and the line is then the block's first row, which opens with its
    // function's number.
    std::string firstRow;
    if (gamess) {
      const std::string line = in.record();
      const std::size_t at = line.find_first_not_of(' ');
      if (at != std::string::npos && std::isdigit(static_cast<unsigned char>(line[at])))
        firstRow = line;
    }
    for (std::size_t j = 0; j < n; ++j) {
      const std::vector<grid::Value> row =
          j == 0 && !firstRow.empty()
              ? grid::InputUnit::fromText(firstRow + "\n", in.name()).read(gamessRow, count)
              : in.read(gamess ? gamessRow : gaussianRow, count);
      // Stored column-major: element (AO j, orbital first + k).
      for (std::size_t k = 0; k < count; ++k) o.c[j + n * (first + k)] = row[k].real();
    }
  }
}

void allocate(grid::InputUnit& in, Orbitals& o) {
  if (o.ndet < 0 || o.nocc < 0) in.fail("negative orbital count");
  if (o.nocc > o.ndet) in.fail("more occupied orbitals than basis functions");
  // Three matrices of order n are held at once (the coefficients, then the density and the
  // overlap beside them) and a lower triangle of each as it is written; the inversion takes n³
  // steps, the overlap n³ / 2 and the density n² nocc / 2.
  const double order = static_cast<double>(o.ndet);
  grid::checkBudget(
      in, {.counts = std::to_string(o.ndet) + " basis functions",
           .memoryBytes = 3.5 * order * order * sizeof(double),
           .arithmeticSteps = order * order * (1.5 * order + 0.5 * static_cast<double>(o.nocc))});
  const auto n = static_cast<std::size_t>(o.ndet);
  o.c.assign(n * n, 0.0);
  o.e.assign(n, 0.0);
}

}  // namespace

void matinv(double* a, int ld, int n, double eps, double& det, int& ill) {
  auto A = [&](int i, int j) -> double& { return a[(i - 1) + static_cast<long>(ld) * (j - 1)]; };
  ill = 0;
  double d = 1.0;
  std::vector<int> p(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) p[static_cast<std::size_t>(i)] = i;
  for (int i = 1; i <= n; ++i) {
    int r = i;
    // Partial pivoting on the largest entry of the column keeps the elimination stable.
    for (int k = i + 1; k <= n; ++k)
      if (std::fabs(A(k, i)) > std::fabs(A(r, i))) r = k;
    if (r != i) {
      for (int c = 1; c <= n; ++c) std::swap(A(r, c), A(i, c));
      std::swap(p[static_cast<std::size_t>(r)], p[static_cast<std::size_t>(i)]);
    }
    const double pivot = A(i, i);
    // Also catches NaN, which no comparison passes.
    if (!(std::fabs(pivot) >= eps)) {
      ill = i;
      return;
    }
    for (int c = 1; c <= n; ++c) A(i, c) /= pivot;
    // Gauss–Jordan in place: the column of the pivot becomes the inverse's column as it goes.
    for (int k = 1; k <= n; ++k) {
      if (k == i) continue;
      const double m = -A(k, i);
      if (m != 0.0)
        for (int c = 1; c <= n; ++c) A(k, c) += m * A(i, c);
      A(k, i) = m / pivot;
    }
    A(i, i) = 1.0 / pivot;
    d *= pivot;
  }
  // The row swaps of the pivoting come back as column swaps, each flipping the determinant's sign.
  for (int c = 1; c <= n; ++c) {
    while (p[static_cast<std::size_t>(c)] != c) {
      const int other = p[static_cast<std::size_t>(c)];
      for (int row = 1; row <= n; ++row) std::swap(A(row, c), A(row, other));
      std::swap(p[static_cast<std::size_t>(c)], p[static_cast<std::size_t>(other)]);
      d = -d;
    }
  }
  det = d;
}

int runExtractor(Extractor which, const std::filesystem::path& folder, grid::InputUnit& answers,
                 std::FILE* out) {
  grid::say(out, grid::freeLine({which == Extractor::Elkotar ? "GAMESS Log File Name ?"
                                                             : "Gaussian Log File Name ?"}));
  // The whole answered name: a name cut short would open another file.
  std::string name = grid::withoutTrailingBlanks(answers.record());
  name.erase(0, name.find_first_not_of(' '));
  if (name.empty()) answers.fail("no engine output named");

  Orbitals o;
  grid::InputUnit log(10, folder / name, true);
  if (which == Extractor::Elkotar) {
    o.ndet = countAfterEquals(log, skipTo(log, {"NUMBER OF", "BASIS FUNCTIONS"}));
    std::string fourth;
    // The occupied count stands four lines below the basis-function count in GAMESS's header.
    for (int i = 0; i < 4; ++i) fourth = firstColumns(log.record());
    o.nocc = countAfterEquals(log, fourth);
  } else if (which == Extractor::Hestrani) {
    // Gaussian's line opens "N basis functions, M primitive gaussians," and the next one with the
    // alpha electron count, which is the occupied count of a closed shell.
    o.ndet = countInFirstColumns(log, skipTo(log, {"primitive gaussians,"}));
    o.nocc = countInFirstColumns(log, firstColumns(log.record()));
  } else {
    skipTo(log, {"Raffenetti"});
    log.record();
    o.ndet = countInFirstColumns(log, firstColumns(log.record()));
    o.nocc = countInFirstColumns(log, firstColumns(log.record()));
  }
  allocate(log, o);
  grid::say(out,
            captureLine({o.ndet, o.nocc}, which == Extractor::Kalvestro ? CaptureStyle::Compact
                                                                        : CaptureStyle::Columns));
  if (which == Extractor::Kalvestro) {
    grid::InputUnit punch(7, folder / "fort.7", true);
    std::optional<std::string> line;
    // The punch file's $VEC data follows the line naming its Fortran layout.
    while ((line = punch.nextRecord()) &&
           firstColumns(*line).find("(5D15.8)") == std::string::npos) {
    }
    // No orbitals in the punch file: a failure, so the run must not end as a success.
    if (!line) throw grid::StopRequest(1, false, "STOP 1000 statement executed");
    static const Layout coefficients("(5F15.8)");
    const auto n = static_cast<std::size_t>(o.ndet);
    for (std::size_t j = 0; j < n; ++j) {
      std::string text = punch.record();
      if (text.size() > 64) text.resize(64);
      const std::size_t eq = text.find('=');
      if (eq == std::string::npos) punch.fail("no '=' before the orbital energy");
      grid::InputUnit energy = grid::InputUnit::fromText(text.substr(eq + 1));
      try {
        o.e[j] = energy.readFree({grid::FreeKind::Real})[0].real();
      } catch (const grid::UnitError& e) {
        punch.fail(e.kind());
      }
      const std::vector<grid::Value> v = punch.read(coefficients, n);
      for (std::size_t i = 0; i < n; ++i) o.c[i + n * j] = v[i].real();
    }
  } else {
    if (which == Extractor::Elkotar) {
      skipTo(log, {"          EIGENVECTORS"});
      log.record();
    } else {
      skipTo(log, {"Molecular Orbital Coeff"});
    }
    readBlocks(log, o, which == Extractor::Elkotar);
  }

  const auto n = static_cast<std::size_t>(o.ndet);
  const auto nocc = static_cast<std::size_t>(o.nocc);
  // Each file is closed at the end of its block, before a later step can stop the run.
  {
    grid::OutputUnit lca(11, folder / "pio.lca");
    writeMatrixFile(lca, o.c);
    lca.close();
  }
  {
    grid::OutputUnit egn(12, folder / "pio.egn");
    writeMatrixFile(egn, o.e);
    egn.close();
  }
  std::vector<double> p(n * n, 0.0);
  // Only the lower triangle: pio.den keeps no more, and P is symmetric.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      double s = 0.0;
      for (std::size_t k = 0; k < nocc; ++k) s += o.c[i + n * k] * o.c[j + n * k];
      // Closed shell: each occupied orbital holds two electrons.
      p[i + n * j] = 2.0 * s;
    }
  {
    grid::OutputUnit den(13, folder / "pio.den");
    writeMatrixFile(den, lowerTriangleByRows(p, static_cast<int>(n)));
    den.close();
  }
  double det = 0.0;
  int ill = 0;
  // S = (C⁻¹)ᵀ C⁻¹, since Cᵀ S C = 1 for orthonormal orbitals.
  matinv(o.c.data(), static_cast<int>(n), static_cast<int>(n), 1e-20, det, ill);
  if (ill != 0) {
    // A singular coefficient matrix has no overlap matrix; an older pio.ovl must not pass
    // for this run's, and the run must not end as a success.
    std::error_code ignored;
    std::filesystem::remove(folder / "pio.ovl", ignored);
    throw grid::StopRequest(1, false,
                            std::string("STOP : +++ ILL NE ZERO. ") +
                                (which == Extractor::Kalvestro ? " statement executed" : ""));
  }
  // The inverse now stands in o.c; again the lower triangle is all the file needs.
  std::vector<double> s(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      double sum = 0.0;
      for (std::size_t k = 0; k < n; ++k) sum += o.c[k + n * i] * o.c[k + n * j];
      s[i + n * j] = sum;
    }
  grid::OutputUnit ovl(14, folder / "pio.ovl");
  writeMatrixFile(ovl, lowerTriangleByRows(s, static_cast<int>(n)));
  ovl.close();
  return 0;
}

}  // namespace orbital

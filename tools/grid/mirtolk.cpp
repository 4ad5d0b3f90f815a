#include "tools/grid/mirtolk.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "tools/grid/fortran_unit.h"
#include "tools/grid/phi_grid_file.h"

namespace grid {

namespace {

// Bohr to ångström, the single-precision value the plot programs have always used.
constexpr float kBohr = 0.52917725f;
constexpr int kMaxPoints = 200;
constexpr std::size_t kBufferColumns = 2000;
constexpr std::size_t kFieldColumns = 13;
constexpr int kFieldsPerValue = 150;
// Far beyond any molecule; keeps the count within what the file's 32-bit fields can hold.
constexpr long long kMaxAtoms = 100000000;
constexpr long long kLastElement = 118;

std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The cube's values: 13-column fields taken one after another from a line buffer that is
// refilled only when what is left of it is blank, so short last lines of a column and a
// blank line in between are passed over without looking at the line structure. The fields
// are read where they stand in the unit's buffer: nothing is copied or made per number.
class ValueFields {
 public:
  explicit ValueFields(InputUnit& unit) : m_unit(unit) {}

  float next() {
    if (restIsBlank()) {
      refill();
      if (restIsBlank()) refill();
    }
    std::string_view field;
    for (int n = 0; n < kFieldsPerValue; ++n) {
      field = take();
      if (field.find_first_not_of(' ') != std::string_view::npos) break;
    }
    try {
      return static_cast<float>(parseRealField(field, 5));
    } catch (const FormatError&) {
      // Refused again below, so that the message shows the field as the layout saw it: padded
      // with blanks to its width.
    }
    std::string padded(field);
    padded.resize(kFieldColumns, ' ');
    try {
      return static_cast<float>(parseRealField(padded, 5));
    } catch (const FormatError& e) {
      m_unit.fail(e.what());
    }
  }

 private:
  bool restIsBlank() const { return m_pos >= m_end; }
  void refill() {
    m_line = m_unit.recordView();
    if (m_line.size() > kBufferColumns) m_line = m_line.substr(0, kBufferColumns);
    const std::size_t last = m_line.find_last_not_of(" \t");
    m_end = last == std::string_view::npos ? 0 : last + 1;
    m_pos = 0;
  }
  // Past the end of the line a field is blank, as the blanks a buffer is padded with.
  std::string_view take() {
    const std::string_view field =
        m_pos < m_line.size() ? m_line.substr(m_pos, kFieldColumns) : std::string_view();
    m_pos += kFieldColumns;
    return field;
  }

  InputUnit& m_unit;
  std::string_view m_line;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
};

}  // namespace

int runMirtolk(const std::filesystem::path& folder, std::FILE* out) {
  InputUnit cube(11, folder / "quorva_temp.cube", true);
  OutputUnit for009(9, folder / "for009");
  OutputUnit for010(10, folder / "for010");
  OutputUnit for017(17, folder / "for017");
  auto discardOutputs = [&] {
    for009.discard();
    for010.discard();
    for017.discard();
  };

  // A refused cube leaves no output: files opened for it would pass for its conversion.
  try {
    // A cube file opens with two free comment lines; their first 40 columns make the title.
    const std::string part1 = padded(cube.record().substr(0, 40), 40);
    const std::string part2 = padded(cube.record().substr(0, 40), 40);
    const std::string title = padded(withoutTrailingBlanks(part1) + "/" + part2, 80);
    say(out, title);

    using K = FreeKind;
    // Atom count, then the origin; each axis line gives its point count and step vector, in Bohr.
    const std::vector<Value> head = cube.readFree({K::Integer, K::Real, K::Real, K::Real});
    const long long signedCount = head[0].integer();
    std::array<float, 3> origin{};
    for (int c = 0; c < 3; ++c) origin[c] = static_cast<float>(head[c + 1].real());
    std::array<long long, 3> counts{};
    std::array<std::array<float, 3>, 3> steps{};
    for (int axis = 0; axis < 3; ++axis) {
      const std::vector<Value> line = cube.readFree({K::Integer, K::Real, K::Real, K::Real});
      counts[axis] = line[0].integer();
      for (int c = 0; c < 3; ++c) steps[axis][c] = static_cast<float>(line[c + 1].real());
    }
    if (signedCount < -kMaxAtoms || signedCount > kMaxAtoms) cube.fail("atom count out of range");
    // A negative count marks an orbital cube, whose atoms are followed by an orbital list.
    const long long natoms = signedCount < 0 ? -signedCount : signedCount;
    PhiGrid grid;
    for (long long a = 0; a < natoms; ++a) {
      const std::vector<Value> atom =
          cube.readFree({K::Integer, K::Real, K::Real, K::Real, K::Real});
      // 0 is a ghost atom (Gaussian writes them so); beyond the elements is a damaged file, which
      // the plot would otherwise carry on as a molecule of unknown atoms.
      const long long element = atom[0].integer();
      if (element < 0 || element > kLastElement) cube.fail("atomic number out of range");
      grid.atomicNumbers.push_back(static_cast<std::int32_t>(element));
      // The field after the atomic number is the nuclear charge, not needed here.
      for (int c = 0; c < 3; ++c)
        grid.coordinates.push_back(static_cast<float>(atom[c + 2].real()));
    }
    if (signedCount < 0) {
      // The orbital list of an orbital cube: read past, not used.
      static const Layout orbitalList("(10i5)");
      LayoutReader list(cube, orbitalList);
      const long long orbitals = list.next().integer();
      for (long long i = 0; i < orbitals; ++i) list.next();
    }

    const long long maxdim = std::max({counts[0], counts[1], counts[2]});
    if (std::min({counts[0], counts[1], counts[2]}) < 0) {
      // A negative count means lengths in ångström along that axis, which the phi grid file
      // cannot tell; writing it through would give ostrun a corrupt header.
      discardOutputs();
      cube.fail("negative point counts (lengths in angstrom) are not supported");
    }
    if (maxdim > kMaxPoints) {
      say(out, freeLine({"MAXPTS = ", maxdim, " > 200"}));
      // Outputs of an earlier run would otherwise pass for this cube's.
      discardOutputs();
      return 0;
    }
    const auto nx = static_cast<std::size_t>(counts[0]);
    const auto ny = static_cast<std::size_t>(counts[1]);
    const auto nz = static_cast<std::size_t>(counts[2]);
    grid.values.assign(nx * ny * nz, 0.0f);
    ValueFields fields(cube);
    // The cube runs its third axis fastest; the phi grid file its first.
    for (std::size_t i = 0; i < nx; ++i)
      for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t k = 0; k < nz; ++k) grid.values[i + nx * (j + ny * k)] = fields.next();

    // The cube is in Bohr; the plot files are in ångström.
    for (float& c : origin) c *= kBohr;
    for (auto& step : steps)
      for (float& c : step) c *= kBohr;
    for (float& c : grid.coordinates) c *= kBohr;

    for009.writeLine("CUBE");
    for009.writeLine("01010001");
    for009.writeLine("0.05");

    static const Layout atomLine("(i2,8x,3f10.6)");
    for010.writeLine(" ");
    for010.writeLine(withoutTrailingBlanks(title));
    for010.writeLine("01");
    for010.writeLine("00");
    for010.writeLine(" 0");
    for (std::size_t a = 0; a < grid.atomicNumbers.size(); ++a)
      for010.write(atomLine, {grid.atomicNumbers[a], grid.coordinates[3 * a],
                              grid.coordinates[3 * a + 1], grid.coordinates[3 * a + 2]});
    for010.writeLine("99");
    for010.writeLine("0.0000    1.0000    1.0000    1.0       ");
    for010.writeLine("01");

    grid.header = {static_cast<std::int32_t>(maxdim), static_cast<std::int32_t>(nx),
                   static_cast<std::int32_t>(ny), static_cast<std::int32_t>(nz),
                   static_cast<std::int32_t>(natoms)};
    grid.origin = origin;
    grid.steps = steps;
    writePhiGrid(for017, grid);
    // The contour plot reads the three together: none replaces its old file before all are whole.
    closeUnits({&for009, &for010, &for017});
  } catch (const UnitWriteError&) {
    // Not the cube's fault: the old outputs stay as they were.
    throw;
  } catch (...) {
    discardOutputs();
    throw;
  }
  return 0;
}

std::string mirtolkRefusal(const std::filesystem::path& folder) {
  std::FILE* said = std::tmpfile();
  if (!said) return "mirtolk wrote no grid (for017) from quorva_temp.cube";
  std::string reason;
  try {
    (void)runMirtolk(folder, said);
    if (!std::filesystem::exists(folder / "for017")) {
      // The size limit is said, not thrown: its line is the last one.
      std::string text(static_cast<std::size_t>(std::ftell(said)), '\0');
      std::rewind(said);
      text.resize(std::fread(text.data(), 1, text.size(), said));
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      const std::size_t lineStart = text.rfind('\n');
      std::string limit = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
      limit.erase(0, limit.find_first_not_of(' '));
      reason =
          "quorva_temp.cube: more points along an axis than the contour plot takes (" + limit + ")";
    }
  } catch (const std::exception& e) {
    reason = e.what();
  }
  std::fclose(said);
  return reason;
}

}  // namespace grid

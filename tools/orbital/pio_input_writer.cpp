#include "tools/orbital/pio_input_writer.h"

#include <string>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/pio_files.h"

namespace orbital {

namespace {

std::string columns(const std::string& line, std::size_t first, std::size_t count) {
  std::string s = first < line.size() ? line.substr(first, count) : std::string();
  s.resize(count, ' ');
  return s;
}

std::string leftAdjusted(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : grid::withoutTrailingBlanks(s.substr(first));
}

bool isBlank(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

Capture readCapture(const std::filesystem::path& path, int number) {
  grid::InputUnit unit(number, path, true);
  // The counts are on the file's second line.
  unit.record();
  const std::string line = columns(unit.record(), 0, 80);
  try {
    return parseCaptureLine(line);
  } catch (const grid::FormatError& e) {
    unit.fail(e.what());
  }
}

// The atom of every basis function, one line per atom, from the first orbital block.
void writeCentres(EngineOutput engine, const std::filesystem::path& path, grid::OutputUnit& out) {
  const bool gamess = engine == EngineOutput::Gamess;
  grid::InputUnit in(gamess ? 21 : 22, path);
  auto isMarker = [&](const std::string& line) {
    if (gamess) return line.find("          EIGENVECTORS") != std::string::npos;
    return line.find("     EIGENVALUES --") != std::string::npos ||
           line.find("     Eigenvalues --") != std::string::npos;
  };
  std::optional<std::string> line;
  while ((line = in.nextRecord()) && !isMarker(*line)) {
  }
  if (!line) return;
  // Between the marker and the first coefficient row GAMESS prints the underline, a blank line,
  // the orbital numbers, the eigenvalues and the symmetry labels.
  if (gamess)
    for (int i = 0; i < 5 && line; ++i) line = in.nextRecord();
  std::string collected, previousKey;
  bool haveAtom = false;
  long long atoms = 0;
  // Lines are as long as their atom needs: ravik reads them in free format, so nothing is
  // cut at a fixed buffer length.
  while ((line = in.nextRecord())) {
    const std::string row = columns(*line, 0, gamess ? 15 : 20);
    if (isBlank(row)) break;
    // GAMESS repeats the atom's number on every row, so an atom starts where the number changes;
    // Gaussian prints it only on each atom's first basis function.
    const std::string key =
        gamess ? leftAdjusted(columns(row, 8, 3)) : leftAdjusted(columns(row, 4, 4));
    const bool newAtom = gamess ? (!haveAtom || key != previousKey) : !key.empty();
    if (newAtom) {
      if (haveAtom) out.writeLine(grid::withoutTrailingBlanks(collected));
      collected.clear();
      haveAtom = true;
      ++atoms;
      previousKey = key;
    }
    if (!haveAtom) continue;  // a Gaussian row before the first atom's row
    if (gamess || !collected.empty()) collected.append(" ");
    collected.append(gamess ? std::to_string(atoms) : previousKey);
  }
  // An output that ends inside the block still lists its last atom.
  if (haveAtom) out.writeLine(grid::withoutTrailingBlanks(collected));
}

}  // namespace

int runPioInputWriter(EngineOutput engine, const std::filesystem::path& folder,
                      grid::InputUnit& answers) {
  const long long ispc = answers.readFree({grid::FreeKind::Integer})[0].integer();
  // The option line has room for one digit, and ravik knows only these four choices.
  if (ispc < 0 || ispc > 3) answers.fail("ISPC must be 0, 1, 2 or 3, not " + std::to_string(ispc));
  const Capture a = readCapture(folder / "pio_na.txt", 11);
  const Capture b = readCapture(folder / "pio_nb.txt", 12);

  grid::OutputUnit out(10, folder / "pio.inp");
  static const grid::Layout counts("(i3,i4/i3,i4)");
  out.writeLine("PIO Analysis with FV-PIO");
  // Switches: canonical populations printed, headings printed, the chosen ISPC, full print.
  out.writeLine("  0   0   " + std::to_string(ispc) + "   1");
  out.write(counts, {a.ndet, b.ndet, a.nocc, b.nocc});
  const bool gamess = engine == EngineOutput::Gamess;
  writeCentres(engine, folder / (gamess ? "a.out" : "a.log"), out);
  writeCentres(engine, folder / (gamess ? "b.out" : "b.log"), out);
  out.writeLine("");
  out.close();
  return 0;
}

}  // namespace orbital

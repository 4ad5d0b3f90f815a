#include "viewer/viewer_settings.h"

#include <stdexcept>
#include <string>

#include "model/run_time_text.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace {

// Ordinary text lines: CR LF, LF or CR end a line.
class Lines {
 public:
  explicit Lines(const std::filesystem::path& path) { m_ok = m_file.open(path); }
  bool ok() const { return m_ok; }
  bool next(std::string& line) { return m_file.nextLine(line); }

 private:
  LineFile m_file;
  bool m_ok = false;
};

Rgb parseColour(const std::string& nine) {
  Rgb c;
  // Nine digits, three each for red, green and blue (0 to 255).
  c.red = ParseInteger(nine.substr(0, 3));
  c.green = ParseInteger(nine.size() > 3 ? nine.substr(3, 3) : "");
  c.blue = ParseInteger(nine.size() > 6 ? nine.substr(6, 3) : "");
  return c;
}

ElementEntry& slot(ViewerModel& m, int index) {
  if (index < 0 || index >= kElementSlots)
    throw std::out_of_range("element entry " + std::to_string(index) +
                            " lies past the 300 slots of the element table");
  return m.elements[std::size_t(index)];
}

void fillEntry(ViewerModel& m, ElementEntry& e, std::string line, bool withName) {
  const std::string first = NextToken(line);
  e.name = withName ? first : std::string();
  e.symbol = NextToken(line);
  e.vdwRadius = ParseDecimal(NextToken(line), m.decimalComma);
  const Rgb c = parseColour(NextToken(line));
  e.red = c.red;
  e.green = c.green;
  e.blue = c.blue;
  e.mass = ParseDecimal(NextToken(line), m.decimalComma);
  e.covalentRadius = ParseDecimal(NextToken(line), m.decimalComma);
  e.typeName = NextToken(line);
}

}  // namespace

void ReadViewerSettings(ViewerModel& m, const std::filesystem::path& path, int mode) {
  (void)mode;  // later lines hold nothing the viewer uses
  if (!std::filesystem::exists(path)) return;
  Lines lines(path);
  if (!lines.ok()) return;
  std::string line;
  // The head line gives the atom capacity and the number of element entries.
  lines.next(line);
  std::string head = line;
  m.atomCapacity = ParseInteger(NextToken(head));
  m.defaultAtomCapacity = m.atomCapacity / 10;
  m.elementCount = ParseInteger(NextToken(head));
  if (m.elementCount > 200) m.elementCount = 101;
  // The entries from 104 on are the dummy atoms.
  m.dummyCount = m.elementCount - 104;
  DebugLog(m, "nelatoms " + std::to_string(m.elementCount));
  DebugLog(m, "neldummy " + std::to_string(m.dummyCount));

  int particles = 0;
  const std::filesystem::path nano =
      std::filesystem::path(m.programFolder) / "ferrunel" / "atoms.nano";
  const bool haveNano = !m.programFolder.empty() && std::filesystem::exists(nano);
  if (haveNano) {
    Lines table(nano);
    std::string row;
    // The Ferrunel particle types follow the elements, named so that a trajectory's species find
    // them.
    while (table.next(row) && !model::Trim(row).empty()) {
      fillEntry(m, slot(m, m.elementCount + particles), row, true);
      ++particles;
    }
    // Then twenty spares, grey carbons, which a trajectory hands to the species the table does
    // not name.
    for (int k = 0; k < 20; ++k) {
      ElementEntry& e = slot(m, m.elementCount + particles + k);
      e.name = "C";
      e.symbol = std::to_string(80 + k);
      // Carbon's van der Waals and covalent radii, in Å, and its mass.
      e.vdwRadius = 1.7f;
      e.red = e.green = e.blue = 120;
      e.mass = 12;
      e.covalentRadius = 0.77f;
      e.typeName.clear();
    }
    m.totalElementCount = m.elementCount + particles + 20;
  } else {
    m.totalElementCount = m.elementCount;
  }

  for (int i = 0; i < m.elementCount; ++i) {
    if (!lines.next(line)) break;
    fillEntry(m, slot(m, i), line, false);
  }
  DebugLog(m, "nel " + std::to_string(m.totalElementCount));

  if (lines.next(line)) {
    // The background colour stands in columns 10 to 18 of its line; dark blue without one.
    const std::string part = line.size() > 9 ? line.substr(9, 9) : std::string();
    m.background = parseColour(part.empty() ? "000026064" : part);
  } else {
    m.background = {0, 26, 64};
  }
  if (lines.next(line))
    m.stickColour = parseColour(line.substr(0, 9));
  else
    m.stickColour = {200, 200, 200};
  m.backgroundSet = true;
}

}  // namespace viewer

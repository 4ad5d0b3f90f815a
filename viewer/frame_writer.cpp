// "Save Frame": the frame on show with its surfaces, written as a scene file.
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "model/line_ends.h"
#include "viewer/trajectory_readers.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace {

std::string fixed5(const ViewerModel& m, float v) {
  return DotDecimalText(FormatMask("###0.00000", double(v)), m.decimalComma);
}

// Indices counted from 0 again, each after a blank, closed by -1.
std::string indexRow(const std::array<int, kMaxPolygonVertices + 1>& slots, int count) {
  std::string row;
  // The polygons count vertices from 1 in memory.
  for (int k = 1; k <= count; ++k) row += " " + std::to_string(slots[std::size_t(k)] - 1);
  return row + " -1";
}

}  // namespace

void WriteFrameFile(const ViewerModel& m, const std::filesystem::path& path) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("Quorvalen3D");
  line(std::to_string(m.atomCount));
  for (int i = 1; i <= m.atomCount; ++i)
    line(fixed5(m, m.x[i]) + " " + fixed5(m, m.y[i]) + " " + fixed5(m, m.z[i]) + " " +
         FormatMask("##0", double(m.element[i])));
  line(std::to_string(m.bondCount));
  for (int k = 1; k <= m.bondCount; ++k)
    line(std::to_string(m.bonds[k].first) + " " + std::to_string(m.bonds[k].second));
  for (int s = 1; s <= m.surfaceCount; ++s) {
    const Surface& surface = m.surfaces[std::size_t(s)];
    line("");
    line("coordinate");
    line(fixed5(m, surface.transparency) + " " + fixed5(m, surface.red) + " " +
         fixed5(m, surface.green) + " " + fixed5(m, surface.blue) + " ");
    for (int p = 1; p <= surface.pointCount; ++p) {
      const Vec3f& v = surface.points[std::size_t(p)];
      line(fixed5(m, v.x) + " " + fixed5(m, v.y) + " " + fixed5(m, v.z));
    }
    if (m.colourCount > 0) {
      line("");
      line("colorset");
      for (int c = 1; c <= m.colourCount; ++c) {
        const Vec3f& v = m.colours[std::size_t(c)];
        line(fixed5(m, v.x) + " " + fixed5(m, v.y) + " " + fixed5(m, v.z));
      }
    }
    line("");
    line("coordindex");
    for (int p = 1; p <= surface.polygonCount; ++p)
      line(indexRow(surface.vertexIndex[std::size_t(p)], surface.vertexCount[std::size_t(p)]));
    line("");
    line("colorindex");
    for (int r = 1; r <= m.colourIndexRows; ++r)
      line(indexRow(m.colourIndex[std::size_t(r)], m.colourIndexCount[std::size_t(r)]));
    if (m.colourCount > 0) {
      line("");
      line("text");
      line(m.scaleLow + " " + m.scaleHigh);
    }
  }

  // The suite's save: beside the target (the file a link names) and renamed over it, so a
  // failed write leaves the old file whole.
  model::WriteFileReplacing(path.string(), text);
}

}  // namespace viewer

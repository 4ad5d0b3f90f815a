/*
 * Reads an orbital-coefficient file into one flat array of values and cuts single orbitals out of
 * it. The reader does not know how many functions an orbital has, so the caller supplies that
 * number when it asks for an orbital.
 */
#include "analysis/cubegen/coefficient_file.h"

#include <stdexcept>

#include "fileio/text_fields.h"
#include "model/run_time_text.h"

namespace cubegen {

namespace {

bool isBlank(const std::string& s) {
  return model::Trim(s).empty();
}

}  // namespace

std::vector<double> CoefficientFile::orbital(int orbital, int rows) const {
  if (orbital < 1 || rows < 1 || orbital > orbitalCount(rows))
    throw std::runtime_error("orbital " + std::to_string(orbital) + " is not among the " +
                             std::to_string(orbitalCount(rows)) + " orbitals of the file");
  // With 25 rows, orbital 3 starts at value 50. The cast comes before the product so that it is
  // formed in the wider type.
  const auto first = values.begin() + static_cast<std::ptrdiff_t>(orbital - 1) * rows;
  return {first, first + rows};
}

CoefficientFile readCoefficientFile(const std::string& path) {
  fileio::LineSource in(path);
  CoefficientFile f;
  f.basisLabel = model::Trim(in.require("the basis label"));
  for (int i = 0; i < 3; ++i) (void)in.require("the head lines");
  for (;;) {
    const std::string line = in.require("an atom line or 99");
    if (model::Trim(line) == "99") break;
    qm::PlotAtom a;
    a.element =
        in.elementNumber(model::Trim(line.substr(0, std::min<std::size_t>(2, line.size()))));
    if (line.size() < 40) in.fail("an atom line of 40 columns", fileio::quotedText(line));
    a.x = in.real(model::Trim(line.substr(10, 10)), "an x coordinate");
    a.y = in.real(model::Trim(line.substr(20, 10)), "a y coordinate");
    a.z = in.real(model::Trim(line.substr(30, 10)), "a z coordinate");
    f.atoms.push_back(a);
  }
  for (std::string line; in.next(line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isBlank(line)) break;
    // Fixed 10-column fields: a value of 100 or more would touch its neighbour.
    if (line.size() % 10 != 0 || line.size() > 80) break;
    // Values are collected per line and appended only once every field has passed, so a trailer
    // line that begins with numbers leaves nothing behind.
    std::vector<double> row;
    bool numbers = true;
    for (std::size_t at = 0; at < line.size() && numbers; at += 10) {
      const std::string field = model::Trim(line.substr(at, 10));
      // A field that is empty or has no decimal point marks the line as trailer text and ends the
      // reading quietly; one with a point must parse as a number.
      numbers = !field.empty() && field.find('.') != std::string::npos;
      if (numbers) row.push_back(in.real(field, "a coefficient"));
    }
    if (!numbers) break;
    f.values.insert(f.values.end(), row.begin(), row.end());
  }
  return f;
}

}  // namespace cubegen

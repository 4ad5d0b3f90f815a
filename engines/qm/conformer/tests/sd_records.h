// SD records as the conformer generator writes them: a two-atom molecule titled "confN" with
// an "<energy>" data item, for the selection and search tests.
#pragma once

#include <string>
#include <vector>

namespace qm::conformer::testing {

inline std::string sdRecord(const std::string& title, const std::string& energy,
                            bool withEnergy = true) {
  std::string r = title +
                  "\n     RDKit          3D\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                  "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                  "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                  "  1  2  1  0\nM  END\n";
  if (withEnergy) r += ">  <energy>  (1) \n" + energy + "\n\n";
  return r + "$$$$\n";
}

inline std::string sdFile(const std::vector<std::string>& energies) {
  std::string text;
  for (std::size_t i = 0; i < energies.size(); ++i)
    text += sdRecord("conf" + std::to_string(i + 1), energies[i]);
  return text;
}

// The titles of the records in order.
inline std::vector<std::string> sdTitles(const std::string& text) {
  std::vector<std::string> titles;
  bool start = true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (start) titles.push_back(line);
    start = line == "$$$$";
    at = end + 1;
  }
  return titles;
}

}  // namespace qm::conformer::testing

// libFuzzer target for the merge of FMOutil's transcript with the answers file: the input's
// lines up to the first NUL byte are the transcript, the rest the answers. Only a crash or a
// sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fmo/fmoutil.h"

namespace {

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::string line(text.substr(start, i - start));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
      start = i + 1;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\0');
  const std::string_view transcript = text.substr(0, cut);
  const std::string_view answers =
      cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  std::size_t logged = 0;
  (void)fmo::FilterFMOutilTranscript(lines(transcript), lines(answers),
                                     [&logged](const std::string& t) { logged += t.size(); });
  return 0;
}

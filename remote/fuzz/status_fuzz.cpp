// libFuzzer target for the answers the program reads a job id from: the site client's status
// file (its first line "JobID=N") and the batch systems' submit output. Whatever they say,
// an id taken from them is a job id or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "remote/job_submit.h"
#include "remote/shell_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  const std::string st = remote::StJobId(lines.front());
  const std::string submitted = remote::JobIdInSubmitOutput(lines);
  for (const std::string* id : {&st, &submitted})
    if (!id->empty() && !remote::IsJobId(*id)) std::abort();
  return 0;
}

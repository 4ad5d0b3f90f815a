// libFuzzer target for the profile file (QV_FUZZ_HOST_KEYS=0) or the host-key list (1): the
// input's lines are read; what reads must also write and read back the same. Any outcome
// but a crash, a sanitizer report or a broken round trip is fine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/parse_error.h"
#include "remote/host_keys.h"
#include "remote/server_profiles.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

void profiles(const std::vector<std::string>& lines) {
  std::vector<remote::ServerProfile> read;
  try {
    read = remote::ParseServerProfiles(lines, "fuzz.ini");
  } catch (const model::ParseError&) {
    return;
  }
  for (const auto& p : read) {
    std::string line;
    try {
      line = remote::ServerProfileLine(p);
    } catch (const std::invalid_argument&) {
      continue;
    }
    const auto again = remote::ParseServerProfiles({line}, "fuzz.ini");
    if (again.size() != 1 || again[0].Name != p.Name || again[0].Method != p.Method ||
        again[0].RemoteDir != p.RemoteDir || again[0].Hostname != p.Hostname)
      std::abort();
  }
}

void hostKeys(const std::vector<std::string>& lines) {
  try {
    const auto list = remote::HostKeyList::parse(lines, "fuzz.ini");
    for (const auto& key : list.keys())
      if (list.find(key.host, key.port) != key.fingerprint) std::abort();
  } catch (const model::ParseError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = linesOf(std::string(reinterpret_cast<const char*>(data), size));
  if (QV_FUZZ_HOST_KEYS) {
    hostKeys(lines);
  } else {
    profiles(lines);
  }
  return 0;
}

// What the fuzz targets of the readers share: the tables and the element data installed once
// with messages muted, each input in memory (and in a file of the process's own for readers
// that need one), and a fresh store for each input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fileio/animation_source.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/read_input.h"
#include "registry/registry.h"

namespace registry::fuzz {

// The readers ask the installed tables and the element table; messages and log lines are
// expected for bad input and go nowhere. Runs once per process.
inline void setUpOnce(const char* elementFile) {
  static bool done = false;
  if (done) return;
  done = true;
  installRegistry();
  fileio::loadParam(elementFile, fileio::LoadAll);
  model::messageHandlers().add([](const std::string&) {});
  model::debugLogHandlers().add([](const std::string&) {});
}

// A file in the folder the fuzzer runs in (scripts/fuzz.sh: the fuzz build folder), one per
// target and process ("qv_fuzz_gamess_123.input"); libFuzzer ends without running exit
// handlers, so nothing else could remove it.
inline std::string fuzzFile(const char* target, const std::string& suffix) {
  return (std::filesystem::current_path() /
          ("qv_fuzz_" + std::string(target) + "_" + std::to_string(::getpid()) + suffix))
      .string();
}

// One input of an engine target: its bytes under the name of the target's file, read from
// memory by the readers that take text; `file()` writes them to that file first for the
// readers that need the file itself (the animation imports, which come back to it for each
// frame, and the rewrites of one file into another).
class Input {
 public:
  Input(const char* target, std::string_view text)
      : m_path(fuzzFile(target, ".input")), m_text(text) {}
  model::ReadInput text() const { return model::ReadInput::ofText(m_path, m_text); }
  std::string_view bytes() const { return m_text; }
  const std::string& file() const {
    if (!m_written) {
      std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
      out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
      m_written = true;
    }
    return m_path;
  }

 private:
  std::string m_path;
  std::string_view m_text;
  mutable bool m_written = false;
};

// One input of an engine target, read by `read` into an empty store, and the animation source
// cleared afterwards.
template <class Read>
int readInput(const char* target, const std::uint8_t* data, std::size_t size, Read read) {
  setUpOnce(QV_ELEMENT_FILE);
  const Input input(target, std::string_view(reinterpret_cast<const char*>(data), size));
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  try {
    read(input);
  } catch (const std::exception&) {
    // Bad input is reported by an exception; only crashes and sanitizer reports count.
  }
  fileio::animationSource() = fileio::AnimationSource{};
  return 0;
}

}  // namespace registry::fuzz

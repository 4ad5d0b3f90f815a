// What the fuzz targets of the readers share: the tables and the element data installed once
// with messages muted, an input file of the process's own, and a fresh store for each input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fileio/animation_source.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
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

// One input of an engine target: written to the target's file, read by `read` into an empty
// store, and the animation source cleared afterwards.
template <class Read>
int readInput(const char* target, const std::uint8_t* data, std::size_t size, Read read) {
  setUpOnce(QV_ELEMENT_FILE);
  const std::string path = fuzzFile(target, ".input");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  try {
    read(path);
  } catch (const std::exception&) {
    // Bad input is reported by an exception; only crashes and sanitizer reports count.
  }
  fileio::animationSource() = fileio::AnimationSource{};
  return 0;
}

}  // namespace registry::fuzz

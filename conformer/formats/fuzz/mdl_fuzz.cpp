// libFuzzer target for vorlune's MDL reader: the input is read record by record, and what
// it yields is written in both versions and read again. Any outcome but a crash or a
// sanitizer report is fine.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reports of bad records are expected; they go nowhere.
  static std::ostringstream sink;
  static bool quiet = (std::cerr.rdbuf(sink.rdbuf()), true);
  (void)quiet;
  sink.str({});
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  conformer::formats::MDLFormat& format = conformer::formats::MDLFormat::instance();
  format.detect(in);
  for (int record = 0; record < 64 && in; ++record) {
    auto m = format.read(in);
    if (!m || m->getNumberOfAtoms() > 200) continue;
    for (conformer::formats::MDLFormat* writer :
         {&format, static_cast<conformer::formats::MDLFormat*>(
                       &conformer::formats::MDLFormatV3::instance())}) {
      std::stringstream text;
      writer->write(m.get(), text);
      format.read(text);
    }
  }
  return 0;
}

// libFuzzer target for one of vorlune's coordinate formats, chosen at build time by
// QV_FUZZ_FORMAT (the class name): the input is read record by record, and what it yields
// is written and read again. Any outcome but a crash or a sanitizer report is fine.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "conformer/formats/g98_format.h"
#include "conformer/formats/kbf_format.h"
#include "conformer/formats/mol2_format.h"
#include "conformer/formats/pdb_format.h"
#include "conformer/formats/xyz_format.h"
#include "conformer/model/molecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& format = conformer::formats::QV_FUZZ_FORMAT::instance();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  format.detect(in);
  for (int record = 0; record < 64 && in; ++record) {
    auto m = format.read(in);
    if (!m || m->getNumberOfAtoms() > 200) continue;
    std::stringstream text;
    format.write(m.get(), text);
    format.read(text);
  }
  return 0;
}

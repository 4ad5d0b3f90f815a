// libFuzzer target for one GROMACS reader, chosen by QV_FUZZ_FILE (gro, top, mdp, trr, ndx):
// the input becomes a file of that kind and goes through the reader as the windows call it.
// Any outcome but a crash or a sanitizer report is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gro_top.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/trr_file.h"
#include "model/messages.h"

namespace {

const std::string& inputPath() {
  static const std::string path =
      (std::filesystem::current_path() /
       ("qv_fuzz_input_" + std::to_string(::getpid()) + "." + QV_FUZZ_FILE))
          .string();
  return path;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  model::messageHandlers().add([](const std::string&) {});
}

void readInput(const std::string& kind, const std::string& path) {
  if (kind == "gro") {
    const gromacs::TGro gro = gromacs::TGro::Create(path);
    for (int i = 0; i < gro.GetNatom(); ++i) (void)gro.GetIAtm(i);
    (void)gro.GetNmol();
  } else if (kind == "top") {
    const gromacs::TGroTop top = gromacs::TGroTop::Create(path);
    for (int n = 0; n <= 3; ++n) {
      (void)top.GetInvolvedAtomsAtomtype(n);
      (void)top.GetInvolvedAtomsBond(n);
      (void)top.GetInvolvedAtomsDihedral(n);
    }
    for (std::size_t m = 0; m < top.GroTopMol.size(); ++m)
      (void)top.GetMoleculetype(static_cast<int>(m));
  } else if (kind == "mdp") {
    try {
      (void)gromacs::ReadMdpFile(path);
    } catch (const model::ParseError&) {
    }
  } else if (kind == "trr") {
    (void)gromacs::readTrrFile(path, 27);  // the seed's argon
  } else if (kind == "ndx") {
    try {
      (void)gromacs::TGromacs::FindGroups(path);
    } catch (const std::exception&) {
      // Bad input is reported by an exception; only crashes and sanitizer reports count.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUp();
  {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  readInput(QV_FUZZ_FILE, inputPath());
  return 0;
}

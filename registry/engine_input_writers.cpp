#include "registry/engine_input_writers.h"

#include <map>

#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/gamess/gamess_input_writer.h"

namespace registry {

namespace {

// The writers that take the settings as they are.
EngineInputWriter plain(void (*write)(const fileio::MoleculeData&, const qm::QmInputSettings&,
                                      const std::string&)) {
  return [write](const EngineInput& in, const std::string& path) {
    write(in.molecule, in.settings, path);
  };
}

// A GAMESS input holds Cartesian atoms, or the Z-matrix under COORD=ZMTMPC.
void writeGamess(const EngineInput& in, const std::string& path) {
  if (!in.settings.cartesian) {
    qm::writeGamessZmatrixInput(in.molecule, in.settings, path);
    return;
  }
  qm::gamess::writeGamessInput(
      in.molecule, {.head = in.settings.head, .tail = in.settings.tail, .allAtoms = in.allAtoms},
      path);
}

// A .cnd file has its atoms in Cartesian coordinates and no tail.
void writeCndos(const EngineInput& in, const std::string& path) {
  qm::cndos::writeCndosInput(in.molecule, {.head = in.settings.head}, path);
}

const std::map<std::string, EngineInputWriter>& writers() {
  static const std::map<std::string, EngineInputWriter> table = {
      {"mopac-input", plain(qm::writeMopacInput)},
      // The Save tool button writes an archive as a MOPAC input.
      {"mopac-archive", plain(qm::writeMopacInput)},
      {"mosf-input", plain(qm::writeMosfInput)},
      {"gaussian-input", plain(qm::writeGaussianInput)},
      {"nwchem-input", plain(qm::writeNwchemInput)},
      {"qchem-input", plain(qm::writeQchemInput)},
      {"gamess-input", writeGamess},
      {"cndos-input", writeCndos},
  };
  return table;
}

}  // namespace

const EngineInputWriter* engineInputWriter(const std::string& formatId) {
  const auto found = writers().find(formatId);
  return found == writers().end() ? nullptr : &found->second;
}

}  // namespace registry

#include "tools/orbital/ravik.h"

#include <deque>
#include <system_error>
#include <vector>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/fortran_unit.h"
#include "tools/orbital/pairing.h"
#include "tools/orbital/pio_orbitals.h"
#include "tools/orbital/ravik_exit_status.h"
#include "tools/orbital/ravik_input.h"

namespace orbital {

namespace {

void removePioFiles(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove(folder / "pio.fraga", ignored);
  std::filesystem::remove(folder / "pio.fragb", ignored);
}

}  // namespace

int runRavik(const std::filesystem::path& folder) {
  // The batches copy pio.fraga and pio.fragb after every run: those of an earlier run must
  // not pass for this one's when it stops early or its input is refused. A file that cannot
  // be written is no such end: then every old output stays as it was.
  std::deque<grid::OutputUnit> results;
  try {
    grid::InputUnit inp(5, folder / "pio.inp", true);
    grid::OutputUnit out(6, folder / "pio.out");
    try {
      writeBanner(out);
      AnalysisState st = input(inp, folder, out);
      space(st);
      Pairing p = prpltn(st);
      // Switch 0, not 1, asks for the canonical populations.
      if (st.canonicalSwitch == 0) popltn(st, p, PopulationOrbitals::Canonical, out);
      pair(st, p, out);
      check(st, p);
      trns(st, p, folder, out, results);
      localn(st, out);
      popltn(st, p, PopulationOrbitals::Paired, out);
      static const grid::Layout jobOver("(//'JOB OVER')");
      out.write(jobOver, {});
      // The report and the orbital files replace the old ones together, once all are whole.
      std::vector<grid::OutputUnit*> all{&out};
      for (grid::OutputUnit& unit : results) all.push_back(&unit);
      grid::closeUnits(all);
    } catch (const grid::StopRequest& stop) {
      // The report so far stays readable; only the orbital files, now incomplete, go.
      for (grid::OutputUnit& unit : results) unit.discard();
      removePioFiles(folder);
      out.close();
      // A status keeps only 8 bits, so stop 300 leaves under a status of its own; the text
      // still says STOP 300.
      if (stop.code() == kPairingStop)
        throw grid::StopRequest(static_cast<int>(RavikExit::PairingStopped), false, "STOP 300");
      throw;
    } catch (const grid::UnitWriteError&) {
      throw;
    } catch (...) {
      // A refused input: the report so far stands in the old one's place, the orbital files go.
      for (grid::OutputUnit& unit : results) unit.discard();
      removePioFiles(folder);
      try {
        out.close();
      } catch (const grid::UnitError&) {
        // The refusal is what the run reports, not this.
      }
      throw;
    }
  } catch (const grid::StopRequest&) {
    throw;
  } catch (const grid::UnitWriteError&) {
    throw;
  } catch (...) {
    removePioFiles(folder);
    throw;
  }
  return static_cast<int>(RavikExit::JobOver);
}

std::string ravikUsage() {
  std::string text =
      "usage: ravik\n"
      "Paired-interacting-orbital analysis of fragments A and B. Takes no arguments and reads\n"
      "nothing on standard input: run it in the working folder, which holds pio.inp, pio.ovl,\n"
      "pio.den, pio.lcaa, pio.egna, pio.lcab and pio.egnb. Writes pio.out, pio.fraga and\n"
      "pio.fragb there.\n"
      "Exit status:\n";
  // The meanings are those a reader of the status shows, so the two cannot drift apart.
  for (RavikExit e : {RavikExit::JobOver, RavikExit::BadCall, RavikExit::RunTimeError,
                      RavikExit::PairingStopped}) {
    const int status = static_cast<int>(e);
    text += "  " + std::to_string(status) + "  " + std::string(ravikExitMeaning(status)) + "\n";
  }
  return text;
}

}  // namespace orbital

#!/usr/bin/env bash
# The main job: the suite's own work on the bundled examples, as a short report. MOPAC runs
# on aspirin through the main program's batch mode, vorlune makes conformers of a few SMILES,
# and the main view draws the molecule into a picture; each result is read back by the
# suite's own readers (qvreport). With a display the main window opens on the molecule last.
# A step that fails is named and the job goes on; the status is then 1. An engine that is not
# installed is only named.
#   main-job.sh [PROGRAM_FOLDER [TOOLS_FOLDER [RESULT_FOLDER]]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prog="${1:-$root/build/quorvalen}"
tools="${2:-$root/build/release/tools}"
out="${3:-$root/build/main-job}"
report="$tools/qvreport"
rm -rf "$out"
mkdir -p "$out"
cp "$root/examples/aspirin.mol2" "$root/examples/molecules.smi" "$out/"
echo "Quorvalen main job; results in $out"
status=0

# MOPAC: the input written by the main program's writer, run by its batch mode "-mopac1".
molecule="$out/aspirin.mol2"
if command -v mopac > /dev/null; then
  if "$report" mopac-input "$prog" "$out/aspirin.mol2" "$out/aspirin.mop" "PM7" \
       > "$out/mopac-input.log" 2>&1 &&
     QT_QPA_PLATFORM=offscreen "$prog/quorvalen" "$out/aspirin.mop" -mopac1 -y \
       > "$out/mopac-run.log" 2>&1 && [ -f "$out/aspirin.arc" ]; then
    echo "MOPAC (PM7) on aspirin: heat of formation $("$report" heat "$out/aspirin.arc")"
    molecule="$out/aspirin.arc"
  else
    echo "MOPAC on aspirin failed; see $out/mopac-input.log and $out/mopac-run.log"
    status=1
  fi
else
  echo "MOPAC is not installed: the MOPAC run is left out"
fi

# vorlune: distance-geometry conformers, minimised with MMFF94.
if [ -x "$prog/vorlune" ]; then
  if "$prog/vorlune" -c 10 --noGA --randomSeed 51277 "$out/molecules.smi" \
       "$out/conformers.sdf" > "$out/vorlune.log" 2>&1; then
    echo "vorlune on $(grep -c . "$out/molecules.smi") SMILES:" \
         "$("$report" conformers "$out/conformers.sdf")"
  else
    echo "vorlune failed; see $out/vorlune.log"
    status=1
  fi
else
  echo "vorlune is not built: the conformer run is left out"
fi

# The main view's picture of the molecule.
if picture="$("$report" picture "$prog" "$molecule" "$out/aspirin.png")"; then
  echo "Main view of $(basename "$molecule"): $picture"
else
  echo "The main view's picture of $(basename "$molecule") failed"
  status=1
fi

# With a display, the main program's window opens last and stays after the script ends.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$prog/quorvalen" ]; then
  echo "Opening the main window on $molecule"
  (cd "$prog" && setsid ./quorvalen "$molecule" > /dev/null 2>&1 &)
fi
exit "$status"

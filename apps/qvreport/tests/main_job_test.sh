#!/usr/bin/env bash
# The README's main job, headless: it ends with status 0 and prints the heat of formation,
# the conformers and the picture's path, and the picture shows the molecule. With "window"
# it opens the main window on the bundled molecule under Xvfb and looks for its atoms there.
#   main_job_test.sh SOURCE_ROOT PROGRAM_FOLDER TOOLS_FOLDER [window]
set -euo pipefail
src="$1" prog="$2" tools="$3" mode="${4:-headless}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A runtime and a temporary folder of the run's own: the main program is one instance per user,
# and a second start hands its file to the first, so another quorvalen of this user (another
# run of the suite, the user's own window) would otherwise take the molecule.
mkdir -m 0700 "$work/runtime" "$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"

# Pixels of the oxygen red of the element table: the molecule is drawn.
red_pixels() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
print(sum(1 for r, g, b in image.getdata() if r > 200 and g < 60 and b < 60))
PY
}

if [ "$mode" = window ]; then
  cat > "$work/look.sh" <<SH
#!/usr/bin/env bash
# Qt's platform messages go to the log too, which a failed start shows.
cd "$prog" && env -u QT_QPA_PLATFORM QT_LOGGING_RULES="qt.qpa.*=true" \
  ./quorvalen "$src/examples/aspirin.mol2" > "$work/window.log" 2>&1 &
# Until the molecule is on the screen; the bound (two minutes, for a loaded machine) only ends
# a start that failed.
for _ in \$(seq 240); do
  sleep 0.5
  /usr/bin/python3 -c 'from PIL import ImageGrab; ImageGrab.grab(xdisplay="").save("$work/screen.png")'
  [ "\$(bash -c 'source "$work/red.sh"; red_pixels "$work/screen.png"')" -gt 50 ] && break
done
kill %1
SH
  declare -f red_pixels > "$work/red.sh"
  # A display of the test's own, from :100 up: Xvfb refuses a number another X server holds
  # (its lock file), so two runs at once never share one, and the low numbers that other
  # programs probe without DISPLAY (mdrun's hardware probe opens :0) stay out of it.
  number=""
  for n in $(seq 100 199); do
    Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp 2> "$work/xvfb.log" &
    xvfb=$!
    # Ours once its socket is there and its lock file names it: a socket of another server that
    # holds the number (ours then ends) is not taken for ours.
    owns() { [ -S "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2> /dev/null)" = "$xvfb" ]; }
    while kill -0 "$xvfb" 2> /dev/null && ! owns; do sleep 0.1; done
    if kill -0 "$xvfb" 2> /dev/null && owns; then number="$n"; break; fi
  done
  [ -n "$number" ] || { cat "$work/xvfb.log"; exit 1; }
  HOME="$work" DISPLAY=":$number" bash "$work/look.sh" || true
  kill "$xvfb"
  wait "$xvfb" 2> /dev/null || true
  count="$(red_pixels "$work/screen.png")"
  echo "red pixels on the screen: $count"
  if [ "$count" -le 50 ]; then
    echo "the window's output:"
    cat "$work/window.log"
    echo "the display's output:"
    cat "$work/xvfb.log"
    exit 1
  fi
  exit 0
fi

HOME="$work" env -u DISPLAY -u WAYLAND_DISPLAY \
  bash "$src/scripts/main-job.sh" "$prog" "$tools" "$work/out" > "$work/report.txt" 2>&1 || {
  cat "$work/report.txt"; exit 1; }
cat "$work/report.txt"
grep -q "heat of formation -[0-9.]* KCAL/MOL" "$work/report.txt"
if [ -x "$prog/vorlune" ]; then grep -q "conformers, lowest MMFF94 energy" "$work/report.txt"; fi
grep -q "Main view of aspirin.arc: $work/out/aspirin.png" "$work/report.txt"
count="$(red_pixels "$work/out/aspirin.png")"
echo "red pixels in the picture: $count"
[ "$count" -gt 50 ]

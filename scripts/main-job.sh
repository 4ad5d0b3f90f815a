#!/usr/bin/env bash
# The main job: the suite's programs on the bundled example, with their result printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prog="${1:-$root/build/quorvalen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/examples/crlf-sample.txt" "$work/sample.txt"
"$prog/lunebrin" "$work/sample.txt" "$work/sample.txt.new"
"$prog/lommerin" "$work/tee.log" < "$work/sample.txt.new"
echo  # the sample's last line has no line end
# dastrel names the point group of ammonia, given as the point-group window writes it; the
# element file is the program folder's when one is shipped, else the example's.
elements="$prog/atoms.xjx"
[ -f "$elements" ] || elements="$root/examples/atoms.xjx"
{ printf '# Path\r\n%s\r\n' "$elements"; cat "$root/examples/ammonia-pgain.txt"; } > "$work/pgain.txt"
"$prog/dastrel" "$work/pgain.txt" "$work/pgaout.txt"
tr -d '\r' < "$work/pgaout.txt"
# With a display, the main program's window opens last and stays after the script ends.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$prog/quorvalen" ]; then
  echo "Starting the main window: $prog/quorvalen"
  (cd "$prog" && setsid ./quorvalen > /dev/null 2>&1 &)
fi

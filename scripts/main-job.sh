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

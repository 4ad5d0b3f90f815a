#!/usr/bin/env bash
# clang-tidy with the tree's .clang-tidy over C++ sources of the suite's libraries and programs.
#   tidy.sh [FILE ...]   the given sources; without any, those changed against main (committed
#                        or not), or every source when there is no git history to compare with
# The compile commands are the user's build's (build/release, configured by scripts/build.sh if
# it is not yet). A finding prints as "file:line:column: warning: … [check]" and fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
cd "$root"
if [ ! -f "$build/compile_commands.json" ]; then
  "$root/scripts/build.sh" -DQUORVALEN_BUILD_TESTS=ON
fi
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed (Debian package clang-tidy)"; exit 2; }
files=()
if [ "$#" -gt 0 ]; then
  files=("$@")
elif git rev-parse --verify -q main >/dev/null 2>&1; then
  base="$(git merge-base HEAD main)"
  while IFS= read -r f; do files+=("$f"); done < <(
    { git diff --name-only "$base" -- '*.cpp'; git ls-files --others --exclude-standard -- '*.cpp'; } |
      sort -u)
else
  while IFS= read -r f; do files+=("$f"); done < <(
    /usr/bin/python3 -c 'import json,sys
for e in json.load(open(sys.argv[1])):
    f = e["file"]
    if f.endswith(".cpp") and "/build/" not in f: print(f)' "$build/compile_commands.json")
fi
# Test programs are compiled a few sources at a time as one, so only the libraries' and
# programs' sources have compile commands of their own; the rest are passed over, named.
known="$(mktemp)"
trap 'rm -f "$known"' EXIT
/usr/bin/python3 -c 'import json,sys
for e in json.load(open(sys.argv[1])): print(e["file"])' "$build/compile_commands.json" >"$known"
chosen=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  path="$(realpath "$f")"
  if grep -qxF "$path" "$known"; then chosen+=("$path"); else echo "tidy: no compile command of its own: $f"; fi
done
if [ "${#chosen[@]}" -eq 0 ]; then
  echo "tidy: no source to look at"
  exit 0
fi
echo "tidy: ${#chosen[@]} sources"
out="$(mktemp)"
trap 'rm -f "$known" "$out"' EXIT
# GCC's own warning options are unknown to clang; they are not findings.
printf '%s\n' "${chosen[@]}" |
  xargs -d "\n" -P "$(nproc)" -n 8 clang-tidy -p "$build" --config-file="$root/.clang-tidy" --quiet \
    --extra-arg=-Wno-unknown-warning-option 2>/dev/null >"$out" || true
if grep -q ': warning: \|: error: ' "$out"; then
  cat "$out"
  echo "tidy: $(grep -c ': warning: \|: error: ' "$out") findings"
  exit 1
fi
echo "tidy: no findings"

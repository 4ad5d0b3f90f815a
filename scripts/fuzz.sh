#!/usr/bin/env bash
# Builds the readers' libFuzzer targets with clang (only they and the libraries they link)
# and runs each for a while, starting from its seed files. A finding (a crash, a sanitizer
# report or a leak) ends the script with a failure; libFuzzer leaves the input that caused it
# as crash-* or leak-* in build/fuzz/findings.
# Usage: scripts/fuzz.sh [seconds per target, default 30] [target ...]
# QUORVALEN_FUZZ_SEED fixes libFuzzer's random seed (CI does, so that its runs repeat).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="$root/build/fuzz"

# One line per target: its name, the folder of its seed files (from the source root) and
# the pattern the seeds match there. A library adds its own targets here, built by its
# CMakeLists.txt when QUORVALEN_FUZZ is on.
targets=(
  "fileio_fuzz_mol2         fileio/fuzz/seeds  *.mol2"
  "fileio_fuzz_sdf          fileio/fuzz/seeds  *.sdf"
  "fileio_fuzz_pdb          fileio/fuzz/seeds  *.pdb"
  "fileio_fuzz_xyz          fileio/fuzz/seeds  *.xyz"
  "fileio_fuzz_gjf          fileio/fuzz/seeds  *.gjf"
  "fileio_fuzz_mop          fileio/fuzz/seeds  *.mop"
  "fileio_fuzz_xjx          fileio/fuzz/seeds  *.xjx"
  "fileio_fuzz_xjy          fileio/fuzz/seeds  *.xjy"
  "fileio_fuzz_inp          fileio/fuzz/seeds  *.inp"
  "fileio_fuzz_sdf_frames   fileio/fuzz/seeds  *.sdf"
  "fileio_fuzz_mol2_frames  fileio/fuzz/seeds  *.mol2"
  "conformer_fuzz_mdl       conformer/formats/fuzz/seeds  *.sdf"
  "conformer_fuzz_smiles    conformer/formats/fuzz/seeds  *.smi"
  "conformer_fuzz_smarts    conformer/formats/fuzz/seeds  *.smarts"
  "conformer_fuzz_parameters  conformer/forcefield/tests/data  *.mff"
)

selected=("$@")
chosen=()
for entry in "${targets[@]}"; do
  read -r name _ _ <<<"$entry"
  if [ ${#selected[@]} -eq 0 ] || [[ " ${selected[*]} " == *" $name "* ]]; then
    chosen+=("$entry")
  fi
done
names=()
for entry in "${chosen[@]}"; do
  read -r name _ _ <<<"$entry"
  names+=("$name")
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORVALEN_SANITIZE=ON -DQUORVALEN_FUZZ=ON -DQUORVALEN_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

mkdir -p "$build/findings"
seed=()
if [ -n "${QUORVALEN_FUZZ_SEED:-}" ]; then seed=(-seed="$QUORVALEN_FUZZ_SEED"); fi
# The targets run side by side, as many at a time as there are cores; each writes its own log
# and, on a finding, its own status file.
run_target() {
  local name="$1" program="$2" corpus="$3"
  (cd "$build/findings" && "$program" -max_total_time="$seconds" -max_len=8192 "${seed[@]}" \
     -print_final_stats=0 "$corpus" 2>"$build/findings/$name.log") ||
    echo "$name" > "$build/findings/$name.failed"
}
rm -f "$build"/findings/*.failed
running=0
for entry in "${chosen[@]}"; do
  read -r name seeds pattern <<<"$entry"
  program="$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)"
  if [ -z "$program" ]; then
    echo "fuzz: $name was not built" >&2
    exit 1
  fi
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # shellcheck disable=SC2086
  cp "$root/$seeds"/$pattern "$corpus/"
  echo "fuzz: $name for $seconds s"
  run_target "$name" "$program" "$corpus" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=0
for marker in "$build"/findings/*.failed; do
  [ -e "$marker" ] || continue
  name="$(cat "$marker")"
  tail -n 40 "$build/findings/$name.log" >&2
  echo "fuzz: $name found a fault; the input is in $build/findings" >&2
  failed=1
done
[ "$failed" -eq 0 ] || exit 1
rm -f "$build"/findings/qv_fuzz_input_*
echo "fuzz: no findings"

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
# the pattern the seeds match there, then any options of its own for libFuzzer. A library adds
# its own targets here, built by its CMakeLists.txt when QUORVALEN_FUZZ is on.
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
  "conformer_fuzz_xyz       conformer/formats/fuzz/seeds  *.xyz"
  "conformer_fuzz_pdb       conformer/formats/fuzz/seeds  *.pdb"
  "conformer_fuzz_log       conformer/formats/fuzz/seeds  *.log"
  "conformer_fuzz_kbf       conformer/formats/fuzz/seeds  *.kbf  -rss_limit_mb=2048"
  "conformer_fuzz_mol2      conformer/formats/fuzz/seeds  *.mol2"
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
for entry in "${chosen[@]}"; do
  read -r name seeds pattern options <<<"$entry"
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
  seed=()
  if [ -n "${QUORVALEN_FUZZ_SEED:-}" ]; then seed=(-seed="$QUORVALEN_FUZZ_SEED"); fi
  # shellcheck disable=SC2086
  (cd "$build/findings" && "$program" -max_total_time="$seconds" -max_len=8192 "${seed[@]}" \
     -print_final_stats=0 ${options:-} "$corpus" 2>"$build/findings/$name.log") || {
    tail -n 40 "$build/findings/$name.log" >&2
    echo "fuzz: $name found a fault; the input is in $build/findings" >&2
    exit 1
  }
done
rm -f "$build"/findings/qv_fuzz_input_*
echo "fuzz: no findings"

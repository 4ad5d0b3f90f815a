#!/usr/bin/env bash
# Builds the readers' libFuzzer targets with clang and runs each for a while (default 30 s),
# starting from the seed files of fileio/fuzz/seeds (conformer/formats/fuzz/seeds for the
# conformer generator's MDL reader). Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORVALEN_SANITIZE=ON -DQUORVALEN_FUZZ=ON -DQUORVALEN_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
cmake --build "$build" -j 3 --target fileio_fuzz_mol2 fileio_fuzz_sdf fileio_fuzz_pdb \
  fileio_fuzz_xyz fileio_fuzz_gjf fileio_fuzz_mop fileio_fuzz_xjx conformer_fuzz_mdl
for extension in mol2 sdf pdb xyz gjf mop xjx; do
  corpus="$build/corpus/$extension"
  mkdir -p "$corpus"
  cp "$root"/fileio/fuzz/seeds/*."$extension" "$corpus/" 2>/dev/null || true
  echo "fuzz: $extension for $seconds s"
  (cd "$build" && "$build/fileio/fileio_fuzz_$extension" -max_total_time="$seconds" \
     -max_len=8192 "$corpus")
done
corpus="$build/corpus/conformer_mdl"
mkdir -p "$corpus"
cp "$root"/conformer/formats/fuzz/seeds/*.sdf "$corpus/"
echo "fuzz: conformer mdl for $seconds s"
(cd "$build" && "$build/conformer/formats/conformer_fuzz_mdl" -max_total_time="$seconds" \
   -max_len=8192 "$corpus")
rm -f "$build"/qv_fuzz_input_*

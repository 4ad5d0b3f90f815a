#!/usr/bin/env bash
# Installs what is needed, builds the suite and runs the whole test suite.
# The suite, its tests and the readers' fuzz targets are built once, with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, into build/test/ (its program folder is
# build/test/quorvalen/); the optimised build of scripts/build.sh is not needed for the tests.
# Before the tests the fuzz targets run briefly (QUORVALEN_FUZZ_SECONDS each, default 2: their
# seeds and committed corpus, fuzz/corpus, then a first round of mutations; the long runs
# that grow the corpus are scripts/fuzz.sh --grow's job).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh" --tests
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Coverage instrumentation for libFuzzer costs the tests little and spares a second build of
# everything the fuzz targets link.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DQUORVALEN_SANITIZE=ON -DQUORVALEN_WERROR="$werror" -DQUORVALEN_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
cmake --build "$root/build/test" -j "$jobs"
# Each reader's fuzz target for a few seconds from its corpus; a finding fails the run.
QUORVALEN_FUZZ_BUILD="$root/build/test" QUORVALEN_FUZZ_SEED="${QUORVALEN_FUZZ_SEED:-1}" \
  "$root/scripts/fuzz.sh" "${QUORVALEN_FUZZ_SECONDS:-2}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"

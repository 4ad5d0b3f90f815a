#!/usr/bin/env bash
# Installs what is needed, builds the suite and runs the whole test suite.
#   test.sh [CTEST_ARGUMENT ...]             the tests of the user's build
#   test.sh --sanitize [CTEST_ARGUMENT ...]  the tests of a clang build with the sanitizers
#   test.sh --tidy [FILE ...]                 clang-tidy (.clang-tidy) over the given sources, or
#                                             over those changed since main (all, without git)
# By default the tests are built into the optimised GCC build of scripts/build.sh (build/release,
# program folder build/release/quorvalen/): they test the programs and libraries the user runs,
# and what scripts/run.sh built is not built again. The readers' fuzz targets are built there too
# and replay their seeds and committed corpus (fuzz/corpus) before the tests.
# With --sanitize the suite, its tests and the fuzz targets are built with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build/test/ instead, and each fuzz target
# runs for QUORVALEN_FUZZ_SECONDS (default 2) from its seeds and corpus with mutations; the long
# runs that grow the corpus are scripts/fuzz.sh --grow's job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
if [ "${1:-}" = "--tidy" ]; then
  shift
  exec "$root/scripts/tidy.sh" "$@"
fi
"$root/scripts/install-deps.sh" --tests
export QT_QPA_PLATFORM=offscreen
if [ "$sanitize" -eq 0 ]; then
  build="$root/build/release"
  "$root/scripts/build.sh" -DQUORVALEN_BUILD_TESTS=ON -DQUORVALEN_FUZZ=ON
  QUORVALEN_FUZZ_BUILD="$build" "$root/scripts/fuzz.sh" --replay
else
  build="$root/build/test"
  werror=OFF
  if [ "${CI:-}" = "true" ]; then werror=ON; fi
  # Coverage instrumentation for libFuzzer costs the tests little and spares a second build of
  # everything the fuzz targets link.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQUORVALEN_SANITIZE=ON -DQUORVALEN_WERROR="$werror" -DQUORVALEN_FUZZ=ON \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
  cmake --build "$build" -j "$jobs"
  # Each reader's fuzz target for a few seconds from its corpus; a finding fails the run.
  QUORVALEN_FUZZ_BUILD="$build" QUORVALEN_FUZZ_SEED="${QUORVALEN_FUZZ_SEED:-1}" \
    "$root/scripts/fuzz.sh" "${QUORVALEN_FUZZ_SECONDS:-2}"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
fi
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"

#!/usr/bin/env bash
# Builds the optimised suite (GCC, -O2) and installs it into the program folder build/quorvalen/.
#   build.sh [CMAKE_OPTION ...]  options for the configuration, after the suite's own
# (scripts/test.sh adds the tests and the fuzz targets to this same build this way).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
# CI builds this same configuration and treats a warning as an error.
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# The tests are off in a new build folder; once scripts/test.sh has added them they stay, so
# that switching them off again does not make ninja forget and rebuild them.
parts=()
if [ ! -f "$root/build/release/CMakeCache.txt" ]; then
  parts=(-DQUORVALEN_BUILD_TESTS=OFF -DQUORVALEN_FUZZ=OFF)
fi
CC=gcc CXX=g++ cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
      "${parts[@]}" -DQUORVALEN_WERROR="$werror" "$@"
cmake --build "$root/build/release" -j "$jobs"
cmake --install "$root/build/release" --prefix "$root/build/quorvalen" >/dev/null
echo "build: program folder is $root/build/quorvalen"

#!/usr/bin/env bash
# Builds the optimised suite and installs it into the program folder build/quorvalen/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUORVALEN_BUILD_TESTS=OFF
cmake --build "$root/build/release" -j "$jobs"
cmake --install "$root/build/release" --prefix "$root/build/quorvalen" >/dev/null
echo "build: program folder is $root/build/quorvalen"

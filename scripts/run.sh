#!/usr/bin/env bash
# Installs what is needed, builds the suite and runs its main job on the bundled example.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/main-job.sh" "$root/build/quorvalen"

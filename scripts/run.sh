#!/usr/bin/env bash
# Installs what is needed to build and run the suite (install-deps.sh without the test bed),
# builds the suite and runs its main job on the bundled examples.
# The install and build output goes to a log file; the job prints a short report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
log="$root/build/run.log"
mkdir -p "$root/build"
echo "Installing and building (log: $log) ..."
if ! { "$root/scripts/install-deps.sh" && "$root/scripts/build.sh"; } > "$log" 2>&1; then
  tail -n 20 "$log"
  echo "The install or build failed; the whole log is $log"
  exit 1
fi
"$root/scripts/main-job.sh" "$root/build/quorvalen" "$root/build/release/tools" "$root/build/main-job"

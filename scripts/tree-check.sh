#!/usr/bin/env bash
# Fails when the checkout holds anything git would report: a file a build or test run wrote into
# the source tree, or changed a tracked file. Run after the tests; the build folder is ignored.
#   tree-check.sh [CHECKOUT]
set -euo pipefail
tree="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
changed="$(git -C "$tree" status --porcelain --untracked-files=all)"
if [ -n "$changed" ]; then
  echo "tree-check: the run left these in the source tree ($tree):"
  printf '%s\n' "$changed" | sed 's/^/  /'
  exit 1
fi
echo "tree-check: the source tree is as checked out"

#!/usr/bin/env bash
# Fails when a run wrote into the data the tests read: the folder beside the checkout that holds
# the corpus of engine outputs and the MMFF94 validation suite (../shared). Tests read that data
# where it lies, and a test that opens a file of it in place through a door that writes beside
# the file (the orbital plot's scratch files) changes it under every other test reading it.
#   shared-data-check.sh --start STAMP [SHARED]   before the run: marks its start
#   shared-data-check.sh STAMP [SHARED]           after it: names what changed since
# A file created, written, renamed or given other rights after the mark has a newer status
# time; so has a folder in which an entry was created or removed, which also catches scratch
# files written and removed again during the run. Nothing is read but the file times.
set -euo pipefail
start=0
if [ "${1:-}" = "--start" ]; then
  start=1
  shift
fi
stamp="${1:?usage: shared-data-check.sh [--start] STAMP [SHARED]}"
# The check looks from inside the data folder: a mark named relative to here must still be found.
case "$stamp" in
  /*) ;;
  *) stamp="$PWD/$stamp" ;;
esac
shared="${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared}"
if [ ! -d "$shared" ]; then
  echo "shared-data-check: no data folder at $shared: nothing to watch"
  if [ "$start" -eq 1 ]; then rm -f "$stamp"; fi
  exit 0
fi
if [ "$start" -eq 1 ]; then
  mkdir -p "$(dirname "$stamp")"
  rm -f "$stamp" "$stamp.clock"
  : > "$stamp"
  # Returns once the file clock has moved past the mark, so whatever is written after this
  # carries a strictly later time, even within the clock's tick.
  until [ -n "$(find "$stamp.clock" -newer "$stamp" 2> /dev/null)" ]; do
    sleep 0.01
    touch "$stamp.clock"
  done
  rm -f "$stamp.clock"
  echo "shared-data-check: watching $shared from now"
  exit 0
fi
if [ ! -e "$stamp" ]; then
  echo "shared-data-check: no start mark $stamp (run with --start before the tests)" >&2
  exit 1
fi
# The folder itself may be a link (a worktree's ../shared): its contents are what is watched.
changed="$(cd "$shared/" && find . -mindepth 1 -cnewer "$stamp" -printf '%y %P\n' | sort)"
if [ -n "$changed" ]; then
  echo "shared-data-check: the run changed these in the data the tests read ($shared):"
  while read -r kind name; do
    if [ "$kind" = d ]; then
      echo "  $name/ (an entry was created or removed in it)"
    else
      echo "  $name"
    fi
  done <<< "$changed"
  exit 1
fi
echo "shared-data-check: the data the tests read ($shared) is as it was"

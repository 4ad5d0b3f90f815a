#!/usr/bin/env bash
# Shows that scripts/tree-check.sh fails on a checkout that a run wrote into: a small repository
# with one file a "test" left at the top, one in a folder, and a tracked file changed; then
# passes once they are gone.
#   tree_check_sample.sh CHECK_SCRIPT SAMPLE_FOLDER
set -euo pipefail
check="$1"
sample="$2"
rm -rf "$sample"
mkdir -p "$sample/engines"
cd "$sample"
git init -q .
echo "kept" > engines/kept.txt
git add engines/kept.txt
git -c user.name=sample -c user.email=sample@localhost commit -qm sample
echo "left" > for008
echo "left" > engines/mo_preplot1.txt
echo "changed" > engines/kept.txt
if out="$(bash "$check" "$sample")"; then
  echo "tree_check_sample: the check passed a tree a run wrote into:"
  echo "$out"
  exit 1
fi
for name in for008 engines/mo_preplot1.txt engines/kept.txt; do
  if ! grep -q -- " $name\$" <<< "$out"; then
    echo "tree_check_sample: $name is not named:"
    echo "$out"
    exit 1
  fi
done
rm for008 engines/mo_preplot1.txt
git checkout -q engines/kept.txt
bash "$check" "$sample"
echo "tree_check_sample: named what the run left and passed the clean tree"

#!/usr/bin/env bash
# Shows that scripts/shared-data-check.sh fails on a data folder a run wrote into: a small
# folder like ../shared, read whole without a complaint; then a new file in one folder, a
# changed file in another and scratch files written and removed again in a third are all named;
# a new mark passes again.
#   shared_data_check_sample.sh CHECK_SCRIPT SAMPLE_FOLDER
set -euo pipefail
check="$(realpath "$1")"
sample="$(realpath -m "$2")"
rm -rf "$sample"
data="$sample/shared"
mkdir -p "$data/engine-outputs/Gaussian/basic" "$data/engine-outputs/NWChem/basic" \
         "$data/engine-outputs/regression/Gaussian" "$data/mmff94-validation"
echo "log" > "$data/engine-outputs/Gaussian/basic/dvb_sp.out"
echo "out" > "$data/engine-outputs/NWChem/basic/dvb_sp_hf.out"
echo "log" > "$data/engine-outputs/regression/Gaussian/water.log"
echo "sdf" > "$data/mmff94-validation/MMFF94_dative.sdf"
# The mark named relative to the current folder, as .ci/run names it.
cd "$sample"
stamp=stamp
bash "$check" --start "$stamp" "$data"
# Reading is no change.
cat "$data"/engine-outputs/*/basic/* "$data/mmff94-validation/MMFF94_dative.sdf" > /dev/null
bash "$check" "$stamp" "$data"
echo "scratch" > "$data/engine-outputs/Gaussian/basic/for008"
echo "changed" >> "$data/mmff94-validation/MMFF94_dative.sdf"
echo "scratch" > "$data/engine-outputs/NWChem/basic/mo_preplot1.txt"
rm "$data/engine-outputs/NWChem/basic/mo_preplot1.txt"
if out="$(bash "$check" "$stamp" "$data")"; then
  echo "shared_data_check_sample: the check passed a data folder a run wrote into:"
  echo "$out"
  exit 1
fi
for name in "engine-outputs/Gaussian/basic/for008" "mmff94-validation/MMFF94_dative.sdf" \
            "engine-outputs/NWChem/basic/ (an entry was created or removed in it)"; do
  if ! grep -qxF -- "  $name" <<< "$out"; then
    echo "shared_data_check_sample: $name is not named:"
    echo "$out"
    exit 1
  fi
done
# The untouched folders are not.
if grep -q "regression" <<< "$out"; then
  echo "shared_data_check_sample: an untouched folder is named:"
  echo "$out"
  exit 1
fi
rm "$data/engine-outputs/Gaussian/basic/for008"
bash "$check" --start "$stamp" "$data"
bash "$check" "$stamp" "$data"
echo "shared_data_check_sample: named what the run wrote and passed the data left alone"

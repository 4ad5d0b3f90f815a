#!/usr/bin/env bash
# "qvreport mopac-input" with paths relative to the caller's folder: reading the structure
# must not move the working directory, and the anion's input carries its charge.
#   mopac_input_test.sh SOURCE_ROOT PROGRAM_FOLDER TOOLS_FOLDER
set -euo pipefail
src="$1" prog="$2" tools="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
# Open Babel's propanoate: the charge sits on atom 5 ("M  CHG").
cp "$src/fileio/tests/data/propanoate.sdf" "$work/in/"
cd "$work"
"$tools/qvreport" mopac-input "$prog" in/propanoate.sdf out.mop "PM7 1SCF"
# The output lands where the caller asked, not in the structure's folder.
test -f "$work/out.mop"
test ! -e "$work/in/out.mop"
head -1 out.mop | tr -d '\r' | grep -qx "PM7 1SCF CHARGE=-1" || { head -3 out.mop; exit 1; }
echo "out.mop: $(head -1 out.mop | tr -d '\r')"

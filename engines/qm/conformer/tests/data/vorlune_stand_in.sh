#!/bin/sh
# A stand-in for the conformer generator (written for the front end's tests): options, then
# the input (a structure file or a SMILES file) and the output SD file. It honours -c (the
# number of conformers) and -h, writes one record per conformer with an "<energy>" item, and
# notes each call in calls.txt beside itself. "-c 0" fails without an output file.
here=$(dirname "$0")
echo "$*" >> "$here/calls.txt"
n=1
while [ $# -gt 2 ]; do
  case "$1" in
    -c) n=$2; shift ;;
    -h) echo "vorlune stand-in: usage vorlune [options] <input> <output>"; exit 0 ;;
  esac
  shift
done
if [ "$1" = "-h" ]; then
  echo "vorlune stand-in: usage vorlune [options] <input> <output>"
  exit 0
fi
input=$1
output=$2
case "$input" in
  *.smi) echo "smiles: $(cat "$input")" >> "$here/calls.txt" ;;
  *) echo "title: $(head -n 1 "$input")" >> "$here/calls.txt" ;;
esac
echo "Stand-in generator: $n conformers"
if [ "$n" = 0 ]; then
  echo "ERROR: no conformers requested" >&2
  exit 1
fi
: > "$output"
k=1
while [ "$k" -le "$n" ]; do
  e=$(( (k * 37) % 101 ))
  printf 'conf%d\n  stand-in 3D\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n' "$k" >> "$output"
  printf '    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n' >> "$output"
  printf '    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n' >> "$output"
  printf '  1  2  1  0\nM  END\n>  <energy>  (1) \n%d.5\n\n$$$$\n' "$e" >> "$output"
  k=$((k + 1))
done

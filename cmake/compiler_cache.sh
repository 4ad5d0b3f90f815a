#!/usr/bin/env bash
# The compiler launcher: runs each compile through ccache, but makes a precompiled header itself
# and writes NAME.sum beside it, which ccache then hashes in place of the image
# (pch_external_checksum). A clang or GCC image holds the absolute paths of its build folder, so
# without the .sum every clone and worktree would key the objects compiled against it apart and
# compile them all again. The .sum stands for everything the image is made of: the compiler, its
# arguments and every header the image read (the depfile lists them), each with its content, all
# paths taken relative to CCACHE_BASEDIR. When it cannot be made it is removed, and ccache then
# hashes the image itself, as it would without it. ccache takes paths below CCACHE_BASEDIR as
# relative ones everywhere but behind -Xclang, where CMake names the precompiled header's own
# header: such paths are made relative here, to the folder the compile runs in.
#   compiler_cache.sh CCACHE COMPILER ARGUMENT...
set -u
ccache="$1"
shift
base="${CCACHE_BASEDIR:-}"
if [ -n "$base" ]; then
  arguments=()
  for argument in "$@"; do
    case "$argument" in
      "$base"/*) arguments+=("$(realpath -m --relative-to=. "$argument")") ;;
      *) arguments+=("$argument") ;;
    esac
  done
  set -- "${arguments[@]}"
fi
output=""
depfile=""
previous=""
for argument in "$@"; do
  case "$previous" in
    -o) output="$argument" ;;
    -MF) depfile="$argument" ;;
  esac
  previous="$argument"
done

case "$output" in
  *.pch | *.gch) ;;
  *) exec "$ccache" "$@" ;;
esac
# The image itself is always made here: it names the headers it was made from by their absolute
# paths, and the compiler refuses one whose headers are not where it says.
"$@" || exit $?
sum="$output.sum"
relative() { sed "s|${base:-/nonexistent}|@|g"; }
if [ -n "$depfile" ] && [ -f "$depfile" ] && {
  "$1" --version
  printf '%s\n' "$@" | relative
  # The depfile: "target: header header \" lines; the target itself is not an input.
  sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr ' ' '\n' | grep -v '^$' |
    while read -r header; do
      printf '%s\n' "$header" | relative
      sha256sum < "$header" || exit 1
    done
} > "$sum.tmp" 2> /dev/null; then
  sha256sum < "$sum.tmp" > "$sum"
  rm -f "$sum.tmp"
else
  rm -f "$sum" "$sum.tmp"
fi
exit 0

#!/usr/bin/env bash
# Builds the fuzz targets with every library instrumented and runs one for a given time.
# Usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   TARGET: engine_open, filter_parser, richedit_stream or richedit_rtf; SECONDS: 600.
# New inputs go to build-fuzz/corpus/TARGET; the saved ones under fuzz/corpus/TARGET are
# read as well. Inputs that fail are written as build-fuzz/crash-* and the run stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
dir=${SCRIVORA_FUZZ_BUILD:-$root/build-fuzz}

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" "${generator[@]}" -DSCRIVORA_FUZZ=ON \
    -DSCRIVORA_TESTS=OFF -DSCRIVORA_BENCH=OFF >&2
fi
jobs=$(nproc); if [ "$jobs" -gt 8 ]; then jobs=8; fi
cmake --build "$dir" --parallel "$jobs" --target "$target" >&2
mkdir -p "$dir/corpus/$target"
cd "$dir"
export QT_QPA_PLATFORM=offscreen
# Fontconfig keeps its caches until exit; that is no leak of ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/cmake/qt-lsan.supp}
exec nice "$dir/bin/$target" -max_total_time="$seconds" -print_final_stats=1 "$@" \
  "$dir/corpus/$target" "$root/fuzz/corpus/$target"

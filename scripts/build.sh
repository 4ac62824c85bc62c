#!/usr/bin/env bash
# Configures and builds the project. Usage: scripts/build.sh [--sanitize] [BUILD_DIR]
# Shared by run.sh and test.sh; prints the build folder on its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=OFF
dir=""
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON ;;
    *) dir=$arg ;;
  esac
done
if [ -z "$dir" ]; then
  if [ "$sanitize" = ON ]; then dir="$root/build-sanitize"; else dir="$root/build"; fi
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" "${generator[@]}" -DSCRIVORA_SANITIZE="$sanitize" >&2
else
  cmake -S "$root" -B "$dir" -DSCRIVORA_SANITIZE="$sanitize" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" >&2
echo "$dir"

#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test through CTest.
# Usage: scripts/test.sh [--sanitize] [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_args=()
ctest_args=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) build_args+=(--sanitize) ;;
    *) ctest_args+=("$arg") ;;
  esac
done

"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" "${build_args[@]}" | tail -n 1)
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}"

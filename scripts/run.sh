#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program on its default notebook.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" | tail -n 1)
bin="$dir/bin"

if [ -x "$bin/scrivora" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run the program under a virtual display instead:" >&2
    echo "  xvfb-run -a $bin/scrivora" >&2
    exit 1
  fi
  exec "$bin/scrivora"
fi
exec "$bin/tome" --help

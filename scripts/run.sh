#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program on its default notebook
# (build/bin/notebook.mdb, named by build/bin/默认数据库.ini; the build makes both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" | tail -n 1)
bin="$dir/bin"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the program under a virtual display instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' $bin/scrivora" >&2
  exit 1
fi
exec "$bin/scrivora"

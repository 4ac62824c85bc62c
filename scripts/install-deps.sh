#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent and non-interactive; the only place packages are named.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # PDF page count and text of printed documents
  poppler-utils
  # crypto and compression
  nettle-dev zlib1g-dev libdeflate-dev
  # collation and code page conversion
  libicu-dev
  # comparison benchmarks
  libsqlite3-dev sqlite3
  # GUI
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-mysql libqt6sql6-odbc
  qt6-image-formats-plugins fonts-noto-cjk
  # web panes
  qt6-webengine-dev
  # installation as a desktop program
  desktop-file-utils
  # Qt's stock dialogs in Chinese; toolbar icons (theme, and the SVG engine for the
  # program's own); Latin stand-ins for the documents' Windows fonts
  qt6-translations-l10n tango-icon-theme libqt6svg6 fonts-liberation2
  # headless runs of the program
  xvfb xauth
  # the word processor that reads the Word export in its test
  libreoffice-writer-nogui
  # SQL workbench: the test server, its client, the ODBC driver manager with the MariaDB and
  # FreeTDS drivers
  mariadb-server mariadb-client odbc-mariadb unixodbc unixodbc-dev tdsodbc
  # the MariaDB client library's header: result rows are read straight from its result
  libmariadb-dev
  # worksheet check: LibreOffice reads the written worksheets
  libreoffice-calc-nogui
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

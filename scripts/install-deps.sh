#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Curvix needs.
# Idempotent and without prompts: apt runs only when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libmuparser-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  # Qt's own Russian texts (qtbase_ru.qm): the edit and scroll bar menus whatever the locale.
  qt6-translations-l10n
  libgif-dev libsqlite3-dev
  fonts-liberation2 fonts-dejavu-core fontconfig
  xvfb xauth x11-utils xdotool libx11-dev procps libglib2.0-bin
  xclip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

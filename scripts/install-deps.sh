#!/usr/bin/env bash
# Installs the Debian 12 packages Lintora builds, runs and tests with. Idempotent and
# non-interactive; does nothing when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-webengine-dev qt6-translations-l10n
  libjpeg62-turbo-dev libgtest-dev
  xvfb xauth x11-utils imagemagick dbus xdg-utils desktop-file-utils xdotool xclip x11-xkb-utils libglib2.0-bin
  fluxbox
  fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev
  libreoffice-writer-nogui
  libatspi2.0-dev at-spi2-core
  chromium firefox-esr nettle-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# A desktop's automatic updates may hold the package locks for minutes: wait for them, bounded.
# apt-get waits for the dpkg lock itself (and says so) but not for the others.
lock_wait=900
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
wait_for_locks() {
  bash "$(dirname "$0")/wait-package-lock.sh" "$lock_wait" "${locks[@]}"
}

export DEBIAN_FRONTEND=noninteractive
wait_for_locks
$SUDO apt-get update -q
wait_for_locks
# One call, recommended packages kept: QtCharts needs an OpenGL package that only comes that way.
$SUDO apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -q "${missing[@]}"

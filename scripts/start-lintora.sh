#!/usr/bin/env bash
# Starts the built lintora on the sample text: seeds the user's data folder from build/dist the
# way setup does (files the user already has are kept), writes the sample into the reading
# buffer rbufer.txt and starts "lintora TempTextInFile". Needs a display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="$root/build/dist"
program="$root/build/program/lintora"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "lintora needs a display: run this in a desktop session (or under xvfb-run)." >&2
  exit 1
fi
if [ ! -x "$program" ]; then
  echo "lintora is not built yet: run scripts/run.sh" >&2
  exit 1
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/Tesmar/Lintora"
mkdir -p "$data"

# Copies the files of a distribution folder into a data folder; a file already there stays.
seed() {
  local from=$1 to=$2
  [ -d "$from" ] || return 0
  mkdir -p "$to"
  cp -R -n "$from"/. "$to"/
}
seed "$dist/tunes" "$data"
seed "$dist/help" "$data/Help"
seed "$dist/url" "$data/url"

# The sample goes into the buffer whole or not at all.
tmp="$(mktemp "$data/rbufer.txt.XXXXXX")"
cp "$root/data/texts/sample.txt" "$tmp"
mv -f "$tmp" "$data/rbufer.txt"

exec "$program" TempTextInFile

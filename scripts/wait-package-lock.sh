#!/usr/bin/env bash
# Usage: wait-package-lock.sh SECONDS LOCKFILE...
# Waits while another process (a desktop's automatic updates, another package manager) holds a
# lock on one of the files, saying so once; gives up after SECONDS. Exit status 0 when every lock
# is free, 1 when one is still held at the end.
set -euo pipefail

limit=$1
shift

# The process holding a lock on the file ("PID name"), or nothing. /proc/locks names a file by
# device (hexadecimal major:minor) and inode; lines with "->" are processes waiting for a lock.
holder() {
  local dev ino
  read -r dev ino < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 0
  local id
  id=$(printf '%02x:%02x:%s' $(( (dev >> 8) & 0xfff )) $(( (dev & 0xff) | ((dev >> 12) & 0xfff00) )) "$ino")
  local pid
  pid=$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
  [ -n "$pid" ] || return 0
  echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null || echo '?')"
}

held_by() {
  local file who
  for file in "$@"; do
    who=$(holder "$file")
    if [ -n "$who" ]; then
      echo "$file $who"
      return 0
    fi
  done
}

waited=0
said=""
while true; do
  busy=$(held_by "$@")
  [ -n "$busy" ] || exit 0
  read -r file pid name <<<"$busy"
  if [ -z "$said" ]; then
    echo "Another package manager is at work ($name, process $pid, holds $file):" \
      "waiting for it to finish, at most $limit seconds." >&2
    said=yes
  fi
  if [ "$waited" -ge "$limit" ]; then
    echo "The package lock $file is still held by $name (process $pid) after $limit seconds;" \
      "run this again once it has finished." >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done

#!/usr/bin/env bash
# Installs what is missing, builds Lintora and runs every test: the normal build, then the
# byte-level code again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

main=default
san=asan
if [ -n "${CI:-}" ]; then
  main=ci
  san=ci-asan
fi

run_tests() {
  # One display and one session bus for the whole run; tests that need neither stay offscreen.
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ctest --preset "$1"
}

cmake --preset "$main"
cmake --build --preset "$main"
run_tests "$main"

cmake --preset "$san"
cmake --build --preset "$san"
run_tests "$san"

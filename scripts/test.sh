#!/usr/bin/env bash
# Installs what is missing, builds Lintora and runs every test: the normal build, then the
# byte-level code again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

main=default
san=asan
if [ -n "${CI:-}" ]; then
  main=ci
  san=ci-asan
fi

# The time of each stage, printed at the end so the CI budget stays visible.
stages=()
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stages+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
}
report() {
  echo "== stage times"
  printf '%s\n' "${stages[@]}"
}
trap report EXIT

run_tests() {
  # One display and one session bus for the whole run; tests that need neither stay offscreen. The
  # X server picks a free number itself, so X servers that other work on the machine starts or
  # stops can neither take the run's display nor end it; it stops when the run ends.
  build/tests/bin/with_private_display --screen 1920x1080x24 -- dbus-run-session -- ctest --preset "$1"
}

stage "dependencies" bash scripts/install-deps.sh
stage "configure" cmake --preset "$main"
stage "build" cmake --build --preset "$main"
stage "tests" run_tests "$main"
stage "configure sanitizers" cmake --preset "$san"
stage "build sanitizers" cmake --build --preset "$san"
stage "tests sanitizers" run_tests "$san"

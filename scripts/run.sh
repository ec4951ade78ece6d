#!/usr/bin/env bash
# Installs what is missing, builds lintora and starts it on the sample text with a first-start
# data folder, as a new user meets it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lintora lintora_dist_data
exec bash scripts/start-lintora.sh

#!/usr/bin/env bash
# Installs what is missing, builds the sanitized check flavour and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
cmake --preset check >/dev/null
cmake --build --preset check
ctest --preset check -j "$(nproc)"

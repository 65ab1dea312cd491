#!/usr/bin/env bash
# Installs what is missing, builds the release flavour and runs the player on the sample game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release --target TolvaPlayer
./build/release/TolvaPlayer -batchmode "$@"

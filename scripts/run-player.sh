#!/usr/bin/env bash
# Installs what is missing, builds the release flavour and runs the player on the sample game
# (build/release/TolvaPlayer_Data, found beside the player).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release --target TolvaPlayer
# The sample game's script logs from Update for a few frames and quits; should it not, after
# TOLVA_RUN_SECONDS (30) the player gets the interrupt a terminal's Ctrl+C sends, which closes it in
# order, as closing its window does.
timeout --preserve-status --signal=INT "${TOLVA_RUN_SECONDS:-30}" ./build/release/TolvaPlayer -batchmode "$@"
echo "The player's log: build/release/TolvaPlayer_Data/output_log.txt (unless -logfile or -nolog chose otherwise)"

#!/usr/bin/env bash
# bash scripts/run-player.sh [--batch] [GAME_FOLDER [player arguments...]]
# Installs what is missing, builds the release flavour and runs the player on a game folder: the
# sample game (Samples/SampleGame, whose data folder the build makes beside the player) or the one
# given, which the data builder turns into build/release/Games/<name>_Data first. It prints where
# the player's log is and shows the log's lines as they come.
# The player opens a window and draws through the first graphics device the game lists that this
# machine has (the sample game lists OpenGL core first); where there is no display the window is
# SDL's offscreen one, drawn into and never shown.
# With --batch it runs in batch mode instead: no window, the null graphics device, nothing drawn.
set -euo pipefail
mode=()
if [ "${1:-}" = "--batch" ]; then
  mode=(-batchmode)
  shift
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
game=""
if [ $# -gt 0 ]; then
  game="$(cd "$1" && pwd)"
  shift
fi
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release --target TolvaPlayer BuildPlayerDataFolder

if [ -z "$game" ] || [ "$game" = "$(pwd)/Samples/SampleGame" ]; then
  data="$(pwd)/build/release/TolvaPlayer_Data"
else
  data="$(pwd)/build/release/Games/$(basename "$game")_Data"
  mkdir -p build/release/Games
  ./build/release/Tools/PlayerDataFolder/BuildPlayerDataFolder "$game" "$data"
fi

# The player takes its data folder as a full path.
log="$data/output_log.txt"
rm -f "$log"
echo "The player's log: $log"
# A script that does not quit is stopped after TOLVA_RUN_SECONDS (30): the player gets the
# interrupt a terminal's Ctrl+C sends, which closes it in order.
timeout --preserve-status --signal=INT "${TOLVA_RUN_SECONDS:-30}" \
  ./build/release/TolvaPlayer "${mode[@]}" -datafolder "$data" -logfile "$log" "$@" &
player=$!
tail -s 0.2 -n +1 -F --pid="$player" "$log" 2>/dev/null &
viewer=$!
status=0
wait "$player" || status=$?
wait "$viewer" || true
exit "$status"

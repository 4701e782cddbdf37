#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target dust2gold

# Without a display SDL falls back to drawing nowhere: the game would run with no window to see.
windowless=0
for arg in "$@"; do
  case "$arg" in --offscreen | --headless | --help) windowless=1 ;; esac
done
if ((!windowless)) && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "warning: no display (DISPLAY and WAYLAND_DISPLAY are unset), so no window will show." >&2
  echo "  Start it from a desktop session, or pass --offscreen or --headless (see --help)." >&2
fi
exec build/release/dust2gold "$@"

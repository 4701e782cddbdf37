#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release
cmake --build --preset release
# No display is needed: rendering tests use SDL's offscreen driver and audio the dummy one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --preset release

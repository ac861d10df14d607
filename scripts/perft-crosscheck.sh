#!/usr/bin/env bash
# Compares our divide with Debian stockfish's "go perft" on random positions from
# random legal games and reports the first disagreeing move.
#   scripts/perft-crosscheck.sh [--positions N] [--depth D] [--seed S] [--fen FEN] ...
# TOLVIK_BUILD picks the build directory (default: build). The console program is driven
# through "uci", "position fen" and "divide N"; TOLVIK_MODE=bench uses tolvik-bench's
# divide instead.
set -euo pipefail
cd "$(dirname "$0")/.."

STOCKFISH=/usr/games/stockfish
source scripts/ensure-stockfish.sh

BUILD=${TOLVIK_BUILD:-build}
MODE=${TOLVIK_MODE:-uci}
if [ "$MODE" = uci ]; then TARGET=tolvik; else TARGET=tolvik-bench; fi
if [ ! -x "$BUILD/$TARGET" ]; then
  cmake -S . -B "$BUILD" >/dev/null
  cmake --build "$BUILD" -j2 --target "$TARGET"
fi

exec python3 scripts/perft_crosscheck.py --ours "$BUILD/$TARGET" --mode "$MODE" --stockfish "$STOCKFISH" "$@"

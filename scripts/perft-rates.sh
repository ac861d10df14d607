#!/usr/bin/env bash
# Perft leaf rates of tolvik-bench and of Debian stockfish's "go perft" on the same
# positions and depths, one after the other in this session.
set -euo pipefail
cd "$(dirname "$0")/.."

STOCKFISH=/usr/games/stockfish
source scripts/ensure-stockfish.sh
BUILD=${TOLVIK_BUILD:-build}
if [ ! -x "$BUILD/tolvik-bench" ]; then
  cmake -S . -B "$BUILD" >/dev/null
  cmake --build "$BUILD" -j2 --target tolvik-bench
fi

echo "== tolvik-bench perft"
"$BUILD/tolvik-bench" perft | grep -v '^diag '
echo "== stockfish go perft"
"$BUILD/tolvik-bench" perft --list | grep -v '^diag ' | python3 scripts/perft_rates.py "$STOCKFISH"

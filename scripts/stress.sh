#!/usr/bin/env bash
# Stress run with the shared match runner: this engine, behind a proxy that slips in Hash
# changes, new games, "isready" during searches and "stop" at random moments
# (scripts/chaos_engine.py), plays limited-strength Debian stockfish and then a plain copy of
# itself. Fails on any illegal move, crash, stall or time loss.
#
#   scripts/stress.sh [--games N] [--concurrency K] [--tc S+INC] [--elo E] [--out DIR]
#
# N games in all (default 1000), half against each opponent; K games at once (default 6);
# clock 1+0.01 by default; stockfish at UCI_Elo E (default 2000). Builds Release in
# build-stress unless TOLVIK_BUILD names a build. PGN, per-game logs and JSON summaries go
# to DIR (default build-stress/run-<time>).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

GAMES=1000
CONCURRENCY=6
TC=1+0.01
ELO=2000
OUT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --games) GAMES=$2; shift 2 ;;
    --concurrency) CONCURRENCY=$2; shift 2 ;;
    --tc) TC=$2; shift 2 ;;
    --elo) ELO=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done

BUILD=${TOLVIK_BUILD:-build-stress}
if [ ! -x "$BUILD/tolvik" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTOLVIK_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j"${TOLVIK_JOBS:-2}" --target tolvik >/dev/null
ENGINE="$ROOT/$BUILD/tolvik"
case "$BUILD" in /*) ENGINE="$BUILD/tolvik" ;; esac

STOCKFISH=/usr/games/stockfish
source scripts/ensure-stockfish.sh

# The runner installs its one dependency next to itself, so it runs from a writable copy.
MATCH_SRC=${TOLVIK_MATCH:-$ROOT/../shared/tools/match}
MATCH="$BUILD/match"
if [ ! -f "$MATCH/match.js" ]; then
  mkdir -p "$MATCH"
  cp -r "$MATCH_SRC"/. "$MATCH"/
  chmod -R u+w "$MATCH"
fi

OUT=${OUT:-$BUILD/run-$(date -u +%Y%m%dT%H%M%SZ)}
mkdir -p "$OUT"
CHAOS="python3 $ROOT/scripts/chaos_engine.py $ENGINE"
HALF=$(( (GAMES + 1) / 2 ))
REST=$(( GAMES - HALF ))

status=0
run_match() {
  local name=$1 games=$2
  shift 2
  [ "$games" -gt 0 ] || return 0
  echo "== $name: $games games, tc $TC, concurrency $CONCURRENCY"
  local rc=0
  node "$MATCH/match.js" --tc "$TC" --games "$games" --concurrency "$CONCURRENCY" --fail-on-fault \
    --pgn "$OUT/$name.pgn" --log-dir "$OUT/logs-$name" --json "$@" >"$OUT/$name.txt" 2>"$OUT/$name.err" || rc=$?
  # The per-game lines of faulty games, then the summary block.
  grep -E "illegal move|crash|time|stall" "$OUT/$name.txt" | grep -E "^Game " || true
  grep -vE "^Game |^\{" "$OUT/$name.txt" || true
  tail -n 1 "$OUT/$name.txt" >"$OUT/$name.json"
  if [ "$rc" -ne 0 ]; then
    echo "$name: the match runner exited $rc (4: a fault was recorded); see $OUT" >&2
    status=1
  fi
}

run_match vs-stockfish "$HALF" --engine1 "$CHAOS" --name1 "Tolvik (chaos)" \
  --engine2 "$STOCKFISH" --option2 Threads=1 --option2 UCI_LimitStrength=true --option2 "UCI_Elo=$ELO"
run_match vs-self "$REST" --engine1 "$CHAOS" --name1 "Tolvik (chaos)" --engine2 "$ENGINE" --name2 "Tolvik"
echo "results in $OUT"
exit $status

#!/usr/bin/env bash
# Stress run with the shared match runner: this engine, behind a proxy that slips in option
# changes, new games, pondering, "isready", "stop" and lines that must wait at awkward moments
# (scripts/chaos_engine.py), plays limited-strength Debian stockfish and then a plain copy of
# itself. Fails on any illegal move, crash, stall or time loss, and on any sanitizer report.
#
#   scripts/stress.sh [--games N] [--concurrency K] [--tc S+INC] [--elo E] [--out DIR]
#                     [--threads T] [--selective] [--option NAME=VALUE]... [--seed S]
#                     [--margin MS] [--sanitizer tsan|asan]
#
# N games in all (default 1000), half against each opponent; K games at once (default 6);
# clock 1+0.01 by default (10+0.1 with --sanitizer); stockfish at UCI_Elo E (default 2000).
# --threads, --selective and --option set options of both Tolvik engines (the proxy varies
# them and sets them back); --seed fixes the proxy's draws; --margin is the runner's slack
# before a time loss (its default, or 3000 ms with --sanitizer).
# Builds Release in build-stress unless TOLVIK_BUILD names a build; --sanitizer builds
# build-stress-tsan (ThreadSanitizer) or build-stress-asan (Address and UndefinedBehavior
# sanitizers, board consistency checks), where any report ends the engine as a crash.
# PGN, per-game logs, the proxy's tallies and JSON summaries go to DIR (default
# BUILD/run-<time>).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

GAMES=1000
CONCURRENCY=6
TC=""
ELO=2000
OUT=""
SANITIZER=""
MARGIN=""
ENGINE_OPTIONS=()
CHAOS_FLAGS=()
RUNNER_FLAGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --games) GAMES=$2; shift 2 ;;
    --concurrency) CONCURRENCY=$2; shift 2 ;;
    --tc) TC=$2; shift 2 ;;
    --elo) ELO=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --threads) ENGINE_OPTIONS+=("Threads=$2"); shift 2 ;;
    --selective) ENGINE_OPTIONS+=("Selective Search=true"); shift ;;
    --option) ENGINE_OPTIONS+=("$2"); shift 2 ;;
    --seed) CHAOS_FLAGS+=(--seed "$2"); shift 2 ;;
    --margin) MARGIN=$2; shift 2 ;;
    --sanitizer) SANITIZER=$2; shift 2 ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done

case "$SANITIZER" in
  "") BUILD=${TOLVIK_BUILD:-build-stress}; CONFIG=(-DCMAKE_BUILD_TYPE=Release) ;;
  tsan) BUILD=${TOLVIK_BUILD:-build-stress-tsan}; CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_TSAN=ON) ;;
  asan) BUILD=${TOLVIK_BUILD:-build-stress-asan}; CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_SANITIZE=ON) ;;
  *) echo "--sanitizer takes tsan or asan" >&2; exit 2 ;;
esac
# Sanitized engines run many times slower, and the lines the proxy slips in between moves may
# then outlast the opponent's move: a longer clock and slack keep the games going.
if [ -n "$SANITIZER" ]; then TC=${TC:-10+0.1}; MARGIN=${MARGIN:-3000}; fi
TC=${TC:-1+0.01}
[ -z "$MARGIN" ] || RUNNER_FLAGS+=(--timeout-margin "$MARGIN")
# A report ends the engine at once with a failing status, which the runner records as a crash.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 exitcode=66}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1 abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1 halt_on_error=1}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" "${CONFIG[@]}" -DTOLVIK_TESTS=OFF >/dev/null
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
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
CHAOS="python3 $ROOT/scripts/chaos_engine.py ${CHAOS_FLAGS[*]}"
HALF=$(( (GAMES + 1) / 2 ))
REST=$(( GAMES - HALF ))
OPTION1=() OPTION_BOTH=()
for o in ${ENGINE_OPTIONS[@]+"${ENGINE_OPTIONS[@]}"}; do
  OPTION1+=(--option1 "$o")
  OPTION_BOTH+=(--option1 "$o" --option2 "$o")
done
[ ${#ENGINE_OPTIONS[@]} -eq 0 ] || echo "Tolvik options: ${ENGINE_OPTIONS[*]}"

status=0
run_match() {
  local name=$1 games=$2
  shift 2
  [ "$games" -gt 0 ] || return 0
  echo "== $name: $games games, tc $TC, concurrency $CONCURRENCY"
  local rc=0
  node "$MATCH/match.js" --tc "$TC" --games "$games" --concurrency "$CONCURRENCY" --fail-on-fault \
    ${RUNNER_FLAGS[@]+"${RUNNER_FLAGS[@]}"} --pgn "$OUT/$name.pgn" --log-dir "$OUT/logs-$name" --json \
    --engine1 "$CHAOS --tally $OUT/chaos-$name.tally $ENGINE" --name1 "Tolvik (chaos)" "$@" \
    >"$OUT/$name.txt" 2>"$OUT/$name.err" || rc=$?
  # The per-game lines of faulty games, then the summary block and what the proxy slipped in.
  grep -E "illegal move|crash|time|stall" "$OUT/$name.txt" | grep -E "^Game " || true
  grep -vE "^Game |^\{" "$OUT/$name.txt" || true
  tail -n 1 "$OUT/$name.txt" >"$OUT/$name.json"
  if [ -f "$OUT/chaos-$name.tally" ]; then
    python3 scripts/chaos_engine.py --summary "$OUT/chaos-$name.tally" || rc=$((rc == 0 ? 5 : rc))
  fi
  if [ "$rc" -ne 0 ]; then
    echo "$name: the match runner exited $rc (4: a fault was recorded; 5: a go without its bestmove); see $OUT" >&2
    status=1
  fi
  # Sanitizer and consistency reports reach the game logs through the engines' error output;
  # a leak found at the end shows at least in the exit status.
  local reports kills
  reports=$(grep -lE "ThreadSanitizer|AddressSanitizer|LeakSanitizer|runtime error:|consistency fault|Traceback| - exited with code [1-9]" \
    "$OUT/logs-$name"/*.log 2>/dev/null | wc -l || true)
  kills=$(grep -lE " - was killed by" "$OUT/logs-$name"/*.log 2>/dev/null | wc -l || true)
  echo "$name: games with a sanitizer, consistency or proxy report or a failing exit: $reports;" \
    "with an engine killed after quit: $kills"
  if [ "$reports" -ne 0 ]; then status=1; fi
}

run_match vs-stockfish "$HALF" ${OPTION1[@]+"${OPTION1[@]}"} \
  --engine2 "$STOCKFISH" --option2 Threads=1 --option2 UCI_LimitStrength=true --option2 "UCI_Elo=$ELO"
run_match vs-self "$REST" ${OPTION_BOTH[@]+"${OPTION_BOTH[@]}"} --engine2 "$ENGINE" --name2 "Tolvik"
echo "results in $OUT"
exit $status

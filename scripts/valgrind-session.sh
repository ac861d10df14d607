#!/usr/bin/env bash
# Memcheck of a short scripted console session: several positions and searches, perft and
# divide, a Hash resize, a new game, refused lines and "go infinite" ended by "stop".
# Fails on any memcheck error (definite or possible leaks included).
# Builds RelWithDebInfo in build-valgrind unless TOLVIK_BUILD names another build.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${TOLVIK_BUILD:-build-valgrind}
if [ ! -x "$BUILD/tolvik" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIK_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j"${TOLVIK_JOBS:-2}" --target tolvik >/dev/null

SESSION_FILE=$(mktemp)
LOG=$(mktemp)
trap 'rm -f "$SESSION_FILE" "$LOG" "$LOG.out"' EXIT
cat >"$SESSION_FILE" <<'LINES'
uci
isready
ucinewgame
position startpos moves e2e4 e7e5 g1f3 b8c6
go depth 5
position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6
go wtime 2000 btime 2000 winc 20 binc 20
position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1
perft 2
divide 1
go depth 3
setoption name Threads value 2
go depth 5
setoption name Hash value 16
isready
position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1 moves e2e4 f4e3
go movetime 300
# refused lines
position fen 8/8/8/8/8/8/8/4k3 w - - 0 1
position startpos moves e2e4 e7e5 e1e1
setoption name Hash value x
perft 99
go depth x
ucinewgame
setoption name Threads value 1
setoption name Hash value 8
position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1
go infinite
sleep 300
isready
stop
# mated, then a repetition
position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1
go depth 3
position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1
go depth 3
isready
quit
LINES

status=0
python3 scripts/uci_session.py "$SESSION_FILE" valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
  --errors-for-leak-kinds=definite,possible --track-origins=yes --log-file="$LOG" \
  "$BUILD/tolvik" >"$LOG.out" || status=$?
echo "bestmove lines: $(grep -cE "^bestmove" "$LOG.out" || true)"
grep -E "ERROR SUMMARY|definitely lost|possibly lost|in use at exit" "$LOG" | sed 's/^==[0-9]*== //'
if [ "$status" -ne 0 ]; then
  cat "$LOG" >&2
  echo "valgrind: memcheck errors or a failed session (exit $status)" >&2
  exit 1
fi
echo "valgrind: no errors"

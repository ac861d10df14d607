#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
# TARGET is fen, moves, algebraic, gamefile, uci or netfile (the fuzz/fuzz_TARGET.cpp harnesses).
# Builds the clang fuzz configuration in build-fuzz when needed. New inputs go to
# build-fuzz/corpus/TARGET (the committed seeds in fuzz/corpus/TARGET are only read);
# a finding is written to build-fuzz/findings/TARGET/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=$2
shift 2
BUILD=${TOLVIK_FUZZ_BUILD:-build-fuzz}

if [ ! -f "fuzz/fuzz_$TARGET.cpp" ]; then
  echo "no fuzz target $TARGET (fuzz/fuzz_$TARGET.cpp)" >&2
  exit 2
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DTOLVIK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$BUILD" -j"${TOLVIK_JOBS:-2}" --target "fuzz_$TARGET" >/dev/null

mkdir -p "$BUILD/corpus/$TARGET" "$BUILD/findings/$TARGET"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$BUILD/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$BUILD/findings/$TARGET/" -print_final_stats=1 "$@" \
  "$BUILD/corpus/$TARGET" "fuzz/corpus/$TARGET"

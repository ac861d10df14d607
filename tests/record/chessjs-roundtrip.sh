#!/bin/sh
# Runs chessjs-roundtrip.js on the game the window test exported; skips (status 77) without node or chess.js.
#   chessjs-roundtrip.sh EXPORT_DIR
here=$(dirname "$0")
dir=$1
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed"
  exit 77
fi
match=${TOLVIK_MATCH:-$here/../../../shared/tools/match}
chess="$match/node_modules/chess.js"
if [ ! -f "$chess/package.json" ]; then
  echo "skipped: no chess.js in $match/node_modules (npm install there)"
  exit 77
fi
exec node "$here/chessjs-roundtrip.js" "$dir/showcase.pgn" "$dir/showcase.moves" "$(cd "$chess" && pwd)"

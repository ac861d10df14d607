// An exported game read by an independent PGN reader (chess.js): the same moves, the seven tags in
// order, the result, and lines under 80 characters.
//   node chessjs-roundtrip.js GAME.pgn GAME.moves CHESS_JS_DIR
'use strict';
const fs = require('fs');

const [pgnFile, movesFile, chessDir] = process.argv.slice(2);
const { Chess } = require(chessDir);
const text = fs.readFileSync(pgnFile, 'utf8');
const expected = fs.readFileSync(movesFile, 'utf8').trim().split(/\s+/);
const faults = [];
const check = (ok, what) => { if (!ok) faults.push(what); };

for (const line of text.split('\n')) check(line.length < 80, `line of ${line.length} characters: ${line}`);

const game = new Chess();
// Strict: every move must be in standard notation exactly as a database writes it.
game.loadPgn(text, { strict: true });
const played = game.history({ verbose: true });
const coordinates = played.map((m) => m.from + m.to + (m.promotion && m.promotion !== 'q' ? m.promotion : ''));
check(coordinates.join(' ') === expected.join(' '),
      `moves differ:\n  read     ${coordinates.join(' ')}\n  expected ${expected.join(' ')}`);

const headers = game.getHeaders();
const roster = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];
check(JSON.stringify(Object.keys(headers).slice(0, 7)) === JSON.stringify(roster),
      `tags ${Object.keys(headers).join(' ')}`);
check(/^\d{4}\.\d{2}\.\d{2}$/.test(headers.Date), `date ${headers.Date}`);
check(text.trimEnd().endsWith(' ' + headers.Result), 'the movetext does not end with the result');

// What the game holds, as the reader sees it.
const flags = played.map((m) => m.flags).join('');
check(flags.includes('k') || flags.includes('q'), 'no castling');
check(flags.includes('e'), 'no en passant');
check(played.some((m) => m.promotion && m.promotion !== 'q'), 'no under-promotion');
check(game.isCheckmate(), 'the game does not end in mate');
check(headers.Result === (game.turn() === 'b' ? '1-0' : '0-1'), `result ${headers.Result} for the side mated`);

if (faults.length > 0) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log(`chess.js read ${played.length} plies of ${pgnFile}: the same moves, ${headers.Result}`);

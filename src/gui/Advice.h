#pragma once

// What the person may ask of the engine and the game beyond a move: a hint, resigning, a draw offer.
namespace Advice {

// The engine's move for the side to move, searched at the Difficulty set (two seconds at most), shown
// tinted on the board and named in the status area without being played.
void hint();
// The person gives the game up: it ends, won by the computer's colour.
void resign();
// The computer takes a draw after move 30 when its own side stands no better than a small margin,
// by its search's score, and declines it otherwise; the status says which.
void offerDraw();

// The engine's choice for the side to move, not played: its move (0 for none) and its score from the
// side to move's view. A flag that falls during the search ends the game and gives no move.
struct Suggestion {
    int move = 0;
    int score = 0;
};
Suggestion suggest();

// The largest score for its own side at which the computer takes a draw, in centipawns, and the
// last full move before which it takes none.
constexpr int DRAW_MARGIN = 25;
constexpr int DRAW_FROM_MOVE = 30;

}  // namespace Advice

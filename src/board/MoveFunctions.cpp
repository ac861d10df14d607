/*
 * Packs a move given only by its squares, reading the piece, the capture and the special type off
 * the board before the move is made.
 */
#include "board/MoveFunctions.h"

#include "board/Board.h"

int MoveFunctions::makeMove(int to, int from) {
    int piece = Board::piece_in_square[from];
    int capture = Board::piece_in_square[to];
    int type = NORMAL_MOVE;
    if (piece == W_KING && from == 4) {
        if (to == 6) type = CASTLE_KING_SIDE;
        else if (to == 2) type = CASTLE_QUEEN_SIDE;
    } else if (piece == B_KING && from == 60) {
        if (to == 62) type = CASTLE_KING_SIDE;
        else if (to == 58) type = CASTLE_QUEEN_SIDE;
    } else if (piece == W_PAWN) {
        // Reaching the last rank gives a queen; another promotion needs the overload that takes
        // the type.
        if (rankOf(to) == 7) type = PROMOTE_QUEEN;
        else if (to == Board::passantB) type = EN_PASSANT;
    } else if (piece == B_PAWN) {
        if (rankOf(to) == 0) type = PROMOTE_QUEEN;
        else if (to == Board::passantW) type = EN_PASSANT;
    }
    return makeMove(to, from, piece, capture, type, 0);
}

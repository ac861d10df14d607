#include "board/MoveFunctions.h"

#include "board/Board.h"

int MoveFunctions::makeMove(int to, int from) {
    int piece = Board::piece_in_square[from];
    int capture = Board::piece_in_square[to];
    int type = 0;
    if (piece == 4 && from == 4) {
        if (to == 6) type = 2;
        else if (to == 2) type = 3;
    } else if (piece == 10 && from == 60) {
        if (to == 62) type = 2;
        else if (to == 58) type = 3;
    } else if (piece == 5) {
        if (to / 8 == 7) type = 5;
        else if (to == Board::passantB) type = 4;
    } else if (piece == 11) {
        if (to / 8 == 0) type = 5;
        else if (to == Board::passantW) type = 4;
    }
    return makeMove(to, from, piece, capture, type, 0);
}

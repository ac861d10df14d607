#include "record/GameEnd.h"

#include <algorithm>

#include "board/Board.h"
#include "board/Legality.h"

namespace {

constexpr int FIFTY_MOVES = 100;    // plies without a capture or pawn move
constexpr int REPETITIONS = 3;

Bitboard lightSquares() {
    Bitboard light = 0;
    for (int s = 0; s < 64; s++)
        if ((fileOf(s) + rankOf(s)) % 2 == 1) light |= squareBit(s);
    return light;
}

}  // namespace

std::string GameEnd::announcement() const { return "Game over: " + reason + " (" + result + ")"; }

int GameEnd::occurrences() {
    // Positions repeat only since the last capture or pawn move, and only with the same side to move.
    int n = 1;
    int oldest = std::max(Board::setupIndex, Board::getCount() - Board::getDraw());
    for (int i = Board::getCount() - 2; i >= oldest; i -= 2)
        if (Board::hashHistory[i] == Board::hashValue && Board::hashHistory2[i] == Board::hashValue2) n++;
    return n;
}

bool GameEnd::insufficientMaterial() {
    if (Board::whitepawns | Board::blackpawns | Board::whiterooks | Board::blackrooks | Board::whitequeen |
        Board::blackqueen)
        return false;
    Bitboard knights = Board::whiteknights | Board::blackknights;
    Bitboard bishops = Board::whitebishops | Board::blackbishops;
    // A lone minor piece cannot mate; nor can any number of bishops all on squares of one colour.
    if (__builtin_popcountll(knights | bishops) <= 1) return true;
    return knights == 0 && ((bishops & lightSquares()) == 0 || (bishops & ~lightSquares()) == 0);
}

GameEnd GameEnd::now() {
    int side = Board::getTurn();
    const char* mover = side == WHITE ? "White" : "Black";
    const char* other = side == WHITE ? "Black" : "White";
    if (Legality::legalMoveCount(side) == 0) {
        if (Legality::inCheck(side)) return {side == WHITE ? "0-1" : "1-0", std::string(other) + " mates"};
        return {"1/2-1/2", std::string("stalemate, ") + mover + " has no move and is not in check"};
    }
    if (Board::getDraw() >= FIFTY_MOVES)
        return {"1/2-1/2", "draw by the fifty-move rule, fifty moves each without a capture or a pawn move"};
    if (occurrences() >= REPETITIONS) return {"1/2-1/2", "draw by threefold repetition of the position"};
    if (insufficientMaterial()) return {"1/2-1/2", "draw by insufficient material, neither side can mate"};
    return {"*", ""};
}

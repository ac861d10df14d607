#include "record/StandardMove.h"

#include "board/Board.h"
#include "board/Legality.h"
#include "board/MoveFunctions.h"
#include "record/HistoryWriter.h"

namespace {

const char* const PIECE_LETTERS = "RNBQK";

// The side's bitboard of one piece kind (0 rook .. 4 king).
Bitboard piecesOfKind(int kind, bool white) {
    static Bitboard* const whites[5] = {&Board::whiterooks, &Board::whiteknights, &Board::whitebishops,
                                        &Board::whitequeen, &Board::whiteking};
    static Bitboard* const blacks[5] = {&Board::blackrooks, &Board::blackknights, &Board::blackbishops,
                                        &Board::blackqueen, &Board::blackking};
    return *(white ? whites : blacks)[kind];
}

// What tells the mover apart from the other pieces of its kind that could also go to the square legally.
std::string disambiguation(int from, int to, int kind, bool white) {
    Bitboard others = piecesOfKind(kind, white) & ~(1ULL << from);
    bool rival = false, sameFile = false, sameRank = false;
    for (; others != 0; others &= others - 1) {
        int s = Board::getPos(others & (~others + 1));
        if (!Legality::isLegal(MoveFunctions::makeMove(to, s))) continue;
        rival = true;
        sameFile = sameFile || s % 8 == from % 8;
        sameRank = sameRank || s / 8 == from / 8;
    }
    const std::string& square = HistoryWriter::boardString[from];
    if (!rival) return "";
    if (!sameFile) return square.substr(0, 1);
    if (!sameRank) return square.substr(1, 1);
    return square;
}

char promotionLetter(int type) { return type == 1 ? 'N' : type == 6 ? 'R' : type == 7 ? 'B' : 'Q'; }

// "+" or "#" when the move checks or mates, found by playing it.
std::string checkMark(int move) {
    Board& board = *HistoryWriter::Tolvik;
    board.makeMove(move, false, false);
    int side = Board::getTurn();
    std::string mark = !Legality::inCheck(side) ? "" : Legality::legalMoveCount(side) == 0 ? "#" : "+";
    board.unMake(move, false, false);
    return mark;
}

}  // namespace

std::string standardMove(int move) {
    int from = MoveFunctions::getFrom(move), to = MoveFunctions::getTo(move);
    int type = MoveFunctions::moveType(move);
    int piece = Board::piece_in_square[from];
    if (piece < 0) throw NotationError("no piece on " + HistoryWriter::boardString[from]);
    int kind = piece % 6;
    bool white = piece < 6;
    const std::string& target = HistoryWriter::boardString[to];

    std::string text;
    if (type == 2) {
        text = "O-O";
    } else if (type == 3) {
        text = "O-O-O";
    } else if (kind == 5) {
        // A pawn changing file captures, en passant included.
        if (from % 8 != to % 8) text = HistoryWriter::boardString[from].substr(0, 1) + "x";
        text += target;
        if (to / 8 == 0 || to / 8 == 7) text += std::string("=") + promotionLetter(type);
    } else {
        text = PIECE_LETTERS[kind];
        if (kind != 4) text += disambiguation(from, to, kind, white);
        if (Board::piece_in_square[to] != -1) text += "x";
        text += target;
    }
    return text + checkMark(move);
}

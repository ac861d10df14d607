/*
 * Turns a move into algebraic text by reading the current board before the move is played.
 * Castling, pawn moves and piece moves each build their own text, and piece moves ask the legality
 * test which rivals need telling apart. The check mark comes last, from briefly playing the move
 * on the shared board and taking it back.
 */
#include "record/StandardMove.h"

#include "board/Board.h"
#include "board/Legality.h"
#include "board/MoveFunctions.h"
#include "record/HistoryWriter.h"

namespace {

// Indexed by Kind, so the order must match that enum; pawns branch off earlier.
const char* const PIECE_LETTERS = "RNBQK";

// What tells the mover apart from the other pieces of its kind that could also go to the square legally.
std::string disambiguation(int from, int to, Kind kind, bool white) {
    Bitboard others = Board::getPieceBoard(makePiece(white ? COLOUR_WHITE : COLOUR_BLACK, kind)) & ~squareBit(from);
    bool rival = false, sameFile = false, sameRank = false;
    for (; others != 0; others &= others - 1) {
        int s = Board::getPos(others & (~others + 1));
        // A pinned rival cannot really go there, so it forces no extra letter.
        if (!Legality::isLegal(MoveFunctions::makeMove(to, s))) continue;
        rival = true;
        sameFile = sameFile || fileOf(s) == fileOf(from);
        sameRank = sameRank || rankOf(s) == rankOf(from);
    }
    const std::string& square = HistoryWriter::boardString[from];
    if (!rival) return "";
    // The file is preferred: knights on b1 and f3 aiming at d2 give "Nbd2", rooks on a1 and a5
    // aiming at a3 give "R1a3".
    if (!sameFile) return square.substr(0, 1);
    if (!sameRank) return square.substr(1, 1);
    return square;
}

// "+" or "#" when the move checks or mates, found by playing it.
std::string checkMark(int move) {
    Board& board = *HistoryWriter::Tolvik;
    board.makeMove(move, false, false);
    int side = Board::getTurn();
    // Replies are counted only in check, so stalemate gets no mark.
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
    Kind kind = kindOf(piece);
    bool white = isWhitePiece(piece);
    const std::string& target = HistoryWriter::boardString[to];

    std::string text;
    if (type == CASTLE_KING_SIDE) {
        text = "O-O";
    } else if (type == CASTLE_QUEEN_SIDE) {
        text = "O-O-O";
    } else if (kind == PAWN) {
        // A pawn changing file captures, en passant included.
        if (fileOf(from) != fileOf(to)) text = HistoryWriter::boardString[from].substr(0, 1) + "x";
        text += target;
        // Pawns never move backwards, so either end rank means promotion for both colours.
        if (rankOf(to) == 0 || rankOf(to) == 7) text += std::string("=") + HistoryWriter::promotionChar(type);
    } else {
        text = PIECE_LETTERS[kind];
        if (kind != KING) text += disambiguation(from, to, kind, white);
        if (Board::piece_in_square[to] != NO_PIECE) text += "x";
        text += target;
    }
    return text + checkMark(move);
}

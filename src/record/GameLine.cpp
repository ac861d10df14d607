/*
 * Turns the game on the board into a first position plus a list of moves, and back again. The
 * static walk rewinds and replays the live board, and current collects its snapshot and moves from
 * the two callbacks. resume goes the other way, rebuilding board and record from them.
 */
#include "record/GameLine.h"

#include <exception>

#include "record/HistoryWriter.h"

GameLine GameLine::current() {
    GameLine line;
    walk([&line] { line.start = Board::snapshot(); }, [&line](int move) { line.moves.push_back(move); });
    return line;
}

void GameLine::walk(const std::function<void()>& atStart, const std::function<void(int)>& beforeMove) {
    std::vector<int> moves(Board::boardMoves + Board::setupIndex, Board::boardMoves + Board::getCount());
    Board& board = *HistoryWriter::Tolvik;
    for (size_t i = moves.size(); i-- > 0;) board.unMake(moves[i], false, false);
    // Whatever a call throws, every move is played again before it is passed on.
    std::exception_ptr failure;
    // Only the callbacks are guarded; after one fails the rest are skipped.
    try {
        atStart();
    } catch (...) {
        failure = std::current_exception();
    }
    for (int move : moves) {
        if (!failure) {
            try {
                beforeMove(move);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        board.makeMove(move, false, false);
    }
    if (failure) std::rethrow_exception(failure);
}

void GameLine::resume(Board& board) const {
    Board::restore(start);
    Board::clearRepetitions();
    Board::writer->reset();
    for (int move : moves) board.makeMove(move, true, true);
    // Without moves, no makeMove runs to tell the observers.
    if (moves.empty()) board.notifyObservers();
}

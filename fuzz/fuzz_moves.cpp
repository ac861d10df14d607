// HistoryWriter::acceptMoves, the "moves" list of a position line. The input is a move list
// for the initial position, or a FEN line followed by the move list. Every move played must be
// legal (the board stays consistent) and undoAll must take all of them back.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string moves;
    if (!fuzz::setUpFromInput(input, moves)) return 0;
    Board::Snapshot setUp = Board::snapshot();
    try {
        HistoryWriter::acceptMoves(moves);
    } catch (const NotationError&) {
    }
    if (static_cast<int>(HistoryWriter::history.size()) != Board::moveCount - Board::setupIndex)
        fuzz::fail("the game record and the board disagree on the number of moves", input);
    fuzz::checkTakeBack(setUp, input);
    return 0;
}

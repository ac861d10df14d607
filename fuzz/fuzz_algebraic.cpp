// HistoryWriter::processMove, algebraic text as game files hold it. The input is blank-separated
// move texts for the initial position, or a FEN line followed by them; each is played in turn
// until one is refused. Every move played must be legal and undoAll must take all of them back.

#include <sstream>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string texts;
    if (!fuzz::setUpFromInput(input, texts)) return 0;
    Board::Snapshot setUp = Board::snapshot();
    std::istringstream words(texts);
    std::string word;
    while (words >> word) {
        int count = Board::moveCount;
        try {
            HistoryWriter::current().processMove(word);
        } catch (const NotationError&) {
            if (Board::moveCount != count) fuzz::fail("a refused move text changed the board", input);
            break;
        } catch (const BoardError&) {
            if (Board::moveCount != count) fuzz::fail("a refused move text changed the board", input);
            break;
        }
    }
    fuzz::checkTakeBack(setUp, input);
    return 0;
}

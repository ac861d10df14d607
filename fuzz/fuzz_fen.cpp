// acceptFen on arbitrary text. A refused FEN must leave the position exactly as it was;
// an accepted one must be consistent and survive a two-ply perft with every move taken back.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::freshGame();
    Board::Snapshot before = Board::snapshot();
    try {
        Board::acceptFen(input);
    } catch (const BoardError&) {
        if (!(Board::snapshot() == before)) fuzz::fail("a refused FEN changed the position", input);
        return 0;
    }
    std::string fault = Board::consistencyFault();
    if (!fault.empty()) fuzz::fail("inconsistent board after acceptFen: " + fault, input);
    Board::Snapshot accepted = Board::snapshot();
    Main::theSearch->perft = 0;
    Main::theSearch->Perft(Board::turn, 2);
    if (!(Board::snapshot() == accepted)) fuzz::fail("perft did not restore the position", input);
    return 0;
}

// HistoryWriter::readHistory on an arbitrary file. A load either replays legal moves from the
// position it started in, or fails into a new game; either way the board stays consistent and
// undoAll takes the replayed moves back.

#include <fstream>

#include "FuzzSupport.h"

namespace {
std::string gameFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    const char* dir = std::getenv("TMPDIR");
    gameFile = std::string(dir != nullptr ? dir : "/tmp") + "/tolvik-fuzz-game-" + std::to_string(::getpid()) + ".pgn";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(gameFile, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    fuzz::freshGame();
    Board::Snapshot setUp = Board::snapshot();
    Board::callFileRead(gameFile);
    if (static_cast<int>(HistoryWriter::history.size()) != Board::moveCount - Board::setupIndex)
        fuzz::fail("the game record and the board disagree on the number of moves", input);
    fuzz::checkTakeBack(setUp, input);
    return 0;
}

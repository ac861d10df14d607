// HistoryWriter::readHistory on an arbitrary file. A load either replays legal moves from the
// position it started in, or fails into a new game; either way the board stays consistent and
// undoAll takes the replayed moves back. A game that loads is saved and loaded again: the
// second load must give the same position and the same record.

#include <fstream>

#include "FuzzSupport.h"

namespace {
std::string gameFile, savedFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    const char* dir = std::getenv("TMPDIR");
    std::string base = std::string(dir != nullptr ? dir : "/tmp") + "/tolvik-fuzz-game-" + std::to_string(::getpid());
    gameFile = base + ".pgn";
    savedFile = base + "-saved.pgn";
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
    std::string failure = Board::callFileRead(gameFile);
    if (static_cast<int>(HistoryWriter::history.size()) != Board::moveCount - Board::setupIndex)
        fuzz::fail("the game record and the board disagree on the number of moves", input);
    if (failure.empty() && !HistoryWriter::history.empty()) {
        Board::Snapshot loaded = Board::snapshot();
        std::vector<std::string> record = HistoryWriter::history;
        Board::callFileWrite(savedFile);
        fuzz::freshGame();
        std::string again = Board::callFileRead(savedFile);
        if (!again.empty()) fuzz::fail("a saved game does not load: " + again, input);
        if (!(Board::snapshot() == loaded)) fuzz::fail("a saved game loads to another position", input);
        if (HistoryWriter::history != record) fuzz::fail("a saved game loads to another record", input);
    }
    fuzz::checkTakeBack(setUp, input);
    return 0;
}
